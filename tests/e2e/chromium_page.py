#!/usr/bin/python3
"""Opens a web report address in a headless Chromium and prints what a person
would see: "title: <page title>", then "row: <cell>|<cell>|..." for each row of
the report table. The address is read from the file named as the argument.
Uses Debian's chromium, chromium-driver and python3-selenium; fetches nothing."""

import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        address = f.read().strip()
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                 "--no-first-run", "--disable-extensions"):
        options.add_argument(flag)
    with tempfile.TemporaryDirectory() as profile:
        options.add_argument("--user-data-dir=" + profile)
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        try:
            driver.set_page_load_timeout(30)
            driver.get(address)
            print("title: " + driver.title)
            for row in driver.find_elements(By.CSS_SELECTOR, "#rows tbody tr"):
                cells = [cell.text for cell in row.find_elements(By.TAG_NAME, "td")]
                print("row: " + "|".join(cells) + "|")
        finally:
            driver.quit()


if __name__ == "__main__":
    main()
