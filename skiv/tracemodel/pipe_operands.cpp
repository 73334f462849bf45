// The registers each Qor instruction class reads and writes, by encoding, in
// the order the shared handlers touch them: the decoder's operands first (Rn
// of data processing but for MOV and MVN, Rm of register forms, the base of
// transfers, the data register of MCR and both of MCRR), then what the
// handler reads, then the registers written with the base write-back last.
#include "pipe_operands.h"

#include "isa/lisk_fields.h"
#include "isa/qor_fields.h"

namespace qor = isa::qor;

namespace {

// The miscellaneous pair picks the compare opcodes 8 to 11 with the S bit clear. BlxImmediateMask
// leaves bit 24 free, and McrrMask leaves out bit 20, which tells MRRC from MCRR.
enum : uint32_t {
  PC = 15,
  LR = 14,
  MultiplyOrExtraBits = 0x90u,
  MiscellaneousMask = 0x01900000u,
  MiscellaneousValue = 0x01000000u,
  OpcodeMov = 13,
  OpcodeMvn = 15,
  OpcodeTst = 8,  // TST, TEQ, CMP, CMN: 8-11
  BlxImmediateMask = 0x0E000000u,
  BlxImmediateValue = 0x0A000000u,
  PreloadMask = 0x0C500000u,
  PreloadValue = 0x04500000u,
  McrrMask = 0x0FE00000u,
  McrrValue = 0x0C400000u,
};

// Appends to a record owned by the caller, which must have been cleared first. Repeated reads are
// kept, so ADD R0, R0, R0 counts R0 twice.
struct Builder {
  PipeOperands *out;
  void read(uint32_t reg) {
    // A register beyond the capacity is dropped silently. The longest list, a block store of all
    // sixteen registers, needs 17 reads with its base, which fits in 20.
    if (out->read_count < PipeOperands_MaxReads) out->reads[out->read_count++] = uint8_t(reg);
  }
  void write(uint32_t reg) {
    if (out->write_count < PipeOperands_MaxWrites) out->writes[out->write_count++] = uint8_t(reg);
  }
  bool writes(uint32_t reg) const {
    for (uint32_t i = 0; i < out->write_count; ++i)
      if (out->writes[i] == reg) return true;
    return false;
  }
  // The base write-back, unless a loaded register already stands for it.
  void write_back(uint32_t rn) {
    // For LDR R1, [R1], #4 the loaded R1 is already listed, so it is recorded once.
    if (!writes(rn)) write(rn);
  }
};

// Post-indexed transfers change their base even without the write-back bit, as LDR R0, [R1], #4
// does; pre-indexed ones need the bit.
bool written_back(uint32_t instruction) { return !qor::pre_indexed(instruction) || qor::writes_back(instruction); }

void shifted_operand(Builder &b, uint32_t instruction, uint32_t kind) {
  b.out->shift_kind = kind;
  b.out->shift_type = qor::shift_type(instruction);
  b.out->shift_amount = qor::shift_amount(instruction);
  b.out->shift_register = -1;
}

void data_processing(Builder &b, uint32_t instruction, bool register_form) {
  const uint32_t opcode = qor::opcode(instruction);
  // OpcodeMov - 1 is 12, so the range is 8 to 11 and opcode 12 still writes its destination.
  const bool compare = opcode >= OpcodeTst && opcode < OpcodeMov - 1;
  if (opcode != OpcodeMov && opcode != OpcodeMvn) b.read(qor::rn(instruction));
  if (register_form) {
    b.read(qor::rm(instruction));
    shifted_operand(b, instruction, 2);
    // The amount is not known from the encoding. The register number is passed on, and the
    // executor takes the low byte of its value: 0x104 in R5 gives a shift of 4.
    if (qor::shifts_by_register(instruction)) {
      b.read(qor::rs(instruction));
      b.out->shift_amount = 0;
      b.out->shift_register = int32_t(qor::rs(instruction));
    }
  }
  // The S bit needs no test here, since compares without it were sent to miscellaneous() before.
  if (compare) {
    b.out->status = PipeStatus_Always;
    return;
  }
  const uint32_t rd = qor::rd(instruction);
  b.write(rd);
  // A PC write with S restores the status register: not a status write.
  if (qor::sets_flags(instruction) && rd != PC) b.out->status = PipeStatus_Always;
  if (qor::sets_flags(instruction) && rd == PC) b.out->restores_status = true;
}

void multiply(Builder &b, uint32_t instruction) {
  const bool long_form = (instruction >> 23) & 1u, accumulate = (instruction >> 21) & 1u;
  // Bit 22, the byte form, is left out of the mask. This must come first: bits 23 and 21 are clear
  // in a swap, so it would otherwise be recorded as a short multiply without accumulation.
  if ((instruction & 0x0FB00FF0u) == 0x01000090u) {  // SWP, SWPB
    b.read(qor::rn(instruction));
    b.read(qor::rm(instruction));
    b.write(qor::rd(instruction));
    return;
  }
  b.read(qor::rm(instruction));
  b.read(qor::rs(instruction));
  if (long_form) {
    // The accumulating long forms add to the 64-bit value held in their destination pair, so both
    // halves are read as well as written.
    if (accumulate) {
      b.read(qor::rd_lo(instruction));
      b.read(qor::rd_hi(instruction));
    }
    b.write(qor::rd_lo(instruction));
    b.write(qor::rd_hi(instruction));
  } else {
    if (accumulate) b.read(qor::multiply_rn(instruction));
    b.write(qor::multiply_rd(instruction));
  }
  if (qor::sets_flags(instruction)) b.out->status = PipeStatus_Always;
}

void extra_load_store(Builder &b, uint32_t instruction) {
  const uint32_t rn = qor::rn(instruction), rd = qor::rd(instruction);
  const uint32_t form = qor::halfword_form(instruction);
  const bool load = qor::loads(instruction);
  b.read(rn);
  // With bit 22 set the offset is an immediate and there is no Rm to record.
  if (!((instruction >> 22) & 1u)) b.read(qor::rm(instruction));
  // The doubleword forms are encoded with the load bit clear, so LDRD has to be recognised by its
  // form and not by that bit.
  const bool doubleword = !load && form >= 2;
  if (doubleword && form == 3) {  // STRD
    b.read(rd);
    // With Rd at 15 there is no following register: the store records R15 a second time, while the
    // load below leaves the second write out.
    b.read(rd + 1 <= PC ? rd + 1 : PC);
  } else if (doubleword) {  // LDRD
    b.write(rd);
    if (rd + 1 <= PC) b.write(rd + 1);
  } else if (load) {
    b.write(rd);
  } else {
    b.read(rd);
  }
  if (written_back(instruction)) b.write_back(rn);
}

void miscellaneous(Builder &b, uint32_t instruction) {
  const uint32_t rn = qor::rn(instruction), rd = qor::rd(instruction), rm = qor::rm(instruction);
  const uint32_t rs = qor::rs(instruction);
  const uint32_t op = qor::miscellaneous_op(instruction);
  // Both immediate groups arrive here. Without this early return, bits 7 to 4 of the immediate
  // would be taken for an operation.
  if (qor::immediate_form(instruction)) {  // MSR immediate reads no register
    b.out->restores_status = true;
    return;
  }
  switch ((instruction >> 4) & 15u) {
    case 0x0:
      // Bit 0 of op gives the direction, MSR or MRS.
      if (op & 1u) {
        b.read(rm);  // MSR: not a status write
        b.out->restores_status = true;
      } else {
        b.write(rd);  // MRS
      }
      return;
    case 0x1:
      if (op == 1) {  // BX
        b.read(rm);
        b.write(PC);
        // Whether the state changes depends on the target's value, so the executor compares the
        // state before and after: BX to 0x9001 from the Qor state counts as a status write.
        b.out->status = PipeStatus_IfStateChanged;
      } else if (op == 3) {  // CLZ
        b.read(rm);
        b.write(rd);
      }
      return;
    case 0x2:  // BXB
      b.read(rm);
      b.write(PC);
      b.out->status = PipeStatus_IfStateChanged;
      return;
    case 0x3:
      if (op == 1) {  // BLX register
        b.read(rm);
        b.write(LR);
        b.write(PC);
        b.out->status = PipeStatus_IfStateChanged;
      }
      return;
    case 0x5:  // QADD, QSUB, QDADD, QDSUB
      b.read(rn);
      b.read(rm);
      b.write(rd);
      b.out->status = PipeStatus_IfQRose;
      return;
    case 0x8:
    case 0xA:
    case 0xC:
    case 0xE: {
      const uint32_t multiply_rd = qor::multiply_rd(instruction), multiply_rn = qor::multiply_rn(instruction);
      b.read(rm);
      b.read(rs);
      // The accumulator is the destination pair itself, and this form gets no status rule.
      if (op == 2) {  // SMLAL<x><y>
        b.read(multiply_rn);
        b.read(multiply_rd);
        b.write(multiply_rn);
        b.write(multiply_rd);
        return;
      }
      // For op 1 bit 5 separates the two word-by-halfword forms: clear accumulates, set only
      // multiplies. With op 3 nothing is accumulated, so neither a third read nor the Q rule
      // applies.
      const bool accumulate = op == 0 || (op == 1 && !((instruction >> 5) & 1u));
      if (accumulate) b.read(multiply_rn);
      b.write(multiply_rd);
      if (accumulate) b.out->status = PipeStatus_IfQRose;
      return;
    }
    default: return;  // BKPT and the undefined encodings
  }
}

void single_transfer(Builder &b, uint32_t instruction) {
  const uint32_t rn = qor::rn(instruction), rd = qor::rd(instruction);
  b.read(rn);
  if (qor::immediate_form(instruction)) {  // the register offset
    b.read(qor::rm(instruction));
    shifted_operand(b, instruction, 1);
  }
  if (qor::loads(instruction)) {
    // The data register goes in before the base: LDR R0, [R1], #4 writes R0, then R1.
    b.write(rd);
    if (rd == PC) b.out->status = PipeStatus_IfStateChanged;
  } else {
    b.read(rd);
  }
  if (written_back(instruction)) b.write_back(rn);
}

void block_transfer(Builder &b, uint32_t instruction) {
  const uint32_t rn = qor::rn(instruction), list = qor::register_list(instruction);
  const bool load = qor::loads(instruction);
  b.read(rn);
  // Registers follow in ascending order after the base, so STMIA R0!, {R1, R2} reads R0, R1 and
  // R2. A stored base counts twice.
  for (uint32_t reg = 0; reg <= PC; ++reg) {
    if (!((list >> reg) & 1u)) continue;
    if (load)
      b.write(reg);
    else
      b.read(reg);
  }
  if (load && ((list >> PC) & 1u)) {
    b.out->status = PipeStatus_IfStateChanged;
    if ((instruction >> 22) & 1u) b.out->restores_status = true;  // LDM with S and the PC
  }
  // written_back() would be wrong here: in block transfers the pre-index bit chooses the
  // addressing order, and LDMIA without write-back has it clear.
  if (qor::writes_back(instruction)) b.write_back(rn);
}

void branch(Builder &b, uint32_t instruction) {
  // The target is relative to R15, so it counts as a source, with 0x8008 for a branch at 0x8000.
  b.read(PC);
  if (qor::links(instruction)) b.write(LR);
  b.write(PC);
}

// The halves of a Lisk long branch: the first puts the high part of the
// offset into R14 beside the PC; the second branches to R14 and links.
bool lisk_long_branch(Builder &b, uint32_t raw) {
  if (isa::lisk::is_long_branch_prefix(raw)) {
    b.read(PC);
    b.write(LR);
    return true;
  }
  const bool exchange = isa::lisk::is_long_branch_exchange(raw);
  // Other halfwords return false with nothing recorded, and decoding goes on with the 32-bit form.
  if (!exchange && !isa::lisk::is_long_branch_link(raw)) return false;
  b.read(LR);
  b.write(LR);
  b.write(PC);
  if (exchange) b.out->status = PipeStatus_IfStateChanged;
  return true;
}

void coprocessor_transfer(Builder &b, uint32_t instruction) {
  const uint32_t rn = qor::rn(instruction), rd = qor::rd(instruction);
  // These two lie inside the encoding space of the coprocessor loads and stores, so they are
  // picked out before the base is handled.
  if ((instruction & McrrMask) == McrrValue) {
    if (qor::loads(instruction)) {  // MRRC
      b.write(rd);
      b.write(rn);
    } else {  // MCRR
      b.read(rd);
      b.read(rn);
    }
    return;
  }
  b.read(rn);
  // The two tests together come down to the write-back bit alone: a form with both the pre-index
  // and the write-back bit clear leaves its base unchanged.
  if (written_back(instruction) && qor::writes_back(instruction)) b.write(rn);
}

void coprocessor_register(Builder &b, uint32_t instruction) {
  // With bit 4 clear no register of the processor takes part.
  if (!((instruction >> 4) & 1u)) return;  // CDP
  const uint32_t rd = qor::rd(instruction);
  if (qor::loads(instruction)) {  // MRC; to R15 it sets the flags
    // No write of R15 is recorded for this form, so it does not look like a jump.
    if (rd == PC)
      b.out->status = PipeStatus_Always;
    else
      b.write(rd);
  } else {  // MCR
    b.read(rd);
  }
}

void unconditional(Builder &b, uint32_t instruction) {
  if ((instruction & BlxImmediateMask) == BlxImmediateValue) {
    b.read(PC);
    b.write(LR);
    b.write(PC);
    b.out->status = PipeStatus_IfStateChanged;
    return;
  }
  if ((instruction & PreloadMask) == PreloadValue) {  // PLD
    b.read(qor::rn(instruction));
    // A preload records its address registers but no shifted operand. Other encodings of this
    // space leave the record empty.
    if (qor::immediate_form(instruction)) b.read(qor::rm(instruction));
  }
}

}  // namespace

