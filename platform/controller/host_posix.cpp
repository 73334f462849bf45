// The controller's operating-system calls on POSIX hosts: the terminal and
// the interrupt key.
#include "host_services.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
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

}  // namespace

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
