// The host-interface relays that the target is handed in place of the
// controller's host interface.  The target calls them on the worker thread;
// each calls the controller's own entry, and the output relays then run a
// queued request, so that a stop request reaches a running target at its
// next output.  The input relays read again when the controller asks for it
// (Info 0x751) while they wait.
#include <stdarg.h>

#include "rdi_async_internal.h"

namespace {

enum { RelaysPerChunk = 16 };

const HostIF *controller_of(void *handle) { return static_cast<const HostIF *>(handle); }

// One service pass, on a thread that has a converter.
void service_pass() {
  if (RDIAsyncConverter *converter = rdiasync_current()) rdiasync_service(converter, 1, 0);
}

void relay_print(void *handle, const char *format, va_list args) {
  const HostIF *controller = controller_of(handle);
  if (controller->print) controller->print(controller->print_handle, format, args);
  service_pass();
}

void relay_pause(void *handle) {
  const HostIF *controller = controller_of(handle);
  if (controller->pause) controller->pause(controller->print_handle);
}

void relay_write_char(void *handle, int character) {
  const HostIF *controller = controller_of(handle);
  if (controller->write_char) controller->write_char(controller->console_handle, character);
  service_pass();
}

int relay_write_text(void *handle, const char *text, int length) {
  const HostIF *controller = controller_of(handle);
  int result = controller->write_text ? controller->write_text(controller->console_handle, text, length) : 0;
  service_pass();
  return result;
}

// Calls an input entry until the controller leaves the re-read flag clear.
template <typename Call>
auto read_input(Call call) -> decltype(call()) {
  RDIAsyncConverter *converter = rdiasync_current();
  if (!converter) return call();
  __atomic_store_n(&converter->input_refused, 0, __ATOMIC_SEQ_CST);
  for (;;) {
    __atomic_store_n(&converter->reread, 0, __ATOMIC_SEQ_CST);
    auto result = call();
    if (!__atomic_load_n(&converter->reread, __ATOMIC_SEQ_CST)) return result;
    rdiasync_service(converter, 4, 0);
    rdiasync_service(converter, 1, 1);
  }
}

int relay_read_char(void *handle) {
  const HostIF *controller = controller_of(handle);
  if (!controller->read_char) return -1;
  return read_input([&] { return controller->read_char(controller->console_handle); });
}

char *relay_read_line(void *handle, char *buffer, int length) {
  const HostIF *controller = controller_of(handle);
  if (!controller->read_line) return nullptr;
  return read_input([&] { return controller->read_line(controller->console_handle, buffer, length); });
}

void relay_reset(void *handle) {
  const HostIF *controller = controller_of(handle);
  if (controller->reset) controller->reset(controller->reset_handle);
}

int relay_client_call(void *handle, uintptr_t value1, uintptr_t value2) {
  const HostIF *controller = controller_of(handle);
  return controller->client_call ? controller->client_call(controller->client_call_handle, value1, value2) : 0;
}

}  // namespace

const HostIF *rdiasync_relay(RDIAsyncConverter *converter, const HostIF *controller) {
  if (!controller) return nullptr;
  if (!converter->relays) converter->relays = dynarr_new(RelaysPerChunk, int(sizeof(HostIF)));
  HostIF *relay = converter->relays ? static_cast<HostIF *>(dynarr_add(&converter->relays)) : nullptr;
  if (!relay) return nullptr;
  void *handle = const_cast<HostIF *>(controller);
  relay->print = relay_print;
  relay->pause = relay_pause;
  relay->print_handle = handle;
  relay->write_char = relay_write_char;
  relay->read_char = relay_read_char;
  relay->write_text = relay_write_text;
  relay->read_line = relay_read_line;
  relay->console_handle = handle;
  relay->reset = relay_reset;
  relay->reset_handle = handle;
  relay->client_call = relay_client_call;
  relay->client_call_handle = handle;
  return relay;
}
