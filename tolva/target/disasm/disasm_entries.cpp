// The entries of the disassembler: each decodes one instruction into a
// DisasmInsn and writes its text into the caller's buffer.
#include "disasm_decode.h"

extern "C" unsigned disasm_qor(uint32_t instr, uint32_t address, char *out, size_t out_size, void *symbol_arg,
                               DisasmSymbolProc symbol, int address32) {
  DisasmInsn insn;
  insn_init(&insn, symbol, symbol_arg);
  decode_qor(instr, address, address32, &insn);
  disasm_render(&insn, out, out_size);
  return 4;
}

extern "C" unsigned disasm_qor32(uint32_t instr, uint32_t address, char *out, size_t out_size, void *symbol_arg,
                                 DisasmSymbolProc symbol) {
  return disasm_qor(instr, address, out, out_size, symbol_arg, symbol, 1);
}

extern "C" unsigned disasm_lisk(uint32_t halfword, uint32_t next, uint32_t address, char *out, size_t out_size,
                                void *symbol_arg, DisasmSymbolProc symbol) {
  DisasmInsn insn;
  insn_init(&insn, symbol, symbol_arg);
  unsigned size = decode_lisk(halfword, next, address, &insn);
  disasm_render(&insn, out, out_size);
  return size;
}

extern "C" unsigned disasm_brisa(const uint8_t *bytes, size_t available, uint32_t address, char *out,
                                 size_t out_size) {
  DisasmInsn insn;
  insn_init(&insn, nullptr, nullptr);
  unsigned length = decode_brisa(bytes, available, address, &insn);
  disasm_render(&insn, out, out_size);
  return length;
}

extern "C" unsigned disasm_fiddock(uint32_t instr, uint32_t address, char *out, size_t out_size) {
  DisasmInsn insn;
  insn_init(&insn, nullptr, nullptr);
  decode_fiddock(instr, address, &insn);
  disasm_render(&insn, out, out_size);
  return 4;
}
