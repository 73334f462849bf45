// The process-wide SORDI state of the library: the simulator's own copy of the
// configuration given to InitToolconf, the registered yield callback and the
// relay that passes a yield pair on to the loaded targets.
#include "sordi_target.h"

namespace {

ToolConf *kept_toolconf = nullptr;
SORDI_YieldCallback *yield_callback = nullptr;
void *yield_handle = nullptr;
SordiYieldRelay *yield_relay = nullptr;
void *yield_relay_context = nullptr;
bool relay_running = false;  // stops a relay from being re-entered through a target that registers back

// Calls the relay with the registered pair unless it is already running.
void call_relay() {
  if (!yield_relay || relay_running) return;
  relay_running = true;
  yield_relay(yield_relay_context, yield_callback, yield_handle);
  relay_running = false;
}

}  // namespace

int Sordi_InitToolconf(const char **error_text, ToolConf *config) {
  const char *local_text = nullptr;
  if (!error_text) error_text = &local_text;
  if (!config) {
    *error_text = "SORDI peripheral unable to initialise.  Debug controller supplied a NULL toolconf";
    return 0;
  }
  const char *target_dir = ToolConf_Lookup(config, "TARGET_DIR");
  if (!target_dir || !*target_dir) {
    *error_text = "SORDI peripheral unable to initialise. Debug controller did not supply TARGET_DIR in toolconf.\n";
    return 0;
  }
  // The controller may free or change its tree once this call returns, so the
  // simulator keeps a copy of its own.
  ToolConf *copy = ToolConf_Clone(config);
  if (!copy) {
    *error_text = "SORDI peripheral unable to initialise. No memory for a copy of the toolconf.\n";
    return 0;
  }
  ToolConf_Reset(kept_toolconf);
  kept_toolconf = copy;
  return 1;
}

void Sordi_RegisterYieldCallback(SORDI_YieldCallback *callback, void *handle) {
  yield_callback = callback;
  yield_handle = handle;
  call_relay();
}

void Sordi_SetYieldRelay(void *context, SordiYieldRelay *relay) {
  yield_relay = relay;
  yield_relay_context = context;
  if (relay && yield_callback) call_relay();
}

void *Sordi_YieldRelayContext(void) { return yield_relay ? yield_relay_context : nullptr; }

void Sordi_CallYieldCallback(void) {
  if (yield_callback) yield_callback(yield_handle);
}

ToolConf *Sordi_GetToolconf(void) { return kept_toolconf; }

namespace {

// The process-wide state goes with the library too: a configuration kept by
// InitToolconf with no instance ever opened is not left behind when the
// library is unloaded.
struct ResetAtUnload {
  ~ResetAtUnload() { Sordi_ResetGlobals(); }
} reset_at_unload;

}  // namespace

void Sordi_ResetGlobals(void) {
  ToolConf_Reset(kept_toolconf);
  kept_toolconf = nullptr;
  yield_callback = nullptr;
  yield_handle = nullptr;
  yield_relay = nullptr;
  yield_relay_context = nullptr;
}
