/*
 * Turns the dotted paths named in driver commands into components, and summarises forms, controls
 * and properties as JSON. FindComponentByPath falls back to a base component when the path is
 * empty, and turns the window model's lookup errors into EJsonError. DescribeComponent builds the
 * common summary, which DescribeForm and AppendControlsOn extend or collect. DescribeProperties
 * records a failing property in that property's own entry.
 */
#include "component_paths.h"

#include <string>

#include "platform/classes/exceptions.h"
#include "platform/classes/type_info.h"
#include "platform/vcl/application.h"
#include "platform/vcl/dialogs/dialogs.h"
#include "platform/vcl/screen.h"
#include "platform/vcl/stdctrls/button.h"
#include "platform/vcl/win_control.h"

namespace ravlet::host {

namespace {

// Walks the components the form owns, not its control tree. Only TButton instances are listed, in
// ownership order.
JsonValue ButtonsOf(const qv::TCustomForm& form) {
  JsonValue buttons = JsonValue::Array();
  for (int i = 0; i < form.ComponentCount(); ++i) {
    const auto* button = dynamic_cast<const qv::TButton*>(form.Components(i));
    if (button == nullptr) continue;
    buttons.Append(JsonValue::Object({{"name", button->Name()},
                                      {"caption", button->Caption()},
                                      {"enabled", button->Enabled()},
                                      {"default", button->Default()},
                                      {"cancel", button->Cancel()}}));
  }
  return buttons;
}

}  // namespace

// A non-empty path is resolved from the application and ignores base. An empty path with a null
// base is an error. Exception types other than EInputError propagate unchanged.
qv::TComponent* FindComponentByPath(std::string_view path, qv::TComponent* base) {
  if (path.empty()) {
    if (base == nullptr) throw EJsonError("No window is open");
    return base;
  }
  try {
    return qv::Application->FindComponentByPath(path);
  } catch (const qv::EInputError& e) {
    throw EJsonError(e.Message());
  }
}

// Each cast adds a layer. Every component gets name and class, controls add four state fields, and
// windowed controls add "focused". A label therefore has caption and visibility but no focus
// field.
JsonValue DescribeComponent(const qv::TComponent& component) {
  JsonValue summary =
      JsonValue::Object({{"name", component.Name()}, {"class", component.ClassName()}});
  if (const auto* control = dynamic_cast<const qv::TControl*>(&component)) {
    summary.Set("caption", control->Caption());
    summary.Set("visible", control->Visible());
    summary.Set("enabled", control->Enabled());
    summary.Set("showing", control->Showing());
  }
  if (const auto* windowed = dynamic_cast<const qv::TWinControl*>(&component))
    summary.Set("focused", windowed->Focused());
  return summary;
}

// Pre-order and depth first: each control is followed by everything on it, then by its next
// sibling. A panel holding two edits, followed by a button, gives panel, edit, edit, button.
void AppendControlsOn(const qv::TWinControl& container, JsonValue& list) {
  for (int i = 0; i < container.ControlCount(); ++i) {
    const qv::TControl* control = container.Controls(i);
    list.Append(DescribeComponent(*control));
    if (const auto* windowed = dynamic_cast<const qv::TWinControl*>(control))
      AppendControlsOn(*windowed, list);
  }
}

// "text" is set only when the dialog has a message label. "focus" is left out when no control has
// the focus.
JsonValue DescribeForm(const qv::TCustomForm& form) {
  JsonValue summary = DescribeComponent(form);
  summary.Set("modal", form.Modal());
  summary.Set("active", form.Active());
  if (const auto* dialog = dynamic_cast<const qv::TMessageForm*>(&form)) {
    if (const qv::TLabel* message = dialog->Message()) summary.Set("text", message->Caption());
    summary.Set("kind", qv::EnumTypeInfo<qv::TMsgDlgType>().IdentifierOf(dialog->DialogType()));
  }
  summary.Set("buttons", ButtonsOf(form));
  if (const qv::TWinControl* focused = form.FocusedControl()) summary.Set("focus", focused->Name());
  return summary;
}

// One failing getter does not abort the listing: that entry carries "error" in place of "value".
JsonValue DescribeProperties(const qv::TComponent& component) {
  JsonValue properties = JsonValue::Array();
  for (const qv::TPropInfo* property : qv::GetPropList(&component)) {
    JsonValue entry = JsonValue::Object({{"name", property->Name}, {"type", property->TypeName()}});
    try {
      entry.Set("value", qv::GetPropValue(&component, property->Name));
    } catch (const std::exception& e) {
      entry.Set("error", e.what());
    }
    properties.Append(std::move(entry));
  }
  return properties;
}

// Unlike DescribeProperties, errors are not caught here.
JsonValue PropertyValue(const qv::TComponent& component, std::string_view property) {
  return JsonValue(qv::GetPropValue(&component, property));
}

}  // namespace ravlet::host
