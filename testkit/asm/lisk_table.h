// The Lisk instruction table: every 16-bit form with its operand pattern and fixed bits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace testkit::asm_ {

// Operand patterns; "lo" is r0-r7, "any" r0-r15 (see lisk_encoder.cpp).
enum class LiskForm {
  shift_immediate,     // lo,lo,#0-32              LSL LSR ASR
  add_sub_register,    // lo,lo,lo                 ADD SUB
  add_sub_small,       // lo,lo,#0-7               ADD SUB
  move_low,            // lo,lo                    MOV (ADD Rd,Rn,#0)
  immediate8,          // lo,#0-255                MOV CMP ADD SUB
  alu,                 // lo,lo                    register operations
  high_register,       // any,any (one of them r8 or above)   ADD CMP MOV
  copy,                // any,any                  CPY
  no_operation,        // (none)                   NOP (MOV r8,r8)
  branch_exchange,     // any                      BX BLX
  literal_load,        // lo,target                LDR
  register_offset,     // lo,[lo,lo]               loads and stores
  immediate_offset,    // lo,[lo,#n]               loads and stores (n scaled)
  stack_offset,        // lo,[r13,#n]              LDR STR
  address,             // lo,target                ADR
  add_stack,           // lo,r13,#n                ADD
  adjust_stack,        // r13,#n                   ADD SUB
  extend,              // lo,lo                    SEXT16 SEXT8 UEXT16 UEXT8 REV REV16 REVSH
  push_pop,            // {list}                   PUSH (with r14) POP (with pc)
  breakpoint,          // n                        BKPT
  set_endian,          // BE|LE                    SETEND
  change_state,        // {letters}                CPSIE CPSID
  multiple,            // lo!,{list}               STMIA LDMIA
  cond_branch,         // target                   B<cond>
  software_interrupt,  // n                      SWI
  branch,              // target                   B
  long_branch,         // target (two halfwords)   BL BLX
  raw_halfword,        // value                    DCI
};

struct LiskRow {
  const char *name;
  LiskForm form;
  uint16_t bits;
  uint8_t scale;  // offset or immediate unit in bytes (1, 2, 4); the extra register of PUSH/POP
};

const LiskRow *lisk_rows(size_t &count);

}  // namespace testkit::asm_
