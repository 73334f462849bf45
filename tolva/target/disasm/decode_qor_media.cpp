// Qor media instructions (bits 27-24 = 6 or 7 with bit 4 set): multiplies,
// parallel add and subtract, extend, pack, saturate, select, sum of absolute
// differences and byte reversal.
#include "disasm_decode.h"
#include "disasm_tables.h"

namespace {

// Lowest bit of each register field. The lists built from these are in printing order, which need
// not follow the roles the names suggest.
enum : unsigned { Rd = 12, Rn = 16, Rm = 0, Rs = 8 };

// Linear search by the index stored in each entry, so the table may be sparse. Returns null for an
// index without an entry.
const MediaMultiply *find_media_multiply(unsigned index) {
  for (unsigned i = 0; i < kMediaMultiplyCount; ++i)
    if (kMediaMultiplies[i].index == index) return &kMediaMultiplies[i];
  return nullptr;
}

void media_multiply(uint32_t w, DisasmInsn *insn) {
  // Two three-bit fields form an index from 0 to 63: bits 22-20 = 1 and bits 7-5 = 2 give 10.
  const MediaMultiply *m = find_media_multiply(bits_of(w, 22, 20) * 8 + bits_of(w, 7, 5));
  if (m == nullptr) {
    insn_undefined(insn, w);
    return;
  }
  // A value of 15 in bits 15-12 means there is no accumulator. The entry's alternative name is
  // used if it has one, and the accumulating form then prints three registers instead of four. The
  // other forms print all four regardless.
  bool no_rd = bits_of(w, 15, 12) == 15;
  disasm_opcode(insn, no_rd && m->name_no_rd != nullptr ? m->name_no_rd : m->name, qor_condition(w), "");
  static const unsigned kAccumulate[] = {Rn, Rm, Rs, Rd};
  static const unsigned kLong[] = {Rd, Rn, Rm, Rs};
  switch (m->operands) {
    case Media_MulAccumulate: disasm_registers(insn, w, kAccumulate, no_rd ? 3 : 4); break;
    case Media_MulLong: disasm_registers(insn, w, kLong, 4); break;
    default: disasm_registers(insn, w, kAccumulate, 4); break;
  }
}

void parallel_add_subtract(uint32_t w, DisasmInsn *insn) {
  const char *prefix = kParallelPrefixes[bits_of(w, 22, 20)];
  const char *operation = kParallelOperations[bits_of(w, 7, 5)];
  // Both halves of the name must exist before anything is printed, because the mnemonic is put
  // together from the prefix and the operation.
  if (prefix == nullptr || operation == nullptr) {
    insn_undefined(insn, w);
    return;
  }
  static const unsigned kFields[] = {Rd, Rn, Rm};
  disasm_opcode(insn, prefix, qor_condition(w), "");
  insn_name_append(insn, operation);
  disasm_registers(insn, w, kFields, 3);
  insn_note_field(insn, "SBO", bits_of(w, 11, 8), 15);
}

void extend_add(uint32_t w, DisasmInsn *insn) {
  uint32_t select = bits_of(w, 22, 20);
  // With 15 in the Rn field nothing is added: the name comes from the other table and Rn is
  // dropped from the operands.
  bool unpack = bits_of(w, 19, 16) == 15;
  const char *name = unpack ? kUnpackNames[select] : kExtendAddNames[select];
  if (name == nullptr) {
    insn_undefined(insn, w);
    return;
  }
  static const unsigned kAdd[] = {Rd, Rn, Rm};
  static const unsigned kUnpack[] = {Rd, Rm};
  disasm_opcode(insn, name, qor_condition(w), "");
  if (unpack)
    disasm_registers(insn, w, kUnpack, 2);
  else
    disasm_registers(insn, w, kAdd, 3);
  // The field counts whole bytes, so 3 prints as ROR #24 and 0 prints nothing.
  uint32_t rotation = bits_of(w, 11, 10);
  if (rotation != 0) {
    insn_text(insn, ", ROR ");
    insn_decimal_immediate(insn, static_cast<long>(8 * rotation));
  }
  insn_note_field(insn, "SBZ", bits_of(w, 9, 8), 0);
}

void pack_halfwords(uint32_t w, DisasmInsn *insn) {
  static const unsigned kFields[] = {Rd, Rn, Rm};
  uint32_t amount = bits_of(w, 11, 7);
  bool top = bit_of(w, 6) != 0;
  disasm_opcode(insn, top ? "PKHTB" : "PKHBT", qor_condition(w), "");
  disasm_registers(insn, w, kFields, 3);
  // A zero amount means different things in the two forms. For PKHTB it encodes ASR #32 and must
  // be printed; for PKHBT it is LSL #0, no shift at all, and is left out.
  if (top) {
    insn_text(insn, ", ASR ");
    insn_decimal_immediate(insn, static_cast<long>(amount == 0 ? 32 : amount));
  } else if (amount != 0) {
    insn_text(insn, ", LSL ");
    insn_decimal_immediate(insn, static_cast<long>(amount));
  }
}

void saturate(uint32_t w, DisasmInsn *insn) {
  bool is_unsigned = bit_of(w, 22) != 0;
  disasm_opcode(insn, is_unsigned ? "USAT" : "SSAT", qor_condition(w), "");
  disasm_register(insn, bits_of(w, 15, 12));
  insn_char(insn, ',');
  // The signed form stores the bit width less one, so a field of 7 prints #8 for SSAT and #7 for
  // USAT.
  insn_decimal_immediate(insn, static_cast<long>(bits_of(w, 20, 16) + (is_unsigned ? 0 : 1)));
  insn_char(insn, ',');
  disasm_register(insn, bits_of(w, 3, 0));
  // The test takes in bit 6, the shift kind, along with the amount. All zero is LSL #0 and is
  // omitted, while ASR with amount 0 still gets through and becomes ASR #32.
  if (bits_of(w, 11, 6) != 0) {
    uint32_t amount = bits_of(w, 11, 7);
    if (bit_of(w, 6)) {
      insn_text(insn, ", ASR ");
      if (amount == 0) amount = 32;
    } else {
      insn_text(insn, ", LSL ");
    }
    insn_decimal_immediate(insn, static_cast<long>(amount));
  }
}

void saturate16(uint32_t w, DisasmInsn *insn) {
  bool is_unsigned = bit_of(w, 22) != 0;
  disasm_opcode(insn, is_unsigned ? "USAT16" : "SSAT16", qor_condition(w), "");
  disasm_register(insn, bits_of(w, 15, 12));
  insn_char(insn, ',');
  // Here the width field has only four bits, giving 1 to 16 for the signed form and 0 to 15 for
  // the unsigned one.
  insn_decimal_immediate(insn, static_cast<long>(bits_of(w, 19, 16) + (is_unsigned ? 0 : 1)));
  insn_char(insn, ',');
  disasm_register(insn, bits_of(w, 3, 0));
  insn_note_field(insn, "SBO", bits_of(w, 11, 8), 15);
}

void select_bytes(uint32_t w, DisasmInsn *insn) {
  static const unsigned kFields[] = {Rd, Rn, Rm};
  disasm_opcode(insn, "SEL", qor_condition(w), "");
  disasm_registers(insn, w, kFields, 3);
  insn_note_field(insn, "SBO", bits_of(w, 11, 8), 15);
}

void sum_absolute_differences(uint32_t w, DisasmInsn *insn) {
  // The result register sits in bits 19-16, so Rn leads the list. The accumulator comes last and
  // is dropped when bits 15-12 are 15, which selects USAD8.
  static const unsigned kFields[] = {Rn, Rm, Rs, Rd};
  bool accumulate = bits_of(w, 15, 12) != 15;
  disasm_opcode(insn, accumulate ? "USADA8" : "USAD8", qor_condition(w), "");
  disasm_registers(insn, w, kFields, accumulate ? 4 : 3);
}

void reverse_bytes(uint32_t w, DisasmInsn *insn) {
  // Bits 22 and 7 form an index from 0 to 3, and a null entry marks a combination with no
  // instruction.
  const char *name = kReverseNames[bit_of(w, 22) * 2 + bit_of(w, 7)];
  if (name == nullptr) {
    insn_undefined(insn, w);
    return;
  }
  static const unsigned kFields[] = {Rd, Rm};
  disasm_opcode(insn, name, qor_condition(w), "");
  disasm_registers(insn, w, kFields, 2);
  insn_note_field(insn, "SBO", bits_of(w, 11, 8), 15);
  insn_note_field(insn, "SBO", bits_of(w, 19, 16), 15);
}

}  // namespace

