// What the end-to-end tests of the automation root share: the registry keys
// of "TEV3.Session" (as the program's own start writes them), the program's "Auto Session" setting, the processes of
// a server program and a bounded wait for their end, and a script run by the system's script host with its output.
// Every wait has a bound, which grows with the test time factor (time_limit.h).
#pragma once

#include <windows.h>
#include <oleauto.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "time_limit.h"

namespace automation_e2e {

const char kProgId[] = "TEV3.Session";
const char kClsidText[] = "{7CCBD7EC-4702-11D2-BD87-0060B0C2F8F1}";

inline std::string ReadValue(HKEY root, const std::string &key) {
  char value[MAX_PATH * 2] = "";
  LONG size = sizeof value;
  if (RegQueryValueA(root, key.c_str(), value, &size) != ERROR_SUCCESS) return "";
  return value;
}

inline bool WriteValue(HKEY root, const std::string &key, const std::string &value) {
  HKEY handle = nullptr;
  if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) != ERROR_SUCCESS)
    return false;
  LONG rc = RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                           DWORD(value.size() + 1));
  RegCloseKey(handle);
  return rc == ERROR_SUCCESS;
}

// The registration of "TEV3.Session" as the system's class lookup finds it
// (the class root), which a start of the program writes.
struct Registration {
  std::string clsid, server, progid;
};

inline Registration ClassRegistration() {
  Registration found;
  found.clsid = ReadValue(HKEY_CLASSES_ROOT, std::string(kProgId) + "\\CLSID");
  found.server = ReadValue(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kClsidText + "\\LocalServer32");
  found.progid = ReadValue(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kClsidText + "\\ProgID");
  return found;
}

// Removes the registration from the machine's and the user's class roots.
inline void RemoveRegistration() {
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    RegDeleteTreeA(root, (std::string("Software\\Classes\\CLSID\\") + kClsidText).c_str());
    RegDeleteTreeA(root, (std::string("Software\\Classes\\") + kProgId).c_str());
  }
}

// The program's "Auto Session" setting: on, a start loads the session the
// last end saved.  Servers start plain (off) for a suite's duration; the
// setting is put back as it was afterwards.
const char kProgramKey[] = "Software\\Qor Limited\\Kestova\\v1.2\\VYX";
const char kAutoSession[] = "Auto Session";

struct SavedSetting {
  bool present = false;
  DWORD value = 0;
};

inline SavedSetting SetAutoSession(DWORD on) {
  SavedSetting saved;
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kProgramKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return saved;
  DWORD size = sizeof saved.value, type = 0;
  saved.present = RegQueryValueExA(key, kAutoSession, nullptr, &type, reinterpret_cast<BYTE *>(&saved.value),
                                   &size) == ERROR_SUCCESS &&
                  type == REG_DWORD;
  RegSetValueExA(key, kAutoSession, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&on), sizeof on);
  RegCloseKey(key);
  return saved;
}

inline void RestoreAutoSession(const SavedSetting &saved) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kProgramKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  if (saved.present)
    RegSetValueExA(key, kAutoSession, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&saved.value),
                   sizeof saved.value);
  else
    RegDeleteValueA(key, kAutoSession);
  RegCloseKey(key);
}

// The ids of the running processes of a program (its file name).
inline std::set<DWORD> ProcessesOf(const char *program) {
  std::set<DWORD> ids;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    if (lstrcmpiA(entry.szExeFile, program) == 0) ids.insert(entry.th32ProcessID);
  CloseHandle(snapshot);
  return ids;
}

// The captions and texts of a process's top-level windows and their
// children ("caption: | text | text"), one line each: what a server shows,
// such as a message box nobody answered.  (Window walks take plain
// callbacks: the 32-bit system calls them with its own convention.)
struct WindowWalk {
  DWORD process;
  bool visible_only;
  HWND found;
  std::string text;
};

