// Saving a scheme from a job window.
#include <exception>

#include "forms/options/frm_base_opt.h"
#include "forms/options/frm_gene_condition.h"
#include "platform/text/string_utils.h"

namespace ravlet {

namespace {
constexpr int kTrailingDateFields = 4;
}  // namespace

void TfrmBaseOpt::btnInsertClick(qv::TObject* sender) {
  TfrmBaseGene::btnInsertClick(sender);
  if (ExitCheckFailed) return;
  qv::Variant result;
  try {
    result = RunSchemeSaveDialog(DateFields, kTrailingDateFields, this);
  } catch (const std::exception& e) {
    // The rules could not be built: the save is abandoned with that error.
    ShowDialog(e.what(), qv::mtError, {qv::mbOK});
    return;
  }
  const std::string name = qv::VarToStr(result[0]);
  if (name.empty()) return;
  EncodeSchemeText(SchemeFields, name, result[2].AsBoolean());
  LoadSchemeList();
}

}  // namespace ravlet
