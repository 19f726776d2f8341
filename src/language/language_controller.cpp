/*
 * Loads one language package into an XML document and builds the TLangReader that applies it;
 * Active is derived from that document rather than stored. Changing FileName or XMLText closes an
 * open controller, so the next activation reloads. Edits to ExcludeControls are forwarded to a
 * live reader. Open and Close each fire their before and after events around resetting the reader
 * and then the document. The static helpers map a code-page profile to a MultiLanguage folder and
 * read single message texts from a package.
 */
#include "language/language_controller.h"

#include <utility>

#include "platform/classes/type_info.h"
#include "platform/system/paths.h"
#include "platform/text/code_page.h"
#include "platform/text/format.h"
#include "platform/text/string_utils.h"
#include "runtime/skeldor_ini.h"

namespace ravlet {
namespace {

// The language folders by user-interface code page.
std::string LanguageFolderName(const std::string& code_page) {
  // Entries are "code page=folder". A code page with no entry yields an empty name, which
  // LangFolderOf treats as no folder.
  qv::TStringList table;
  table.Add(CodePageText(qv::CP_GB) + "=CHS");
  table.Add(CodePageText(qv::CP_BIG5) + "=CHT");
  table.Add(CodePageText(qv::CP_US) + "=ENG");
  return table.Values(code_page);
}

}  // namespace

QV_DEFINE_CLASS(TLanguageController, qv::TComponent, r) {
  r.Property("ExcludeControls", &TLanguageController::ExcludeControls,
             &TLanguageController::SetExcludeControls);
}

TLanguageController::TLanguageController(qv::TComponent* owner)
    : qv::TComponent(owner),
      exclude_controls_(std::make_unique<qv::TStringList>()),
      xml_text_(std::make_unique<qv::TStringList>()) {
  // Edits made directly through ExcludeControls() still reach an open reader through this handler.
  exclude_controls_->OnChange = [this](qv::TStringList& names) {
    if (reader_) reader_->SetExcludeControls(&names);
  };
  // Editing the list returned by XMLText() deactivates, like SetXMLText does.
  xml_text_->OnChange = [this](qv::TStringList&) {
    if (Active()) Close();
  };
}

// The handlers capture this, so they are cleared before the lists they belong to are destroyed
// with the members.
TLanguageController::~TLanguageController() {
  exclude_controls_->OnChange = nullptr;
  xml_text_->OnChange = nullptr;
}

void TLanguageController::SetFileName(const std::string& file_name) {
  if (file_name == file_name_) return;
  file_name_ = file_name;
  // Clearing may already close through XMLText's OnChange; the Active check then keeps Close from
  // running twice.
  xml_text_->Clear();
  if (Active()) Close();
}

void TLanguageController::SetXMLText(const qv::TStrings& text) {
  xml_text_->Assign(text);
  if (Active()) Close();
}

void TLanguageController::SetExcludeControls(const qv::TStrings& names) {
  exclude_controls_->Assign(names);
  if (reader_) reader_->SetExcludeControls(exclude_controls_.get());
}

void TLanguageController::ClearExcludeControls() {
  exclude_controls_->Clear();
  if (reader_) reader_->SetExcludeControls(exclude_controls_.get());
}

void TLanguageController::SetActive(bool active) {
  // While the component is being streamed in, the value is only remembered; Loaded activates
  // afterwards, and only when it was true.
  if (IsLoading()) {
    stored_active_ = active;
    return;
  }
  if (active && !Active())
    Open();
  else if (!active && Active())
    Close();
}

void TLanguageController::Loaded() {
  qv::TComponent::Loaded();
  if (stored_active_) SetActive(true);
}

void TLanguageController::Open() {
  DoBeforeOpen();
  // The reader holds a reference to the document, so it is released first.
  reader_.reset();
  document_.reset();
  // The document is loaded into a local and moved in only on success, so a failed open leaves no
  // document and no reader, and the controller is inactive.
  auto document = std::make_unique<qv::TXMLDocument>();
  try {
    if (xml_text_->Count() > 0) {
      document->LoadFromText(xml_text_->Text());
    } else {
      if (file_name_.empty() || !qv::FileExists(file_name_))
        throw LanguageControllerError(qv::Format("Cannot Find File %s!", {file_name_}));
      document->LoadFromFile(file_name_);
    }
  } catch (const qv::EFOpenError&) {
    // Failure to open the file is reported like a missing file; other exceptions pass through
    // unchanged.
    throw LanguageControllerError(qv::Format("Cannot Find File %s!", {file_name_}));
  } catch (const qv::EXMLDocError& e) {
    throw LanguageControllerError(e.Message());
  }
  document_ = std::move(document);
  // The events forward to the virtual Do methods, so subclasses can hook into each component load.
  reader_ = std::make_unique<TLangReader>(
      *document_, exclude_controls_.get(),
      TLoadComponentEvent(
          this, [this](qv::TComponent* c, qv::TXMLNode e) { DoBeforeLoadComponent(c, e); }),
      TLoadComponentEvent(
          this, [this](qv::TComponent* c, qv::TXMLNode e) { DoAfterLoadComponent(c, e); }));
  DoAfterOpen();
}

// Reader before document, for the same reason as in Open.
void TLanguageController::Close() {
  DoBeforeClose();
  reader_.reset();
  document_.reset();
  DoAfterClose();
}

TLangReader* TLanguageController::GetReader() const {
  // A parsed document without a document element also counts as inactive here.
  if (!Active() || !reader_) throw LanguageControllerError("No active LanguageController!");
  return reader_.get();
}

void TLanguageController::DoBeforeLoadComponent(qv::TComponent* component,
                                                const qv::TXMLNode& element) {
  BeforeLoadComponent(component, element);
}

void TLanguageController::DoAfterLoadComponent(qv::TComponent* component,
                                               const qv::TXMLNode& element) {
  AfterLoadComponent(component, element);
}

void TLanguageController::DoBeforeClose() {
  BeforeClose(this);
}
void TLanguageController::DoBeforeOpen() {
  BeforeOpen(this);
}
void TLanguageController::DoAfterOpen() {
  AfterOpen(this);
}
void TLanguageController::DoAfterClose() {
  AfterClose(this);
}

std::string TLanguageController::GetLangFolder(bool server) {
  return LangFolderOf(ReadCodePageProfile(server));
}

std::string TLanguageController::LangFolderOf(const TCodePageProfile& profile) {
  const std::string name = LanguageFolderName(profile.ui_code_page);
  if (name.empty()) return {};
  // For example, install_path "C:\App\" with the GB code page gives "C:\App\MultiLanguage\CHS\".
  // install_path is concatenated directly, so it must end with a separator.
  const std::string folder = profile.install_path + "MultiLanguage\\" + name + "\\";
  return qv::DirectoryExists(folder) ? folder : std::string();
}

std::string TLanguageController::GetLangMessage(bool server, const std::string& package_name,
                                                const std::string& key,
                                                const std::string& default_text) {
  return GetLangMessageIn(GetLangFolder(server), package_name, key, default_text);
}

std::string TLanguageController::GetLangMessageIn(const std::string& folder,
                                                  const std::string& package_name,
                                                  const std::string& key,
                                                  const std::string& default_text) {
  try {
    const std::string file_name = folder + package_name + ".Lng";
    if (!qv::FileExists(file_name)) return default_text;
    qv::TXMLDocument document;
    document.LoadFromFile(file_name);
    qv::TXMLNode root = document.DocumentElement();
    // For key "SaveFailed" the query is "//SaveFailed/@Msg": the first Msg attribute on any
    // element of that name, at any depth. The key is inserted unescaped.
    qv::TXMLNode text = root.SelectSingleNode(qv::Format("//%s/@%s", {key, "Msg"}));
    if (!text.IsNull()) return text.Text();
  } catch (const std::exception&) {
  }
  return default_text;
}

// Publishes Active, the events, LangPackageName and DesignType for streaming.
QV_DEFINE_CLASS(TQvLangController, TLanguageController, r) {
  r.Property("Active", &TQvLangController::Active, &TQvLangController::SetActive);
  r.Event("BeforeLoadComponent", &TQvLangController::BeforeLoadComponent);
  r.Event("AfterLoadComponent", &TQvLangController::AfterLoadComponent);
  r.Event("BeforeClose", &TQvLangController::BeforeClose);
  r.Event("BeforeOpen", &TQvLangController::BeforeOpen);
  r.Event("AfterOpen", &TQvLangController::AfterOpen);
  r.Event("AfterClose", &TQvLangController::AfterClose);
  r.Property("LangPackageName", &TQvLangController::LangPackageName,
             &TQvLangController::SetLangPackageName);
  r.Property("DesignType", &TQvLangController::DesignType, &TQvLangController::SetDesignType);
}

TQvLangController::TQvLangController(qv::TComponent* owner) : TLanguageController(owner) {}

void TQvLangController::SetLangPackageName(const std::string& name) {
  if (name == package_name_) return;
  package_name_ = name;
  // SetFileName clears XMLText and closes an active controller. With no language folder, the file
  // name is just name + ".Lng".
  SetFileName(LangFolder() + name + ".Lng");
}

std::string TQvLangController::LangFolder() const {
  // Without a handed-over profile, the profile of DesignType is read again on every call.
  return profile_ ? LangFolderOf(*profile_) : GetLangFolder(design_type_ == dtServer);
}

}  // namespace ravlet
