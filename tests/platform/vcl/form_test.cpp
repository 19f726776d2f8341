/*
 * Tests form behaviour through TTestForm and the scripted input of VclTest. The areas covered are
 * modal runs and their results, a run whose script runs dry, close queries and close actions, and
 * posted WM_CLOSE requests. They also include the order of show, hide and destroy events, key
 * preview, border-dependent client sizes, the main form ending Application::Run, routing of
 * handler exceptions, and cleanup after a constructor throws. Modal calls take up the events
 * queued beforehand. Application::ProcessMessages carries out posted closes and deferred frees, so
 * several tests check state both before and after calling it.
 */
#include <gtest/gtest.h>

#include "platform/vcl/vcl_fixture.h"

namespace qv::test {
namespace {

using Journal = std::vector<std::string>;

class FormTest : public VclTest {
 protected:
  // Built fresh for each test, so handlers and settings made in one test do not carry over to the
  // next.
  TTestForm t;
};

TEST_F(FormTest, ModalRunsEndWithTheResultOfWhatThePersonDoes) {
  struct Case {
    const char* name;
    TInputEvent action;
    TModalResult expected;
  };
  const Case cases[] = {
      {"click OK", TInputEvent::Click("btnOk"), mrOk},
      {"click Cancel by full path", TInputEvent::Click("frmTest.btnCancel"), mrCancel},
      {"Enter clicks the default button", TInputEvent::Keystroke(VK_RETURN), mrOk},
      {"Esc clicks the cancel button", TInputEvent::Keystroke(VK_ESCAPE), mrCancel},
      {"closing the window cancels", TInputEvent::CloseWindow(), mrCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each run starts in edName (a focused button would take Enter itself).
    t.form->SetActiveControl(nullptr);
    // The typed text goes to the focused edit and must not change the result. The Pending check
    // below shows that this run took up both events.
    input->Add(TInputEvent::TypeText("ignored by the result")).Add(c.action);
    EXPECT_EQ(t.form->ShowModal(), c.expected);
    EXPECT_FALSE(t.form->Visible());
    EXPECT_FALSE(t.form->Modal());
    EXPECT_EQ(input->Pending(), 0u);
  }
}

TEST_F(FormTest, ModalRunWithoutInputRaisesAndLeavesTheFormClosed) {
  // A click on an edit only moves the focus and cannot end the run. The queue therefore runs dry,
  // and ShowModal throws.
  input->Click("edCode");
  EXPECT_THROW(t.form->ShowModal(), EInputError);
  EXPECT_FALSE(t.form->Visible());
  EXPECT_FALSE(t.form->Modal());
  EXPECT_EQ(Screen->ModalForm(), nullptr);
  // After the failed run, the form is shown again without a modal run.
  t.form->Show();
  // ShowModal is refused for a form that is already visible.
  EXPECT_THROW(t.form->ShowModal(), EInvalidOperation);
}

TEST_F(FormTest, CloseQueryAndCloseActionsDecideHowAModalRunEnds) {
  int queries = 0;
  // The first query sets queries to 1, and 1 > 1 is false, so the first click does not end the
  // run. The second click makes queries 2, which allows the close.
  t.form->OnCloseQuery = [&](TObject*, bool& can_close) { can_close = ++queries > 1; };
  t.form->OnClose = [&](TObject*, TCloseAction& action) { action = caFree; };
  input->Click("btnOk").Click("btnOk");
  // The run ends with the button's mrOk even though OnClose asks for caFree.
  EXPECT_EQ(t.form->ShowModal(), mrOk);
  EXPECT_EQ(queries, 2);
  // caFree releases the form once the pending messages are handled.
  ASSERT_TRUE(t.form);
  Application->ProcessMessages();
  // t.form tests false once the form has been freed, so the pointer follows the component's
  // lifetime.
  EXPECT_FALSE(t.form);
}

TEST_F(FormTest, PostedCloseRequestsActWhenMessagesAreProcessed) {
  Journal events;
  t.form->OnHide = [&](TObject*) { events.push_back("hide"); };
  t.form->OnClose = [&](TObject*, TCloseAction& action) {
    events.push_back("close");
    // The first close finds one entry ("close"), so it hides; the hide event then makes two
    // entries. The second close makes three entries, so it frees.
    action = events.size() > 2 ? caFree : caHide;
  };
  t.form->Show();
  // PostMessage only queues the request, so the form stays visible until messages are processed.
  ASSERT_TRUE(PostMessage(t.form->Handle(), WM_CLOSE));
  EXPECT_TRUE(t.form->Visible());
  Application->ProcessMessages();
  EXPECT_FALSE(t.form->Visible());
  EXPECT_EQ(events, (Journal{"close", "hide"}));

  // The handle is kept before the form goes away so it can be checked afterwards. A freed form's
  // handle maps to no control, and posting to it fails.
  const HWND handle = t.form->Handle();
  t.form->Show();
  PostMessage(handle, WM_CLOSE);
  Application->ProcessMessages();
  EXPECT_FALSE(t.form);
  EXPECT_EQ(FindControl(handle), nullptr);
  EXPECT_FALSE(PostMessage(handle, WM_CLOSE));
}

TEST_F(FormTest, ShowHideAndDestroyRaiseTheirEventsInOrder) {
  Journal events;
  TComponentPtr<TForm> owner = CreateUnowned<TForm>();
  TForm* form = Create<TForm>(owner.get());
  // OnShow runs after Visible is already true, so the journal records "show (visible)".
  form->OnShow = [&](TObject*) { events.push_back(form->Visible() ? "show (visible)" : "show"); };
  form->OnActivate = [&](TObject*) { events.push_back("activate"); };
  form->OnHide = [&](TObject*) { events.push_back("hide"); };
  form->OnDeactivate = [&](TObject*) { events.push_back("deactivate"); };
  form->OnDestroy = [&](TObject*) { events.push_back("destroy"); };
  form->Show();
  form->Hide();
  // Releasing the owner destroys the form it owns, which raises OnDestroy.
  owner.reset();
  // Hide is reported before deactivate, and destroy comes last.
  EXPECT_EQ(events, (Journal{"show (visible)", "activate", "hide", "deactivate", "destroy"}));
}

TEST_F(FormTest, InputBehindAModalFormIsIgnored) {
  t.form->Show();
  TTestForm dialog;
  dialog.form->SetName("frmDialog");
  int clicks = 0;
  t.btnOk->OnClick = [&](TObject*) { ++clicks; };
  // The first click targets the form behind the modal dialog and is dropped. Only the click on the
  // dialog's own cancel button acts.
  input->Click("frmTest.btnOk").Click("frmDialog.btnCancel");
  EXPECT_EQ(dialog.form->ShowModal(), mrCancel);
  EXPECT_EQ(clicks, 0);
  // The form below is active again once the dialog is gone.
  EXPECT_EQ(Screen->ActiveForm(), t.form.get());
}

TEST_F(FormTest, KeyPreviewLetsTheFormSeeKeysFirst) {
  Journal keys;
  t.form->SetKeyPreview(true);
  t.form->OnKeyDown = [&](TObject*, Word& key, TShiftState shift) {
    keys.push_back("form down " + std::to_string(key));
    // Ctrl+F2 is zeroed by the form, so the edit never sees it; plain F2 (113) reaches both. The
    // key 'A' (65) produces the press 97 and the text "a".
    if (key == VK_F2 && shift.Contains(ssCtrl)) key = 0;
  };
  t.form->OnKeyPress = [&](TObject*, char32_t& key) {
    // Zeroing carriage return in the form's OnKeyPress keeps Enter out of the edit's OnKeyPress.
    if (key == U'\r') key = 0;
  };
  t.edName->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
    keys.push_back("edit down " + std::to_string(key));
  };
  t.edName->OnKeyPress = [&](TObject*, char32_t& key) {
    keys.push_back("edit press " + std::to_string(key));
  };
  t.form->Show();
  DeliverKeystroke(t.edName, VK_F2);
  DeliverKeystroke(t.edName, VK_F2, {ssCtrl});
  DeliverKeystroke(t.edName, 'A');
  EXPECT_EQ(keys, (Journal{"form down 113", "edit down 113", "form down 113", "form down 65",
                           "edit down 65", "edit press 97"}));
  EXPECT_EQ(t.edName->Text(), "a");

  // With a default button, Enter is a dialog key and never reaches the edit.
  t.btnOk->SetDefault(false);
  keys.clear();
  DeliverKeystroke(t.edName, VK_RETURN);
  // With btnOk no longer default, Enter (13) reaches the edit's OnKeyDown, but its press is zeroed
  // by the form.
  EXPECT_EQ(keys, (Journal{"form down 13", "edit down 13"}));
}

TEST_F(FormTest, FormClientAreaDependsOnTheBorder) {
  struct Case {
    TFormBorderStyle style;
    int client_width;
    int client_height;
  };
  const Case cases[] = {
      {bsSizeable, 392, 273}, {bsDialog, 394, 275}, {bsNone, 400, 300}, {bsToolWindow, 394, 278}};
  for (const Case& c : cases) {
    t.form->SetBorderStyle(c.style);
    EXPECT_EQ(t.form->ClientWidth(), c.client_width);
    EXPECT_EQ(t.form->ClientHeight(), c.client_height);
  }
  t.form->SetBorderStyle(bsSizeable);
  t.form->SetClientWidth(509);
  t.form->SetClientHeight(355);
  // Setting the client size adds the sizeable border back: 509 + 8 = 517 and 355 + 27 = 382.
  EXPECT_EQ(t.form->Width(), 517);
  EXPECT_EQ(t.form->Height(), 382);
  t.form->SetPosition(poScreenCenter);
  t.form->Show();
  // Centring happens on Show against a 1024 by 768 screen, giving a Left of 253 and a Top of 193.
  EXPECT_EQ(t.form->Left(), (1024 - 517) / 2);
  EXPECT_EQ(t.form->Top(), (768 - 382) / 2);
}

TEST_F(FormTest, TheMainFormEndsTheApplicationWhenItCloses) {
  // The first form made through CreateForm becomes the main form.
  TForm* main = Application->CreateForm<TForm>();
  ASSERT_EQ(Application->MainForm(), main);
  TButton* quit = Create<TButton>(main);
  quit->SetName("btnQuit");
  quit->SetParent(main);
  quit->OnClick = [&](TObject*) { main->Close(); };
  int after = 0;
  t.btnOk->OnClick = [&](TObject*) { ++after; };
  input->Click("btnQuit").Click("frmTest.btnOk");
  Application->Run();
  // Closing the main form ends Run before the second click is delivered, so that click stays
  // queued.
  EXPECT_EQ(input->Pending(), 1u);
  EXPECT_EQ(after, 0);
  // Run ends without marking the application as terminated.
  EXPECT_FALSE(Application->Terminated());
  main->Free();
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(FormTest, ExceptionsOfHandlersGoToOnExceptionWhenItIsSet) {
  t.btnOk->OnClick = [](TObject*) { throw EConvertError("bad value"); };
  t.form->Show();
  input->Click("btnOk").Click("btnOk");
  // Without OnException, HandleMessage passes the handler's exception on to the caller.
  EXPECT_THROW(Application->HandleMessage(), EConvertError);
  std::vector<std::string> seen;
  Application->OnException = [&](const std::exception& e) { seen.push_back(e.what()); };
  // With OnException set, the handler receives the exception and HandleMessage returns true.
  EXPECT_TRUE(Application->HandleMessage());
  // Cleared because Application is shared by all tests.
  Application->OnException = nullptr;
  EXPECT_EQ(seen, Journal{"bad value"});
}

// A window whose construction fails after it has placed controls of its own.
class TBrokenForm : public TForm {
 public:
  explicit TBrokenForm(TComponent* owner) : TForm(owner) {
    // The panel and both edits are owned by the form, but one edit's parent is the panel. Freeing
    // after the throw must therefore handle a child whose parent is freed with it.
    auto* panel = Create<TPanel>(this);
    panel->SetParent(this);
    Create<TEdit>(this)->SetParent(panel);
    Create<TEdit>(this)->SetParent(this);
    throw EInvalidOperation("the window cannot be built");
  }
};

TEST_F(FormTest, AWindowWhoseConstructionFailsFreesItsControlsSafely) {
  const int owned = t.form->ComponentCount();
  EXPECT_THROW(CreateUnowned<TBrokenForm>(), EInvalidOperation);
  EXPECT_THROW(Create<TBrokenForm>(t.form.get()), EInvalidOperation);
  // The owner keeps its count, so the failed form does not stay registered with it.
  EXPECT_EQ(t.form->ComponentCount(), owned);
}

}  // namespace
}  // namespace qv::test
