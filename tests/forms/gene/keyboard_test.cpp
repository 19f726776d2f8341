/*
 * Tests the keyboard and focus behaviour of a shown TfrmRavGene window. The fixture builds a host
 * form and the window, gives the window its module file and a WorkCenter object, initialises it
 * with a five-element parameter array and shows it. Each test delivers keystrokes to whatever
 * control is active at that moment. It then checks the active page of pgOption, the active
 * control, the dialogs recorded in answers_ and the window's error codes. Where a test changes the
 * page or a panel by code, it calls pgOptionChange itself to run the window's page-entry handling
 * again.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/call_recorder.h"
#include "controls/f2_button.h"
#include "controls/open_lookup.h"
#include "forms/base/forms_fixture.h"
#include "forms/gene/gene_window.h"
#include "platform/automation/ole_call.h"
#include "platform/automation/ole_object.h"
#include "platform/vcl/application.h"
#include "platform/vcl/form.h"
#include "platform/vcl/stdctrls/mask_edit.h"
#include "platform/vcl/comctrls/page_control.h"

namespace ravlet::testing {
namespace {

// An initialised window, shown, with dialogs answered.
class ShownWindowTest : public ::testing::Test {
 protected:
  // The module file and WorkCenter are set before InitModule is called, and Show runs last, so
  // every test begins on an initialised window that is already on screen.
  ShownWindowTest() {
    host_ = qv::CreateUnowned<qv::TForm>();
    window_ = qv::CreateUnowned<TfrmRavGene>();
    window_->SetModuleFile(install_.ModuleFile());
    window_->WorkCenter = qv::CreateOleObject("PellamWorkCenter.Manager");
    // The fourth element carries the host form's handle as a 32-bit integer and the fifth is an
    // empty Variant.
    const qv::Variant params =
        qv::VarArrayOf({qv::Variant("LIN"), qv::Variant("DEMO"), qv::Variant("ERPDB"),
                        qv::Variant(static_cast<int32_t>(host_->Handle())), qv::Variant()});
    // gtest fatal assertions cannot be used in a constructor, so a failed InitModule is recorded
    // with ErrorTexts as a non-fatal failure and the test body still runs.
    if (!window_->InitModule(params)) ADD_FAILURE() << window_->ErrorTexts;
    window_->Show();
  }
  ~ShownWindowTest() override {
    // window_ is empty once the window has freed itself, as ClosingFreesTheWindow checks, so Hide
    // is only called on a window that still exists.
    if (window_) window_->Hide();
  }

  void Key(qv::Word key, qv::TShiftState shift = {}) {
    // Because the key goes to the current active control, each keystroke in a sequence follows
    // wherever the previous one moved the focus. The default shift state is no modifier.
    qv::DeliverKeystroke(window_->ActiveControl(), key, shift);
  }
  qv::TTabSheet* Page() const { return window_->pgOption->ActivePage(); }

  GeneInstall install_;
  ScopedDialogAnswers answers_;
  qv::TComponentPtr<qv::TForm> host_;
  qv::TComponentPtr<TfrmRavGene> window_;
};

TEST_F(ShownWindowTest, ShowingOpensTheFirstPageAtItsFirstControl) {
  EXPECT_EQ(window_->Caption(), "间距编号报表[示范股份有限公司]");
  EXPECT_TRUE(window_->Converted);
  EXPECT_EQ(Page(), window_->tsOption1);
  // Right after Show, both the active control and ErrorFocusControl point at the begin edit of
  // spCode on tsOption1.
  EXPECT_EQ(window_->ActiveControl(), window_->spCode->edBegin());
  EXPECT_EQ(window_->ErrorFocusControl(), window_->spCode->edBegin());

  // A panel in list mode is entered at its list; a disabled first control
  // is passed over.
  window_->spCode->SetStyle(sp_Discrete);
  // The page has not changed, so pgOptionChange is called directly to enter tsOption1 again with
  // the panel now in discrete style.
  window_->pgOptionChange(window_->pgOption);
  EXPECT_EQ(window_->ActiveControl(), window_->spCode->ListBox());
  window_->spCode->SetEnabled(false);
  window_->pgOptionChange(window_->pgOption);
  // With spCode disabled, page entry goes on to edNote.
  EXPECT_EQ(window_->ActiveControl(), window_->edNote);
}

TEST_F(ShownWindowTest, TheSystemPageIsArrangedOnItsFirstVisit) {
  EXPECT_FALSE(window_->SystemPageArranged);
  // edPrintDate is moved to Left 200 before the first visit, so the checks below prove that
  // arranging the page overwrites its position.
  window_->edPrintDate->SetLeft(200);
  Key(qv::VK_NEXT, {qv::ssCtrl});
  ASSERT_EQ(Page(), window_->tsOption2);
  EXPECT_TRUE(window_->SystemPageArranged);
  // The first Ctrl+PageDown sets edPrintDate to Left 60, Top 8 and Width 85, sets the page font to
  // size 9 and focuses the date edit.
  EXPECT_EQ(window_->edPrintDate->Left(), 60);
  EXPECT_EQ(window_->edPrintDate->Top(), 8);
  EXPECT_EQ(window_->edPrintDate->Width(), 85);
  EXPECT_EQ(window_->tsOption2->Font()->Size(), 9);
  EXPECT_EQ(window_->ActiveControl(), window_->edPrintDate);

  // Later visits keep what the person or the program changed.
  window_->edPrintDate->SetLeft(70);
  // The round trip Ctrl+PageUp then Ctrl+PageDown must leave the Left of 70 in place, which shows
  // the arrangement runs only once per window.
  Key(qv::VK_PRIOR, {qv::ssCtrl});
  Key(qv::VK_NEXT, {qv::ssCtrl});
  EXPECT_EQ(window_->edPrintDate->Left(), 70);
}

TEST_F(ShownWindowTest, EnterWalksThroughAPanelAndOnToTheNextPage) {
  ASSERT_EQ(window_->ActiveControl(), window_->spCode->edBegin());
  // Enter on edBegin moves only within the panel, to edFinal, and the page stays tsOption1.
  Key(qv::VK_RETURN);
  EXPECT_EQ(window_->ActiveControl(), window_->spCode->edFinal());
  EXPECT_EQ(Page(), window_->tsOption1);
  // Enter on edFinal leaves the last condition control, so the page turns to tsOption2 and the
  // focus lands on edPrintDate.
  Key(qv::VK_RETURN);
  EXPECT_EQ(Page(), window_->tsOption2);
  EXPECT_EQ(window_->ActiveControl(), window_->edPrintDate);

  // Outside the conditions Enter only moves the focus.
  window_->pgOption->SetActivePage(window_->tsOption1);
  window_->edNote->SetFocus();
  // From edNote, Enter moves the focus on but leaves the page where it is. The test only checks
  // that edNote lost the focus, not where the focus went.
  Key(qv::VK_RETURN);
  EXPECT_EQ(Page(), window_->tsOption1);
  EXPECT_NE(window_->ActiveControl(), window_->edNote);
}

TEST_F(ShownWindowTest, CtrlKeysTurnThePages) {
  // Each case names a key, its modifiers and the expected direction: Ctrl+Tab and Ctrl+PageDown
  // move forward, while Ctrl+Shift+Tab and Ctrl+PageUp move back.
  struct Case {
    qv::Word key;
    qv::TShiftState shift;
    bool forward;
  } const cases[] = {
      {qv::VK_TAB, {qv::ssCtrl}, true},
      {qv::VK_NEXT, {qv::ssCtrl}, true},
      {qv::VK_TAB, {qv::ssCtrl, qv::ssShift}, false},
      {qv::VK_PRIOR, {qv::ssCtrl}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Each case starts on the page it is expected to leave: tsOption1 for the forward keys,
    // tsOption2 for the backward ones. pgOptionChange then places the focus on that page so the
    // key reaches one of its controls.
    window_->pgOption->SetActivePage(c.forward ? window_->tsOption1 : window_->tsOption2);
    window_->pgOptionChange(window_->pgOption);
    Key(c.key, c.shift);
    EXPECT_EQ(Page(), c.forward ? window_->tsOption2 : window_->tsOption1);
  }
  // Without Ctrl the page stays.
  window_->pgOption->SetActivePage(window_->tsOption1);
  window_->edNote->SetFocus();
  // PageDown without Ctrl, pressed on edNote, must not turn the page.
  Key(qv::VK_NEXT);
  EXPECT_EQ(Page(), window_->tsOption1);
}

TEST_F(ShownWindowTest, APageIsNotLeftWhileTheFieldCheckFails) {
  window_->edNote->SetFocus();
  // The text "bad" in edNote makes the field check fail. Seen is cleared and ShowMessageCode is
  // called with an empty code, so the following checks see only what the page change produces.
  window_->edNote->SetText("bad");
  answers_->Seen.clear();
  window_->ShowMessageCode("");
  Key(qv::VK_NEXT, {qv::ssCtrl});
  EXPECT_EQ(Page(), window_->tsOption1);
  // The warning of the check was held back, its error shown.
  ASSERT_EQ(answers_->Seen.size(), 1u);
  EXPECT_EQ(answers_->Seen[0].Kind, qv::mtError);
  // ErrorCodes holds a W-kind entry naming the field, then an E-kind entry, each written as
  // kind;code;argument; and separated by a space. Only the error was shown as a dialog, and
  // QuietMessages is false again afterwards.
  EXPECT_EQ(window_->ErrorCodes, "W;000004;备注; E;000005; ");
  EXPECT_FALSE(window_->QuietMessages);

  window_->edNote->SetText("good");
  // Once the text is "good", the same Ctrl+PageDown turns the page.
  Key(qv::VK_NEXT, {qv::ssCtrl});
  EXPECT_EQ(Page(), window_->tsOption2);

  // A wrong print date keeps the system page.
  window_->edPrintDate->SetFocus();
  // Month 13 and day 45 make the text no date. Ctrl+PageUp is refused, ExitCheckFailed is set, and
  // exactly one error dialog is shown.
  window_->edPrintDate->SetText("2024/13/45");
  answers_->Seen.clear();
  Key(qv::VK_PRIOR, {qv::ssCtrl});
  EXPECT_EQ(Page(), window_->tsOption2);
  EXPECT_TRUE(window_->ExitCheckFailed);
  ASSERT_EQ(answers_->Seen.size(), 1u);
  EXPECT_EQ(answers_->Seen[0].Kind, qv::mtError);
}

TEST_F(ShownWindowTest, F1CallsHelpWithTheProgramsHelpNumber) {
  struct Case {
    // An empty number means F1 must not call help at all.
    const char* code;
    const char* number;  // "" : no help
  } const cases[] = {
      {"MRPB01", "13010000"}, {"INVR05", "12050000"},
      {"ACRAB1", "63B10000"}, {"PURMR7", "82R70000"},
      {"RAVLET", ""},         {"ACRA", ""},
      {"PURMX7", ""},         {"ABC", ""},
  };
  // help_calls collects every help invocation, and it is cleared before each case so that only the
  // current F1 press is counted.
  auto& calls = standin::CallRecorder::Named("help_calls");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    calls.Clear();
    window_->ProgramCode = c.code;
    Key(qv::VK_F1);
    const auto recorded = calls.Calls();
    if (std::string(c.number).empty()) {
      EXPECT_TRUE(recorded.empty());
      continue;
    }
    ASSERT_EQ(recorded.size(), 1u);
    // The single call's first argument is an array. Index 0 must hold the first three characters
    // of the program code and index 1 the expected number; for example, "MRPB01" gives "MRP" and
    // "13010000".
    const qv::Variant& help = recorded[0].args[0];
    EXPECT_EQ(help[0].AsString(), std::string(c.code).substr(0, 3));
    EXPECT_EQ(help[1].AsString(), c.number);
  }
}

TEST_F(ShownWindowTest, F2OnThePrintDateRunsTheDatePicker) {
  window_->pgOption->SetActivePage(window_->tsOption2);
  window_->edPrintDate->SetFocus();
  window_->edPrintDate->SetText("2024/01/31");
  // The WorkCenter object queues the answer the date picker will return. "20240315" comes back in
  // the edit as "2024/03/15".
  qv::OleCall(window_->WorkCenter, "QueueDateAnswer", {qv::Variant("20240315")});
  Key(qv::VK_F2);
  EXPECT_EQ(window_->edPrintDate->Text(), "2024/03/15");

  // The picker closed without a choice, or no lookup service: the date stays.
  qv::OleCall(window_->WorkCenter, "QueueDateAnswer", {qv::Variant("")});
  // An empty answer leaves the text unchanged.
  Key(qv::VK_F2);
  EXPECT_EQ(window_->edPrintDate->Text(), "2024/03/15");
  // With F2Service emptied, F2 does nothing, and the date stays as it was.
  window_->F2Service = qv::Variant();
  Key(qv::VK_F2);
  EXPECT_EQ(window_->edPrintDate->Text(), "2024/03/15");
}

TEST_F(ShownWindowTest, TheLookupButtonAsksTheWindowForTheDatePicker) {
  window_->pgOption->SetActivePage(window_->tsOption2);
  // The focus starts on btnOk. The lookup request names edPrintDate, which then receives the
  // queued date and also the focus.
  window_->btnOk->SetFocus();
  qv::OleCall(window_->WorkCenter, "QueueDateAnswer", {qv::Variant("20231224")});
  ASSERT_TRUE(SendOpenLookup(window_.get(), window_->edPrintDate));
  EXPECT_EQ(window_->edPrintDate->Text(), "2023/12/24");
  EXPECT_TRUE(window_->edPrintDate->Focused()) << "the control asked for gets the focus";
}

TEST_F(ShownWindowTest, ALookupRequestForNoControlOfTheWindowDoesNothing) {
  window_->pgOption->SetActivePage(window_->tsOption2);
  window_->edPrintDate->SetText("2024/01/31");
  auto* stranger = qv::Create<qv::TMaskEdit>(host_.get());
  stranger->SetParent(host_.get());
  // The lparam values tried are 0, a mask edit owned by the host form rather than the window, and
  // 0x10. None of them may change edPrintDate or the foreign edit.
  const qv::LPARAM values[] = {0, reinterpret_cast<qv::LPARAM>(stranger), 0x10};
  for (const qv::LPARAM value : values) {
    SCOPED_TRACE(value);
    qv::OleCall(window_->WorkCenter, "QueueDateAnswer", {qv::Variant("20231224")});
    window_->Perform(WM_OPENLOOKUP, 0, value);
    EXPECT_EQ(window_->edPrintDate->Text(), "2024/01/31");
    EXPECT_EQ(stranger->Text(), "");
  }
}

TEST_F(ShownWindowTest, CtrlAltVShowsTheModuleFilesProperties) {
  window_->edNote->SetFocus();
  // Ctrl+Alt+Shift+V and Ctrl+V must show nothing. Only Ctrl+Alt+V, without Shift, opens the
  // properties dialog.
  Key('V', {qv::ssCtrl, qv::ssAlt, qv::ssShift});
  Key('V', {qv::ssCtrl});
  EXPECT_TRUE(answers_->Seen.empty());
  Key('V', {qv::ssCtrl, qv::ssAlt});
  ASSERT_EQ(answers_->Seen.size(), 1u);
  // The caption and the text of the dialog both name the module file. The text must also contain
  // the expected size string.
  EXPECT_EQ(answers_->Seen[0].Caption, "RavletC.so 属性");
  EXPECT_NE(answers_->Seen[0].Text.find("RavletC.so"), std::string::npos);
  EXPECT_NE(answers_->Seen[0].Text.find("6 字节"), std::string::npos);
}

TEST_F(ShownWindowTest, MovingOrResizingRepaintsTheHostWindow) {
  // Each step compares the host's InvalidateCount with the count taken just before it: first a
  // move of 10 pixels, then a widening of 10.
  const int before = host_->InvalidateCount();
  window_->SetLeft(window_->Left() + 10);
  EXPECT_GT(host_->InvalidateCount(), before);
  const int moved = host_->InvalidateCount();
  window_->SetWidth(window_->Width() + 10);
  EXPECT_GT(host_->InvalidateCount(), moved);
}

TEST_F(ShownWindowTest, ClosingFreesTheWindow) {
  struct Case {
    const char* how;
  } const cases[] = {{"Cancel"}, {"Esc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Both closing ways run in one loop. Because the first case frees the window, the second case
    // creates and shows a new one, which is not initialised.
    if (!window_) {
      window_ = qv::CreateUnowned<TfrmRavGene>();
      window_->Show();
    }
    if (std::string(c.how) == "Cancel")
      qv::DeliverClick(window_->btnCancel);
    else
      Key(qv::VK_ESCAPE);
    // ProcessMessages runs before the check, so a close that was posted completes and empties
    // window_.
    qv::Application->ProcessMessages();
    EXPECT_FALSE(window_);
  }
}

}  // namespace
}  // namespace ravlet::testing
