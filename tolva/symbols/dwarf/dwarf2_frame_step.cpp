// One call-frame instruction applied to a rule table, and the rule table's
// register accessors.
#include <stdlib.h>
#include <string.h>

#include "byte_cursor.h"
#include "dbg_errors.h"
#include "dbgread.h"
#include "dwarf2_frame.h"
#include "host_print.h"

namespace {

// High two bits of an instruction.
enum { PrimaryAdvanceLoc = 1, PrimaryOffset = 2, PrimaryRestore = 3 };

// Instructions with high bits 00, by their low six bits.
enum {
  CfaNop = 0x00,
  CfaSetLoc = 0x01,
  CfaAdvanceLoc1 = 0x02,
  CfaAdvanceLoc2 = 0x03,
  CfaAdvanceLoc4 = 0x04,
  CfaOffsetExtended = 0x05,
  CfaRestoreExtended = 0x06,
  CfaUndefined = 0x07,
  CfaSameValue = 0x08,
  CfaRegister = 0x09,
  CfaRememberState = 0x0A,
  CfaRestoreState = 0x0B,
  CfaDefCfa = 0x0C,
  CfaDefCfaRegister = 0x0D,
  CfaDefCfaOffset = 0x0E
};

// A factored offset as a rule: false when it does not fit a save-slot rule
// (0 to 0x7FFFFFFF), so that it cannot be taken for a special rule.
bool scaled(uint32_t factored, uint32_t alignment, int32_t *value) {
  // Multiplied in 64 bits, since 0x10000 * 0x10000 would be 0 in 32 bits and pass the check.
  uint64_t product = uint64_t(factored) * alignment;
  // With an alignment of 4, a factored offset of 3 gives 12, while 0x20000000 gives 0x80000000 and
  // is refused.
  if (product > uint64_t(INT32_MAX)) return false;
  *value = int32_t(product);
  return true;
}

// What a CFA offset operand is multiplied by: the data alignment factor in
// the maker's frame data, 1 (bytes) in DWARF 2's.
uint32_t cfa_factor(const DbgCieRecord *cie) { return cie->factored_cfa ? cie->data_alignment : 1u; }

// Puts a register back to the rule it had after the CIE's instructions. While those instructions
// themselves run, initial is null and nothing changes.
void restore_register(DbgProcessorState *state, Dbg_CfaRules *rules, uint32_t reg, const Dbg_CfaRules *initial) {
  if (initial) dbg_set_regvalue(state, rules, reg, dbg_get_regvalue(state, initial, reg));
}

// The location is the one before the instruction; the operand is the one after it, which the
// advance line prints as its target.
void trace_step(DbgProcessorState *state, uint32_t location, uint8_t opcode, uint32_t operand) {
  dbg_host_printf(state, "%8x %02x:", location, opcode);
  switch (opcode >> 6) {
    case PrimaryAdvanceLoc:
      dbg_host_printf(state, "    DW_CFA_advance_loc +%#x = %#.6lx", opcode & 0x3F, (unsigned long)operand);
      break;
    case PrimaryOffset: dbg_host_printf(state, "    DW_CFA_offset %d ", opcode & 0x3F); break;
    case PrimaryRestore: dbg_host_printf(state, "    DW_CFA_restore %X", opcode & 0x3F); break;
    default:
      if (opcode < DbgCfa_NamedOpcodes)
        dbg_host_printf(state, "    %s ", kDwarf2CfaOpNames[opcode].name);
      else
        dbg_host_printf(state, "    unknown (%d)", opcode);
  }
}

}  // namespace

// Overwrites the chain pointer without freeing, so it works on raw memory, but a table that still
// holds remembered states needs dbg_cfa_rules_forget first.
void dbg_cfa_rules_reset(Dbg_CfaRules *rules, int32_t return_register) {
  rules->next = nullptr;
  rules->return_register = return_register;
  rules->cfa_register = 0;
  rules->cfa_offset = 0;
  // Zero would not do as the empty mark, because 0 is a valid save-slot rule.
  for (int32_t &rule : rules->rules) rule = int32_t(DbgCfaRule_NotSet);
}

// Frees the remembered states only; the current rules stay as they are. Each node is unlinked
// before it is freed, so next ends up null and a second call does nothing.
void dbg_cfa_rules_forget(Dbg_CfaRules *rules) {
  while (Dbg_CfaRules *saved = rules->next) {
    rules->next = saved->next;
    free(saved);
  }
}

// An unset rule is reported but still returned. The 0 given for a register out of range looks like
// a save-slot rule, so the result alone does not show the error.
int32_t dbg_get_regvalue(DbgProcessorState *state, const Dbg_CfaRules *rules, uint32_t reg) {
  if (reg >= DbgFrame_Registers) {
    dbg_host_printf(state, "getregvalue register out of range %x\n", reg);
    return 0;
  }
  int32_t rule = rules->rules[reg];
  if (uint32_t(rule) == DbgCfaRule_NotSet)
    dbg_host_printf(state, "dbg_get_regvalue using uninitialised reg %x\n", reg);
  return rule;
}

// A register number from the data can be any 32-bit value. One out of range is reported and
// dropped, without failing the instruction.
void dbg_set_regvalue(DbgProcessorState *state, Dbg_CfaRules *rules, uint32_t reg, int32_t rule) {
  if (reg >= DbgFrame_Registers) {
    dbg_host_printf(state, "setregvalue register out of range %x\n", reg);
    return;
  }
  rules->rules[reg] = rule;
}

