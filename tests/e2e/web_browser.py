#!/usr/bin/python3
"""Works the module's windows through the page of `ravlet-host --web` in a
headless Chromium driven over WebDriver, as a person would, and prints one
JSON object with what it saw. The C++ test that runs it checks the result
(and compares the stored job with the one the driver makes).

usage: web_browser.py SCENARIO HOST_PROGRAM REGISTRY DATA_DIR SCREENSHOT
SCENARIO: "guided" (type the range, F2 and pick, OK, acknowledge) or
"required" (an empty required field, Ctrl+Tab, the layout check).
Exit status 77 when no browser can be started."""

import json
import struct
import subprocess
import sys
import time
import zlib

try:
    from selenium import webdriver
    from selenium.common.exceptions import WebDriverException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError as e:  # pragma: no cover - reported as a skip
    print(json.dumps({"skip": "python3-selenium is missing: %s" % e}))
    sys.exit(77)


class Failure(Exception):
    pass


def png_pixels(path):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    pos, idat, width, height, kind = 8, b"", 0, 0, 0
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", chunk[:10])
            if depth != 8 or kind not in (2, 6):
                raise Failure("unexpected PNG kind %d/%d" % (depth, kind))
        elif tag == b"IDAT":
            idat += chunk
        pos += 12 + length
    raw = zlib.decompress(idat)
    step = 4 if kind == 6 else 3
    stride = width * step
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind_of_filter = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            if kind_of_filter == 1:
                line[i] = (line[i] + a) & 255
            elif kind_of_filter == 2:
                line[i] = (line[i] + b) & 255
            elif kind_of_filter == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind_of_filter == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, lambda x, y: tuple(rows[y][x * step:x * step + 3])


