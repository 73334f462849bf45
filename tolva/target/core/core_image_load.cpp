// What a Qor core does after an image with an entry point was loaded on it:
// supervisor mode with interrupts off, the pc at the entry, r11 cleared, the
// floating-point control word at its default, the environment made anew.
#include "core_kind.h"
#include "core_modes.h"
#include "kind_services.h"
#include "rdi_hook.h"
#include "rdi_info.h"
#include "rdi_layer.h"

namespace {

enum { FramePointer = 11, Supervisor26 = 0x03 };

// Info 0xA02, its answer given to the result hook once more; the target
// keeps its own pc and CPSR when it sets the first argument.
bool target_keeps_pc(DbgProcessorState *state) {
  if (!(state->capabilities.features & DbgFeature_ImageNotify)) return false;
  uint32_t keep = 0;
  int result = dbg_rdi_info(state, RDIInfo_ImageLoadNotice, &keep, nullptr);
  dbg_through_hook(state->controller, result, state->handle, unsigned(RDIInfo_ImageLoadNotice),
                   static_cast<void *>(&keep), static_cast<void *>(nullptr));
  return keep != 0;
}

// Enters the new mode, pc and r11 in the cache and writes them to the target.
void enter_image(DbgProcessorState *state, uint32_t entry, int mode) {
  QorRegisterCache *cache = qor_cache(state);
  if (qor_flush_registers(state) != 0) return;
  int old_mode = int(cache->cpsr & QorMode_Field);
  if (old_mode != mode) qor_switch_bank(state, old_mode, mode);
  cache->cpsr = (cache->cpsr & QorCpsr_Flags) | QorCpsr_InterruptsOff | uint32_t(mode);
  cache->pc = entry;
  cache->r[FramePointer] = 0;
  const uint32_t mask = (1u << FramePointer) | QorMask_PC | QorMask_CPSR;
  const uint32_t values[] = {cache->r[FramePointer], cache->pc, cache->cpsr};
  if (qor_write_target(state, mask, values) != 0) qor_invalidate_registers(state);
}

void keep_target_pc(DbgProcessorState *state) {
  QorRegisterCache *cache = qor_cache(state);
  cache->r[FramePointer] = 0;
  uint32_t value = 0;
  if (qor_write_target(state, 1u << FramePointer, &value) != 0) qor_invalidate_registers(state);
  uint32_t pc = 0;
  if (dbg_rdi_cpu_read(state, QorMode_Current, QorMask_PC, &pc) == 0) cache->pc = pc;
}

}  // namespace

void qor_image_loaded(DbgProcessorState *state, void *, Dbg_SymTable *table) {
  // Only processors whose registers this kind keeps.
  if (!state || !state->kind_data || state->ops.refresh_registers != qor_refresh_registers) return;
  const DbgKindServices *services = dbg_kind_services();
  DbgImageEntry image = {};
  if (!services->image_entry || services->image_entry(table, &image) != 0 || !image.has_entry) return;
  int mode = image.address_width == 32 ? int(QorMode_SVC) : int(Supervisor26);
  bool keep = target_keeps_pc(state);
  if (qor_refresh_registers(state, 0) != 0) return;
  if (keep)
    keep_target_pc(state);
  else
    enter_image(state, image.entry, mode);
  if (state->ops.fp_default_control) state->ops.fp_default_control(state);
  if (services->set_current_environment) services->set_current_environment(state, qor_cache(state)->pc);
}
