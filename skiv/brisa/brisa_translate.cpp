// The Brisa bytecode translation: selects the sequence of the bytecode (or
// stage entry) being translated, consults the stack cache for the current
// cycle and builds the cycle's instruction and extension word from the table
// step, the live register row and the operand bytes.
#include "brisa_translate.h"

#include <stdio.h>

#include "brisa_operand_table.h"
#include "brisa_translate_tables.h"

namespace {

// Indexed by the same operation number as Brisa_Operations, so the two orders must agree.
const char *const kOperationNames[Brisa_OperationCount] = {
    "getfield_a", "putfield_a", "getfield2_a", "putfield2_a", "ldc_a",
    "ldc_w_a",    "ldc2_w_a",   "getstatic_a", "putstatic_a",
};

void emit(const BrisaMessageSink *sink, const char *text) {
  if (sink != nullptr && sink->write != nullptr) sink->write(sink->context, text);
}

// What the selection found: the sequence and what its operands read.
struct Selected {
  const BrisaSequence *sequence = nullptr;
  uint32_t param = 0;
  int32_t operation = -1;  // the configurable operation, or -1
  uint32_t selector = 0;   // handler-entry number + opcode: 0-255 bytecodes, 256-261 stage entries
};

Selected select_sequence(const BrisaBytecode *bytecode, const BrisaTranslationConfig *config) {
  Selected selected;
  uint32_t opcode = bytecode->opcode & 0xFFu;
  // One of the two addends is 0: a bytecode has entry 0, a stage entry has opcode 0. The sum
  // therefore tells them apart.
  selected.selector = bytecode->entry + opcode;
  if (config->selection != nullptr && config->selection[opcode] == 0) {
    selected.sequence = &Brisa_SoftwareEntry;
    return selected;
  }
  // Stage entries must leave here, because their numbers lie past the bytecodes that
  // Brisa_OpcodeTable is indexed by below.
  if (selected.selector >= BrisaEntry_First) {
    selected.sequence =
        selected.selector == BrisaEntry_ConfigurationInvalid ? &Brisa_ValidatingEntry : &Brisa_StageEntry;
    return selected;
  }
  opcode = selected.selector;
  const BrisaOpcodeEntry &entry = Brisa_OpcodeTable[opcode];
  switch (entry.action) {
    case isa::brisa::Action::translated: break;
    case isa::brisa::Action::array:
      if (config->arrays_in_software != 0) {
        selected.sequence = &Brisa_SoftwareEntry;
        return selected;
      }
      break;
    case isa::brisa::Action::configurable: {
      // Slot 0 belongs to the first configurable bytecode, so opcode 205 reads slot 2. A missing
      // map, or a slot holding a number outside the operation range, ends in the software handler.
      int32_t operation = config->opcode_map != nullptr ? config->opcode_map[opcode - Brisa_FirstConfigurable] : -1;
      if (operation < 0 || operation >= Brisa_OperationCount) {
        selected.sequence = &Brisa_SoftwareEntry;
        return selected;
      }
      const BrisaOperation &op = Brisa_Operations[operation];
      selected.sequence = (config->main_config & BrisaConfig_DirectReferences) != 0 ? op.direct : op.handle;
      selected.operation = operation;
      return selected;
    }
    default: selected.sequence = &Brisa_SoftwareEntry; return selected;
  }
  // A null big-endian variant means that the little-endian sequence serves both byte orders.
  selected.sequence = config->big_endian != 0 && entry.big != nullptr ? entry.big : entry.little;
  selected.param = entry.param;
  return selected;
}

// The register a step names through the row, or 0 when it names none.
uint32_t row_register(const int32_t *row, uint8_t reg) {
  // The N columns run backwards from N0 at column 3 to N3 at column 0, hence the subtraction. In
  // state 9 (two entries, top R1), T0 reads column 4 and gives R1, while N1 reads column 2 and
  // gives R3.
  int32_t number = -1;
  if (reg >= BrisaReg_T0 && reg <= BrisaReg_T3)
    number = row[BrisaRow_T0 + (reg - BrisaReg_T0)];
  else if (reg >= BrisaReg_N0 && reg <= BrisaReg_N3)
    number = row[BrisaRow_N0 - (reg - BrisaReg_N0)];
  // The caller ORs the result into the table word, so 0 leaves that word's register field as it
  // stands. It also stands for R0, so a field filled from the row must be zero in the table.
  return number < 0 ? 0u : static_cast<uint32_t>(number) & 0xFu;
}

// The wide offset of a field or constant access: its low 8 bits go into the
// instruction, bits 8-17 into the extension word.
void wide_offset(uint32_t offset, uint32_t *word, uint32_t *extension) {
  *word |= offset & 0xFFu;
  *extension |= BrisaExtension_Extended | (offset & 0x3FF00u);
}

void place_operand(const BrisaStep &step, const Selected &selected, const BrisaBytecode *bytecode,
                   const BrisaTranslationConfig *config, uint32_t *word, uint32_t *extension) {
  uint32_t b1 = bytecode->byte1 & 0xFFu, b2 = bytecode->byte2 & 0xFFu;
  uint32_t index = (config->main_config & BrisaConfig_WideFieldIndex) != 0 ? (b1 << 8 | b2) : b1;
  // The index counts words from config->a. With the wide index, bytes 1 and 2 and a = 0, it is
  // 0x102 and the byte offset is 0x408: 0x08 goes into the instruction and 0x400 into the
  // extension word.
  uint32_t field = 4 * (index + config->a);
  uint32_t constant = 4 * (b1 << 8 | b2);
  switch (step.operand) {
    case BrisaOperand_Param: *word += selected.param; break;
    case BrisaOperand_Param4: *word += 4 * selected.param; break;
    case BrisaOperand_Param4Next: *word += 4 * (selected.param + 1); break;
    case BrisaOperand_B1: *word += b1; break;
    case BrisaOperand_B2: *word += b2; break;
    case BrisaOperand_B1x4: *word += 4 * b1; break;
    case BrisaOperand_B1x4Next: *word += 4 * (b1 + 1); break;
    // The parameter replaces the ARM condition in bits 28-31, so parameter 1 makes the instruction
    // run on NE. The second operand byte is then added as the immediate.
    case BrisaOperand_B2Cond:
      *word = (*word & 0x0FFFFFFFu) | selected.param << 28;
      *word += b2;
      break;
    case BrisaOperand_Opcode4: *word += 4 * (bytecode->opcode & 0xFFu); break;
    case BrisaOperand_Entry4: *word += 4 * (selected.selector - BrisaEntry_First); break;
    // The XOR relies on the table word being an immediate-offset LDR: 0xE5900000 becomes
    // 0xE2800000. The offset is at most 60, which fits the 8-bit immediate of ADD unrotated, so
    // the same addition serves both forms.
    case BrisaOperand_ArrayData:
      // LDR Rd, [Rn, #imm] becomes ADD Rd, Rn, #imm: the data follows the header.
      if ((config->main_config & BrisaConfig_ArrayAdd) != 0) *word ^= 0x07100000u;
      *word += 4 * (config->c & 0xFu);
      break;
    case BrisaOperand_LayoutD4: *word += 4 * (config->d & 0x1Fu); break;
    case BrisaOperand_LayoutB4: *word += 4 * (config->b & 0xFu); break;
    case BrisaOperand_LayoutEShift:
      // A shift of 0 must leave the operand alone, since ARM encodes LSR #32 as LSR with amount 0.
      if ((config->e & 0x1Fu) != 0) *word |= 0x20u | (config->e & 0x1Fu) << 7;  // LSR #e
      break;
    case BrisaOperand_Field: wide_offset(field, word, extension); break;
    case BrisaOperand_FieldNext: wide_offset(field + 4, word, extension); break;
    case BrisaOperand_Const: wide_offset(constant, word, extension); break;
    case BrisaOperand_ConstNext: wide_offset(constant + 4, word, extension); break;
    default: break;
  }
}

// The signed rules fill bits 8-15 with ones when the operand byte is negative: 0xFE in the
// instruction and 0xFF00 here make 0xFFFE, or -2 in 16 bits. HighB1 instead puts the first operand
// byte there, so 0x12 gives 0xC0001200.
uint32_t rule_extension(uint8_t rule, const BrisaBytecode *bytecode) {
  uint32_t b1 = bytecode->byte1 & 0xFFu, b2 = bytecode->byte2 & 0xFFu;
  switch (rule) {
    case BrisaExtRule_SignedB1: return b1 >= 0x80 ? 0xC000FF00u : 0;
    case BrisaExtRule_SignedB2: return b2 >= 0x80 ? 0xC000FF00u : 0xC0000000u;
    case BrisaExtRule_HighB1: return 0xC0000000u + (b1 << 8);
    default: return 0;
  }
}

void cycle_overrun(const Selected &selected, const BrisaBytecode *bytecode, const BrisaMessageSink *sink) {
  char text[128];
  unsigned limit = selected.sequence->count - 1;
  // The shared sequences are recognised by address, because several paths in select_sequence lead
  // to the software entry.
  if (selected.sequence == &Brisa_StageEntry || selected.sequence == &Brisa_ValidatingEntry)
    snprintf(text, sizeof text, "exit ERROR!\n");
  else if (selected.sequence == &Brisa_SoftwareEntry)
    snprintf(text, sizeof text, "JavaCycle > %u software excpetion entry, ERROR!\n", limit);
  else if (selected.operation >= 0)
    snprintf(text, sizeof text, "JavaCycle > %u for configurable opcode 0x%02x  (%s), ERROR!\n", limit,
             static_cast<unsigned>(selected.operation), kOperationNames[selected.operation]);
  else
    snprintf(text, sizeof text, "JavaCycle > %u for opcode 0x%x (%s), ERROR!\n", limit,
             static_cast<unsigned>(bytecode->opcode & 0xFFu), selected.sequence->name);
  emit(sink, text);
}

}  // namespace

