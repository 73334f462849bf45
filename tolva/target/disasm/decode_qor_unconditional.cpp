// Condition-15 Qor words other than PLD, BLX and the coprocessor forms: SRS,
// RFE, SETEND and CPS, or the undefined form.
#include "disasm_decode.h"
#include "disasm_tables.h"
#include "isa/qor_fields.h"

namespace qor = isa::qor;

namespace {

// Reserved-field notes of these forms have no name.
const char kNoName[] = "";

void store_return_state(uint32_t w, DisasmInsn *insn) {
  uint32_t mode = qor::block_mode(w);
  bool writeback = qor::writes_back(w);
  // Letters as a block store with base r13.
  disasm_opcode(insn, "SRS", "", writeback ? kBlockLettersStackStore[mode] : kBlockLettersPlain[mode]);
  insn_decimal_immediate(insn, static_cast<long>(bits_of(w, 4, 0)));
  if (writeback) insn_char(insn, '!');
  insn_note_field(insn, kNoName, bits_of(w, 7, 5), 0);
  insn_note_field(insn, kNoName, bits_of(w, 15, 12), 0);
}

void return_from_exception(uint32_t w, DisasmInsn *insn) {
  uint32_t mode = qor::block_mode(w);
  bool writeback = qor::writes_back(w);
  uint32_t rn = qor::rn(w);
  disasm_opcode(insn, "RFE", "", rn == 13 && writeback ? kBlockLettersStackLoad[mode] : kBlockLettersPlain[mode]);
  disasm_register(insn, rn);
  if (writeback) insn_char(insn, '!');
  insn_note_field(insn, kNoName, bits_of(w, 7, 0), 0);
  insn_note_field(insn, kNoName, bits_of(w, 15, 12), 0);
}

void set_endianness(uint32_t w, DisasmInsn *insn) {
  disasm_opcode(insn, "SETEND", "", "");
  insn_text(insn, bit_of(w, 9) ? "BE" : "LE");
  insn_note_field(insn, kNoName, bits_of(w, 8, 0), 0);
  insn_note_field(insn, kNoName, bits_of(w, 15, 10), 0);
  insn_note_field(insn, kNoName, bits_of(w, 19, 17), 0);
}

// The name of a change-state word, or null when undefined.
const char *change_state_name(uint32_t w) {
  switch (bits_of(w, 19, 17)) {
    case 1: return "CPS";
    case 4:
    case 5: return bits_of(w, 8, 6) != 0 ? "CPSIE" : nullptr;
    case 6:
    case 7: return bits_of(w, 8, 6) != 0 ? "CPSID" : nullptr;
    default: return nullptr;
  }
}

void change_state(uint32_t w, const char *name, DisasmInsn *insn) {
  static const char *const kLetters[3] = {"f", "i", "a"};  // bits 6, 7, 8
  disasm_opcode(insn, name, "", "");
  bool letter = false;
  for (int b = 8; b >= 6; --b) {
    if (!bit_of(w, static_cast<unsigned>(b))) continue;
    insn_text(insn, kLetters[b - 6]);
    letter = true;
  }
  if (bit_of(w, 17)) {
    if (letter) insn_char(insn, ',');
    insn_decimal_immediate(insn, static_cast<long>(bits_of(w, 4, 0)));
  }
  insn_note_field(insn, kNoName, bits_of(w, 15, 9), 0);
}

// The undefined form keeps the notes of the first pass, but not a second
// "Undefined" when the first pass already found the word undefined.
void undefined_after_first_pass(uint32_t w, DisasmInsn *insn) {
  size_t kept = 0;
  for (size_t i = 0; i < insn->note_count; ++i) {
    const DisasmNote &note = insn->notes[i];
    if (note.kind == Disasm_NoteText && note.text == kDisasmUndefinedNote) continue;
    insn->notes[kept++] = note;
  }
  insn->note_count = kept;
  insn_undefined(insn, w);
}

}  // namespace

void decode_qor_unconditional(uint32_t w, DisasmInsn *insn) {
  const char *cps_name = (w & 0xFFF10020) == 0xF1000000 ? change_state_name(w) : nullptr;
  bool srs = (w & 0xFE5F0F00) == 0xF84D0500;
  bool rfe = (w & 0xFE500F00) == 0xF8100A00;
  bool setend = (w & 0xFFF10000) == 0xF1010000;
  if (!srs && !rfe && !setend && cps_name == nullptr) {
    undefined_after_first_pass(w, insn);
    return;
  }
  // These forms replace whatever the first pass made of the word.
  insn_clear_text(insn);
  insn_clear_notes(insn);
  if (srs)
    store_return_state(w, insn);
  else if (rfe)
    return_from_exception(w, insn);
  else if (setend)
    set_endianness(w, insn);
  else
    change_state(w, cps_name, insn);
}