// Sorts media words by their fixed bits. The masks leave out the condition in bits 31-28, and bits
// that a handler reads as a field stay free: saturate ignores bit 20 because it belongs to the
// width. No word can match two of these tests, so their order does not matter, but a new pattern
// has to keep clear of the existing ones.
void decode_qor_media(uint32_t w, DisasmInsn *insn) {
  if ((w & 0x0F800010) == 0x07000010)
    media_multiply(w, insn);
  else if ((w & 0x0F800010) == 0x06000010)
    parallel_add_subtract(w, insn);
  else if ((w & 0x0F8000F0) == 0x06800070)
    extend_add(w, insn);
  else if ((w & 0x0FF00030) == 0x06800010)
    pack_halfwords(w, insn);
  else if ((w & 0x0FA00030) == 0x06A00010)
    saturate(w, insn);
  else if ((w & 0x0FB000F0) == 0x06A00030)
    saturate16(w, insn);
  else if ((w & 0x0FF000F0) == 0x068000B0)
    select_bytes(w, insn);
  else if ((w & 0x0FF000F0) == 0x07800010)
    sum_absolute_differences(w, insn);
  else if ((w & 0x0FB00070) == 0x06B00030)
    reverse_bytes(w, insn);
  else
    insn_undefined(insn, w);
}
