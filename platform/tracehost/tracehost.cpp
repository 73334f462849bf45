// The stand-in trace support library: every call recorded with its
// arguments, every answer scripted (see tracehost.h).  TRACEHOST_OLDER builds
// the older library: no Trace_GetVersion, and Trace_InitTraceControl without
// arguments.
#include "tracehost.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Each Trace_ entry passes its own name and its arguments as text to Record, which appends them to
// a log and returns the answer scripted for that name. The TraceHost_ entries work on the same log
// and answer table from the test's side: script, reset, count and read. One mutex covers both
// containers, so calls may come from several threads. The exports have C linkage, so that a lookup
// finds them by their plain names.
#define TRACEHOST_EXPORT extern "C" __declspec(dllexport)

namespace {

// Guards calls and answers together. It is not recursive, so a function that holds it must not
// call another one that takes it.
std::mutex lock;
std::vector<std::string> calls;
// Keyed by the bare entry name. A misspelt name is stored without complaint but matches no call.
std::map<std::string, int> answers;

// Logs the call whether or not an answer is scripted. For example, "Trace_EnableTracing" with "1"
// appends "Trace_EnableTracing(1)" and returns 0 until an answer is set.
int Record(const char *entry, const std::string &arguments = std::string()) {
  std::lock_guard<std::mutex> hold(lock);
  calls.push_back(std::string(entry) + "(" + arguments + ")");
  auto found = answers.find(entry);
  return found == answers.end() ? 0 : found->second;
}

// Null is tested first because a std::string cannot be built from a null pointer. The text is
// quoted but not escaped.
std::string Text(const char *text) { return text ? "\"" + std::string(text) + "\"" : std::string("null"); }

}  // namespace

// ------------------------------------------------------------------ the library's entry points
TRACEHOST_EXPORT int Trace_InitialiseSupportDLL(void) { return Record("Trace_InitialiseSupportDLL"); }
TRACEHOST_EXPORT int Trace_DestroyTraceControl(void) { return Record("Trace_DestroyTraceControl"); }
#if !defined(TRACEHOST_OLDER)
TRACEHOST_EXPORT int Trace_GetVersion(void) { return Record("Trace_GetVersion"); }
TRACEHOST_EXPORT int Trace_InitTraceControl(int has_prizm, int has_xstral) {
  return Record("Trace_InitTraceControl", std::to_string(has_prizm) + ", " + std::to_string(has_xstral));
}
#else
TRACEHOST_EXPORT int Trace_InitTraceControl(void) { return Record("Trace_InitTraceControl"); }
#endif
TRACEHOST_EXPORT int Trace_ConfigCapture(void) { return Record("Trace_ConfigCapture"); }
TRACEHOST_EXPORT int Trace_ConfigPRIZM(void) { return Record("Trace_ConfigPRIZM"); }
TRACEHOST_EXPORT int Trace_PRIZMState(void) { return Record("Trace_PRIZMState"); }
TRACEHOST_EXPORT int Trace_Help(void) { return Record("Trace_Help"); }
TRACEHOST_EXPORT int Trace_StartTracing(void) { return Record("Trace_StartTracing"); }
TRACEHOST_EXPORT int Trace_StopTracing(void) { return Record("Trace_StopTracing"); }
TRACEHOST_EXPORT int Trace_ReProgramPRIZM(int mode) { return Record("Trace_ReProgramPRIZM", std::to_string(mode)); }
TRACEHOST_EXPORT int Trace_LoadCaptureRules(const char *file_name) {
  return Record("Trace_LoadCaptureRules", Text(file_name));
}
TRACEHOST_EXPORT int Trace_SaveCaptureRules(const char *file_name) {
  return Record("Trace_SaveCaptureRules", Text(file_name));
}
TRACEHOST_EXPORT int Trace_EnableTracing(int on) { return Record("Trace_EnableTracing", std::to_string(on)); }

// ------------------------------------------------------------------ the stand-in's own entries
TRACEHOST_EXPORT void TraceHost_SetAnswer(const char *entry, int answer) {
  if (!entry) return;
  std::lock_guard<std::mutex> hold(lock);
  // Assignment replaces an earlier answer for the same entry, so the last one set counts.
  answers[entry] = answer;
}

TRACEHOST_EXPORT void TraceHost_Reset(void) {
  std::lock_guard<std::mutex> hold(lock);
  calls.clear();
  answers.clear();
}

TRACEHOST_EXPORT int TraceHost_CallCount(void) {
  std::lock_guard<std::mutex> hold(lock);
  return static_cast<int>(calls.size());
}

TRACEHOST_EXPORT int TraceHost_GetCall(int index, char *buffer, int size) {
  std::lock_guard<std::mutex> hold(lock);
  // The negative index is refused before the cast, which would turn it into a huge number.
  // Refusing sizes below 1 keeps size - 1 from wrapping. On refusal the buffer is left untouched.
  if (index < 0 || static_cast<size_t>(index) >= calls.size() || !buffer || size <= 0) return 0;
  const std::string &call = calls[static_cast<size_t>(index)];
  // One byte is kept for the terminator: size 6 and a call of 12 characters give min(12, 5) = 5.
  // Size 1 yields an empty string and still returns 1.
  size_t length = std::min(call.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, call.data(), length);
  buffer[length] = '\0';
  return 1;
}

#undef TRACEHOST_EXPORT
