// The shell's operating-system services over Win32.
#include "shell_host.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstdlib>

namespace vyx_shell_host {

// ------------------------------------------------------------------ process
const char *const *process_arguments(int &argc) {
  // The C runtime fills these before the program's entry, in a windowed program too; the vector
  // belongs to the runtime and must not be freed.
  argc = __argc;
  return __argv;
}

std::string full_path(const char *path) {
  char buffer[MAX_PATH];
  char *file_part = nullptr;
  // On success the result is the length without the terminator; when the buffer is too small it is
  // the size needed with the terminator. One test covers both: a path of 259 characters returns
  // 259 and fits, one of 260 returns 261 and falls back to the name as given. The file need not
  // exist.
  DWORD length = ::GetFullPathNameA(path ? path : "", MAX_PATH, buffer, &file_part);
  if (length == 0 || length >= MAX_PATH) return path ? path : "";
  return buffer;
}

void set_environment(const char *name, const char *value) {
  ::SetEnvironmentVariableA(name, value);
  // The C runtime keeps its own copy of the environment, so both are set: getenv would not see the
  // system call alone. A null value removes the variable from both, since "NAME=" is the runtime's
  // form for removal.
  std::string pair = std::string(name) + "=" + (value ? value : "");
  ::_putenv(pair.c_str());
}

bool environment_variable(const char *name, std::string &value) {
  char buffer[1024];
  DWORD length = ::GetEnvironmentVariableA(name, buffer, sizeof buffer);
  // Zero stands for a missing variable and for an empty one, so both read as absent. The longest
  // value that fits is 1023 characters; on false the caller's string is left as it was.
  if (length == 0 || length >= sizeof buffer) return false;
  value.assign(buffer, length);
  return true;
}

void sleep_ms(DWORD ms) { ::Sleep(ms); }

// No destructors, exit handlers or library detach calls run, so anything that must be saved has to
// be written before this.
void terminate_process(UINT exit_code) { ::TerminateProcess(::GetCurrentProcess(), exit_code); }

DWORD current_thread_id() { return ::GetCurrentThreadId(); }

// ------------------------------------------------------------------ libraries
HMODULE load_library(const char *name) { return ::LoadLibraryA(name); }

void free_library(HMODULE module) {
  if (module) ::FreeLibrary(module);
}

FARPROC entry_point(HMODULE module, const char *name) { return module ? ::GetProcAddress(module, name) : nullptr; }

// ------------------------------------------------------------------ single instance
HANDLE create_mutex(const char *name, bool &existed) {
  HANDLE mutex = ::CreateMutexA(nullptr, FALSE, name);
  // The last error must be read before any other system call can replace it. A mutex that existed
  // still gives a valid handle, which the caller closes; a failed creation reports existed as
  // false.
  existed = mutex != nullptr && ::GetLastError() == ERROR_ALREADY_EXISTS;
  return mutex;
}

void close_handle(HANDLE handle) {
  if (handle) ::CloseHandle(handle);
}

// ------------------------------------------------------------------ registry
HKEY open_key(HKEY root, const char *path) {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

HKEY create_key(HKEY root, const char *path) {
  HKEY key = nullptr;
  if (::RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

void close_key(HKEY key) {
  if (key) ::RegCloseKey(key);
}

bool subkey_counts(HKEY key, DWORD &subkeys, DWORD &longest_name) {
  subkeys = longest_name = 0;
  return ::RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, &longest_name, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool subkey_name(HKEY key, DWORD index, DWORD buffer_size, std::string &name) {
  std::vector<char> buffer(buffer_size ? buffer_size : 1);
  // Capacity going in, terminator included; name length coming out, without it. A longest_name of
  // 8 from subkey_counts therefore needs a buffer_size of 9.
  DWORD length = buffer_size;
  if (::RegEnumKeyExA(key, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  name.assign(buffer.data(), length);
  return true;
}

std::vector<std::string> subkey_names(HKEY key) {
  std::vector<std::string> names;
  char buffer[512];
  for (DWORD index = 0;; index++) {
    // Reset on every round, because the call overwrites it with the length of the name just read;
    // a longer name after a short one would otherwise not fit.
    DWORD length = sizeof buffer;
    if (::RegEnumKeyExA(key, index, buffer, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(buffer, length);
  }
  return names;
}

std::vector<std::string> value_names(HKEY key) {
  std::vector<std::string> names;
  char buffer[512];
  for (DWORD index = 0;; index++) {
    DWORD length = sizeof buffer;
    if (::RegEnumValueA(key, index, buffer, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // The key's default value, when it is set, appears here as an empty name.
    names.emplace_back(buffer, length);
  }
  return names;
}

bool read_value_text(HKEY key, const char *name, DWORD buffer_size, std::string &text, DWORD &bytes_read) {
  // The spare zero byte leaves room for a terminator, as registry data may be stored without one.
  std::vector<char> buffer(buffer_size + 1, 0);
  DWORD length = buffer_size;
  if (::RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE *>(buffer.data()), &length) !=
      ERROR_SUCCESS)
    return false;
  bytes_read = length;
  // Four bytes "ABCD" read with a buffer_size of 4 put the zero at index 4. The text ends at the
  // first zero, so bytes_read can be larger than its size: "abc" stored with its terminator gives
  // 4 bytes and 3 characters.
  buffer[length < buffer_size ? length : buffer_size] = 0;
  text = buffer.data();
  return true;
}

bool write_dword(HKEY key, const char *name, DWORD value) {
  return ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value) ==
         ERROR_SUCCESS;
}

bool delete_value(HKEY key, const char *name) { return ::RegDeleteValueA(key, name) == ERROR_SUCCESS; }

bool delete_tree(HKEY root, const char *path) {
  LONG rc = ::RegDeleteTreeA(root, path);
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

bool key_exists(HKEY root, const char *path) {
  HKEY key = open_key(root, path);
  close_key(key);
  return key != nullptr;
}

// ------------------------------------------------------------------ files
bool file_exists(const char *path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool can_open_file(const char *path, bool for_writing) {
  DWORD access = GENERIC_READ | (for_writing ? GENERIC_WRITE : 0);
  // Sharing is allowed so that the probe does not fail merely because others have the file open in
  // a compatible way; OPEN_EXISTING keeps it from creating the file. A file held by lock_file
  // fails the probe.
  HANDLE file = ::CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

// MoveFile does not replace an existing file, so the target name must be free.
bool rename_file(const char *from, const char *to) { return ::MoveFileA(from, to) != 0; }

bool copy_file_new(const char *from, const char *to) { return ::CopyFileA(from, to, TRUE) != 0; }

bool delete_file(const char *path) { return ::DeleteFileA(path) != 0; }

HANDLE lock_file(const char *path) {
  HANDLE file = ::CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The failure value of CreateFile is not null; it is turned into null so that the result can go
  // to close_handle, which releases the lock.
  return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

// ------------------------------------------------------------------ version resources
std::vector<uint8_t> version_block(const char *path) {
  DWORD handle = 0;
  DWORD size = ::GetFileVersionInfoSizeA(path, &handle);
  if (size == 0) return {};
  std::vector<uint8_t> block(size);
  if (!::GetFileVersionInfoA(path, 0, size, block.data())) return {};
  return block;
}

bool query_version_value(const std::vector<uint8_t> &block, const char *sub_block, const void *&value,
                         UINT &length) {
  if (block.empty()) return false;
  void *found = nullptr;
  length = 0;
  if (!::VerQueryValueA(block.data(), sub_block, &found, &length) || found == nullptr) return false;
  // The pointer leads into the block itself, so the vector must outlive it and stay unchanged
  // while it is used.
  value = found;
  return true;
}

// ------------------------------------------------------------------ resources and windows
bool has_bitmap_resource(HINSTANCE module, const char *name) {
  return ::FindResourceA(module, name, reinterpret_cast<LPCSTR>(RT_BITMAP)) != nullptr;
}

HBITMAP load_bitmap_resource(HINSTANCE module, const char *name) { return ::LoadBitmapA(module, name); }

bool register_plain_window_class(const char *name, UINT class_style) {
  WNDCLASSA window_class = {};
  window_class.style = class_style;
  window_class.lpfnWndProc = ::DefWindowProcA;
  window_class.hInstance = ::GetModuleHandleA(nullptr);
  window_class.lpszClassName = name;
  // A repeated registration counts as success, but the class keeps the style it was first
  // registered with.
  return ::RegisterClassA(&window_class) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool init_common_controls(DWORD classes) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, classes};
  return ::InitCommonControlsEx(&controls) != FALSE;
}

// The top bit of the 16-bit state means "down" and makes it negative; the toggle bit alone gives
// 1. The state is that of the thread's last retrieved input message, not of the keyboard at this
// instant.
bool control_key_down() { return ::GetKeyState(VK_CONTROL) < 0; }
bool shift_key_down() { return ::GetKeyState(VK_SHIFT) < 0; }

void enable_scroll_bars(HWND window, bool enable) {
  ::EnableScrollBar(window, SB_BOTH, enable ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

void platform_version(OSVERSIONINFOA &version) {
  version = OSVERSIONINFOA();
  // The call fails unless the record already holds its own size.
  version.dwOSVersionInfoSize = sizeof version;
  ::GetVersionExA(&version);
}

// ------------------------------------------------------------------ time and display
uint64_t counter_now() {
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  // Only differences mean anything: 25,000 counts at a frequency of 10,000,000 are 2.5 ms.
  return static_cast<uint64_t>(now.QuadPart);
}

uint64_t counter_frequency() {
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<uint64_t>(frequency.QuadPart);
}

int desktop_text_height() {
  HWND desktop = ::GetDesktopWindow();
  HDC dc = ::GetDC(desktop);
  if (dc == nullptr) return 0;
  // In MM_TEXT one unit is one pixel, so the height comes out in pixels. The former mode is put
  // back before the context is released.
  int mode = ::SetMapMode(dc, MM_TEXT);
  TEXTMETRICA metrics = {};
  ::GetTextMetricsA(dc, &metrics);
  ::SetMapMode(dc, mode);
  ::ReleaseDC(desktop, dc);
  return metrics.tmHeight;
}

int display_colour_count() {
  HDC dc = ::GetDC(nullptr);
  // The same answer as for a display with more than 256 colours; callers cannot tell the two
  // apart.
  if (dc == nullptr) return -1;
  int colours = ::GetDeviceCaps(dc, NUMCOLORS);
  ::ReleaseDC(nullptr, dc);
  return colours;
}

// ------------------------------------------------------------------ messages
bool sent_by_other_thread() { return ::InSendMessage() != FALSE; }

namespace {

// The calling thread's filter of posted messages.
struct PostedFilter {
  HHOOK hook = nullptr;
  HWND window = nullptr;
  UINT first = 0, last = 0;
};
// One copy a thread matches the hook, which is set for one thread and runs on it, so DropPosted
// reads the filter without a lock.
thread_local PostedFilter posted_filter;

LRESULT CALLBACK DropPosted(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && lParam) {
    MSG *msg = reinterpret_cast<MSG *>(lParam);
    // A hook of this kind cannot remove a message, only rewrite it. Both ends of the range are
    // included: with 0x400 to 0x402, 0x402 is blanked and 0x403 passes. Thread messages have no
    // window and are left alone. Sent messages do not come through here.
    if (msg->hwnd && msg->hwnd == posted_filter.window && msg->message >= posted_filter.first &&
        msg->message <= posted_filter.last) {
      msg->message = WM_NULL;
      msg->wParam = 0;
      msg->lParam = 0;
    }
  }
  return ::CallNextHookEx(posted_filter.hook, code, wParam, lParam);
}

}  // namespace

bool drop_posted_messages(HWND window, UINT first, UINT last) {
  // The hook is set once and reused; a later call only replaces the window and the range.
  if (!posted_filter.hook)
    posted_filter.hook = ::SetWindowsHookExA(WH_GETMESSAGE, &DropPosted, nullptr, ::GetCurrentThreadId());
  if (!posted_filter.hook) return false;
  posted_filter.window = window;
  posted_filter.first = first;
  posted_filter.last = last;
  return true;
}

void keep_posted_messages(HWND window) {
  // A window whose filter has been replaced by another window's must not end the newer one.
  if (!posted_filter.hook || posted_filter.window != window) return;
  ::UnhookWindowsHookEx(posted_filter.hook);
  // Clearing the hook makes the next drop_posted_messages install a new one.
  posted_filter = PostedFilter();
}

INT_PTR shell_open(const char *path) {
  return reinterpret_cast<INT_PTR>(::ShellExecuteA(nullptr, "open", path, nullptr, nullptr, SW_SHOWNORMAL));
}

namespace {

// Preselects the starting folder once the browser is up.
int CALLBACK PreselectFolder(HWND window, UINT message, LPARAM, LPARAM data) {
  // The folder can be selected only once the dialog is initialised; TRUE says that data is a path
  // string, not an item list.
  if (message == BFFM_INITIALIZED && data) ::SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
  return 0;
}

}  // namespace

bool browse_for_folder(HWND owner, const char *title, const std::string &start, std::string &chosen) {
  char display_name[MAX_PATH] = "";
  BROWSEINFOA info = {};
  info.hwndOwner = owner;
  info.pszDisplayName = display_name;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = PreselectFolder;
  // The dialog is modal, so the string outlives the pointer; 0 makes PreselectFolder skip the
  // selection.
  info.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
  LPITEMIDLIST item = ::SHBrowseForFolderA(&info);
  if (!item) return false;
  char path[MAX_PATH] = "";
  // The display name holds only the folder's own name, so the full path is taken from the item
  // list, which the caller must free whether or not this succeeds.
  bool made = ::SHGetPathFromIDListA(item, path) != FALSE;
  ::CoTaskMemFree(item);
  if (!made) return false;
  chosen = path;
  return true;
}

}  // namespace vyx_shell_host
