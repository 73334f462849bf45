// The DWARF 2 call-frame unwinder: the frame index of a symbol table, the
// rule tables that say how to recover a caller's registers, and the lookup of
// the rules that hold at a pc.
#ifndef TOLVA_DWARF2_FRAME_H
#define TOLVA_DWARF2_FRAME_H

#include <stdint.h>

#include "dwarf2_frame_state.h"
#include "dwarf2_readers.h"

struct DbgProcessorState;
struct Dbg_SymTable;

// One FDE of the index.  How its CFA offsets read follows the producer of
// the compile unit that covers its initial location: the maker's compiler
// factors the operands of DW_CFA_def_cfa and DW_CFA_def_cfa_offset by the
// data alignment factor; DWARF 2, which every other producer follows, gives
// them in bytes (an FDE that no unit covers reads so too).
struct DbgFrameIndexEntry {
  uint32_t initial_location;
  uint32_t offset;       // of the FDE in .debug_frame
  int32_t factored_cfa;  // 1: CFA offsets factored (the maker's compiler), 0: in bytes
};

// The FDEs of one table's .debug_frame, ascending by initial location.
struct Dbg_FrameIndex {
  const uint8_t *data;  // the kept .debug_frame
  uint32_t size;
  int32_t count;
  DbgFrameIndexEntry *entries;
  uint32_t generation;  // tells the per-processor cache which index it was filled from
};

// Rule values of a register.
enum : uint32_t {
  DbgCfaRule_Undefined = 0xC0000000u,
  DbgCfaRule_SameValue = 0xC0000001u,
  DbgCfaRule_NotSet = 0xC0000002u,
  DbgCfaRule_InRegister = 0x80000000u,  // | register number, bit 30 clear
  DbgCfaRule_Special = 0x40000000u      // set in the three rules above
};
// A rule of 0 or above: saved in memory at CFA - rule.

struct Dbg_CfaRules {
  Dbg_CfaRules *next;  // the remember-state stack
  int32_t return_register;
  int32_t cfa_register;
  int32_t cfa_offset;
  int32_t rules[DbgFrame_Registers];
};

// A CIE as read from .debug_frame.
struct DbgCieRecord {
  uint32_t instructions_length;  // of the initial instructions still to run
  uint32_t id;
  uint8_t version;
  uint32_t code_alignment;
  uint32_t data_alignment;  // absolute value of the data alignment factor
  uint8_t return_register;
  const uint8_t *instructions;
  int32_t factored_cfa;  // how the CFA offsets read, from the FDE's index entry
};

// An FDE as read for one lookup.
struct DbgFdeRecord {
  uint32_t instructions_length;
  const uint8_t *cie;  // section start + CIE pointer
  uint32_t initial_location;
  uint32_t address_range;
  const uint8_t *instructions;
};

// The per-processor cache: the last CIE with its initial rules, the last pc
// with its rules.
struct Dbg_FrameCache {
  const uint8_t *cie_address;  // null: none
  DbgCieRecord cie;
  Dbg_CfaRules cie_rules;
  uint32_t pc;  // 0xFFFFFFFF: none
  Dbg_CfaRules pc_rules;
  const Dbg_FrameIndex *index;  // the index the entries above came from
  uint32_t generation;
};

// Builds the table's frame index (0, 0x1005 or 0x1001) -- in dwarf2_readers.h:
//   int dwarf2_frame_index(DbgProcessorState *, Dbg_SymTable *, const uint8_t *buffer, uint32_t size);

// The rules that hold at pc: 0 with *rules pointing at the cache's table
// (valid until the next call), 0x101A when no table, index or FDE covers the
// pc, 0x100A for a frame entry or CIE that does not lie inside .debug_frame,
// 0x1005 when memory runs out.
int dwarf2_find_frame(DbgProcessorState *state, uint32_t pc, const Dbg_CfaRules **rules);

// The table whose areas hold an address, among the tables of the state's task.
Dbg_SymTable *dwarf2_frame_table_of(DbgProcessorState *state, uint32_t address);

// Runs a CIE's initial instructions into rules.
int dbg_apply_cie(DbgProcessorState *state, Dbg_CfaRules *rules, const DbgCieRecord *cie);

// Runs an FDE's instructions up to pc over rules (a copy of initial).
int dbg_apply_fde(DbgProcessorState *state, Dbg_CfaRules *rules, const DbgFdeRecord *fde, const DbgCieRecord *cie,
                  const Dbg_CfaRules *initial, uint32_t pc);

// One call-frame instruction at *cursor (below end); location counts from the
// FDE's initial location.  initial is null inside a CIE.  0, 0x100A for an
// instruction cut by the end or a value no rule can hold, 0x1005 when a
// remembered state cannot be kept.
int dwarf2_cfa_step(DbgProcessorState *state, Dbg_CfaRules *rules, const uint8_t **cursor, const uint8_t *end,
                    uint32_t *location, uint32_t initial_location, const DbgCieRecord *cie,
                    const Dbg_CfaRules *initial);

int32_t dbg_get_regvalue(DbgProcessorState *state, const Dbg_CfaRules *rules, uint32_t reg);
void dbg_set_regvalue(DbgProcessorState *state, Dbg_CfaRules *rules, uint32_t reg, int32_t rule);

// Empties a rule table: every register not set, no CFA, nothing remembered.
void dbg_cfa_rules_reset(Dbg_CfaRules *rules, int32_t return_register);
// Frees the remember-state stack of a rule table.
void dbg_cfa_rules_forget(Dbg_CfaRules *rules);

// Prints one line of the trace: the CFA, the location and every rule set.
void dwarf2_frame_dump(DbgProcessorState *state, const Dbg_CfaRules *rules, uint32_t location);

// ---- The trace ----

// Operand kinds of the trace name table.
enum {
  DbgCfaOperand_None = 0,
  DbgCfaOperand_Address = 1,
  DbgCfaOperand_Byte = 2,
  DbgCfaOperand_Half = 3,
  DbgCfaOperand_Word = 4,
  DbgCfaOperand_Uleb = 5,
  DbgCfaOperand_ScaledUleb = 6
};

struct DbgCfaOpName {
  const char *name;
  uint8_t first_operand;
  uint8_t second_operand;
};

enum { DbgCfa_NamedOpcodes = 15 };
extern const DbgCfaOpName kDwarf2CfaOpNames[DbgCfa_NamedOpcodes];

// The trace switch of the unwinder (off in every build).
constexpr bool kDwarf2FrameTrace = false;

#endif
