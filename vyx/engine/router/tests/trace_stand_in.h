// The trace library's stand-in (platform/tracehost, its current build in a
// folder beside the test programs) for the router's cases over the shell's
// own trace support: loaded once for the run, its answers scripted and its
// calls read.
#ifndef VYX_ENGINE_ROUTER_TESTS_TRACE_STAND_IN_H
#define VYX_ENGINE_ROUTER_TESTS_TRACE_STAND_IN_H

#include <windows.h>

#include <string>
#include <vector>

#include "tracehost.h"

namespace router_test {

template <class Proc>
Proc TraceStandInEntry(HMODULE module, const char *name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void *>(::GetProcAddress(module, name)));
}

// The stand-in with its calls and answers forgotten; null when it is not there.
inline HMODULE TraceStandIn() {
  static HMODULE module = [] {
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    folder = folder.substr(0, folder.find_last_of("\\/") + 1);
    return ::LoadLibraryA((folder + "tracehost_current\\tracehost.dll").c_str());
  }();
  if (module) TraceStandInEntry<TraceHost_ResetProc>(module, "TraceHost_Reset")();
  return module;
}

inline void SetTraceAnswer(HMODULE module, const char *entry, int answer) {
  TraceStandInEntry<TraceHost_SetAnswerProc>(module, "TraceHost_SetAnswer")(entry, answer);
}

// The calls the stand-in got, in order, as "name(arguments)".
inline std::vector<std::string> TraceCalls(HMODULE module) {
  std::vector<std::string> found;
  auto count = TraceStandInEntry<TraceHost_CallCountProc>(module, "TraceHost_CallCount");
  auto get = TraceStandInEntry<TraceHost_GetCallProc>(module, "TraceHost_GetCall");
  char buffer[256];
  for (int i = 0; count && get && i < count(); ++i)
    if (get(i, buffer, sizeof buffer)) found.push_back(buffer);
  return found;
}

}  // namespace router_test

#endif