void SkivPipe_DecodeOperands(uint32_t instruction, bool lisk, uint32_t raw, PipeOperands *operands) {
  *operands = PipeOperands{};
  // Clearing gives 0, which would mean R0 as the shift register.
  operands->shift_register = -1;
  Builder b{operands};
  // The raw halfword decides before the 32-bit form is looked at, because each half has its own
  // use of R14.
  if (lisk && lisk_long_branch(b, raw)) return;
  // The group bits mean other instructions under condition 15, so this must precede the switch.
  if (qor::condition(instruction) == 15) return unconditional(b, instruction);
  switch (qor::group(instruction)) {
    case 0x0:
    case 0x1:
      // This comes before the miscellaneous test because a swap, 0x01000090, satisfies that one
      // too.
      if ((instruction & MultiplyOrExtraBits) == MultiplyOrExtraBits) {
        if ((instruction & 0x0F0000F0u) == 0x00000090u || (instruction & 0x0FB00FF0u) == 0x01000090u)
          return multiply(b, instruction);
        return extra_load_store(b, instruction);
      }
      if ((instruction & MiscellaneousMask) == MiscellaneousValue) return miscellaneous(b, instruction);
      return data_processing(b, instruction, true);
    case 0x2:
    case 0x3:
      if ((instruction & MiscellaneousMask) == MiscellaneousValue) return miscellaneous(b, instruction);
      return data_processing(b, instruction, false);
    case 0x4:
    case 0x5:
    case 0x6:
    case 0x7: return single_transfer(b, instruction);
    case 0x8:
    case 0x9: return block_transfer(b, instruction);
    case 0xA:
    case 0xB: return branch(b, instruction);
    case 0xC:
    case 0xD: return coprocessor_transfer(b, instruction);
    case 0xE: return coprocessor_register(b, instruction);
    default: return;  // SWI
  }
}
