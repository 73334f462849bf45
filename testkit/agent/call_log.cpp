// The call log of the scripted agent: entered at the start of each call,
// completed with its result, read by tests.
#include "call_log.h"

#include <cstdio>

namespace testkit {

// Records calls in two steps: begin stores an unfinished record and returns a number, and finish
// uses that number to add the result. Nested or concurrent calls can thus finish in any order
// while records keep their starting order. One mutex guards the log, and readers get copies.
std::string CallRecord::text() const {
  std::string out = entry + "(";
  if (module >= 0)
    out += "m" + std::to_string(module);
  else
    out += module == kAgentTarget ? "agent" : "?";
  char word[24];
  for (uintptr_t arg : args) {
    std::snprintf(word, sizeof word, ", 0x%llx", static_cast<unsigned long long>(arg));
    out += word;
  }
  if (!name_arg.empty()) out += ", \"" + name_arg + "\"";
  out += ")";
  out += finished ? " = " + std::to_string(result) : " pending";
  return out;
}

uint64_t CallLog::begin(const std::string &entry, int module, std::vector<uintptr_t> args, std::string name_arg) {
  std::lock_guard<std::mutex> lock(mutex_);
  CallRecord record;
  record.entry = entry;
  record.module = module;
  record.args = std::move(args);
  record.name_arg = std::move(name_arg);
  records_.push_back(std::move(record));
  // Pushed together with the record, because finish relies on equal indexes in both vectors.
  numbers_.push_back(next_number_);
  return next_number_++;
}

void CallLog::finish(uint64_t call, int result) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Searched from the end, where a call that has just started is found soonest.
  for (size_t i = records_.size(); i-- > 0;) {
    if (numbers_[i] != call) continue;
    records_[i].finished = true;
    records_[i].result = result;
    return;
  }
  // Not found: the log was cleared while the call ran.
}

std::vector<CallRecord> CallLog::records() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return records_;
}

std::vector<CallRecord> CallLog::records_of(const std::string &entry) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<CallRecord> found;
  for (const CallRecord &record : records_)
    if (record.entry == entry) found.push_back(record);
  return found;
}

// Takes no lock itself: records_of locks mutex_, and a std::mutex must not be locked twice by one
// thread.
size_t CallLog::count_of(const std::string &entry) const { return records_of(entry).size(); }

std::string CallLog::text() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string out;
  for (const CallRecord &record : records_)
    if (record.finished) out += record.text() + "\n";
  return out;
}

void CallLog::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  records_.clear();
  // next_number_ keeps counting, so a late finish from before the clear cannot match a newer
  // record.
  numbers_.clear();
}

}  // namespace testkit
