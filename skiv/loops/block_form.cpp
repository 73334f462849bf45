// The block form's cache and the decode of an instruction into a block's
// operation (the block pass itself is part of the plain pass, plain_pass.h).
#include "block_form.h"

#include <stdlib.h>

#include "decode_handlers.h"
#include "isa/shifter.h"
#include "isa/immediates.h"
#include "isa/qor_fields.h"
#include "timed_data_forms.h"

namespace qor = isa::qor;

namespace {

enum : uint32_t { FastLoop = 1, NegativeOffsetBit = 1u << 23 };

}  // namespace

SkivBlockCache *Skiv_BlockCache(SkivState *state) {
  if (state->BlockCache) return state->BlockCache;
  SkivBlockCache *cache = static_cast<SkivBlockCache *>(calloc(1, sizeof(SkivBlockCache)));
  if (!cache) return nullptr;
  for (SkivBlock &block : cache->slot) block.start = SkivBlock_NoStart;
  state->BlockCache = cache;
  return cache;
}

void Skiv_FreeBlockCache(SkivState *state) {
  free(state->BlockCache);
  state->BlockCache = nullptr;
}

bool Skiv_BlockDecode(uint32_t address, uint32_t raw, SkivBlockOp *op) {
  const uint32_t instruction = raw;
  const uint32_t condition = qor::condition(instruction);
  if (condition == 15) return false;
  *op = SkivBlockOp{};
  op->words = SkivFetchedWords{address, raw, instruction};
  op->condition = uint8_t(condition);
  op->handler = Skiv_DecodeHandler(instruction, FastLoop);
  const uint32_t group = qor::group(instruction);
  if (group == 0xA || group == 0xB) {
    op->kind = SkivBlockOp_Branch;
    op->link = qor::links(instruction) ? 1 : 0;
    op->forward = (instruction & NegativeOffsetBit) ? 0 : 1;
    op->operand = qor::branch_displacement(instruction);
    return true;
  }
  if (Skiv_DecodeContained(instruction)) {
    op->kind = SkivBlockOp_Contained;
    // MUL and MLA (a contained multiply has no PC destination).
    const uint32_t form = (instruction >> 21) & 7u;
    if ((instruction & 0x0F0000F0u) == 0x00000090u && form <= 1) {
      op->kind = form == 0 ? SkivBlockOp_Multiply : SkivBlockOp_MultiplyAdd;
      op->sets_flags = qor::sets_flags(instruction) ? 1 : 0;
      op->rd = uint8_t(qor::multiply_rd(instruction));
      op->rn = uint8_t(qor::multiply_rn(instruction));
      op->rs = uint8_t(qor::rs(instruction));
      op->rm = uint8_t(qor::rm(instruction));
      // A PC operand is read through the handler, which finds R15 written.
      if (op->rd == 15 || op->rn == 15 || op->rs == 15 || op->rm == 15) op->kind = SkivBlockOp_Contained;
      return true;
    }
    // Data processing whose handler has its operation fixed, Rd not the PC
    // (a contained handler), and a second operand the block pass forms itself.
    const uint32_t opcode = qor::opcode(instruction);
    if (group <= 1 && !skivdata::is_multiply_or_extra(instruction) && !skivdata::is_miscellaneous(instruction) &&
        !qor::shifts_by_register(instruction)) {
      const uint32_t type = qor::shift_type(instruction), amount = qor::shift_amount(instruction);
      op->shift_type = uint8_t(type);
      op->shift_amount = uint8_t(amount);
      // LSL #0 (bits 11-4 clear): the register as it is; a shift by 1 to 31
      // has a form of its own; ROR, RRX and the shifts by 32 the general one.
      uint32_t form = SkivBlockOp_DataShifted;
      if (type == isa::ShiftLSL)
        form = amount == 0 ? SkivBlockOp_DataRegister : SkivBlockOp_DataLSL;
      else if (amount != 0 && type == isa::ShiftLSR)
        form = SkivBlockOp_DataLSR;
      else if (amount != 0 && type == isa::ShiftASR)
        form = SkivBlockOp_DataASR;
      op->kind = uint8_t(form + opcode);
    } else if ((group == 2 || group == 3) && !skivdata::is_miscellaneous(instruction)) {
      op->kind = uint8_t(SkivBlockOp_DataImmediate + opcode);
      op->operand = qor::rotated_immediate(instruction);
      op->rotated = (instruction & 0xF00u) ? 1 : 0;
    }
    op->sets_flags = qor::sets_flags(instruction) ? 1 : 0;
    op->rd = uint8_t(qor::rd(instruction));
    op->rn = uint8_t(qor::rn(instruction));
    op->rm = uint8_t(qor::rm(instruction));
    // The block pass does not keep R15 for the forms it runs in line: a PC
    // operand is read through the handler, which finds R15 written.
    const bool reads_rn = !qor::is_move(opcode), register_form = op->kind >= SkivBlockOp_DataRegister;
    if ((reads_rn && op->rn == 15) || (register_form && op->rm == 15)) op->kind = SkivBlockOp_Contained;
    return true;
  }
  op->plain = Skiv_DecodePlainHandler(instruction, FastLoop);
  if (!op->plain) return false;
  op->kind = SkivBlockOp_Plain;
  // A word or byte load or store its plain handler takes runs in line.
  // (One with a PC base or offset is left to the plain handler, which finds
  // R15 written.)
  const bool pc_operand =
      qor::rn(instruction) == 15 || (qor::immediate_form(instruction) && qor::rm(instruction) == 15);
  if (group >= 4 && group <= 7 && !pc_operand && SkivDecode_PlainSingleTransfer(instruction, FastLoop)) {
    const bool pre = qor::pre_indexed(instruction), register_offset = qor::immediate_form(instruction);
    const uint32_t mode = !pre                            ? SkivBlockTransfer_PostIndexed
                          : qor::writes_back(instruction) ? SkivBlockTransfer_PreIndexedWriteBack
                                                          : SkivBlockTransfer_PreIndexed;
    const uint32_t kind =
        (qor::byte_transfer(instruction) ? SkivBlockTransfer_LoadByte : SkivBlockTransfer_LoadWord) +
        (qor::loads(instruction) ? 0u : 1u);
    op->kind = uint8_t(Skiv_BlockTransferKind(kind, mode, register_offset ? 1u : 0u));
    op->rd = uint8_t(qor::rd(instruction));
    op->rn = uint8_t(qor::rn(instruction));
    op->rm = uint8_t(qor::rm(instruction));
    op->up = qor::up(instruction) ? 1 : 0;
    op->shift_type = uint8_t(qor::shift_type(instruction));
    op->shift_amount = uint8_t(qor::shift_amount(instruction));
    op->scaled = register_offset && (instruction & 0xFF0u) != 0 ? 1 : 0;
    op->operand = register_offset ? 0u : qor::offset12(instruction);
  }
  return true;
}
