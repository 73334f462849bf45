// The diagnostic dump log's file: process-wide, opened for appending on
// demand.  A file that cannot be opened drops the write; the failure goes to
// the debugger output, once per run, since the dump file cannot take it.
#include "dump_log.h"

#include <windows.h>

#include <cstdarg>
#include <string>

namespace {

constexpr const char kDefaultFile[] = "c:\\tev3.dmp";
constexpr const char kFileVariable[] = "VYX_DUMP_LOG";
constexpr const char kFailureReport[] = "OpenFile() failed to open %s\n";

FILE *g_file = nullptr;
bool g_failureReported = false;

// The file's name: the environment's override when it is set (read from the
// process environment, where the test kit sets it at run time).
std::string FileName() {
  char name[MAX_PATH];
  DWORD length = ::GetEnvironmentVariableA(kFileVariable, name, sizeof name);
  return length > 0 && length < sizeof name ? std::string(name, length) : std::string(kDefaultFile);
}

}  // namespace

CDumpLog::CDumpLog() = default;

CDumpLog::~CDumpLog() { Close(); }

FILE *CDumpLog::Open() {
  if (g_file != nullptr) return g_file;
  const std::string name = FileName();
  g_file = std::fopen(name.c_str(), "a");
  if (g_file == nullptr && !g_failureReported) {
    g_failureReported = true;
    std::string report(name.size() + sizeof kFailureReport, '\0');
    std::snprintf(&report[0], report.size(), kFailureReport, name.c_str());
    ::OutputDebugStringA(report.c_str());
  }
  return g_file;
}

int CDumpLog::WriteText(const char *lpszText) {
  FILE *file = Open();
  if (file == nullptr) return 0;
  std::fputs(lpszText != nullptr ? lpszText : "", file);
  std::fflush(file);
  return 1;
}

int CDumpLog::Printf(const char *lpszFormat, ...) {
  char text[kMaxFormatted + 1];
  va_list args;
  va_start(args, lpszFormat);
  std::vsnprintf(text, sizeof text, lpszFormat, args);
  va_end(args);
  text[kMaxFormatted] = '\0';
  return WriteText(text);
}

void CDumpLog::Close() {
  if (g_file == nullptr) return;
  std::fclose(g_file);
  g_file = nullptr;
}