// Decodes through a local cursor and moves the caller's only on success, so after an error it
// still points at the failing instruction. The location may already have changed by then. Register
// and CFA rules are written only once their operands have been read whole and fit.
int dwarf2_cfa_step(DbgProcessorState *state, Dbg_CfaRules *rules, const uint8_t **cursor, const uint8_t *end,
                    uint32_t *location, uint32_t initial_location, const DbgCieRecord *cie,
                    const Dbg_CfaRules *initial) {
  DbgCursor at = dbg_cursor(*cursor, *cursor < end ? size_t(end - *cursor) : 0);
  const uint8_t *first = dbg_cursor_take(&at, 1);
  if (!first) return ErrMess_DbgTableFormat;
  const uint8_t opcode = *first;
  const uint32_t low = opcode & 0x3Fu;
  // Kept for the trace, since the instruction may move the location.
  uint32_t start_location = *location;
  int32_t value = 0;
  bool sound = true;

  switch (opcode >> 6) {
    // The low six bits count code alignment units: opcode 0x44 with a code alignment of 2 advances
    // by 8.
    case PrimaryAdvanceLoc: *location += low * cie->code_alignment; break;
    case PrimaryOffset:
      // With a data alignment of 4, the bytes 0x8E 0x02 give register 14 the rule 8.
      sound = scaled(dbgread_uleb(&at), cie->data_alignment, &value);
      if (sound && !at.overrun) dbg_set_regvalue(state, rules, low, value);
      break;
    case PrimaryRestore: restore_register(state, rules, low, initial); break;
    default:
      switch (low) {
        case CfaNop: break;
        // The operand is an absolute address, while the location counts from the FDE's start:
        // 0x8010 in an FDE at 0x8000 becomes 0x10.
        case CfaSetLoc: *location = dbgread_word(state, &at) - initial_location; break;
        case CfaAdvanceLoc1: {
          const uint8_t *delta = dbg_cursor_take(&at, 1);
          if (delta) *location += *delta * cie->code_alignment;
          break;
        }
        case CfaAdvanceLoc2: *location += dbgread_half(state, &at) * cie->code_alignment; break;
        case CfaAdvanceLoc4: *location += dbgread_word(state, &at) * cie->code_alignment; break;
        case CfaOffsetExtended: {
          // Same effect as the short offset form, but the register comes from the data and so can
          // exceed 63. It has to be read before the offset, in stream order.
          uint32_t reg = dbgread_uleb(&at);
          sound = scaled(dbgread_uleb(&at), cie->data_alignment, &value);
          if (sound && !at.overrun) dbg_set_regvalue(state, rules, reg, value);
          break;
        }
        case CfaRestoreExtended: {
          uint32_t reg = dbgread_uleb(&at);
          if (!at.overrun) restore_register(state, rules, reg, initial);
          break;
        }
        case CfaUndefined:
        case CfaSameValue: {
          uint32_t reg = dbgread_uleb(&at);
          int32_t rule = int32_t(low == CfaUndefined ? DbgCfaRule_Undefined : DbgCfaRule_SameValue);
          if (!at.overrun) dbg_set_regvalue(state, rules, reg, rule);
          break;
        }
        case CfaRegister: {
          uint32_t reg = dbgread_uleb(&at);
          uint32_t holder = dbgread_uleb(&at);
          // The holder must leave bit 30 clear to be told from the special rules.
          sound = (holder & (DbgCfaRule_InRegister | DbgCfaRule_Special)) == 0;
          // The holder's number is stored beside the flag bit; holder 3 shows as r3 in the trace
          // dump.
          if (sound && !at.overrun) dbg_set_regvalue(state, rules, reg, int32_t(DbgCfaRule_InRegister | holder));
          break;
        }
        case CfaRememberState: {
          // Pushes a copy of the whole table. The copy keeps the old next pointer, so nested
          // remembers form a chain with the newest first.
          Dbg_CfaRules *saved = static_cast<Dbg_CfaRules *>(malloc(sizeof(Dbg_CfaRules)));
          if (!saved) return ErrMess_OutOfStore;
          *saved = *rules;
          rules->next = saved;
          break;
        }
        case CfaRestoreState:
          // With nothing remembered the instruction has no effect.
          if (Dbg_CfaRules *saved = rules->next) {
            *rules = *saved;
            // The copy above also brought back the older next pointer, so the chain is one shorter
            // and nothing refers to this node any more. The CFA rule returns along with the
            // register rules.
            free(saved);
          }
          break;
        case CfaDefCfa: {
          uint32_t reg = dbgread_uleb(&at);
          // With the operands 13 and 8 and a data alignment of 4, the CFA is register 13 plus 32
          // when the CIE is factored, and plus 8 when it is not.
          sound = scaled(dbgread_uleb(&at), cfa_factor(cie), &value);
          if (sound && !at.overrun) {
            rules->cfa_register = int32_t(reg);
            rules->cfa_offset = value;
          }
          break;
        }
        case CfaDefCfaRegister: {
          uint32_t reg = dbgread_uleb(&at);
          // The CFA offset set earlier stays in force.
          if (!at.overrun) rules->cfa_register = int32_t(reg);
          break;
        }
        case CfaDefCfaOffset:
          // The CFA register stays as it was; the operand is scaled as in the full definition.
          sound = scaled(dbgread_uleb(&at), cfa_factor(cie), &value);
          if (sound && !at.overrun) rules->cfa_offset = value;
          break;
        default: break;
      }
  }
  // One check for all the cases above: operands cut by the end, or a value that does not fit a
  // rule.
  if (at.overrun || !sound) return ErrMess_DbgTableFormat;
  if (kDwarf2FrameTrace) {
    trace_step(state, start_location, opcode, *location);
    dwarf2_frame_dump(state, rules, *location);
  }
  *cursor = at.position;
  return 0;
}
