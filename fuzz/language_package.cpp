// Language packages (".Lng" XML) as the language reader applies them to a
// window: a form with controls of the kinds the module's windows use, named
// as the packages in the corpus name theirs.

#include "fuzz_support.h"
#include "language/lang_reader.h"
#include "platform/vcl/comctrls/list_view.h"
#include "platform/vcl/comctrls/page_control.h"
#include "platform/vcl/comctrls/status_bar.h"
#include "platform/vcl/form.h"
#include "platform/vcl/stdctrls/combo_box.h"
#include "platform/vcl/stdctrls/edit.h"
#include "platform/vcl/stdctrls/label.h"
#include "platform/vcl/stdctrls/panel.h"

namespace {

template <typename T>
T* Place(qv::TForm& form, qv::TWinControl& parent, const char* name) {
  T* control = qv::Create<T>(&form);
  control->SetName(name);
  control->SetParent(&parent);
  return control;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qv::TXMLDocument document;
  try {
    document.LoadFromBytes(ravlet::fuzz::AsText(data, size));
  } catch (const qv::Exception&) {
    return 0;  // not XML, or an encoding nobody knows
  }
  qv::TComponentPtr<qv::TForm> form = qv::CreateUnowned<qv::TForm>();
  form->SetName("frmLangTest");
  Place<qv::TLabel>(*form, *form, "lblTitle");
  Place<qv::TEdit>(*form, *form, "edCode");
  auto* panel = Place<qv::TPanel>(*form, *form, "pnMain");
  Place<qv::TLabel>(*form, *panel, "lblInner");
  auto* list = Place<qv::TListView>(*form, *form, "lvList");
  list->Columns()->Add();
  list->Columns()->Add();
  auto* combo = Place<qv::TComboBox>(*form, *form, "cboKind");
  combo->Items()->Add("one");
  combo->Items()->Add("two");
  auto* pages = Place<qv::TPageControl>(*form, *form, "pgMain");
  auto* sheet = qv::Create<qv::TTabSheet>(form.get());
  sheet->SetName("tsFirst");
  sheet->SetPageControl(pages);
  auto* bar = Place<qv::TStatusBar>(*form, *form, "barStatus");
  bar->Panels()->Add();
  try {
    ravlet::TLangReader reader(document, nullptr, {}, {});
    reader.ReadComponent(form.get());
  } catch (const qv::Exception&) {
    // A value the property cannot take is the package's fault, reported.
  }
  return 0;
}
