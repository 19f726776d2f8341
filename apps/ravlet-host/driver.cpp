/*
 * Runs the host's window model from JSON commands read one line at a time, writing one JSON reply
 * per line. Serve sorts each command through Execute. Input commands become TInputEvents handed
 * back to the model through Next, and their reply is held in pending_ until the model asks for
 * more input. Lookup answers are handed to a waiting ChooseRows or ChooseDate. Every other command
 * runs at once in RunToCompletion. A command that opens a modal window or a lookup re-enters Serve
 * while it is still on running_. FlushWaiting then writes it an interim "running" reply, and its
 * final reply rides along in "finished". Module events and exceptions are queued and attached to
 * later replies.
 */
#include "driver.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <istream>
#include <ostream>
#include <string_view>

#include "appserver/job_runner.h"
#include "component_paths.h"
#include "platform/vcl/comctrls/list_items.h"
#include "platform/vcl/comctrls/list_view.h"
#include "json_variant.h"
#include "key_names.h"
#include "notice_records.h"
#include "platform/classes/type_info.h"
#include "platform/system/clock.h"
#include "platform/text/string_utils.h"
#include "platform/text/unicode.h"
#include "platform/vcl/application.h"
#include "platform/vcl/comctrls/menus.h"
#include "platform/vcl/grids/string_grid.h"
#include "platform/vcl/screen.h"
#include "platform/vcl/stdctrls/button.h"
#include "platform/vcl/stdctrls/label.h"
#include "platform/vcl/win_control.h"
#include "server_records.h"

