/*
 * Builds two helpers for the job window tests: the window TfrmRavOpt, derived from TfrmBaseOpt,
 * and the automation object TScriptedServer. The window can add one code edit on tsOption1. Its
 * three option overrides each call the base first and touch condition slot 1 only when that edit
 * exists, so a window made without it reports no condition of its own. The server answers each
 * Request from a queue of replies and records every argument it receives.
 */
#include "forms/options/opt_window.h"

#include "platform/core/exception.h"
#include "platform/vcl/comctrls/page_control.h"

namespace ravlet::testing {

QV_DEFINE_CLASS(TfrmRavOpt, TfrmBaseOpt, r) {}

TfrmRavOpt::TfrmRavOpt(qv::TComponent* owner, bool with_condition) : TfrmBaseOpt(owner) {
  SetName("frmRavOpt");
  // When the window is made without conditions, edCode stays null. SetupOptions and both collect
  // overrides test it before touching slot 1.
  if (!with_condition) return;
  edCode = qv::Create<qv::TEdit>(this);
  edCode->SetName("edCode");
  edCode->SetParent(tsOption1);
  edCode->SetBounds(8, 8, 120, 21);
  edCode->SetText("");
}

void TfrmRavOpt::SetupOptions() {
  TfrmBaseOpt::SetupOptions();
  if (edCode != nullptr) SetConditionCount(1);
}

bool TfrmRavOpt::CollectConditionLabels(qv::Variant& labels, int32_t count) {
  if (!TfrmBaseOpt::CollectConditionLabels(labels, count)) return false;
  // Only slot 1 is written here, as a pair of caption and component name. Any other slot keeps
  // what the base put there.
  if (edCode != nullptr) labels[1] = qv::VarArrayOf({qv::Variant("编号"), qv::Variant("edCode")});
  return true;
}

bool TfrmRavOpt::CollectConditionValues(qv::Variant& values, int32_t count) {
  if (!TfrmBaseOpt::CollectConditionValues(values, count)) return false;
  if (edCode != nullptr) values[1] = qv::Variant(edCode->Text());
  return true;
}

TScriptedServer::TScriptedServer(std::vector<std::string> replies)
    : TAutoObject("TScriptedServer"), replies_(std::move(replies)) {
  RegisterMethod("Request", 1, [this](Args& a) -> qv::Variant {
    Requests.push_back(a[0]);
    // An empty script makes the call fail the way a lost server would, instead of returning empty
    // text.
    if (replies_.empty()) throw qv::EOleError("the report server went away");
    std::string reply = replies_.front();
    // Replies are taken from the front, so each is given once and in script order. For example, a
    // script {"a", "b"} answers "a", then "b", then raises.
    replies_.erase(replies_.begin());
    return qv::Variant(reply);
  });
  RegisterMethod("ErrorDescript", 0, [this](Args&) -> qv::Variant {
    if (DescriptionRaises) throw qv::EOleError("no description either");
    return qv::Variant(Description);
  });
}

}  // namespace ravlet::testing
