/*
 * Builds the standard message dialogs as ordinary forms. A table maps each button kind to its
 * component name, caption and modal result. CreateMessageDialog lays out an optional painted icon,
 * a text label and a centred row of equally wide buttons. MessageDlg, ShowMessage and MessageBox
 * all build through it and run the form with ShowModal.
 */
#include "platform/vcl/dialogs/dialogs.h"

#include <algorithm>
#include <vector>

#include "platform/vcl/application.h"
#include "platform/vcl/stdctrls/image.h"

namespace qv {

namespace {

// Name is the component name that Button() looks up; Caption may carry an & accelerator; Result
// becomes the form's modal result.
struct TButtonInfo {
  const char* Name;
  const char* Caption;
  TModalResult Result;
};

const TButtonInfo& InfoOf(TMsgDlgBtn button) {
  // The rows follow the TMsgDlgBtn order from mbYes to mbHelp, because InfoOf indexes them by the
  // enum's value. Help carries mrNone, which ShowModal's loop treats as no answer.
  static const TButtonInfo kButtons[] = {{"Yes", "&Yes", mrYes},
                                         {"No", "&No", mrNo},
                                         {"OK", "OK", mrOk},
                                         {"Cancel", "Cancel", mrCancel},
                                         {"Abort", "&Abort", mrAbort},
                                         {"Retry", "&Retry", mrRetry},
                                         {"Ignore", "&Ignore", mrIgnore},
                                         {"All", "&All", mrAll},
                                         {"NoToAll", "N&o to All", mrNoToAll},
                                         {"YesToAll", "Yes to &All", mrYesToAll},
                                         {"Help", "&Help", mrNone}};
  return kButtons[static_cast<int>(button)];
}

// Layout of the dialog, in pixels.
constexpr int kMargin = 8;
constexpr int kIconSize = 32;
constexpr int kSpacing = 10;
constexpr int kButtonHeight = 25;
constexpr int kButtonMinWidth = 75;
constexpr int kButtonGap = 6;

// The kind's icon: a disc in the kind's colour with a white sign in its
// middle, on the button face.
void DrawDialogIcon(TBitmap& icon, TMsgDlgType type) {
  icon.SetSize(kIconSize, kIconSize);
  TCanvas* canvas = icon.Canvas();
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(Rect(0, 0, kIconSize, kIconSize));
  // Indexed by the kind, so only the four kinds before mtCustom may reach here;
  // CreateMessageDialog calls this only for those.
  const TColor colors[] = {clYellow, clRed, clBlue, clNavy};
  const TColor disc = colors[static_cast<int>(type)];
  // Radius 15 around the centre (16,16): pixel (1,16) has 15*15 = 225 <= 225 and is painted, while
  // pixel (0,16) has 256 and keeps the face colour.
  const int r = kIconSize / 2 - 1;
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      const int dx = x - kIconSize / 2;
      const int dy = y - kIconSize / 2;
      if (dx * dx + dy * dy <= r * r) canvas->SetPixel(x, y, disc);
    }
  // The sign is a bar with a dot below it: black on the warning kind's yellow disc, white on the
  // others.
  canvas->Brush()->SetColor(type == mtWarning ? clBlack : clWhite);
  canvas->FillRect(Rect(14, 8, 18, 20));
  canvas->FillRect(Rect(14, 22, 18, 26));
}

}  // namespace

QV_DEFINE_CLASS(TMessageForm, TForm, r) {}

TButton* TMessageForm::Button(TMsgDlgBtn button) const {
  return FindComponentAs<TButton>(InfoOf(button).Name);
}

std::string MsgDlgButtonName(TMsgDlgBtn button) {
  return InfoOf(button).Name;
}
std::string MsgDlgButtonCaption(TMsgDlgBtn button) {
  return InfoOf(button).Caption;
}
TModalResult MsgDlgButtonResult(TMsgDlgBtn button) {
  return InfoOf(button).Result;
}

std::string MsgDlgTitle(TMsgDlgType type) {
  switch (type) {
    case mtWarning:
      return "Warning";
    case mtError:
      return "Error";
    case mtInformation:
      return "Information";
    case mtConfirmation:
      return "Confirm";
    default:
      return Application ? Application->Title() : std::string();
  }
}

