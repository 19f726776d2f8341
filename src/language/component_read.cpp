/*
 * Applies the attributes of one language-package element to one component, treating each attribute
 * name as a dotted property path and its value as text. ApplyAttribute walks the path segment by
 * segment: ParseSegment splits off an "_n" index, HeldBy steps into object or string-list
 * properties, and FindKind looks up the rules registered with RegisterIndexedKind for kinds whose
 * elements the published properties do not reach. The walk ends in one of three places: a
 * string-list line, a registered Set rule, or SetPropertyByPath. The combo-box readers wrap the
 * same reading so that the selected item is restored afterwards, and TReaderFactory picks the
 * reader by the component's class.
 */
#include "language/component_read.h"

#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "language/property_path.h"
#include "platform/text/string_utils.h"
#include "platform/classes/collection.h"
#include "platform/classes/type_info.h"

namespace ravlet {
namespace {

// One registered rule set, keyed by the class name it applies to.
struct KindEntry {
  std::string class_name;
  TIndexedKind kind;
};

// Function-local statics are built on first use, so registrations made during static
// initialisation of other files find the table and mutex ready.
std::mutex& KindMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<KindEntry>& KindTable() {
  static std::vector<KindEntry> table;
  return table;
}

// Returns a pointer into the table, so it stays valid only until a later registration grows the
// vector.
const TIndexedKind* FindKind(const qv::TObject& object) {
  std::lock_guard<std::mutex> lock(KindMutex());
  // Climbs from the object's own class through its parents and scans the whole table at each
  // level, so when a class and one of its ancestors are both registered, the class's own entry is
  // found first.
  for (const qv::TClassInfo* c = &object.ClassInfo(); c != nullptr; c = c->Parent())
    for (const KindEntry& entry : KindTable())
      if (qv::SameText(entry.class_name, c->Name())) return &entry.kind;
  return nullptr;
}

// "Items_12" -> ("Items", 12). Without an underscore followed by digits only,
// the whole text is the name and the index is -1.
struct Segment {
  std::string name;
  int index = -1;
  bool has_underscore = false;
};

// Splits at the last underscore but flags any underscore: "Sub_Items_3" gives ("Sub_Items", 3),
// "Items_" and "Items_1a" keep the whole text with index -1, and has_underscore is true in all
// three cases.
Segment ParseSegment(std::string_view text) {
  Segment s;
  s.name = std::string(text);
  const size_t underscore = text.rfind('_');
  s.has_underscore = text.find('_') != std::string_view::npos;
  if (underscore == std::string_view::npos || underscore + 1 >= text.size()) return s;
  const std::string_view digits = text.substr(underscore + 1);
  long long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return s;
    value = value * 10 + (c - '0');
    // Checked after every digit, so the value never passes the int range; "Items_99999999999"
    // keeps index -1.
    if (value > 0x7FFFFFFF) return s;
  }
  s.name = std::string(text.substr(0, underscore));
  s.index = static_cast<int>(value);
  return s;
}

// Where an attribute's value goes: an object, or a string list (which
// publishes no properties of its own).
struct Target {
  qv::TObject* object = nullptr;
  qv::TStrings* strings = nullptr;
};

// The object or string list held by a property; false when the property
// holds neither (or nothing is assigned).
bool HeldBy(const qv::TObject& object, std::string_view name, Target& target) {
  const qv::TPropInfo* prop = qv::GetPropInfo(&object, name);
  if (prop == nullptr) return false;
  if (prop->Kind == qv::tkClass) {
    qv::TObject* held = prop->GetObject(object);
    if (held == nullptr) return false;
    target = {held, nullptr};
    return true;
  }
  if (prop->Kind == qv::tkStrings) {
    qv::TStrings* held = prop->GetStrings(object);
    if (held == nullptr) return false;
    target = {nullptr, held};
    return true;
  }
  return false;
}

// Keeps a combo box's selected item across reading its attributes.
void ReadKeepingItemIndex(qv::TComponent* component, const std::function<void()>& read) {
  const qv::TPropInfo* prop =
      component == nullptr ? nullptr : qv::GetPropInfo(component, "ItemIndex");
  if (prop == nullptr || prop->Kind != qv::tkInteger || !prop->Writable()) {
    read();
    return;
  }
  const int64_t index = prop->GetOrd(*component);
  read();
  try {
    if (prop->GetOrd(*component) != index) prop->SetOrd(*component, index);
  } catch (const std::exception&) {
  }
}

}  // namespace

// Class names are compared without case; registering a name again replaces its rules in place.
void RegisterIndexedKind(const std::string& class_name, TIndexedKind kind) {
  std::lock_guard<std::mutex> lock(KindMutex());
  for (KindEntry& entry : KindTable()) {
    if (qv::SameText(entry.class_name, class_name)) {
      entry.kind = std::move(kind);
      return;
    }
  }
  KindTable().push_back({class_name, std::move(kind)});
}

TComponentRead::TComponentRead(qv::TComponent* component, const qv::TXMLNode& element)
    : component_(component), element_(element) {}

