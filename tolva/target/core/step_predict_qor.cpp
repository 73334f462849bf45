// The successor of a Qor instruction by its class: branches (stepping over the
// counting stub of call-graph code), branches with exchange, coprocessor
// instructions, software interrupts, and the default with the run-ahead.
#include "dbg_errors.h"
#include "isa/data_processing.h"
#include "isa/qor_fields.h"
#include "memory_access.h"
#include "step_predict.h"

namespace qor = isa::qor;

namespace {

enum : uint32_t { QorPcMask26 = 0x03FFFFFCu, QorPcRead = 8 };

// The counting stub of call-graph code: five words, the last of which
// returns past one or two data words that follow the call.
const uint32_t kCountingStub[4] = {0xE3CEE3FFu, 0xE59EC000u, 0xE28CC001u, 0xE58EC000u};
const uint32_t kStubReturnOne = 0xE28EF004u;
const uint32_t kStubReturnTwo = 0xE28EF008u;

uint32_t qor_branch_target(uint32_t address, uint32_t word) {
  return address + QorPcRead + qor::branch_displacement(word);
}

// The words a call passes over when its target is (or branches to) a
// counting stub: 4 or 8, else 0.
int counting_stub_skip(NextPcPrediction &p, uint32_t target, uint32_t *skip) {
  *skip = 0;
  uint32_t word = 0;
  int result = dbg_read_word(p.state, &word, target);
  if (result != 0) return result;
  uint32_t stub = target;
  if ((word >> 24) == 0xEAu) {
    stub = qor_branch_target(target, word);
    if ((result = dbg_read_word(p.state, &word, stub)) != 0) return result;
  }
  for (int index = 0; index < 4; ++index) {
    if (index > 0 && (result = dbg_read_word(p.state, &word, stub + 4 * uint32_t(index))) != 0) return result;
    if (word != kCountingStub[index]) return 0;
  }
  if ((result = dbg_read_word(p.state, &word, stub + 16)) != 0) return result;
  if (word == kStubReturnOne) *skip = 4;
  if (word == kStubReturnTwo) *skip = 8;
  return 0;
}

}  // namespace

int predict_qor_branch(NextPcPrediction &p, uint32_t word) {
  uint32_t target = qor_branch_target(p.pc, word);
  if (!predict_mode_32bit(p)) target &= QorPcMask26;
  if (!qor::links(word)) {
    predict_target(p, target, false);
    return 0;
  }
  uint32_t return_address = p.fallback;
  if (p.step_over && !p.watch->in_call) {
    uint32_t skip = 0;
    int result = counting_stub_skip(p, target, &skip);
    if (result != 0) return result;
    return_address += skip;
  }
  predict_call(p, target, false, return_address);
  return 0;
}

int predict_qor(NextPcPrediction &p) {
  uint32_t word = 0;
  int result = dbg_read_word(p.state, &word, p.pc);
  if (result != 0) return result;
  if (!dbg_condition_passes(p.state, word)) {
    if ((word & 0xFE000000u) != 0xFA000000u) return predict_default(p, true, word);
    // BLX to Lisk code (its condition field is the "never" one).
    uint32_t target = p.pc + QorPcRead + qor::exchange_displacement(word);
    p.skip_loop_test = true;
    predict_call(p, target, true, p.fallback);
    return 0;
  }
  unsigned instruction_class = qor::group(word);
  bool load = qor::loads(word);
  bool writes_pc = qor::rd(word) == QorReg_PC;
  if (instruction_class == 1 && (word & 0x00FFFFF0u) == 0x002FFF30u) {
    uint32_t value = predict_register(p, qor::rm(word));
    p.skip_loop_test = true;
    predict_call(p, value & ~1u, (value & 1u) != 0, p.fallback);
    return 0;
  }
  if (instruction_class == 1 && (word & 0x00FFFFF0u) == 0x002FFF20u) return ErrMess_NoSupportForBXB;
  if (instruction_class <= 1 && (word & 0x90u) == 0x90u && (word & 0x60u) != 0 && load && writes_pc)
    return ErrMess_BadPCWriteInstruction;
  if (instruction_class <= 3) {
    if (writes_pc) return predict_qor_data_processing(p, word);
    // Opcode 9 without S is the space of MSR CPSR and BX: no run-ahead.
    return predict_default(p, !load && qor::opcode(word) != qor::OpTEQ, word);
  }
  if (instruction_class <= 7) {
    if (!load) return predict_default(p, false, word);
    if (!writes_pc) return predict_default(p, true, word);
    return predict_qor_load_pc(p, word);
  }
  if (instruction_class <= 9) {
    if (!load) return predict_default(p, false, word);
    if (!(word & qor::PcListBit)) return predict_default(p, true, word);
    return predict_qor_load_multiple(p, word);
  }
  if (instruction_class <= 11) return predict_qor_branch(p, word);
  *p.single_step = 0;
  predict_default(p, false, word);
  if (instruction_class <= 14) return 0;
  return predict_swi(p, qor::swi_number(word));
}
