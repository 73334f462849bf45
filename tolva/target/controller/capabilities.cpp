// Reading a processor state's capability, points and step words and its
// feature bits from the probes its module answers.
#include <string.h>

#include "controller_internal.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

enum : uint32_t { DefaultDownloadBlockSize = 256 };

struct Probe {
  unsigned code;
  uint32_t feature;
};

// Probes before the agent's own capability word, in the order they are asked.
const Probe kEarlyProbes[] = {
    {RDIInfo_HasCoproDescriptions, DbgFeature_CoproDescriptions},
    {RDIInfo_HasSemihosting, DbgFeature_Semihosting},
    {RDIInfo_HasFloemark, DbgFeature_Floemark},
    {RDIInfo_HasConfigs, DbgFeature_Configs},
};

// Probes after it.
const Probe kLateProbes[] = {
    {RDIInfo_HasMemoryMap, DbgFeature_MemoryMap},     {RDIInfo_HasClock, DbgFeature_Clock},
    {RDIInfo_HasSwiNumbers, DbgFeature_SwiNumbers},   {RDIInfo_HasImageNotify, DbgFeature_ImageNotify},
    {RDIInfo_HasGatedNotice, DbgFeature_GatedNotice},
};

// The words of the debug-features record (Info 0x32) that set feature bits.
enum { DebugRecordWord8 = 7, DebugRecordWord9 = 8 };

const uint8_t kDefaultBankLayout[4] = {0, 0, 1, 1};

template <size_t N>
void run_probes(DbgProcessorState *state, const Probe (&probes)[N]) {
  for (const Probe &probe : probes)
    if (dbg_rdi_info_nohook(state, probe.code, nullptr, nullptr) == 0) state->capabilities.features |= probe.feature;
}

uint32_t agent_download_block_size(DbgController *controller) {
  uint32_t capabilities = 0;
  if (dbg_rdi_agent_info(controller, RDIInfo_Target, &capabilities, nullptr) != 0 ||
      !(capabilities & DbgCapability_DownloadBlockSize))
    return DefaultDownloadBlockSize;
  uint32_t size = DefaultDownloadBlockSize;
  if (dbg_rdi_agent_info(controller, RDIInfo_DownloadBlockSize, &size, nullptr) != 0)
    return DefaultDownloadBlockSize;
  return size;
}

}  // namespace

int dbg_read_capabilities(DbgProcessorState *state) {
  dbg_rdi_info_nohook(state, RDIInfo_Target, &state->capabilities.target, nullptr);
  dbg_rdi_info_nohook(state, RDIInfo_Points, &state->capabilities.points, nullptr);
  dbg_rdi_info_nohook(state, RDIInfo_Step, &state->capabilities.step, nullptr);
  // Bit 0x400 says that the child modules were linked; it is no probe's.
  state->capabilities.features &= DbgFeature_SystemDescription;
  run_probes(state, kEarlyProbes);
  uint32_t block_size = agent_download_block_size(state->controller);
  if (state->task) state->task->download_block_size = block_size;
  run_probes(state, kLateProbes);

  const uint32_t *record = nullptr;
  if (Dbg_RDIInfo(state, RDIInfo_AllowedWhileRunning, &record, nullptr) == 0 && record) {
    if (record[DebugRecordWord8]) state->capabilities.features |= DbgFeature_DebugRecordWord8;
    if (record[DebugRecordWord9]) state->capabilities.features |= DbgFeature_DebugRecordWord9;
  }
  uint8_t layout[4];
  memcpy(layout, kDefaultBankLayout, sizeof layout);
  if (dbg_rdi_info_nohook(state, RDIInfo_ExecutionSync, layout, nullptr) != 0)
    memcpy(layout, kDefaultBankLayout, sizeof layout);
  memcpy(state->call_layer.bank_layout, layout, sizeof layout);
  if (dbg_rdi_info_nohook(state, RDIInfo_Feature, nullptr, nullptr) == 0)
    state->capabilities.features |= DbgFeature_FeatureProbe;
  return 0;
}

extern "C" uint32_t Dbg_RDIGetCapability(DbgProcessorState *state) { return state ? state->capabilities.target : 0; }
