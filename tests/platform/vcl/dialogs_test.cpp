/*
 * Checks the message dialogs against the scripted input source of VclTest. Each keystroke or click
 * queued on `input` before a modal call is taken up by that call's run, so the script is always
 * queued first. The call then returns the modal or button result that the queued event picks. The
 * tests cover which buttons Enter and Esc choose, and the names, order and layout of the buttons
 * CreateMessageDialog creates. They also cover changes made to a dialog before ShowModal, and how
 * MessageBox flag combinations map to buttons and return values.
 */
#include "platform/vcl/dialogs/dialogs.h"

#include <gtest/gtest.h>

#include "platform/vcl/stdctrls/image.h"
#include "platform/vcl/vcl_fixture.h"

namespace qv::test {
namespace {

// Adds nothing to VclTest, so each test still gets a fresh scripted input source.
class DialogTest : public VclTest {};

TEST_F(DialogTest, EnterAndEscPickTheDefaultAndCancelButtons) {
  struct Case {
    const char* name;
    TMsgDlgButtons buttons;
    TModalResult on_enter;
    TModalResult on_esc;
  };
  // Enter chooses the default button and Esc the cancel button. A dialog with only OK gives mrOk
  // for both keys, so OK serves as both buttons there.
  const Case cases[] = {
      {"OK / Cancel", mbOKCancel, mrOk, mrCancel},
      {"Yes / No", {mbYes, mbNo}, mrYes, mrNo},
      {"Yes / No / Cancel", mbYesNoCancel, mrYes, mrCancel},
      {"OK only", {mbOK}, mrOk, mrOk},
      {"Retry / Cancel", {mbRetry, mbCancel}, mrRetry, mrCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Queued before MessageDlg because the dialog reads its input from inside its own modal run.
    input->Keystroke(VK_RETURN);
    EXPECT_EQ(MessageDlg("选择间距编号", mtConfirmation, c.buttons), c.on_enter);
    input->Keystroke(VK_ESCAPE);
    EXPECT_EQ(MessageDlg("选择间距编号", mtConfirmation, c.buttons), c.on_esc);
  }
  // Without a cancel button Esc does nothing; the run waits for a button.
  input->Keystroke(VK_ESCAPE).Click("Ignore");
  // The result is mrIgnore, which shows that the queued Esc was taken up without ending the run
  // and that the click decided it.
  EXPECT_EQ(MessageDlg("x", mtError, mbAbortRetryIgnore), mrIgnore);
}

TEST_F(DialogTest, ButtonsAreNamedAfterTheirKindAndCanBeChangedBeforeTheRun) {
  // CreateMessageDialog builds the form without running it, so the test can inspect and change it
  // before calling ShowModal.
  TComponentPtr<TMessageForm> dialog =
      CreateMessageDialog("读取 BMP 发生错误", mtError, mbYesAllNoAllCancel);
  EXPECT_EQ(dialog->Caption(), "Error");
  EXPECT_EQ(dialog->Message()->Caption(), "读取 BMP 发生错误");
  // mtError dialogs get an icon named "Image"; the mtCustom dialog in the MessageBox test gets
  // none.
  ASSERT_NE(dialog->FindComponentAs<TImage>("Image"), nullptr);
  std::vector<std::string> names;
  for (int i = 0; i < dialog->ComponentCount(); ++i)
    if (auto* button = dynamic_cast<TButton*>(dialog->Components(i)))
      names.push_back(button->Name());
  // Buttons are named after their kind and created in this order, which puts NoToAll and YesToAll
  // after Cancel.
  EXPECT_EQ(names, (std::vector<std::string>{"Yes", "No", "Cancel", "NoToAll", "YesToAll"}));
  // Button returns nullptr for a kind the dialog was not given.
  EXPECT_EQ(dialog->Button(mbOK), nullptr);

  // Buttons stand side by side inside the client area, below the text.
  TButton* previous = nullptr;
  for (const std::string& name : names) {
    auto* button = dialog->FindComponentAs<TButton>(name);
    // Every button must start below the bottom of the message label and end inside the client
    // width.
    EXPECT_GE(button->Top(), dialog->Message()->Top() + dialog->Message()->Height());
    EXPECT_LE(button->Left() + button->Width(), dialog->ClientWidth());
    if (previous != nullptr) {
      // Strictly greater, so neighbouring buttons must not touch or overlap.
      EXPECT_GT(button->Left(), previous->Left() + previous->Width());
    }
    previous = button;
  }

  dialog->SetCaption("错误");
  dialog->Button(mbNo)->SetCaption("否");
  // The font is set on the form, and the check below shows that the buttons follow it.
  dialog->Font()->SetName("SimSun");
  dialog->Font()->SetCharset(GB2312_CHARSET);
  EXPECT_EQ(dialog->Button(mbNo)->Font()->Name(), "SimSun");
  // The click names the button "No" rather than its caption, because the caption has just been
  // changed.
  input->Click("No");
  EXPECT_EQ(dialog->ShowModal(), mrNo);
  // A caption set before the run is still there after ShowModal returns.
  EXPECT_EQ(dialog->Button(mbNo)->Caption(), "否");
}

// Each case queues a click on one button and expects the ID value MessageBox returns for it. The
// icon flags are combined with the button flags but do not change the result.
TEST_F(DialogTest, MessageBoxFlagsChooseTheButtons) {
  struct Case {
    unsigned flags;
    const char* button;
    int result;
  };
  const Case cases[] = {{MB_OK, "OK", IDOK},
                        {MB_YESNO | MB_ICONQUESTION, "No", IDNO},
                        {MB_YESNOCANCEL | MB_ICONWARNING, "Cancel", IDCANCEL},
                        {MB_RETRYCANCEL | MB_ICONERROR, "Retry", IDRETRY},
                        {MB_ABORTRETRYIGNORE, "Abort", IDABORT},
                        {MB_OKCANCEL | MB_ICONINFORMATION, "Cancel", IDCANCEL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    input->Click(c.button);
    EXPECT_EQ(MessageBox("text", "标题", c.flags), c.result);
  }
  // A button the box does not have is a script fault, not a hang.
  input->Click("Yes");
  // A click on a button the box lacks raises EInputError from the script, so the modal run does
  // not wait for input that never comes.
  EXPECT_THROW(MessageBox("text", "标题", MB_OK), EInputError);
  TComponentPtr<TMessageForm> plain = CreateMessageDialog("x", mtCustom, {mbOK});
  EXPECT_EQ(plain->FindComponent("Image"), nullptr);
  // Without an icon, the message label starts at the left margin of 8.
  EXPECT_EQ(plain->Message()->Left(), 8);
}

}  // namespace
}  // namespace qv::test
