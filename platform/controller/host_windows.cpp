// The controller's operating-system calls on Windows: the console and its
// control handler.
#include "host_services.h"

#include <windows.h>

#include <io.h>
#include <stdio.h>

#include <atomic>

namespace dbgctl {
namespace host {
namespace {

// Written by the installing thread and read on the system's handler thread, hence atomic.
std::atomic<void (*)(void *)> interrupt_handler{nullptr};
std::atomic<void *> interrupt_argument{nullptr};

BOOL WINAPI console_control(DWORD event) {
  // FALSE hands other events, such as closing the console, to the next handler in the chain.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  void (*handler)(void *) = interrupt_handler.load();
  if (!handler) return FALSE;
  handler(interrupt_argument.load());
  return TRUE;
}

}  // namespace

bool input_is_terminal() { return _isatty(_fileno(stdin)) != 0; }

void install_interrupt_handler(void (*handler)(void *arg), void *arg) {
  // Stored before the handler, so a first key press that finds the handler also finds its
  // argument.
  interrupt_argument.store(arg);
  interrupt_handler.store(handler);
  SetConsoleCtrlHandler(console_control, TRUE);
}

void remove_interrupt_handler() {
  // Unregistered before the pointers are cleared.
  SetConsoleCtrlHandler(console_control, FALSE);
  interrupt_handler.store(nullptr);
  interrupt_argument.store(nullptr);
}

}  // namespace host
}  // namespace dbgctl
