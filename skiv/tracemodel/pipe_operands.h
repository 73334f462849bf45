// The registers a Qor instruction (or a Lisk one in its 32-bit form) reads
// and writes, as the pipeline executor records them: read in the order the
// handlers read them, written in the order they write them, with the status
// the instruction may write and its shifted register operand.  Worked out
// from the encoding alone, so that the one set of instruction handlers runs
// unchanged and the record is laid over it.
#ifndef SKIV_TRACEMODEL_PIPE_OPERANDS_H
#define SKIV_TRACEMODEL_PIPE_OPERANDS_H

#include <stdint.h>

enum { PipeOperands_MaxReads = 20, PipeOperands_MaxWrites = 20 };

// When the instruction counts as writing the status.
enum PipeStatusRule : uint8_t {
  PipeStatus_Never = 0,
  PipeStatus_Always = 1,         // sets condition flags (S bit, compares, MRC to R15)
  PipeStatus_IfQRose = 2,        // the saturating and DSP forms: when Q went from 0 to 1
  PipeStatus_IfStateChanged = 3  // branches and loads that take the Lisk state from the target
};

struct PipeOperands {
  uint8_t reads[PipeOperands_MaxReads];
  uint32_t read_count;
  uint8_t writes[PipeOperands_MaxWrites];  // register 15 stands for the PC write
  uint32_t write_count;
  PipeStatusRule status;
  bool restores_status;  // MSR, a PC write with S, LDM of the PC with S: the status word is written whole
  uint32_t shift_kind;   // 0 none, 1 scaled register offset, 2 shifted data-processing operand
  uint32_t shift_type;
  uint32_t shift_amount;   // the immediate amount
  int32_t shift_register;  // the register holding the amount, or -1
};

// The operands of an instruction whose condition passed (or of the
// unconditional space); `lisk` says it came from the Lisk halfword `raw`.
void SkivPipe_DecodeOperands(uint32_t instruction, bool lisk, uint32_t raw, PipeOperands *operands);

#endif
