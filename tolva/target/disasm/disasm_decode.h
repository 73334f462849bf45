/* The decoders: each decides what an encoding is and writes its line through
 * a DisasmInsn; disasm_entries.cpp starts and finishes the line. */
#ifndef QOR_DISASM_DECODE_H
#define QOR_DISASM_DECODE_H

#include "disasm_insn.h"

#include <stddef.h>
#include <stdint.h>

#include "isa/bits.h"

/* Bit fields: bits_of(word, hi, lo), bit_of(word, n), sign_extend(value,
 * width); the named Qor and Lisk fields are in isa/qor_fields.h and
 * isa/lisk_fields.h. */
using isa::bit_of;
using isa::bits_of;
using isa::sign_extend;

/* Condition letters of a Qor word: "2" for the unconditional coprocessor
 * forms, "NV" for condition 15 elsewhere, nothing for condition 14. */
const char *qor_condition(uint32_t instr);

/* decode_qor.cpp: a whole Qor word, the unconditional rewrite included. */
void decode_qor(uint32_t instr, uint32_t address, int address32, DisasmInsn *insn);
/* decode_qor_unconditional.cpp: condition 15 words that are not PLD, BLX or
 * coprocessor forms (SRS, RFE, SETEND, CPS or undefined). */
void decode_qor_unconditional(uint32_t instr, DisasmInsn *insn);
/* decode_qor_media.cpp: bits 27-24 = 6 or 7 with bit 4 set. */
void decode_qor_media(uint32_t instr, DisasmInsn *insn);
/* decode_qor_transfer.cpp. */
void decode_single_transfer(uint32_t instr, uint32_t address, DisasmInsn *insn);
void decode_extra_transfer(uint32_t instr, DisasmInsn *insn);
void decode_block_transfer(uint32_t instr, DisasmInsn *insn);
/* Rm and its shift, as the register form of a second operand. */
void decode_shifted_register(uint32_t instr, DisasmInsn *insn);

/* The address operand of single and coprocessor transfers: base bits 19-16,
 * P, U, W and L from the word; `offset` the magnitude of an immediate offset;
 * `size` the access size for the symbol callback. */
enum TransferAddressForm {
  Transfer_Single,      /* I (bit 25) selects a shifted-register offset */
  Transfer_Coprocessor, /* unindexed form with P, W clear and U set prints "{option}" */
  Transfer_Immediate    /* immediate offsets only (single-transfer form of coprocessor loads) */
};
void decode_transfer_address(uint32_t instr, uint32_t address, uint32_t offset, int size,
                             enum TransferAddressForm form, DisasmInsn *insn);

/* decode_coprocessor.cpp: bits 27-24 = 12 to 14, through the decoder list. */
void decode_coprocessor(uint32_t instr, uint32_t address, DisasmInsn *insn);

/* decode_lisk.cpp: returns 2, or 4 for a branch-with-link pair. */
unsigned decode_lisk(uint32_t halfword, uint32_t next, uint32_t address, DisasmInsn *insn);
/* The same length without the line. */
unsigned lisk_length(uint32_t halfword, uint32_t next);

/* decode_brisa.cpp: returns the instruction length. */
unsigned decode_brisa(const uint8_t *bytes, size_t available, uint32_t address, DisasmInsn *insn);
/* The same length without the line; `note`, when not null, receives the note
 * of a bytecode shown as one byte (or null). */
unsigned brisa_length(const uint8_t *bytes, size_t available, uint32_t address, const char **note);

/* decode_fiddock.cpp. */
void decode_fiddock(uint32_t instr, uint32_t address, DisasmInsn *insn);

#endif
