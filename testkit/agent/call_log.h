// The record of every call a scripted agent received: entry name, the module
// it addressed, its arguments as words, and its result once it returned.  A
// word is pointer-sized, so that a pointer argument is kept whole.
#ifndef TESTKIT_AGENT_CALL_LOG_H
#define TESTKIT_AGENT_CALL_LOG_H

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace testkit {

// Module number of a call that addressed the agent itself, or that came with a
// handle the agent does not know.
constexpr int kAgentTarget = -1;
constexpr int kUnknownTarget = -2;

struct CallRecord {
  std::string entry;            // "RDI_Read", "RDI_Info", ...
  int module = kAgentTarget;    // module index, kAgentTarget or kUnknownTarget
  std::vector<uintptr_t> args;  // the arguments after the handle (see the test kit README)
  std::string name_arg;         // a text argument (RDI_SelectConfig's name), else empty
  bool finished = false;        // false while the call has not returned
  int result = 0;               // valid once finished

  // "RDI_Read(m0, 0x8000, 0x4, 0x3) = 0"; "agent" or "?" in place of "m0".
  std::string text() const;
};

class CallLog {
 public:
  // Enters a call as it starts, so that calls stay in the order they were made;
  // returns the call's number for finish().
  uint64_t begin(const std::string &entry, int module, std::vector<uintptr_t> args,
                 std::string name_arg = std::string());
  void finish(uint64_t call, int result);

  std::vector<CallRecord> records() const;
  std::vector<CallRecord> records_of(const std::string &entry) const;
  size_t count_of(const std::string &entry) const;
  // Every finished record's text, one per line.
  std::string text() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<CallRecord> records_;
  std::vector<uint64_t> numbers_;  // the call number of each record
  uint64_t next_number_ = 0;
};

}  // namespace testkit

#endif
