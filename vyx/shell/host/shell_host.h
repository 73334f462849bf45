// The operating-system services of the debugger's shell that the framework
// does not wrap: the process's arguments and environment, full paths,
// files (rename, copy, exclusive locks), file version resources, libraries
// and their entry points, the registry keys of the start-up and the library
// update, the folder browser, the single-instance mutex, the high-resolution
// counter, the desktop's text metrics and the colours of the display, short waits, and
// ending the process.  Everything else of the shell calls the system only
// through these and through the framework.
#ifndef VYX_SHELL_HOST_SHELL_HOST_H
#define VYX_SHELL_HOST_SHELL_HOST_H

#include <cstdint>
#include <string>
#include <vector>

#include "framework.h"

namespace vyx_shell_host {

// ------------------------------------------------------------------ process
// The process's argument vector, the program's name first.
const char *const *process_arguments(int &argc);
// The full path of a file name (260 characters at most); the name itself
// when the system cannot make one.
std::string full_path(const char *path);
// Puts NAME=VALUE into the process's environment.
void set_environment(const char *name, const char *value);
bool environment_variable(const char *name, std::string &value);
// Waits a number of milliseconds.
void sleep_ms(DWORD ms);
// Ends the process at once with the exit code.
void terminate_process(UINT exit_code);
// The calling thread's id.
DWORD current_thread_id();

// ------------------------------------------------------------------ libraries
HMODULE load_library(const char *name);
void free_library(HMODULE module);
// An entry point of a library by name; null when it has none.
FARPROC entry_point(HMODULE module, const char *name);
// The entry point as a function of the library's own type F; null when it has
// none.  The word goes through the plain function type, as an entry point's
// type is only known to the caller.
template <class F>
F entry_point_as(HMODULE module, const char *name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(entry_point(module, name)));
}

// ------------------------------------------------------------------ single instance
// Creates (or opens) the named mutex, not owned: the handle (null when it
// could not be made) and whether the mutex existed already.
HANDLE create_mutex(const char *name, bool &existed);
void close_handle(HANDLE handle);

// ------------------------------------------------------------------ registry
// Opens root\path for reading; null when it does not open.
HKEY open_key(HKEY root, const char *path);
// Creates (or opens) root\path for reading and writing; null on failure.
HKEY create_key(HKEY root, const char *path);
void close_key(HKEY key);
// The number of subkeys and the length of the longest subkey name (in
// characters, without its terminator); false when the key cannot say.
bool subkey_counts(HKEY key, DWORD &subkeys, DWORD &longest_name);
// The name of a subkey by index, read into a buffer of buffer_size
// characters; false when there is none or it does not fit.
bool subkey_name(HKEY key, DWORD index, DWORD buffer_size, std::string &name);
// The names of the subkeys and of the values of a key.
std::vector<std::string> subkey_names(HKEY key);
std::vector<std::string> value_names(HKEY key);
// A value read as text into a buffer of buffer_size bytes, whatever its
// registry type: the bytes read (the terminator included when the value
// holds one), or false when the value is missing or does not fit.
bool read_value_text(HKEY key, const char *name, DWORD buffer_size, std::string &text, DWORD &bytes_read);
bool write_dword(HKEY key, const char *name, DWORD value);
bool delete_value(HKEY key, const char *name);
// Deletes root\path with everything below it; true when it is gone.
bool delete_tree(HKEY root, const char *path);
bool key_exists(HKEY root, const char *path);

// ------------------------------------------------------------------ programs
// Starts a file or program with the shell's open operation, shown normally;
// answers the shell's result (32 or less: it was not started).
INT_PTR shell_open(const char *path);
// The shell's folder browser, owned by a window, with a title, offering
// file system folders only and preselecting the starting folder (none when
// empty); true with the chosen folder, false when the user cancelled.
bool browse_for_folder(HWND owner, const char *title, const std::string &start, std::string &chosen);

// ------------------------------------------------------------------ files
bool file_exists(const char *path);
// Whether the file can be opened for reading (and for writing too when
// asked); it is closed again.
bool can_open_file(const char *path, bool for_writing);
bool rename_file(const char *from, const char *to);
// Copies a file, failing when the target exists.
bool copy_file_new(const char *from, const char *to);
bool delete_file(const char *path);
// A file opened for reading with no sharing, so that no other opening
// succeeds while it is held; null when it cannot be opened.
HANDLE lock_file(const char *path);

// ------------------------------------------------------------------ version resources
// The file's version information block; empty when it has none.
std::vector<uint8_t> version_block(const char *path);
// A sub-block of a version information block; false when it is not there.
bool query_version_value(const std::vector<uint8_t> &block, const char *sub_block, const void *&value, UINT &length);

// ------------------------------------------------------------------ resources and windows
// Whether the module holds a bitmap resource of that name.
bool has_bitmap_resource(HINSTANCE module, const char *name);
// The module's bitmap resource; null when it cannot be loaded.
HBITMAP load_bitmap_resource(HINSTANCE module, const char *name);
// Registers a window class of the program's instance with the default
// window procedure and no cursor, icon or background; false on failure.
bool register_plain_window_class(const char *name, UINT class_style);
// Initialises the common controls with the class mask.
bool init_common_controls(DWORD classes);
// Whether the Ctrl key is held down; the Shift key.
bool control_key_down();
bool shift_key_down();
// Enables or disables (greys) both scroll bars of a window.
void enable_scroll_bars(HWND window, bool enable);
// The platform's version record (size field 148 in the 32-bit record).
void platform_version(OSVERSIONINFOA &version);

// ------------------------------------------------------------------ time and display
// The high-resolution counter and its frequency.
uint64_t counter_now();
uint64_t counter_frequency();
// The text height of the desktop window's device context with the mapping
// mode reset to 1 while measuring.
int desktop_text_height();
// The number of colours the display reports (its NUMCOLORS capability):
// -1 when it has more than 256.
int display_colour_count();

// ------------------------------------------------------------------ messages
// Whether the message the calling thread is handling was sent by another
// thread or process (and waits for its answer).
bool sent_by_other_thread();
// Drops the messages from first to last that are posted to the window: every
// message loop of the calling thread (the window's) retrieves WM_NULL in
// their place, so none of them is dispatched.  One window a thread; false
// when the filter could not be set.
bool drop_posted_messages(HWND window, UINT first, UINT last);
// Ends the window's filter (nothing when it has none).
void keep_posted_messages(HWND window);

}  // namespace vyx_shell_host

#endif
