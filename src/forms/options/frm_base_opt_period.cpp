// Periodic mode of the job window. The periodic page (tsPeriodOption with
// its cycle, range and rule controls) is not part of the window yet: the
// btnPeriod toggle has no page behind it, these operations have nothing to
// fill or read, and a job at a given time cannot be planned periodically.
#include "forms/options/frm_base_opt.h"

namespace ravlet {

void TfrmBaseOpt::PreparePeriodPage() {}

void TfrmBaseOpt::BuildCycleSpec() {}

void TfrmBaseOpt::StoreDateRule() {}

// Without the periodic page no start date or cycle exists, so no first run
// can be worked out; CollectEnvironment reports that as a wrong date.
bool TfrmBaseOpt::PeriodicRunDate(std::string& date_text, bool& hourly) {
  date_text.clear();
  hourly = false;
  return false;
}

}  // namespace ravlet
