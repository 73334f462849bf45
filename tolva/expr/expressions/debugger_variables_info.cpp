// The "$" variables that are one Info request each way: the request codes
// of each, whether the agent's answer is passed on, and the user I/O bits
// that name their bit in the request.
#include <stddef.h>

#include <array>
#include <utility>

#include "dbg_errors.h"
#include "debugger_variables_accessors.h"
#include "debugger_variables_internal.h"
#include "rdi_info.h"
#include "rdi_layer.h"

namespace {

struct InfoVariable {
  unsigned read_code;
  unsigned write_code;   // 0: read-only (a write answers 0x1018)
  bool read_passes_on;   // the read's result is the agent's answer, else 0
  bool write_passes_on;  // the same for a write
  uint32_t bit;          // a user I/O bit number, 0 for a plain setting
};

enum : unsigned { ReadOnly = 0 };

// In the order of DbgInfoVariable.
const InfoVariable kInfoVariables[] = {
    // rdi_log
    {RDIInfo_Log, RDIInfo_SetLog, false, false, 0},
    // semihosting_enabled
    {RDIInfo_GetSemihosting, RDIInfo_SetSemihosting, true, true, 0},
    // semihosting_vector
    {RDIInfo_GetSemihostingVector, RDIInfo_SetSemihostingVector, false, false, 0},
    // semihosting_qor_swi
    {RDIInfo_GetQorSwi, RDIInfo_SetQorSwi, false, false, 0},
    // semihosting_lisk_swi
    {RDIInfo_GetLiskSwi, RDIInfo_SetLiskSwi, false, false, 0},
    // semihosting_dcchandler_address
    {RDIInfo_GetDCCHandlerAddress, RDIInfo_SetDCCHandlerAddress, true, true, 0},
    // qor_swi
    {RDIInfo_GetQorSwi, RDIInfo_SetQorSwi, false, false, 0},
    // lisk_swi
    {RDIInfo_GetLiskSwi, RDIInfo_SetLiskSwi, false, false, 0},
    // floemark_lockedpoints
    {RDIInfo_GetFloemarkLockedPoints, RDIInfo_SetFloemarkLockedPoints, false, false, 0},
    // safe_non_vector_address
    {RDIInfo_GetSafeNonVectorAddress, RDIInfo_SetSafeNonVectorAddress, false, true, 0},
    // vector_address
    {RDIInfo_GetVectorAddress, RDIInfo_SetVectorAddress, false, false, 0},
    // cp15_cache_selected
    {RDIInfo_GetCP15CacheSelected, RDIInfo_SetCP15CacheSelected, false, false, 0},
    // cp15_current_memory_area
    {RDIInfo_GetCP15CurrentMemoryArea, RDIInfo_SetCP15CurrentMemoryArea, false, false, 0},
    // belvo_restart_code_address
    {RDIInfo_GetRestartCodeAddress, RDIInfo_SetRestartCodeAddress, false, false, 0},
    // cp_access_code_address
    {RDIInfo_GetCPAccessCodeAddress, RDIInfo_SetCPAccessCodeAddress, false, false, 0},
    // user_input_bit1
    {RDIInfo_ReadUserIOBit, ReadOnly, true, false, 3},
    // user_input_bit2
    {RDIInfo_ReadUserIOBit, ReadOnly, true, false, 4},
    // user_output_bit1
    {RDIInfo_ReadUserIOBit, RDIInfo_WriteUserOutputBit, true, true, 1},
    // user_output_bit2
    {RDIInfo_ReadUserIOBit, RDIInfo_WriteUserOutputBit, true, true, 2},
};
static_assert(sizeof kInfoVariables / sizeof kInfoVariables[0] == DbgInfoVar_Count, "one row per variable");

// A read hands the request a word holding location word 0 and leaves there
// whatever the agent wrote; a write hands it a word holding the new value.
// The user I/O bits pass the address of their bit number first and the
// word second.
int access(const InfoVariable &variable, DbgProcessorState *state, int direction, void *location, void *immediate) {
  uint32_t bit = variable.bit;
  uint32_t scratch = 0;
  if (direction == DbgAccess_Read) {
    uint32_t word = dbgvar_location_word(location);
    int result = variable.bit ? dbg_rdi_info(state, variable.read_code, &bit, &word)
                              : dbg_rdi_info(state, variable.read_code, &word, &scratch);
    dbgvar_give_word(location, word);
    return variable.read_passes_on ? result : 0;
  }
  if (variable.write_code == ReadOnly) return ErrMess_VarReadOnly;
  uint32_t value = dbgvar_written_word(immediate);
  int result = variable.bit ? dbg_rdi_info(state, variable.write_code, &bit, &value)
                            : dbg_rdi_info(state, variable.write_code, &value, &scratch);
  return variable.write_passes_on ? result : 0;
}

template <size_t Row>
int row_accessor(DbgProcessorState *state, int direction, void *location, void *immediate) {
  return access(kInfoVariables[Row], state, direction, location, immediate);
}

template <size_t... Rows>
constexpr auto accessor_table(std::index_sequence<Rows...>) {
  return std::array<DbgAccessorProc *, sizeof...(Rows)>{{&row_accessor<Rows>...}};
}

}  // namespace

DbgAccessorProc *dbgvar_info_accessor(DbgInfoVariable variable) {
  static const auto accessors = accessor_table(std::make_index_sequence<DbgInfoVar_Count>());
  return variable >= 0 && variable < DbgInfoVar_Count ? accessors[variable] : nullptr;
}
