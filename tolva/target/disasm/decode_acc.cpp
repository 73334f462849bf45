// The DSP accumulator forms of coprocessor 0: MAR, MRA and the MIA multiplies.
// Every coprocessor-0 instruction is answered, with the undefined form when
// none of these match.
#include "disasm_decode.h"
#include "disasm_tables.h"

extern "C" int disasm_acc(unsigned cp, int kind, uint32_t w, uint32_t address, DisasmInsn *insn) {
  (void)kind;
  (void)address;
  if (cp != 0) return 0;
  if (bits_of(w, 27, 21) == 0x62 && bits_of(w, 11, 0) == 0) {
    if (!bit_of(w, 20)) {
      disasm_opcode(insn, "MAR", "", "");
      insn_text(insn, "acc0,");
      disasm_register(insn, bits_of(w, 15, 12));
      insn_char(insn, ',');
      disasm_register(insn, bits_of(w, 19, 16));
    } else {
      disasm_opcode(insn, "MRA", "", "");
      disasm_register(insn, bits_of(w, 15, 12));
      insn_char(insn, ',');
      disasm_register(insn, bits_of(w, 19, 16));
      insn_text(insn, ",acc0");
    }
    return 1;
  }
  const char *name = kAccMultiplyNames[bits_of(w, 19, 16)];
  if (bits_of(w, 27, 20) == 0xE2 && bits_of(w, 11, 4) == 0x001 && name != nullptr) {
    disasm_opcode(insn, name, qor_condition(w), "");
    insn_text(insn, "acc");
    insn_decimal(insn, static_cast<long>(bits_of(w, 7, 5)));
    insn_char(insn, ',');
    disasm_register(insn, bits_of(w, 3, 0));
    insn_char(insn, ',');
    disasm_register(insn, bits_of(w, 15, 12));
    return 1;
  }
  insn_undefined(insn, w);
  return 1;
}
