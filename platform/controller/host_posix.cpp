// The controller's operating-system calls on POSIX hosts: shared libraries,
// module paths, the terminal and the interrupt key.
#include "host_services.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace dbgctl {
namespace host {
namespace {

std::atomic<void (*)(void *)> interrupt_handler{nullptr};
std::atomic<void *> interrupt_argument{nullptr};

// The interrupt key's signal only writes a byte to this pipe; a thread of its
// own reads it and calls the handler there, outside the signal handler, as the
// system's thread does on Windows.
int interrupt_pipe[2] = {-1, -1};
std::once_flag interrupt_thread_started;

void on_interrupt_signal(int) {
  int saved = errno;
  char byte = 1;
  if (write(interrupt_pipe[1], &byte, 1) < 0) {
    // Nothing to do: a full pipe already holds an interrupt not yet taken.
  }
  errno = saved;
}

void take_interrupts() {
  char byte;
  for (;;) {
    ssize_t got = read(interrupt_pipe[0], &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    void (*handler)(void *) = interrupt_handler.load();
    if (handler) handler(interrupt_argument.load());
  }
}

void start_interrupt_thread() {
  if (pipe2(interrupt_pipe, O_CLOEXEC) != 0) return;
  fcntl(interrupt_pipe[1], F_SETFL, fcntl(interrupt_pipe[1], F_GETFL) | O_NONBLOCK);
  std::thread(take_interrupts).detach();
}

std::string directory_of(const std::string &path) {
  size_t separator = path.find_last_of('/');
  if (separator == std::string::npos) return ".";
  return separator == 0 ? std::string("/") : path.substr(0, separator);
}

// The loader's text for the last failure of this thread's library calls.
thread_local std::string last_error;

}  // namespace

LibraryHandle load_library(const char *name) {
  if (!name) return nullptr;
  // A bare name is looked for beside the program first, as Windows does.
  std::string path = name;
  if (path.find('/') == std::string::npos) {
    std::string beside = program_directory() + "/" + path;
    if (access(beside.c_str(), F_OK) == 0) path = beside;
  }
  void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char *text = dlerror();
    last_error = text ? text : "the library could not be loaded";
  }
  return library;
}

AnyProc library_symbol(LibraryHandle library, const char *name) {
  if (!library || !name) return nullptr;
  return reinterpret_cast<AnyProc>(dlsym(library, name));
}

void free_library(LibraryHandle library) {
  if (library) dlclose(library);
}

std::string library_directory(LibraryHandle library) {
  link_map *map = nullptr;
  if (!library || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name || !*map->l_name) return ".";
  char full[PATH_MAX];
  return directory_of(realpath(map->l_name, full) ? full : map->l_name);
}

std::string program_directory() {
  char path[PATH_MAX + 1];
  ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
  if (length <= 0 || length >= PATH_MAX) return ".";
  path[length] = '\0';
  return directory_of(path);
}

std::string last_error_text() {
  if (!last_error.empty()) {
    std::string text = last_error;
    last_error.clear();
    return text;
  }
  return errno ? strerror(errno) : "no error recorded";
}

bool input_is_terminal() { return isatty(STDIN_FILENO) != 0; }

void install_interrupt_handler(void (*handler)(void *arg), void *arg) {
  std::call_once(interrupt_thread_started, start_interrupt_thread);
  interrupt_argument.store(arg);
  interrupt_handler.store(handler);
  if (interrupt_pipe[1] < 0) return;
  struct sigaction action = {};
  action.sa_handler = on_interrupt_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

void remove_interrupt_handler() {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  interrupt_handler.store(nullptr);
  interrupt_argument.store(nullptr);
}

}  // namespace host
}  // namespace dbgctl