// Produces one instruction per call and answers 1 only with the last one of the sequence. After a
// 0 the caller stays at the same IP and calls again, with the position kept in bytecode->cycle.
int Brisa_DecodeBytecode(BrisaBytecode *bytecode, BrisaStackCache *live, const BrisaTranslationConfig *config,
                         BrisaCycleOutput *out, const BrisaMessageSink *sink) {
  out->kind = BrisaKind_Translated;
  uint32_t opcode = bytecode->opcode & 0xFFu;
  // This check comes before the selection so that no number past the last stage entry is used to
  // pick a sequence.
  if (bytecode->entry + opcode > BrisaEntry_Last) {
    char text[64];
    snprintf(text, sizeof text, "Java: Decode error for Bytecode 0x%02x\n", opcode);
    emit(sink, text);
    return 0;
  }
  Selected selected = select_sequence(bytecode, config);
  const BrisaSequence &sequence = *selected.sequence;
  if (bytecode->cycle >= sequence.count) {
    cycle_overrun(selected, bytecode, sink);
    bytecode->cycle++;
    return 0;
  }
  const BrisaStep &step = sequence.steps[bytecode->cycle];
  // The instruction names the registers of the state before its own effect.
  const int32_t *row = Brisa_StackCacheRow(live->state);
  // The row was fetched first because an accepted action moves live to its new state. Pushing from
  // state 4 writes N0 = R1, but in the resulting state 9 N0 is already R2.
  BrisaAction action = {step.needed, step.free_regs, 0, step.effect, 0};
  if (Brisa_StackCacheAction(live, &action, sink) == 0) {
    // The cycle count stays put, so the next call retries this step with the registers of the
    // state the spill or fill leads to.
    out->instruction = live->instruction;
    out->extension = 0;
    return 0;
  }
  uint32_t word = step.word | row_register(row, step.rn) << 16 | row_register(row, step.rd) << 12 |
                  row_register(row, step.rs) << 8 | row_register(row, step.rm);
  uint32_t extension = step.extension | rule_extension(step.ext_rule, bytecode);
  place_operand(step, selected, bytecode, config, &word, &extension);
  out->instruction = word;
  out->extension = extension;
  // The caller adds the length to the IP once the sequence is complete. It counts the opcode as
  // well, so two operand bytes give 3; a negative sequence length selects the bytecode's default
  // operand count.
  if (selected.operation >= 0)
    out->length = Brisa_OperationOperands[selected.operation] + 1u;
  else if (sequence.length >= 0)
    out->length = static_cast<uint32_t>(sequence.length);
  else
    out->length = Brisa_DefaultOperands[opcode] + 1u;
  // The count is not advanced past the last step; the caller starts the next bytecode with a fresh
  // record at cycle 0.
  if (bytecode->cycle + 1 >= sequence.count) return 1;
  bytecode->cycle++;
  return 0;
}
