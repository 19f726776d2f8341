#pragma once
// A shown TfrmFieldsTest over the stand-in work center, with the date style
// 1 and "/", the print date registered as date field, the colours saved as
// at initialisation, a clock standing at 2026-01-05 10:30 and every message
// dialog answered (and kept) by DialogAnswers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields_window.h"
#include "forms/base/forms_fixture.h"
#include "platform/automation/ole_call.h"
#include "platform/automation/ole_object.h"
#include "platform/system/clock.h"
#include "platform/system/date_time.h"

namespace ravlet::testing {

class FieldsTest : public ::testing::Test {
 protected:
  FieldsTest() {
    qv::SetClock([] { return qv::EncodeDateTime(2026, 1, 5, 10, 30, 0, 0); });
    window_ = qv::CreateUnowned<TfrmFieldsTest>();
    window_->Identify();
    window_->WorkCenter = qv::CreateOleObject("PellamWorkCenter.Manager");
    window_->SetDateSettings(1, "/");
    window_->SaveColours(window_.get());
    window_->SetDateFields("edPrintDate");
    window_->Show();
    window_->pgOption->SetActivePage(window_->tsOption1);
  }
  ~FieldsTest() override {
    if (window_) window_->Hide();
    qv::ResetClock();
  }

  // The texts of the dialogs shown so far; forgets them.
  std::vector<std::string> TakeDialogs() {
    std::vector<std::string> texts;
    for (const SeenDialog& seen : answers_->Seen) texts.push_back(seen.Text);
    answers_->Seen.clear();
    return texts;
  }

  qv::Variant Service(const char* name) const { return qv::OleCall(window_->WorkCenter, name); }

  FormsInstall install_;
  qv::TComponentPtr<TfrmFieldsTest> window_;
  ScopedDialogAnswers answers_;
};

using Texts = std::vector<std::string>;

}  // namespace ravlet::testing