def start_host(program, registry, data_dir):
    host = subprocess.Popen(
        [program, "--web", "0", "--registry", registry, "--data-dir", data_dir,
         "--user", "DS", "--company", "DEMO", "--database", "DEMO", "--extra", "x"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = host.stdout.readline()
    if not line:
        raise Failure("ravlet-host printed no address")
    return host, json.loads(line)["web"]


def start_browser():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage",
                "--window-size=1100,860", "--force-device-scale-factor=1"):
        options.add_argument(arg)
    try:
        return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    except WebDriverException as e:
        print(json.dumps({"skip": "no browser can be started: %s" % e.msg}))
        sys.exit(77)


class Page:
    def __init__(self, browser):
        self.browser = browser

    def wait(self, what, test, limit=15):
        end = time.time() + limit
        while time.time() < end:
            try:
                value = test()
                if value:
                    return value
            except WebDriverException:
                pass
            time.sleep(0.05)
        raise Failure("waited in vain for " + what)

    def element(self, path):
        return self.wait(path, lambda: self.browser.find_element(
            By.CSS_SELECTOR, '[data-path="%s"]' % path))

    def settled(self):
        """Waits until every event the page sent has been answered."""
        self.wait("the replies", lambda: self.browser.execute_script(
            "return document.getElementById('status') !== null && "
            "window.ravlet && window.ravlet.replies !== undefined") and
            self.browser.execute_script(
                "return window.ravlet.pending === undefined || window.ravlet.pending === 0"))
        time.sleep(0.3)

    def click(self, path):
        self.element(path).click()
        self.settled()

    def keys(self, *keys):
        ActionChains(self.browser).send_keys(*keys).perform()
        self.settled()

    def chord(self, modifier, key):
        ActionChains(self.browser).key_down(modifier).send_keys(key).key_up(modifier).perform()
        self.settled()

    def html(self):
        return self.browser.execute_script("return document.getElementById('desktop').innerHTML")

    def selected_tab(self):
        return self.browser.execute_script(
            "const t = document.querySelector('.qv-tab.qv-selected'); return t && t.textContent")

    def errors(self):
        return self.browser.execute_script("return window.ravlet.errors")


def guided(page, result):
    page.click("frmRavlet.sp01.edBegin")
    page.keys("D001")
    page.keys(Keys.ENTER)
    page.keys(Keys.F2)
    rows = page.wait("the lookup picker", lambda: page.browser.find_elements(
        By.CSS_SELECTOR, "#picker:not([hidden]) tr[data-row]"))
    result["lookupRows"] = len(rows)
    rows[7].click()
    page.browser.find_element(By.XPATH, "//div[@id='picker']//button[text()='OK']").click()
    page.wait("the picker to close", lambda: page.browser.execute_script(
        "return document.getElementById('picker').hidden"))
    page.settled()
    final = page.element("frmRavlet.sp01.edFinal")
    result["final"] = final.text
    page.click("frmRavlet.btnOk")
    modal = page.wait("the job number", lambda: page.browser.find_element(
        By.CSS_SELECTOR, ".qv-modal"))
    result["announcement"] = modal.text
    modal.find_elements(By.CSS_SELECTOR, ".qv-button")[0].click()
    page.settled()
    page.wait("the modal window to go", lambda: not page.browser.find_elements(
        By.CSS_SELECTOR, ".qv-modal"))


def required(page, result, screenshot):
    page.click("frmRavlet.sp01.edBegin")
    result["tabBefore"] = page.selected_tab()
    page.chord(Keys.CONTROL, Keys.TAB)
    result["tabAfterCtrlTab"] = page.selected_tab()
    page.click("frmRavlet.rdoExceptTime")
    date = page.element("frmRavlet.edDate")
    result["requiredColour"] = page.browser.execute_script(
        "return getComputedStyle(arguments[0]).backgroundColor", date)
    # The layout: every visible control's element where the model puts it.
    result["misplaced"] = page.browser.execute_script("""
        const origin = document.getElementById('desktop').getBoundingClientRect();
        const wrong = [];
        let count = 0;
        for (const e of document.querySelectorAll('#desktop [data-bounds]')) {
          const [x, y, w, h] = e.dataset.bounds.split(',').map(Number);
          const r = e.getBoundingClientRect();
          count++;
          if (Math.abs(r.left - origin.left - x) > 0.5 || Math.abs(r.top - origin.top - y) > 0.5 ||
              Math.abs(r.width - w) > 0.5 || Math.abs(r.height - h) > 0.5)
            wrong.push(e.dataset.path + ' at ' + [r.left - origin.left, r.top - origin.top,
                                                  r.width, r.height] + ' not ' + e.dataset.bounds);
        }
        return {count: count, wrong: wrong};""")
    # The screenshot shows the required colour in the middle of the date field.
    page.browser.save_screenshot(screenshot)
    rect = page.browser.execute_script(
        "const r = arguments[0].getBoundingClientRect(); return [r.left, r.top, r.width, r.height]",
        date)
    result["dateRect"] = rect
    _, _, pixel = png_pixels(screenshot)
    result["requiredPixel"] = "rgb(%d, %d, %d)" % pixel(int(rect[0] + rect[2] - 5),
                                                        int(rect[1] + rect[3] - 5))
    # Empty the date and try to submit: the message box, then its page again.
    page.click("frmRavlet.edDate")
    page.keys(Keys.END)
    page.keys(*([Keys.BACKSPACE] * 12))
    page.chord(Keys.CONTROL, Keys.PAGE_UP)
    result["tabBeforeOk"] = page.selected_tab()
    page.click("frmRavlet.btnOk")
    modal = page.wait("the message box", lambda: page.browser.find_element(
        By.CSS_SELECTOR, ".qv-modal"))
    result["message"] = modal.text
    modal.find_elements(By.CSS_SELECTOR, ".qv-button")[0].click()
    page.settled()
    page.wait("the message box to go", lambda: not page.browser.find_elements(
        By.CSS_SELECTOR, ".qv-modal"))
    result["tabAfterMessage"] = page.selected_tab()
    # The date picker of the work center, as a calendar in the page.
    page.click("frmRavlet.btnDate")
    days = page.wait("the calendar", lambda: page.browser.find_elements(
        By.CSS_SELECTOR, "#picker:not([hidden]) td[data-date]"))
    result["calendarDays"] = len(days)
    page.browser.find_element(By.XPATH, "//div[@id='picker']//button[text()='OK']").click()
    page.wait("the calendar to close", lambda: page.browser.execute_script(
        "return document.getElementById('picker').hidden"))
    page.settled()
    result["pickedDate"] = page.element("frmRavlet.edDate").text


def main():
    scenario, program, registry, data_dir, screenshot = sys.argv[1:6]
    browser = start_browser()
    host, url = start_host(program, registry, data_dir)
    result = {"url": url}
    try:
        browser.get(url)
        page = Page(browser)
        if scenario == "guided":
            guided(page, result)
        else:
            required(page, result, screenshot)
        result["errors"] = page.errors()
        page.browser.find_element(By.ID, "end")
        browser.execute_script("window.confirm = () => true")
        browser.find_element(By.ID, "end").click()
        result["exit"] = host.wait(timeout=20)
    except (Failure, WebDriverException) as e:
        result["failure"] = str(e).splitlines()[0] if str(e) else type(e).__name__
        result["html"] = browser.execute_script(
            "return document.getElementById('desktop').innerHTML")[:4000]
    finally:
        browser.quit()
        if host.poll() is None:
            host.terminate()
            host.wait(timeout=20)
    print(json.dumps(result, ensure_ascii=False))


if __name__ == "__main__":
    main()
