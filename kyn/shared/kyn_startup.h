// What the start-up of every build does alike, as templates over the build's
// own state record: taking the core's module entry, the host interface and
// the configuration from the open, FPSID as configured, the model's own
// module entry with the coprocessor bus, the run-fast key, and the
// installation of the handler tables of coprocessors 10 and 11 with the
// event handler.
#ifndef KYN_SHARED_KYN_STARTUP_H
#define KYN_SHARED_KYN_STARTUP_H

#include <stdint.h>

#include "core_requests.h"
#include "kyn_core_services.h"
#include "sordi.h"

namespace kyn {

enum : uint32_t { EventClassAll = 48 };  // the event handler hears every core event

// Keeps what the open hands the model: a copy of the core's module entry (the
// open record's word 2), the host interface and the configuration.
template <class State>
void take_open(State *state, void *open_record, const HostIF *host, ToolConf *toolconf) {
  const ModelOpenRecord *record = static_cast<const ModelOpenRecord *>(open_record);
  state->core_module = *record->core;
  state->host = host;
  state->toolconf = toolconf;
}

// FPSID: the FPSID key, or the build's default; with the Belvo core's
// coprocessor interface its bits 7:4 read 9 and the others stay.
inline uint32_t configured_fpsid(ToolConf *toolconf, uint32_t default_fpsid, bool belvo_interface) {
  const uint32_t fpsid = uint32_t(ToolConf_DLookupUInt(toolconf, "FPSID", default_fpsid));
  return belvo_interface ? (fpsid & ~0xF0u) | 0x90u : fpsid;
}

// Fills the model's own module entry and asks the core for its coprocessor
// bus: the core's answer (0 when cp_bus was filled).
template <class State>
int connect_core(State *state) {
  Kyn_FillOwnModule(&state->own_module, state);
  return Kyn_GetCoprocessorBus(&state->core_module, "C", &state->cp_bus);
}

// KYNR2: run-fast mode, in which flush-to-zero and default-NaN start set.
template <class State>
void read_runfast(State *state, ToolConf *toolconf) {
  state->runfast = ToolConf_DLookupBool(toolconf, "KYNR2", 0) ? 1 : 0;
  if (state->runfast) {
    state->fp_context.flush_to_zero = 1;
    state->fp_context.default_nan = 1;
  }
}

// Installs the handler tables of coprocessors 10 and 11, then the event
// handler, each with the state as its first argument.
template <class State>
void install_model(State *state, const CoprocessorHandlerPair *cp10_table, const CoprocessorHandlerPair *cp11_table,
                   CoreEventHandler *event_handler) {
  Kyn_InstallCoprocessor(&state->core_module, 10, cp10_table, state);
  Kyn_InstallCoprocessor(&state->core_module, 11, cp11_table, state);
  Core_InstallEventHandler(&state->core_module, EventClassAll, event_handler, state);
}

}  // namespace kyn

#endif
