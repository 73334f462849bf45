// The entries of the disassembler: each decodes one instruction straight into
// the caller's buffer.  Without a buffer only the length is worked out, which
// is all such a caller can read.
#include "disasm_decode.h"

// Apart from disasm_qor32, which goes through disasm_qor, each entry points a DisasmInsn on its
// own stack at the caller's buffer, has one decoder write through it, then finishes it.
// insn_finish must come last, since it writes a mnemonic still held, the notes and the terminator.
extern "C" unsigned disasm_qor(uint32_t instr, uint32_t address, char *out, size_t out_size, void *symbol_arg,
                               DisasmSymbolProc symbol, int address32) {
  // A size of 0 has to stop here: insn_init would put the line's last byte at out - 1.
  if (out == nullptr || out_size == 0) return 4;
  DisasmInsn insn;
  insn_init(&insn, out, out_size, symbol, symbol_arg);
  decode_qor(instr, address, address32, &insn);
  insn_finish(&insn);
  return 4;
}

extern "C" unsigned disasm_qor32(uint32_t instr, uint32_t address, char *out, size_t out_size, void *symbol_arg,
                                 DisasmSymbolProc symbol) {
  // The final 1 is address32, which keeps branch targets at 32 bits instead of 26.
  return disasm_qor(instr, address, out, out_size, symbol_arg, symbol, 1);
}

extern "C" unsigned disasm_lisk(uint32_t halfword, uint32_t next, uint32_t address, char *out, size_t out_size,
                                void *symbol_arg, DisasmSymbolProc symbol) {
  if (out == nullptr || out_size == 0) return lisk_length(halfword, next);
  DisasmInsn insn;
  insn_init(&insn, out, out_size, symbol, symbol_arg);
  unsigned size = decode_lisk(halfword, next, address, &insn);
  insn_finish(&insn);
  return size;
}

extern "C" unsigned disasm_brisa(const uint8_t *bytes, size_t available, uint32_t address, char *out,
                                 size_t out_size) {
  // The null declines the note of a bytecode shown as one byte, as there is no line to carry it.
  if (out == nullptr || out_size == 0) return brisa_length(bytes, available, address, nullptr);
  DisasmInsn insn;
  insn_init(&insn, out, out_size, nullptr, nullptr);
  unsigned length = decode_brisa(bytes, available, address, &insn);
  insn_finish(&insn);
  return length;
}

extern "C" unsigned disasm_fiddock(uint32_t instr, uint32_t address, char *out, size_t out_size) {
  if (out == nullptr || out_size == 0) return 4;
  DisasmInsn insn;
  // With a null callback insn_symbol answers 0, so operands keep the decoder's own form.
  insn_init(&insn, out, out_size, nullptr, nullptr);
  decode_fiddock(instr, address, &insn);
  insn_finish(&insn);
  return 4;
}