inline BOOL CALLBACK AddChildText(HWND child, LPARAM data) {
  char text[512] = "";
  GetWindowTextA(child, text, sizeof text);
  if (*text) reinterpret_cast<WindowWalk *>(data)->text += std::string(" | ") + text;
  return TRUE;
}

inline BOOL CALLBACK AddWindowText(HWND window, LPARAM data) {
  WindowWalk &walk = *reinterpret_cast<WindowWalk *>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != walk.process || !IsWindowVisible(window)) return TRUE;
  char caption[256] = "";
  GetWindowTextA(window, caption, sizeof caption);
  walk.text += std::string(caption) + ":";
  EnumChildWindows(window, &AddChildText, data);
  walk.text += "\n";
  return TRUE;
}

inline std::string WindowsOf(DWORD process) {
  WindowWalk walk{process, true, nullptr, ""};
  EnumWindows(&AddWindowText, reinterpret_cast<LPARAM>(&walk));
  return walk.text;
}

inline BOOL CALLBACK FindMainWindow(HWND window, LPARAM data) {
  WindowWalk &walk = *reinterpret_cast<WindowWalk *>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != walk.process || GetWindow(window, GW_OWNER)) return TRUE;
  if (walk.visible_only && !IsWindowVisible(window)) return TRUE;
  if ((GetWindowLongA(window, GWL_STYLE) & WS_THICKFRAME) == 0) return TRUE;
  walk.found = window;
  return FALSE;
}

// The main window of a process: its sizeable top-level window without owner
// (a message box is not sizeable), when asked only a visible one.
inline HWND MainWindowOf(DWORD process, bool visible_only = true) {
  WindowWalk walk{process, visible_only, nullptr, ""};
  EnumWindows(&FindMainWindow, reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

// Waits, within a bound, for a process to end; ends it when it does not, so
// that no server outlives the test, and then answers in `shown` (when given)
// what its windows showed.
inline bool Ended(DWORD id, unsigned long usual_ms, std::string *shown = nullptr) {
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
  if (!process) return true;  // already gone
  bool ended = WaitForSingleObject(process, DWORD(testkit::time_limit_ms(usual_ms))) == WAIT_OBJECT_0;
  if (!ended) {
    if (shown) *shown = WindowsOf(id);
    TerminateProcess(process, 1);
  }
  CloseHandle(process);
  return ended;
}

inline std::string TextOf(BSTR text) {
  if (!text) return "";
  int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string result(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_ACP, 0, text, -1, &result[0], size, nullptr, nullptr);
  return result;
}

// The test time factor as the scripts take it (their own waits grow with it).
inline std::string TimeFactorText() { return std::to_string(testkit::time_limit_ms(1)); }

// Runs a script (with its arguments) by the system's script host, its output
// to a file beside it, and answers that output; empty when the host could
// not start.  `ended` tells whether the host ended within its bound (it is
// ended otherwise).
inline std::string RunScript(const std::string &script_and_arguments, unsigned long usual_ms, bool *ended) {
  char system_dir[MAX_PATH] = "";
  GetSystemDirectoryA(system_dir, MAX_PATH);
  const std::string script = script_and_arguments.substr(0, script_and_arguments.find(' '));
  const std::string output = script + ".out";
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE file = CreateFileA(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  *ended = false;
  if (file == INVALID_HANDLE_VALUE) return "";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = file;
  si.hStdError = file;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi = {};
  std::string command = std::string("\"") + system_dir + "\\cscript.exe\" //nologo " + script_and_arguments;
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  BOOL made = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  CloseHandle(file);
  if (!made) return "";
  *ended = WaitForSingleObject(pi.hProcess, DWORD(testkit::time_limit_ms(usual_ms))) == WAIT_OBJECT_0;
  if (!*ended) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  std::string text;
  if (FILE *in = std::fopen(output.c_str(), "rb")) {
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
    std::fclose(in);
  }
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

}  // namespace automation_e2e
