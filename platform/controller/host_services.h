// What the controller asks of the operating system beyond a session's
// libraries: whether the input is a terminal, and the interrupt key while
// the target runs.
#ifndef DBGCTL_HOST_SERVICES_H
#define DBGCTL_HOST_SERVICES_H

namespace dbgctl {
namespace host {

// Whether the standard input is an interactive terminal.
bool input_is_terminal();

// Calls handler(arg) on the system's thread whenever the user presses the
// interrupt key (Ctrl-C or Ctrl-Break); the key then no longer ends the
// program.  A second installation replaces the first; remove restores the
// default.
void install_interrupt_handler(void (*handler)(void *arg), void *arg);
void remove_interrupt_handler();

}  // namespace host
}  // namespace dbgctl

#endif
