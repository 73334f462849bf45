// The unwinder's trace dump: one line with the CFA rule, the location and the
// rule of every register up to the last one set.
#include <stdio.h>

#include "dwarf2_frame.h"
#include "host_print.h"

namespace {

// The trace text of a rule, in a buffer of at least 12 bytes.
const char *rule_text(int32_t rule, char *buffer, size_t size) {
  uint32_t value = uint32_t(rule);
  if (value == DbgCfaRule_NotSet) return "__ ";
  if (value == DbgCfaRule_Undefined) return "U  ";
  if (value == DbgCfaRule_SameValue) return "Sam";
  if ((value & DbgCfaRule_InRegister) && !(value & DbgCfaRule_Special)) {
    snprintf(buffer, size, "r%x", unsigned(value & ~DbgCfaRule_InRegister));
  } else {
    snprintf(buffer, size, "%X", unsigned(value));
  }
  return buffer;
}

}  // namespace

void dwarf2_frame_dump(DbgProcessorState *state, const Dbg_CfaRules *rules, uint32_t location) {
  dbg_host_printf(state, "  =>");
  dbg_host_printf(state, "r%1X %3X%3X:", unsigned(rules->cfa_register), unsigned(rules->cfa_offset), location);
  int last = -1;
  for (int reg = 0; reg < DbgFrame_Registers; ++reg)
    if (uint32_t(rules->rules[reg]) != DbgCfaRule_NotSet) last = reg;
  char buffer[12];
  for (int reg = 0; reg <= last; ++reg)
    dbg_host_printf(state, "%3s", rule_text(rules->rules[reg], buffer, sizeof buffer));
  dbg_host_printf(state, "\n");
}