TComponentPtr<TMessageForm> CreateMessageDialog(const std::string& text, TMsgDlgType type,
                                                TMsgDlgButtons buttons) {
  TComponentPtr<TMessageForm> dialog = CreateUnowned<TMessageForm>();
  dialog->type_ = type;
  dialog->SetBorderStyle(bsDialog);
  dialog->SetPosition(poScreenCenter);
  dialog->SetCaption(MsgDlgTitle(type));

  int text_left = kMargin;
  // Only kinds with an icon shift the text right, by 32 + 10, so it starts at x = 50; mtCustom
  // text starts at the 8-pixel margin.
  if (type != mtCustom) {
    TImage* image = Create<TImage>(dialog.get());
    image->SetName("Image");
    image->SetParent(dialog.get());
    image->SetBounds(kMargin, kMargin, kIconSize, kIconSize);
    DrawDialogIcon(*image->Picture()->Bitmap(), type);
    text_left += kIconSize + kSpacing;
  }
  TLabel* message = Create<TLabel>(dialog.get());
  message->SetName("Message");
  message->SetShowAccelChar(false);
  message->SetParent(dialog.get());
  message->SetCaption(text);
  message->SetLeft(text_left);
  message->SetTop(kMargin);

  std::vector<TMsgDlgBtn> chosen;
  // Walking the enum puts the buttons in table order whatever order the set was written in, so Yes
  // always sits left of No.
  for (int b = mbYes; b <= mbHelp; ++b)
    if (buttons.Contains(static_cast<TMsgDlgBtn>(b))) chosen.push_back(static_cast<TMsgDlgBtn>(b));
  // If neither OK nor Yes is requested, Retry is the default; if Retry is missing too, no button
  // gets the default flag.
  const TMsgDlgBtn default_button = buttons.Contains(mbOK)    ? mbOK
                                    : buttons.Contains(mbYes) ? mbYes
                                                              : mbRetry;
  // Esc falls back the same way, from Cancel to No to OK; if none of these is present, there is no
  // cancel button.
  const TMsgDlgBtn cancel_button = buttons.Contains(mbCancel) ? mbCancel
                                   : buttons.Contains(mbNo)   ? mbNo
                                                              : mbOK;

  // All buttons share one width: at least 75, or the widest caption without its & plus 16 pixels.
  int button_width = kButtonMinWidth;
  for (TMsgDlgBtn b : chosen)
    button_width =
        std::max(button_width, dialog->Font()->TextWidth(StripAccelChars(InfoOf(b).Caption)) + 16);
  const int count = static_cast<int>(chosen.size());
  // Three buttons of width 75 take 3*75 + 2*6 = 237 pixels. An empty set gives 0, because the gap
  // count is clamped at 0.
  const int buttons_width = count * button_width + std::max(count - 1, 0) * kButtonGap;
  // The button row goes below whichever ends lower: the label or the icon, whose bottom is at 40.
  const int text_bottom =
      std::max(message->Top() + message->Height(), type != mtCustom ? kMargin + kIconSize : 0);
  // The wider of the text line and the button row sets the width. For the three buttons above and
  // a short message this is 237 + 16 = 253, and the row then starts at (253 - 237) / 2 = 8.
  const int client_width =
      std::max(text_left + message->Width() + kMargin, buttons_width + 2 * kMargin);
  const int buttons_top = text_bottom + kSpacing;
  dialog->SetClientWidth(client_width);
  dialog->SetClientHeight(buttons_top + kButtonHeight + kMargin);

  int left = (client_width - buttons_width) / 2;
  int tab_order = 0;
  for (TMsgDlgBtn b : chosen) {
    TButton* button = Create<TButton>(dialog.get());
    button->SetName(InfoOf(b).Name);
    button->SetCaption(InfoOf(b).Caption);
    button->SetModalResult(InfoOf(b).Result);
    button->SetDefault(b == default_button);
    button->SetCancel(b == cancel_button);
    button->SetParent(dialog.get());
    button->SetBounds(left, buttons_top, button_width, kButtonHeight);
    button->SetTabOrder(tab_order++);
    // The default button becomes the form's active control, so focus starts on it when the form
    // activates.
    if (b == default_button) dialog->SetActiveControl(button);
    left += button_width + kButtonGap;
  }
  return dialog;
}

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  // The holder frees the dialog when this function returns, also when ShowModal throws.
  TComponentPtr<TMessageForm> dialog = CreateMessageDialog(text, type, buttons);
  return dialog->ShowModal();
}

void ShowMessage(const std::string& text) {
  MessageDlg(text, mtCustom, {mbOK});
}

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  TMsgDlgButtons buttons;
  // The low four bits pick the buttons, and any value without a case, such as 0x06, gives just OK.
  // The next four bits pick the kind; with no icon bits the kind stays mtCustom and no icon is
  // drawn.
  switch (flags & 0x0F) {
    case MB_OKCANCEL:
      buttons = mbOKCancel;
      break;
    case MB_ABORTRETRYIGNORE:
      buttons = mbAbortRetryIgnore;
      break;
    case MB_YESNOCANCEL:
      buttons = mbYesNoCancel;
      break;
    case MB_YESNO:
      buttons = {mbYes, mbNo};
      break;
    case MB_RETRYCANCEL:
      buttons = {mbRetry, mbCancel};
      break;
    default:
      buttons = {mbOK};
      break;
  }
  TMsgDlgType type = mtCustom;
  switch (flags & 0xF0) {
    case MB_ICONERROR:
      type = mtError;
      break;
    case MB_ICONQUESTION:
      type = mtConfirmation;
      break;
    case MB_ICONWARNING:
      type = mtWarning;
      break;
    case MB_ICONINFORMATION:
      type = mtInformation;
      break;
    default:
      break;
  }
  TComponentPtr<TMessageForm> dialog = CreateMessageDialog(text, type, buttons);
  dialog->SetCaption(caption);
  return dialog->ShowModal();
}

}  // namespace qv