namespace ravlet::host {

namespace {

// Commands the model takes as the person's input.
constexpr std::array<std::string_view, 10> kInputCommands = {
    "click", "dblclick", "key", "press", "type", "focus", "close", "answer", "keydown", "keyup"};
// Answers to a waiting lookup window (queued for the next one otherwise).
constexpr std::array<std::string_view, 3> kLookupAnswers = {"choose", "choose_date",
                                                            "cancel_lookup"};
// Controller operations, "start" being the host's own first Open.
constexpr std::array<std::string_view, 14> kControllerCommands = {
    "start",        "open",        "apply_params", "apply_data", "show_modal",
    "close_window", "set_visible", "is_visible",   "is_closed",  "window_handle",
    "module_info",  "version",     "signal",       "result"};
// Those that act on the window; not while the module is busy.
constexpr std::array<std::string_view, 7> kWindowChanging = {
    "start", "open", "apply_params", "apply_data", "show_modal", "close_window", "set_visible"};

// Linear scan with exact, case-sensitive comparison.
template <size_t N>
bool OneOf(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::string_view known : names)
    if (known == name) return true;
  return false;
}

// A list view's items as rows (caption, then sub-items), the selected
// index, the view style and whether a caption is being edited.
JsonValue ListViewContents(const qv::TListView& list) {
  // Each row is the caption followed by the sub-items, so rows may differ in length. An item "A"
  // with sub-items "1" and "2" gives ["A","1","2"].
  JsonValue rows = JsonValue::Array();
  for (int i = 0; i < list.Items()->Count(); ++i) {
    const qv::TListItem* item = list.Items()->Item(i);
    JsonValue row = JsonValue::Array();
    row.Append(item->Caption());
    for (int k = 0; k < item->SubItems()->Count(); ++k) row.Append(item->SubItems()->Strings(k));
    rows.Append(std::move(row));
  }
  return JsonValue::Object(
      {{"cells", std::move(rows)},
       {"row", static_cast<int64_t>(list.ItemIndex())},
       {"view", qv::GetEnumName(qv::EnumTypeInfoOf(qv::TViewStyle{}), list.ViewStyle())},
       {"editing", list.IsEditing()}});
}

// A string grid's texts row by row, its current cell, column widths and
// whether its editor is open; a list view's items.
JsonValue GridContents(const qv::TComponent& component) {
  // List views are checked first. Any component that is neither a list view nor a string grid is
  // refused.
  if (const auto* list = dynamic_cast<const qv::TListView*>(&component))
    return ListViewContents(*list);
  const auto* grid = dynamic_cast<const qv::TStringGrid*>(&component);
  if (grid == nullptr) throw EJsonError("'" + component.Name() + "' is no string grid");
  JsonValue rows = JsonValue::Array();
  // The outer loop is rows and Cells takes (column, row), so cells[r][c] is column c of row r.
  for (int r = 0; r < grid->RowCount(); ++r) {
    JsonValue row = JsonValue::Array();
    for (int c = 0; c < grid->ColCount(); ++c) row.Append(grid->Cells(c, r));
    rows.Append(std::move(row));
  }
  JsonValue widths = JsonValue::Array();
  for (int c = 0; c < grid->ColCount(); ++c)
    widths.Append(static_cast<int64_t>(grid->ColWidths(c)));
  return JsonValue::Object({{"cells", std::move(rows)},
                            {"col", static_cast<int64_t>(grid->Col())},
                            {"row", static_cast<int64_t>(grid->Row())},
                            {"colWidths", std::move(widths)},
                            {"editing", grid->EditorMode()}});
}

// The base success reply; controller and query results are merged into it.
JsonValue Reply(const JsonValue& id) {
  return JsonValue::Object({{"id", id}, {"ok", true}});
}

// "class" is added only for qv::Exception; other exceptions carry only their message.
JsonValue ErrorReply(const JsonValue& id, const std::exception& error) {
  JsonValue reply = JsonValue::Object({{"id", id}, {"ok", false}, {"error", error.what()}});
  if (const auto* known = dynamic_cast<const qv::Exception*>(&error))
    reply.Set("class", known->ClassName());
  return reply;
}

// A member present with a JSON null counts as given. The reference points into args.
const JsonValue& Required(const JsonValue& args, const char* name) {
  const JsonValue* value = args.Find(name);
  if (value == nullptr) throw EJsonError(std::string("The command needs \"") + name + "\"");
  return *value;
}

// A missing member and a null member both give an empty string.
std::string OptionalString(const JsonValue& args, const char* name) {
  const JsonValue* value = args.Find(name);
  return value == nullptr || value->IsNull() ? std::string() : value->AsString();
}

const JsonValue& Optional(const JsonValue& args, const char* name) {
  // A static null, so the returned reference stays valid after the call.
  static const JsonValue kNull;
  const JsonValue* value = args.Find(name);
  return value == nullptr ? kNull : *value;
}

// A property value written as text, whatever JSON it came as.
std::string ValueText(const JsonValue& value) {
  switch (value.kind()) {
    case JsonValue::Kind::String:
      return value.AsString();
    case JsonValue::Kind::Bool:
      return value.AsBool() ? "True" : "False";
    case JsonValue::Kind::Integer:
      return std::to_string(value.AsInteger());
    case JsonValue::Kind::Double:
      return WriteJson(value);
    default:
      throw EJsonError("A property value is a string, a number or a Boolean");
  }
}

// A member already in reply is replaced by the one from members.
void Merge(JsonValue& reply, const JsonValue& members) {
  for (const auto& [name, value] : members.Members()) reply.Set(name, value);
}

// Lookup errors from FindControlByPath propagate. Reachable adds the hidden, disabled and
// behind-a-modal-window refusals.
qv::TControl* ReachableControl(const std::string& path) {
  qv::TControl* control = qv::Application->FindControlByPath(path);
  if (!qv::Reachable(control))
    throw EHostError("'" + path + "' cannot be reached: hidden, disabled or behind a modal window");
  return control;
}

// A modal form wins over the active one; the result may be null.
qv::TCustomForm* InputForm() {
  return qv::Screen->ModalForm() ? qv::Screen->ModalForm() : qv::Screen->ActiveForm();
}

// The key target: the control a path names (it must take the focus), or the
// control with the focus.
void CheckKeyTarget(const std::string& path) {
  if (path.empty()) {
    if (InputForm() == nullptr) throw EHostError("No window takes input");
    return;
  }
  auto* control = dynamic_cast<qv::TWinControl*>(ReachableControl(path));
  if (control == nullptr || !control->CanFocus())
    throw EHostError("'" + path + "' cannot take the focus");
}

// Counted in UTF-16 units: one unit, or a high surrogate followed by one more unit. "é" passes, a
// character outside the basic plane passes as a pair, and "ab" fails. The UTF-8 text is returned
// as given.
std::string OneCharacter(const std::string& text) {
  const std::u16string units = qv::Utf8ToUtf16(text);
  const bool pair = units.size() == 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF;
  if (units.size() != 1 && !pair) throw EJsonError("\"char\" is one character");
  return text;
}

// Matches the button's name or its caption with accelerator marks stripped, through SameText, so
// "&Yes" is found by "Yes". The first match in ownership order wins.
qv::TButton* ButtonOf(qv::TCustomForm& form, const std::string& name) {
  for (int i = 0; i < form.ComponentCount(); ++i) {
    auto* button = dynamic_cast<qv::TButton*>(form.Components(i));
    if (button == nullptr) continue;
    if (qv::SameText(button->Name(), name) ||
        qv::SameText(qv::StripAccelChars(button->Caption()), name))
      return button;
  }
  return nullptr;
}

// The empty string means no date. Otherwise only the shape is checked: exactly eight ASCII digits.
bool IsDateAnswer(const std::string& date) {
  if (date.empty()) return true;
  if (date.size() != 8) return false;
  for (char c : date)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// start_params_ is used by "start" and "open" when a command gives no "params".
TDriver::TDriver(std::istream& in, std::ostream& out, THostSession& session,
                 qv::Variant start_params)
    : in_(in), out_(out), session_(session), start_params_(std::move(start_params)) {}

// The window model's input source. It returns false once input has ended or "quit" was read.
bool TDriver::Next(qv::TInputEvent& event) {
  return Serve(&event, nullptr);
}

bool TDriver::Serve(qv::TInputEvent* event, qv::Variant* answer) {
  // Flushing first means the deferred reply to the previous input command is written only when the
  // model asks for the next event, after that input has been handled.
  FlushWaiting();
  while (!finished_) {
    std::string line;
    if (!std::getline(in_, line)) {
      // The end of the input ends the run as "quit" does, a modal window
      // included.
      finished_ = true;
      qv::Application->Terminate();
      break;
    }
    // Strips the carriage return of CRLF input. Blank lines get no reply at all.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    JsonValue id;
    try {
      const JsonValue args = ParseJson(line);
      if (!args.IsObject()) throw EJsonError("A command is a JSON object");
      // The id is taken before "cmd" is checked, so a later error reply still carries it.
      if (const JsonValue* given = args.Find("id")) id = *given;
      const std::string command = Required(args, "cmd").AsString();
      if (command == "quit") {
        WriteReply(Reply(id));
        finished_ = true;
        qv::Application->Terminate();
        // A modal run looks at the termination only once it gets a message.
        if (qv::TCustomForm* modal = qv::Screen->ModalForm())
          qv::PostMessage(modal->Handle(), qv::WM_NULL);
        break;
      }
      TOutcome outcome = Execute(command, args, id);
      // An input outcome ends this Serve only when the caller wants events, and an answer outcome
      // only when it wants an answer. In both cases the reply waits in pending_.
      if (outcome.Kind == TOutcomeKind::Input && event != nullptr) {
        pending_ = std::move(outcome.Reply);
        *event = std::move(outcome.Event);
        return true;
      }
      if (outcome.Kind == TOutcomeKind::Answer && answer != nullptr) {
        pending_ = std::move(outcome.Reply);
        *answer = std::move(outcome.Answer);
        return true;
      }
    } catch (const std::exception& e) {
      WriteReply(ErrorReply(id, e));
    } catch (...) {
      WriteReply(ErrorReply(id, EHostError("An unknown error")));
    }
    FlushWaiting();
  }
  return false;
}

// Input is refused while a lookup waits, because the model is blocked inside that lookup. Lookup
// answers are routed here only while one waits; without one, "choose" and "choose_date" reach
// RunQuery and are queued. Commands run by RunToCompletion have already written their reply, and
// the outcome is returned as constructed.
TDriver::TOutcome TDriver::Execute(const std::string& command, const JsonValue& args,
                                   const JsonValue& id) {
  TOutcome outcome;
  if (OneOf(kInputCommands, command)) {
    if (lookup_)
      throw EHostError(
          "A lookup window waits for its answer: choose, choose_date or cancel_lookup");
    outcome = RunInput(command, args);
    outcome.Reply = Reply(id);
    return outcome;
  }
  if (lookup_ && OneOf(kLookupAnswers, command)) {
    outcome = RunLookupAnswer(command, args);
    outcome.Reply = Reply(id);
    return outcome;
  }
  RunToCompletion(command, args, id);
  return outcome;
}

void TDriver::RunToCompletion(const std::string& command, const JsonValue& args,
                              const JsonValue& id) {
  // Taken before the push below: once this command is on running_, InsideModule would always be
  // true.
  const bool inside = InsideModule();
  running_.push_back({id, command, false});
  JsonValue reply = Reply(id);
  try {
    if (OneOf(kControllerCommands, command)) {
      // Acting on the window while the module is inside its own modal loop, lookup or call is
      // refused. Queries are still allowed.
      if (inside && OneOf(kWindowChanging, command))
        throw EHostError(
            "The module is busy with a modal window, a lookup or a call: answer it first");
      Merge(reply, RunController(command, args));
    } else {
      Merge(reply, RunQuery(command, args, inside));
    }
    // Messages are pumped only at top level, never from inside a modal loop or a lookup.
    if (!inside) Settle();
  } catch (const std::exception& e) {
    reply = ErrorReply(id, e);
  } catch (...) {
    reply = ErrorReply(id, EHostError("An unknown error"));
  }
  // Copied before pop_back, which destroys the entry.
  const TRunning done = running_.back();
  running_.pop_back();
  // A command that already got an interim "running" reply has its final reply tagged with "cmd"
  // and attached to the next reply written.
  if (done.Answered) {
    reply.Set("cmd", command);
    finished_commands_.Append(std::move(reply));
  } else {
    WriteReply(std::move(reply));
  }
}

void TDriver::RunStartup(bool open) {
  // Either way the client sees exactly one reply with the id "start".
  if (open)
    RunToCompletion("start", JsonValue::Object(), JsonValue("start"));
  else
    WriteReply(Reply(JsonValue("start")));
}

JsonValue TDriver::RunController(const std::string& command, const JsonValue& args) {
  TDLLBaseController& controller = session_.Controller();
  JsonValue result = JsonValue::Object();
  // "start" shows the window itself when Open returns 0, and reports whether it is visible.
  if (command == "start" || command == "open") {
    const JsonValue* params = args.Find("params");
    const int32_t opened = controller.Open(params ? JsonToVariant(*params) : start_params_);
    result.Set("result", opened);
    if (command == "start") {
      if (opened == 0) controller.SetVisible(-1);
      result.Set("visible", controller.IsVisible() != 0);
    }
  } else if (command == "apply_params") {
    result.Set("result", controller.ApplyParams(JsonToVariant(Required(args, "params"))));
  } else if (command == "apply_data") {
    // "reserved" defaults to 0 when it is missing or null.
    const int64_t kind = Required(args, "kind").AsInteger();
    const JsonValue& reserved = Optional(args, "reserved");
    result.Set("result", controller.ApplyData(
                             static_cast<int32_t>(kind),
                             reserved.IsNull() ? 0 : static_cast<int32_t>(reserved.AsInteger()),
                             JsonToVariant(Optional(args, "data"))));
  } else if (command == "show_modal") {
    result.Set("result", VariantToJson(controller.ShowModal()));
  } else if (command == "close_window") {
    controller.CloseWindow();
  } else if (command == "set_visible") {
    const JsonValue& show = Required(args, "show");
    // true becomes -1 and false becomes 0. A number is passed through as 16 bits, so {"show": 1}
    // passes 1.
    controller.SetVisible(show.IsBool() ? (show.AsBool() ? -1 : 0)
                                        : static_cast<int16_t>(show.AsInteger()));
    result.Set("visible", controller.IsVisible() != 0);
  } else if (command == "is_visible") {
    result.Set("result", controller.IsVisible());
  } else if (command == "is_closed") {
    result.Set("result", controller.IsClosed());
  } else if (command == "window_handle") {
    result.Set("result", static_cast<int64_t>(controller.GetWindowHandle()));
  } else if (command == "module_info") {
    // The info Variant goes in and comes back, and the reply holds both the call's result and the
    // updated info. "version" handles its text the same way, as UTF-16.
    const JsonValue* before = args.Find("info");
    qv::Variant info = before ? JsonToVariant(*before) : qv::Variant();
    result.Set("result", controller.GetModuleInfo(info));
    result.Set("info", VariantToJson(info));
  } else if (command == "version") {
    std::u16string text = qv::Utf8ToUtf16(OptionalString(args, "text"));
    controller.GetVersion(text);
    result.Set("text", qv::Utf16ToUtf8(text));
  } else if (command == "signal") {
    controller.DoHostSignal();
  } else if (command == "result") {
    result.Set("ResultCode", controller.ResultCode);
    result.Set("ResultData", VariantToJson(controller.ResultData));
  }
  return result;
}

JsonValue TDriver::RunQuery(const std::string& command, const JsonValue& args, bool inside) {
  JsonValue result = JsonValue::Object();
  // An empty path means the module's own form, through the base argument of FindComponentByPath.
  const std::string path = OptionalString(args, "path");
  if (command == "forms") {
    JsonValue forms = JsonValue::Array();
    for (int i = 0; i < qv::Screen->FormCount(); ++i)
      forms.Append(DescribeForm(*qv::Screen->Forms(i)));
    result.Set("forms", std::move(forms));
  } else if (command == "window") {
    auto* form = dynamic_cast<qv::TCustomForm*>(ModuleForm());
    if (form == nullptr) {
      result.Set("window", JsonValue());
      return result;
    }
    JsonValue window = DescribeForm(*form);
    window.Set("handle", static_cast<int64_t>(form->Handle()));
    if (const JsonValue* names = args.Find("properties")) {
      JsonValue values = JsonValue::Object();
      for (const JsonValue& name : names->Items()) {
        try {
          values.Set(name.AsString(), PropertyValue(*form, name.AsString()));
        } catch (const EJsonError&) {
          throw;
        } catch (const std::exception& e) {
          values.Set(name.AsString(), JsonValue::Object({{"error", e.what()}}));
        }
      }
      window.Set("properties", std::move(values));
    }
    result.Set("window", std::move(window));
  } else if (command == "components") {
    qv::TComponent* owner = FindComponentByPath(path, ModuleForm());
    JsonValue components = JsonValue::Array();
    for (int i = 0; i < owner->ComponentCount(); ++i)
      components.Append(DescribeComponent(*owner->Components(i)));
    // A tab sheet or panel owns nothing; its components are the controls on it.
    if (auto* container = dynamic_cast<qv::TWinControl*>(owner);
        container != nullptr && owner->ComponentCount() == 0)
      AppendControlsOn(*container, components);
    result.Set("components", std::move(components));
  } else if (command == "find") {
    result.Set("component", DescribeComponent(*FindComponentByPath(path, ModuleForm())));
  } else if (command == "menu") {
    // A menu item picked, as from the pop-up menu a button opened.
    auto* item = dynamic_cast<qv::TMenuItem*>(FindComponentByPath(path, ModuleForm()));
    if (item == nullptr) throw EJsonError("'" + path + "' is no menu item");
    if (!item->Enabled()) throw EHostError("The menu item '" + path + "' is disabled");
    // Click runs the item's handler before the reply is written.
    item->Click();
  } else if (command == "get") {
    const qv::TComponent* component = FindComponentByPath(path, ModuleForm());
    result.Set("value", PropertyValue(*component, Required(args, "property").AsString()));
  } else if (command == "set") {
    qv::TComponent* component = FindComponentByPath(path, ModuleForm());
    const std::string property = Required(args, "property").AsString();
    // The value is written as text and read back, so the reply shows what the property now holds.
    qv::SetPropValue(component, property, ValueText(Required(args, "value")));
    result.Set("value", PropertyValue(*component, property));
  } else if (command == "props") {
    result.Set("properties", DescribeProperties(*FindComponentByPath(path, ModuleForm())));
  } else if (command == "modal") {
    qv::TCustomForm* modal = qv::Screen->ModalForm();
    result.Set("modal", modal ? DescribeForm(*modal) : JsonValue());
  } else if (command == "lookup") {
    result.Set("lookup", LookupSummary());
  } else if (command == "events") {
    JsonValue taken = TakeEvents(std::nullopt);
    result.Set("events", taken.IsNull() ? JsonValue::Array() : std::move(taken));
  } else if (command == "wait_event") {
    const JsonValue& code = Optional(args, "code");
    const std::optional<int32_t> until =
        code.IsNull() ? std::nullopt
                      : std::optional<int32_t>(static_cast<int32_t>(code.AsInteger()));
    JsonValue taken = TakeEvents(until);
    // With nothing queued yet, one round of messages is pumped and the queue is checked again.
    // Inside the module there is no pumping, and only events already queued can match.
    if (taken.IsNull() && !inside) {
      Settle();
      taken = TakeEvents(until);
    }
    if (taken.IsNull())
      throw EHostError(until ? "Event " + std::to_string(*until) + " has not been raised"
                             : std::string("No event has been raised"));
    result.Set("events", std::move(taken));
  } else if (command == "last_request") {
    result.Set("request", LastRequest(report_server_));
  } else if (command == "jobs") {
    result.Set("jobs", Jobs(report_server_));
  } else if (command == "clock") {
    // Moves this process's clock (it runs on from there) and lets the job
    // runner in process do what has become due.
    MoveClockTo(Required(args, "at").AsString());
    // Waits up to 30 seconds for the job runner to handle what became due at the new time.
    if (!standin::JobRunner::WakeAllShared(std::chrono::seconds(30)))
      throw EHostError("The job runner is still busy after 30 seconds");
    result.Set("now", JsonValue(qv::FormatDateTime("yyyy-mm-dd hh:nn:ss", qv::Now())));
  } else if (command == "notices") {
    result.Set("notices", JobNotices(OptionalString(args, "jobNo")));
  } else if (command == "cells") {
    result.Set("grid", GridContents(*FindComponentByPath(path, ModuleForm())));
  } else if (command == "choose") {
    const JsonValue& rows = Required(args, "rows");
    // A single row number is wrapped into an array. Every row must be a non-negative integer. The
    // answer is queued for the next lookup that asks for rows, and "queued" counts the answers
    // waiting.
    const JsonValue list = rows.IsArray() ? rows : JsonValue::Array({rows});
    // Checked now, not when a lookup window takes the answer much later.
    for (const JsonValue& row : list.Items())
      if (!row.IsInteger() || row.AsInteger() < 0)
        throw EJsonError("\"rows\" are the indexes of the rows offered (0, 1, ...)");
    queued_rows_.push_back(JsonToVariant(list));
    result.Set("queued", static_cast<int64_t>(queued_rows_.size()));
  } else if (command == "choose_date") {
    const std::string date = Required(args, "date").AsString();
    if (!IsDateAnswer(date)) throw EJsonError("A date answer is yyyymmdd, or \"\" for none");
    queued_dates_.push_back(date);
    result.Set("queued", static_cast<int64_t>(queued_dates_.size()));
  } else if (command == "cancel_lookup") {
    // Execute routes "cancel_lookup" here only when no lookup waits.
    throw EHostError("No lookup window is waiting");
  } else {
    throw EJsonError("Unknown command \"" + command + "\"");
  }
  return result;
}

// Everything is checked now, so that errors are reported at once; the model carries out the event
// itself later.
TDriver::TOutcome TDriver::RunInput(const std::string& command, const JsonValue& args) {
  TOutcome outcome;
  outcome.Kind = TOutcomeKind::Input;
  const std::string path = OptionalString(args, "path");
  const qv::TShiftState shift = ParseShift(Optional(args, "shift"));
  if (command == "click" || command == "dblclick") {
    if (path.empty()) throw EJsonError("The command needs \"path\"");
    qv::TControl* control = ReachableControl(path);
    // Only a click passes the shift state; a double click does not.
    outcome.Event = command == "click" ? qv::TInputEvent::Click(path, shift)
                                       : qv::TInputEvent::DoubleClick(path);
    // A point in the control (a tab, an item, a cell); without one, its centre.
    const JsonValue& x = Optional(args, "x");
    const JsonValue& y = Optional(args, "y");
    if (!x.IsNull() || !y.IsNull()) {
      const int64_t px = x.IsNull() ? -1 : x.AsInteger();
      const int64_t py = y.IsNull() ? -1 : y.AsInteger();
      // Both coordinates must lie inside the client area. In a control 100 wide, x 99 passes and x
      // 100 fails. -1 stands for an axis not given, and an explicit -1 is accepted too.
      if (px < -1 || py < -1 || px >= control->ClientWidth() || py >= control->ClientHeight())
        throw EHostError("The point (" + std::to_string(px) + ", " + std::to_string(py) +
                         ") lies outside '" + path + "'");
      outcome.Event.X = static_cast<int>(px);
      outcome.Event.Y = static_cast<int>(py);
    }
  } else if (command == "key" || command == "keydown" || command == "keyup") {
    const qv::Word key = ParseKey(Required(args, "key"));
    CheckKeyTarget(path);
    if (command == "keydown")
      outcome.Event = qv::TInputEvent::KeyDown(key, shift, path);
    else if (command == "keyup")
      outcome.Event = qv::TInputEvent::KeyUp(key, shift, path);
    else
      outcome.Event = qv::TInputEvent::Keystroke(key, shift, path);
  } else if (command == "press") {
    const std::string character = OneCharacter(Required(args, "char").AsString());
    CheckKeyTarget(path);
    outcome.Event = qv::TInputEvent::KeyPress(character, path);
  } else if (command == "type") {
    const std::string text = Required(args, "text").AsString();
    CheckKeyTarget(path);
    outcome.Event = qv::TInputEvent::TypeText(text, path);
  } else if (command == "focus") {
    if (path.empty()) throw EJsonError("The command needs \"path\"");
    CheckKeyTarget(path);
    outcome.Event = qv::TInputEvent::SetFocus(path);
  } else if (command == "close") {
    qv::TCustomForm* form =
        path.empty() ? InputForm() : dynamic_cast<qv::TCustomForm*>(ReachableControl(path));
    if (form == nullptr || !qv::Screen->AcceptsInput(form))
      throw EHostError(path.empty() ? std::string("No window takes input")
                                    : "'" + path + "' is no window that takes input");
    outcome.Event = qv::TInputEvent::CloseWindow(path);
  } else if (command == "answer") {
    qv::TCustomForm* modal = qv::Screen->ModalForm();
    if (modal == nullptr) throw EHostError("No modal window is open");
    const std::string name = Required(args, "button").AsString();
    qv::TButton* button = ButtonOf(*modal, name);
    if (button == nullptr || !qv::Reachable(button))
      throw EHostError("The modal window has no button '" + name + "' that can be clicked");
    // The click target is "modalName.buttonName", or just the button's name when the modal form
    // has none.
    const std::string target =
        modal->Name().empty() ? button->Name() : modal->Name() + "." + button->Name();
    outcome.Event = qv::TInputEvent::Click(target);
  }
  return outcome;
}

TDriver::TOutcome TDriver::RunLookupAnswer(const std::string& command, const JsonValue& args) {
  TOutcome outcome;
  outcome.Kind = TOutcomeKind::Answer;
  if (command == "cancel_lookup") {
    // Cancelling gives an empty Variant to a rows lookup and "" to a date picker, the same values
    // ChooseRows and ChooseDate return when there is no answer.
    outcome.Answer = lookup_->Rows ? qv::Variant() : qv::Variant("");
    return outcome;
  }
  if (command == "choose_date") {
    if (lookup_->Rows) throw EHostError("The lookup window waits for rows: use choose");
    const std::string date = Required(args, "date").AsString();
    if (!IsDateAnswer(date)) throw EJsonError("A date answer is yyyymmdd, or \"\" for none");
    outcome.Answer = qv::Variant(date);
    return outcome;
  }
  if (!lookup_->Rows) throw EHostError("A date picker waits: use choose_date");
  const JsonValue& rows_json = Required(args, "rows");
  const JsonValue rows = rows_json.IsArray() ? rows_json : JsonValue::Array({rows_json});
  const qv::Variant& asked = lookup_->Asked;
  // Element 4 holds the offered rows and element 6 the multi-select flag, as LookupSummary names
  // them.
  const qv::Variant& offered = asked[4];
  // The count is the high bound plus one, so a bound of 2 allows rows 0 to 2. When nothing is
  // offered as an array, the count is 0 and every row is refused.
  const int count = offered.IsArray() ? qv::VarArrayHighBound(offered, 1) + 1 : 0;
  if (rows.Items().size() > 1 && !asked[6].AsBoolean())
    throw EHostError("This lookup window takes one row");
  for (const JsonValue& row : rows.Items())
    if (row.AsInteger() < 0 || row.AsInteger() >= count)
      throw EHostError("The lookup window offers rows 0 to " + std::to_string(count - 1));
  outcome.Answer = JsonToVariant(rows);
  return outcome;
}

qv::Variant TDriver::ChooseRows(const qv::Variant& asked) {
  // Answers queued earlier with "choose" are used first, in the order they were given.
  if (!queued_rows_.empty()) {
    qv::Variant answer = std::move(queued_rows_.front());
    queued_rows_.pop_front();
    return answer;
  }
  // After the input has ended, or while another lookup already waits, the answer is an empty
  // Variant and nothing is served.
  if (finished_ || lookup_) return qv::Variant();
  lookup_ = TLookup{true, asked};
  qv::Variant answer;
  // Reads and runs commands until a lookup answer arrives or the input ends; lookup_ is cleared
  // again either way.
  const bool answered = Serve(nullptr, &answer);
  lookup_.reset();
  return answered ? answer : qv::Variant();
}

qv::Variant TDriver::ChooseDate(const qv::Variant& asked) {
  if (!queued_dates_.empty()) {
    qv::Variant answer(queued_dates_.front());
    queued_dates_.pop_front();
    return answer;
  }
  // Works like ChooseRows, but "" means no date.
  if (finished_ || lookup_) return qv::Variant("");
  lookup_ = TLookup{false, asked};
  qv::Variant answer("");
  const bool answered = Serve(nullptr, &answer);
  lookup_.reset();
  return answered ? answer : qv::Variant("");
}

bool TDriver::InsideModule() const {
  // Any one of the three is enough: a modal form, a waiting lookup or a command still running.
  return qv::Screen->ModalForm() != nullptr || lookup_.has_value() || !running_.empty();
}

void TDriver::Settle() {
  qv::Application->ProcessMessages();
}

// Null when there is no controller or the controller reports no window handle.
qv::TComponent* TDriver::ModuleForm() const {
  if (!session_.HasController()) return nullptr;
  const qv::HWND handle = session_.Controller().GetWindowHandle();
  return handle == 0 ? nullptr : qv::FindControl(handle);
}

// With a code, this takes every event up to and including the first one with that code. With codes
// [3,5,7] and until 5, it takes 3 and 5 and leaves 7. When no event matches, nothing is removed
// and null is returned. Without a code, it takes all events, or returns null when there are none.
JsonValue TDriver::TakeEvents(std::optional<int32_t> until) {
  size_t count = 0;
  if (until) {
    while (count < events_.size() && events_[count].Code != *until) ++count;
    if (count == events_.size()) return JsonValue();
    ++count;
  } else {
    count = events_.size();
    if (count == 0) return JsonValue();
  }
  JsonValue taken = JsonValue::Array();
  for (size_t i = 0; i < count; ++i) {
    taken.Append(
        JsonValue::Object({{"code", events_.front().Code}, {"name", events_.front().Name}}));
    events_.pop_front();
  }
  return taken;
}

JsonValue TDriver::LookupSummary() const {
  if (!lookup_) return JsonValue();
  const qv::Variant& asked = lookup_->Asked;
  JsonValue summary = JsonValue::Object({{"kind", lookup_->Rows ? "rows" : "date"}});
  // If asked cannot be indexed this way, the whole of asked is reported under "asked" instead.
  try {
    if (lookup_->Rows) {
      const char* names[] = {"table", "key",         "title",     "captions", "rows",
                             "args",  "multiSelect", "startText", "startRow", "user"};
      for (int i = 0; i < 10; ++i) summary.Set(names[i], VariantToJson(asked[i]));
    } else {
      const char* names[] = {"initialDate", "rocYear", "dbName"};
      for (int i = 0; i < 3; ++i) summary.Set(names[i], VariantToJson(asked[i]));
    }
  } catch (const std::exception&) {
    summary.Set("asked", VariantToJson(asked));
  }
  return summary;
}

JsonValue TDriver::WaitingState() const {
  // Short: the "modal" and "lookup" commands describe it in full.
  auto pick = [](const JsonValue& from, std::initializer_list<const char*> names) {
    JsonValue picked = JsonValue::Object();
    for (const char* name : names)
      if (const JsonValue* value = from.Find(name)) picked.Set(name, *value);
    return picked;
  };
  try {
    // A waiting lookup is reported ahead of a modal window. An error while describing either
    // becomes an "error" member, so the reply is still written.
    if (lookup_)
      return JsonValue::Object(
          {{"lookup", pick(LookupSummary(), {"kind", "table", "key", "title", "initialDate"})}});
    if (qv::TCustomForm* modal = qv::Screen->ModalForm())
      return JsonValue::Object(
          {{"modal", pick(DescribeForm(*modal), {"name", "class", "caption", "text"})}});
  } catch (const std::exception& e) {
    return JsonValue::Object({{"error", e.what()}});
  }
  return JsonValue();
}

void TDriver::WriteReply(JsonValue reply) {
  JsonValue waiting = WaitingState();
  if (!waiting.IsNull()) reply.Set("waiting", std::move(waiting));
  // Finished replies and queued exceptions are moved into this reply and then reset, so each is
  // reported exactly once.
  if (!finished_commands_.Items().empty()) {
    reply.Set("finished", std::move(finished_commands_));
    finished_commands_ = JsonValue::Array();
  }
  if (!exceptions_.Items().empty()) {
    reply.Set("exceptions", std::move(exceptions_));
    exceptions_ = JsonValue::Array();
  }
  // Flushed so that a reader sees the reply at once. Indented output spans several lines.
  out_ << (pretty_ ? WriteJsonIndented(reply) : WriteJson(reply)) << '\n' << std::flush;
}

void TDriver::FlushWaiting() {
  // The deferred input reply goes first. Each running command then gets one interim "running"
  // reply; Answered keeps it from getting a second one.
  if (pending_) {
    JsonValue reply = std::move(*pending_);
    pending_.reset();
    WriteReply(std::move(reply));
  }
  for (TRunning& running : running_) {
    if (running.Answered) continue;
    running.Answered = true;
    JsonValue reply = Reply(running.Id);
    reply.Set("running", running.Command);
    WriteReply(std::move(reply));
  }
}

void TDriver::WriteOutcome() {
  // Flushed first, so pending replies come before the outcome.
  FlushWaiting();
  JsonValue outcome = JsonValue::Object();
  if (session_.HasController()) {
    TDLLBaseController& controller = session_.Controller();
    outcome.Set("ResultCode", controller.ResultCode);
    outcome.Set("ResultData", VariantToJson(controller.ResultData));
  }
  WriteReply(JsonValue::Object({{"outcome", std::move(outcome)}}));
}

// Kept until an "events" or "wait_event" command takes it.
void TDriver::EventRaised(const THostEvent& event) {
  events_.push_back(event);
}

// Reported in the "exceptions" member of the next reply written.
void TDriver::ExceptionRaised(const std::exception& error) {
  JsonValue entry = JsonValue::Object({{"message", error.what()}});
  if (const auto* known = dynamic_cast<const qv::Exception*>(&error))
    entry.Set("class", known->ClassName());
  exceptions_.Append(std::move(entry));
}

void MoveClockTo(const std::string& at) {
  qv::TDateTime moment = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  char tail = 0;
  // sscanf returns 6 only when nothing follows the seconds. Any trailing character is read into
  // tail and makes the count 7, which is refused. TryEncodeDateTime rejects values out of range.
  if (std::sscanf(at.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &sec, &tail) != 6 ||
      !qv::TryEncodeDateTime(y, mo, d, h, mi, sec, 0, moment))
    throw EHostError("\"" + at + "\" is no date and time written yyyy-mm-dd hh:nn:ss");
  const auto set_at = std::chrono::steady_clock::now();
  // The clock keeps running from the given moment, adding steady-clock seconds divided by 86400
  // because TDateTime counts days. Ninety seconds later it reads moment plus about 0.00104.
  qv::SetClock([moment, set_at] {
    const std::chrono::duration<double> since = std::chrono::steady_clock::now() - set_at;
    return moment + since.count() / 86400.0;
  });
}

}  // namespace ravlet::host