void TComponentRead::ReadAttributes() {
  const int count = element_.AttributeCount();
  // An ordinal Variant makes ReadAttribute select by position.
  for (int i = 0; i < count; ++i) ReadAttribute(qv::Variant(i));
}

void TComponentRead::ReadAttribute(const qv::Variant& index) {
  qv::TXMLNode attribute;
  if (index.IsOrdinal())
    attribute = element_.Attribute(index.AsInteger());
  else if (index.IsStr())
    attribute = element_.AttributeNode(index.AsString());
  // An index that is neither ordinal nor text also leaves the node null.
  if (attribute.IsNull()) return;
  // Each attribute is guarded on its own, so in ReadAttributes one bad value does not stop the
  // remaining attributes.
  try {
    ApplyAttribute(attribute);
  } catch (const std::exception&) {
    // A value that does not fit leaves the property as it was.
  }
}

void TComponentRead::ApplyAttribute(const qv::TXMLNode& attribute) {
  if (component_ == nullptr) return;
  const std::string path = attribute.NodeName();
  const std::vector<std::string> segments = qv::SplitString(path, '.');
  if (segments.empty()) return;

  Target target{component_, nullptr};
  std::string last = segments.back();
  for (size_t i = 0; i + 1 < segments.size(); ++i) {
    const std::string& text = segments[i];
    const Segment seg = ParseSegment(text);
    // A segment without an underscore is a plain object or string-list property. If it holds a
    // string list, target.object becomes null and the next segment returns.
    if (!seg.has_underscore) {
      if (target.object == nullptr || !HeldBy(*target.object, text, target)) return;
      continue;
    }
    // An underscored segment that is not Items_n or Columns_n ends the walk and becomes the last
    // segment. For example, "Panel.My_Label.Caption" sets a property "My_Label" on the panel and
    // drops "Caption".
    if (seg.index < 0 || !(qv::SameText(seg.name, "Items") || qv::SameText(seg.name, "Columns"))) {
      last = text;
      break;
    }
    if (target.object == nullptr) return;
    // For a collection, an index out of range keeps the collection as the target and the walk goes
    // on.
    if (auto* collection = dynamic_cast<qv::TCollection*>(target.object)) {
      if (seg.index < collection->Count()) target = {collection->Items(seg.index), nullptr};
      continue;
    }
    // kUnchanged keeps the target. kNotThisKind, including objects with no rule, falls back to the
    // property named without the suffix, so "Items_2" steps into "Items" and the index is lost.
    TIndexStep step = TIndexStep::kNotThisKind;
    if (const TIndexedKind* kind = FindKind(*target.object); kind != nullptr && kind->Step) {
      qv::TObject* next = nullptr;
      step = kind->Step(*target.object, seg.name, seg.index, next);
      if (step == TIndexStep::kStepped) {
        if (next == nullptr) return;
        target = {next, nullptr};
      }
    }
    if (step == TIndexStep::kNotThisKind && !HeldBy(*target.object, seg.name, target)) return;
  }

  // While the walk is still on the component itself, an indexed last segment must name a property
  // holding an object or string list (for example "Lines_0"); otherwise the attribute is dropped.
  const Segment final = ParseSegment(last);
  if (target.object == component_ && final.index >= 0 && !HeldBy(*component_, final.name, target))
    return;
  const std::string value = attribute.NodeValue();

  if (target.strings != nullptr) {
    if (final.index < 0) return;
    while (target.strings->Count() <= final.index) target.strings->Add("");
    target.strings->SetString(final.index, value);
    return;
  }
  // A registered Set rule takes precedence; returning false hands the value on to the published
  // properties.
  if (const TIndexedKind* kind = FindKind(*target.object); kind != nullptr && kind->Set) {
    if (kind->Set(*target.object, final.name, final.index, value)) return;
  }
  // The result is ignored, so unknown properties and values that do not convert leave the object
  // unchanged.
  SetPropertyByPath(target.object, final.name, value);
}

void TCustomComboBoxRead::ReadAttributes() {
  ReadKeepingItemIndex(GetComponent(), [this] { TComponentRead::ReadAttributes(); });
}

void TwwDBCustomComboBoxRead::ReadAttributes() {
  ReadKeepingItemIndex(GetComponent(), [this] { TComponentRead::ReadAttributes(); });
}

std::unique_ptr<ILangRead> TReaderFactory::CreateReader(qv::TComponent* component,
                                                        const qv::TXMLNode& element) {
  // The first matching class test wins, so the data-aware combo box is tested first. A null
  // component or any other class gets the plain reader.
  if (component != nullptr && component->InheritsFrom("TwwDBCustomComboBox"))
    return std::make_unique<TwwDBCustomComboBoxRead>(component, element);
  if (component != nullptr && component->InheritsFrom("TCustomComboBox"))
    return std::make_unique<TCustomComboBoxRead>(component, element);
  return std::make_unique<TComponentRead>(component, element);
}

}  // namespace ravlet
