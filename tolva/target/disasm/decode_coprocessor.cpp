// Qor coprocessor instructions: offered to the coprocessor-form decoder list in
// order, then the generic CDP, MCR/MRC, MCRR/MRRC and LDC/STC forms.
#include "disasm_decode.h"
#include "disasm_settings.h"
#include "isa/qor_fields.h"

namespace qor = isa::qor;

namespace {

// A decimal with an optional letter before it and character after it
// ("p5,", "c3,", "c3", "2"; 0 for none).
void numbered(DisasmInsn *insn, char letter, uint32_t value, char after) {
  if (letter != 0) insn_char(insn, letter);
  insn_decimal(insn, static_cast<long>(value));
  if (after != 0) insn_char(insn, after);
}

// Three c registers are printed in the order bits 15-12, 19-16, 3-0, which is not their order in
// the word. The last number is passed 0 as its closing character, so the line ends without a
// comma.
void generic_data_operation(uint32_t w, unsigned cp, DisasmInsn *insn) {
  disasm_opcode(insn, "CDP", qor_condition(w), "");
  numbered(insn, 'p', cp, ',');
  insn_hex(insn, bits_of(w, 23, 20));
  insn_char(insn, ',');
  numbered(insn, 'c', bits_of(w, 15, 12), ',');
  numbered(insn, 'c', bits_of(w, 19, 16), ',');
  numbered(insn, 'c', bits_of(w, 3, 0), ',');
  numbered(insn, 0, bits_of(w, 7, 5), 0);
}

void generic_register_pair(uint32_t w, unsigned cp, DisasmInsn *insn) {
  disasm_opcode(insn, qor::loads(w) ? "MRRC" : "MCRR", qor_condition(w), "");
  numbered(insn, 'p', cp, ',');
  numbered(insn, 0, bits_of(w, 7, 4), ',');
  disasm_register(insn, qor::rd(w));
  insn_char(insn, ',');
  disasm_register(insn, qor::rn(w));
  insn_char(insn, ',');
  numbered(insn, 'c', bits_of(w, 3, 0), 0);
}

void generic_register_transfer(uint32_t w, unsigned cp, DisasmInsn *insn) {
  disasm_opcode(insn, qor::loads(w) ? "MRC" : "MCR", qor_condition(w), "");
  numbered(insn, 'p', cp, ',');
  insn_hex(insn, bits_of(w, 23, 21));
  insn_char(insn, ',');
  disasm_register(insn, qor::rd(w));
  insn_char(insn, ',');
  numbered(insn, 'c', bits_of(w, 19, 16), ',');
  numbered(insn, 'c', bits_of(w, 3, 0), ',');
  numbered(insn, 0, bits_of(w, 7, 5), 0);
}

void generic_load_store(uint32_t w, uint32_t address, unsigned cp, DisasmInsn *insn) {
  // With pre-index, up and write-back all clear there is no addressing form to print, so the word
  // is reported as undefined before a mnemonic is written.
  if (!qor::pre_indexed(w) && !qor::up(w) && !qor::writes_back(w)) {
    insn_undefined(insn, w);
    return;
  }
  disasm_opcode(insn, qor::loads(w) ? "LDC" : "STC", qor_condition(w), bit_of(w, 22) ? "L" : "");
  numbered(insn, 'p', cp, ',');
  numbered(insn, 'c', bits_of(w, 15, 12), ',');
  decode_transfer_address(w, address, qor::offset8(w) * 4, 0, Transfer_Coprocessor, insn);
}

}  // namespace

void decode_coprocessor(uint32_t w, uint32_t address, DisasmInsn *insn) {
  uint32_t group = qor::group(w);
  // 0x62 is 1100010 in bits 27-21: bit 22 is set and bits 24, 23 and 21 are clear. Bit 20 is
  // outside the comparison, so a word matches with it set or clear.
  bool register_pair = bits_of(w, 27, 21) == 0x62;
  int kind;
  if (group == 14)
    kind = bit_of(w, 4) ? Disasm_CpTransfer : Disasm_CpData;
  else
    kind = register_pair ? Disasm_CpTransfer : Disasm_CpLoadStore;
  unsigned cp = qor::coprocessor(w);

  // The list is walked in order and the first decoder that returns nonzero ends the work, so an
  // earlier node can take a word before a later one sees it.
  for (const DisasmCpNode *node = disasm_cp_decoders(); node != nullptr; node = node->next) {
    // A decoder may write output and still decline; disasm_fiddock_cp, for example, adds notes
    // before returning 0. Clearing here and again after the loop keeps text from a declined
    // attempt out of the next one.
    insn_clear_text(insn);
    if (node->decoder(cp, kind, w, address, insn)) return;
  }
  insn_clear_text(insn);
  switch (kind) {
    case Disasm_CpData: generic_data_operation(w, cp, insn); break;
    case Disasm_CpTransfer:
      // Both transfer kinds reach the decoders as Disasm_CpTransfer, so the pair test has to be
      // repeated here to choose the operand layout.
      if (register_pair)
        generic_register_pair(w, cp, insn);
      else
        generic_register_transfer(w, cp, insn);
      break;
    default: generic_load_store(w, address, cp, insn); break;
  }
}
