/*
 * Checks a client's job request, a nested variant array, and turns it into a JobSubmission with
 * its initial status. InspectRequest walks the top array, the 1-based environment, the label and
 * value lists and, for periodic jobs, the rule list. Each helper either returns a converted value
 * or throws ERequestRejected with a message naming the element at fault, so the first problem
 * found ends the check. IsDateText separately checks eight-digit day strings.
 */
#include "appserver/request_check.h"

#include <cmath>

#include "appserver/job_plan.h"
#include "platform/system/date_time.h"
#include "platform/text/string_utils.h"

namespace standin {

namespace {

// Marked noreturn so callers such as DateTime's catch branch need no return after it.
[[noreturn]] void Reject(const std::string& why) {
  throw ERequestRejected(why);
}

// Arrays are reported as "an array" whatever their element type.
std::string Describe(const qv::Variant& v) {
  return v.IsArray() ? "an array" : qv::VarTypeAsText(v.VarType());
}

// The high bound of a one-dimensional array with the given low bound.
int CheckArray(const qv::Variant& v, const std::string& what, int low) {
  // For low bound 0 the high bound is the element count minus one, for 1 it equals the count; an
  // empty 0-based array gives -1.
  if (!v.IsArray() || qv::VarArrayDimCount(v) != 1) {
    Reject(what + " must be a one-dimensional array, not " + Describe(v));
  }
  if (qv::VarArrayLowBound(v, 1) != low) {
    Reject(what + " must start at index " + std::to_string(low) + ", not " +
           std::to_string(qv::VarArrayLowBound(v, 1)));
  }
  return qv::VarArrayHighBound(v, 1);
}

bool TryInt(const qv::Variant& v, int& out) {
  // Empty, null, array and dispatch values never count as numbers; strings are trimmed and parsed,
  // other values converted to double.
  if (v.IsEmpty() || v.IsNull() || v.IsArray() || v.IsDispatch()) return false;
  try {
    if (v.IsStr()) return qv::TryStrToInt(qv::Trim(v.AsString()), out);
    double number = v.AsDouble();
    // Only whole values within the 32-bit magnitude limit pass: 7.0 gives 7, while 7.5 and 3e9 are
    // rejected.
    if (number != std::floor(number) || std::fabs(number) > 2147483647.0) return false;
    out = static_cast<int>(number);
    return true;
  } catch (const qv::Exception&) {
    return false;
  }
}

int IntIn(const qv::Variant& v, const std::string& what, int min, int max) {
  int value = 0;
  if (!TryInt(v, value)) Reject(what + " must be a whole number, not " + Describe(v));
  if (value < min || value > max) {
    Reject(what + " must lie between " + std::to_string(min) + " and " + std::to_string(max) +
           ", not " + std::to_string(value));
  }
  return value;
}

std::string Text(const qv::Variant& v, const std::string& what) {
  if (!v.IsStr()) Reject(what + " must be text, not " + Describe(v));
  return v.AsString();
}

std::string NonEmptyText(const qv::Variant& v, const std::string& what) {
  std::string text = Text(v, what);
  // Whitespace-only text counts as empty, but the untrimmed text is what gets returned.
  if (qv::Trim(text).empty()) Reject(what + " is empty");
  return text;
}

qv::TDateTime DateTime(const qv::Variant& v, const std::string& what) {
  if (v.IsEmpty() || v.IsNull() || v.IsArray() || v.IsDispatch()) {
    Reject(what + " must be a date and time, not " + Describe(v));
  }
  try {
    // A conversion failure becomes a rejection quoting the value as text.
    return v.AsDateTime();
  } catch (const qv::Exception&) {
    Reject(what + " is not a date and time: \"" + qv::VarToStr(v) + "\"");
  }
}

bool IsLowerCaseKind(const std::string& kind) {
  // True only for text with at least one letter and no upper-case letter: "daily" passes, "Daily"
  // and "123" do not.
  return qv::LowerCase(kind) == kind && qv::UpperCase(kind) != kind;
}

void CheckRules(const qv::Variant& rules) {
  // Element 0 holds the count and elements 1..count the rules, so three rules need high bound 3.
  int high = CheckArray(rules, "The rule list", 0);
  if (high < 0) Reject("The rule list needs its count");
  int count = IntIn(rules[0], "The number of rules", 0, 100000);
  if (count != high) {
    Reject("The rule list says " + std::to_string(count) + " rules but holds " +
           std::to_string(high));
  }
  for (int i = 1; i <= count; ++i) {
    std::string what = "Rule " + std::to_string(i);
    // Each rule is text split on the '\x03' character; a first field "1" needs at least 8 fields,
    // "0" at least 13, and any other first field is rejected.
    std::vector<std::string> fields = qv::SplitString(Text(rules[i], what), '\x03');
    size_t needed = 0;
    if (!fields.empty() && fields[0] == "1") needed = 8;
    if (!fields.empty() && fields[0] == "0") needed = 13;
    if (needed == 0) Reject(what + " is neither a single-value nor a range rule");
    if (fields.size() < needed) {
      Reject(what + " has " + std::to_string(fields.size()) + " fields, fewer than " +
             std::to_string(needed));
    }
  }
}

std::string TimeText(qv::TDateTime value) {
  try {
    return qv::FormatDateTime("yyyy-mm-dd hh:nn:ss", value);
  } catch (const qv::Exception&) {
    // A value that cannot be formatted shows as "?" inside the status text.
    return "?";
  }
}

}  // namespace

bool IsDateText(const std::string& text) {
  // Needs exactly eight digits, a year of 1753 or later and a real calendar date, so a 31st in a
  // 30-day month fails; stoi cannot throw here because every character is a digit.
  if (text.size() != 8) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  int year = std::stoi(text.substr(0, 4));
  int month = std::stoi(text.substr(4, 2));
  int day = std::stoi(text.substr(6, 2));
  return year >= 1753 && qv::IsValidDate(year, month, day);
}

JobSubmission InspectRequest(const qv::Variant& request) {
  int top = CheckArray(request, "The request", 0);
  // High bound 2 means three elements and 4 means five; the two extra elements belong to periodic
  // jobs, with element 4 the rule list.
  if (top != 2 && top != 4) {
    Reject("The request must hold 3 elements (5 for a periodic job), not " +
           std::to_string(top + 1));
  }
  const qv::Variant& env = request[0];
  int envHigh = CheckArray(env, "The environment", 1);
  if (envHigh < 9)
    Reject("The environment must hold at least 9 elements, not " + std::to_string(envHigh));
  // Every environment element up to the high bound, the optional ones included, must be filled in.
  for (int i = 1; i <= envHigh; ++i) {
    if (env[i].IsEmpty() || env[i].IsNull()) {
      Reject("Environment element " + std::to_string(i) + " is not filled in");
    }
  }

  JobSubmission job;
  job.request = request;
  job.programCode = qv::Trim(NonEmptyText(env[1], "The program code"));
  // The declared size must equal the 1-based high bound: a 10-element environment declares 10.
  int declaredSize = IntIn(env[2], "The environment size", 9, 100000);
  if (declaredSize != envHigh) {
    Reject("The environment says it holds " + std::to_string(declaredSize) +
           " elements but holds " + std::to_string(envHigh));
  }
  job.conditionCount = IntIn(env[3], "The condition count", 0, 100000);
  job.companyId = NonEmptyText(env[4], "The company");
  job.userId = NonEmptyText(env[5], "The user");
  job.dbName = Text(env[6], "The database name");
  // Only checked; the value is not kept.
  DateTime(env[7], "The submission time");
  job.progId = Text(env[8], "The ProgID");
  job.reportKind = NonEmptyText(env[9], "The job kind");
  // Elements 10 and 11 are optional and read only when the environment is that long.
  if (envHigh >= 10) job.generationMode = IntIn(env[10], "The generation mode", 0, 2);
  if (envHigh >= 11) job.startTime = DateTime(env[11], "The start time");

  const qv::Variant& labels = request[1];
  const qv::Variant& values = request[2];
  int labelHigh = CheckArray(labels, "The label list", 1);
  int valueHigh = CheckArray(values, "The value list", 1);
  // Both lists must be 1-based and hold exactly conditionCount elements.
  if (labelHigh != job.conditionCount || valueHigh != job.conditionCount) {
    Reject("The request says " + std::to_string(job.conditionCount) + " conditions but has " +
           std::to_string(labelHigh) + " labels and " + std::to_string(valueHigh) + " values");
  }
  for (int i = 1; i <= job.conditionCount; ++i) {
    std::string what = "Label " + std::to_string(i);
    // Each label is a 0-based pair, so its high bound must be 1.
    if (CheckArray(labels[i], what, 0) != 1) Reject(what + " must be [caption, component name]");
    Text(labels[i][0], what + "'s caption");
    NonEmptyText(labels[i][1], what + "'s component name");
    if (values[i].IsEmpty() || values[i].IsNull()) {
      Reject("Value " + std::to_string(i) + " is not filled in");
    }
  }

  job.periodic = IsLowerCaseKind(job.reportKind);
  // Whether a job is periodic comes from the case of its kind and must agree with the request's
  // length.
  if (job.periodic != (top == 4)) {
    Reject(job.periodic
               ? "A periodic job (kind \"" + job.reportKind + "\") needs a schedule and rules"
               : "A schedule and rules come only with a periodic job (kind in lower case), "
                 "not with kind \"" +
                     job.reportKind + "\"");
  }
  // Status choice: periodic first, then generation mode 1 or 2; any other mode, or none, queues
  // the job, and a start time sent with a queued job is kept but does not affect its status.
  if (job.periodic) {
    if (job.generationMode != 2 || !job.startTime) {
      Reject("A periodic job must be generated at its start time (mode 2 with a start time)");
    }
    CheckRules(request[4]);
    // Reached only after mode 2 and a start time are confirmed, so dereferencing startTime is
    // defined.
    CheckPeriodicRequest(request, *job.startTime);
    job.status = "Periodic";
    job.statusText = "periodic job, first run at " + TimeText(*job.startTime);
  } else if (job.generationMode == 1) {
    job.status = "Immediate";
    job.statusText = "to be generated at once";
  } else if (job.generationMode == 2) {
    if (!job.startTime) Reject("A job generated at a given time needs its start time");
    job.status = "Scheduled";
    job.statusText = "to be generated at " + TimeText(*job.startTime);
  } else {
    job.status = "Queued";
    job.statusText = "waiting in the job queue";
  }
  return job;
}

}  // namespace standin
