/*
 * Keeps one recorder per log name for the life of the process. Each Record call appends the call
 * to an in-memory list and also writes it as one JSON line to the log's .jsonl file in the data
 * folder of the call's object. Calls, Clear and FileName read or reset the in-memory side under
 * the recorder's mutex. Clear empties only the list and leaves the file as it is.
 */
#include "common/call_recorder.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "common/data_folder.h"
#include "platform/core/exception.h"
#include "platform/variant/variant_json.h"

namespace standin {

// The registry is built from function-local statics and is never emptied, so the returned
// reference stays valid. Creation happens under registryMutex, so concurrent first calls for one
// name share a single recorder.
CallRecorder& CallRecorder::Named(const std::string& logName) {
  static std::mutex registryMutex;
  static std::map<std::string, std::unique_ptr<CallRecorder>> recorders;
  std::lock_guard lock(registryMutex);
  auto& slot = recorders[logName];
  if (!slot) slot.reset(new CallRecorder(logName));
  return *slot;
}

void CallRecorder::Record(RecordedCall call) {
  using qv::TVariantJsonStyle::kExact;
  // The JSON line is built before the lock is taken, so the mutex is held only while the list and
  // file are updated.
  qv::TJson record = qv::TJson::object();
  record["time"] = qv::VariantToJson(qv::Variant::FromDate(call.time), kExact);
  record["object"] = call.object;
  record["operation"] = call.operation;
  record["args"] = qv::VariantToJson(call.args, kExact, true);
  record["result"] = qv::VariantToJson(call.result, kExact, true);
  std::string line = qv::JsonToText(record) + "\n";
  // The folder follows call.object, so fileName_ names the file written by the most recent call.
  std::string file = DataFolder(call.object) + logName_ + ".jsonl";

  std::lock_guard lock(mutex_);
  // The call joins the in-memory list before the write is attempted. If writing fails, the call
  // stays listed and EInOutError is thrown.
  calls_.push_back(std::move(call));
  fileName_ = file;
  std::ofstream out(file, std::ios::app | std::ios::binary);
  out << line;
  out.flush();
  if (!out) {
    int code = errno;
    throw qv::EInOutError(code,
                          "Cannot record the call in \"" + file + "\": " + std::strerror(code));
  }
}

std::vector<RecordedCall> CallRecorder::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void CallRecorder::Clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

std::string CallRecorder::FileName() const {
  std::lock_guard lock(mutex_);
  return fileName_;
}

qv::Variant RecordedCallsAsVariant(const std::vector<RecordedCall>& calls) {
  // No calls give an empty Variant rather than an empty array. Each entry is a three-element array
  // of operation, arguments and result.
  if (calls.empty()) return qv::Variant();
  qv::Variant list = qv::VarArrayCreate({0, static_cast<int>(calls.size()) - 1});
  for (size_t i = 0; i < calls.size(); ++i) {
    list[static_cast<int>(i)] =
        qv::VarArrayOf({qv::Variant(calls[i].operation), calls[i].args, calls[i].result});
  }
  return list;
}

}  // namespace standin
