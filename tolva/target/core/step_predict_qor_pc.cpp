// Qor instructions that write the pc: data processing (state from SPSR or a
// CPSR write), loads and load-multiples of the pc; those that load their own
// address and change a register are carried out by the toolbox.
#include "core_modes.h"
#include "dbg_errors.h"
#include "isa/data_processing.h"
#include "isa/immediates.h"
#include "isa/qor_fields.h"
#include "memory_access.h"
#include "step_predict.h"

namespace qor = isa::qor;

namespace {

// Works out where a Qor instruction that writes the pc goes next. The three entry points compute
// the value bound for the pc from cached registers or target memory, then pass it to
// predict_target, or to predict_call when r14 shows a call. A load that fetches its own address
// while no single step is possible cannot use a breakpoint there, so its register changes are made
// in the cache and sent by dbg_write_emulated_registers, or it is refused as an infinite loop.
enum : uint32_t { QorPcStepMask26 = 0x03FFFFFCu };
enum : uint32_t { ControlField = 1u };  // the status byte of the mode and state bits

bool privileged(uint32_t cpsr) {
  uint32_t mode = cpsr & QorMode_Field;
  return mode != uint32_t(QorMode_User) && mode != uint32_t(QorMode_System);
}

// The state the prediction takes from SPSR: on a Lisk-capable core in a
// 32-bit mode its Lisk bit, else Qor.
bool spsr_state(NextPcPrediction &p) {
  // The order spares the SPSR read on cores or modes without Lisk state; an SPSR that cannot be
  // read counts as Qor.
  return p.lisk_capable && predict_mode_32bit(p) && dbg_spsr_lisk_bit(p.state);
}

// In a 26-bit mode the status bits share the word with the pc and must go: 0x60008003 becomes
// 0x8000.
uint32_t masked_for_mode(NextPcPrediction &p, uint32_t address) {
  return predict_mode_32bit(p) ? address : address & QorPcStepMask26;
}

}  // namespace

int predict_qor_data_processing(NextPcPrediction &p, uint32_t word) {
  unsigned opcode = qor::opcode(word);
  bool next_lisk = false;
  if (qor::sets_flags(word)) {
    next_lisk = spsr_state(p);
  } else if (opcode == qor::OpTEQ && p.lisk_capable && predict_mode_32bit(p) && privileged(p.cache->cpsr) &&
             (qor::status_fields(word) & ControlField)) {
    // MSR CPSR_c: the Lisk bit of the value written.
    if (qor::immediate_form(word))
      next_lisk = (qor::rotated_immediate(word) & QorCpsr_Lisk) != 0;
    else if (!qor::shifts_by_register(word))
      next_lisk = (predict_register(p, qor::rm(word)) & QorCpsr_Lisk) != 0;
  }
  p.state->ops.refresh_registers(p.state, 0);
  // A register operand has bit 4 or bit 7 clear, so 1001 in bits 7 to 4 must be refused before the
  // word is read as data processing.
  if ((word & 0x03C00000u) == 0 && (word & 0xF0u) == 0x90u) return ErrMess_BadPCWriteInstruction;
  if ((word & 0x0FFFFFF0u) == 0x012FFF10u && p.lisk_capable && predict_mode_32bit(p)) {
    uint32_t value = predict_register(p, qor::rm(word));
    // MOV r14, pc at 0x8000 leaves 0x8008 in r14, which is pc + 4 for a BX at 0x8004; that makes
    // the BX a call that can be stepped over.
    if (dbg_lr_marks_call(p.state, p.pc))
      predict_call(p, value & ~1u, (value & 1u) != 0, p.fallback);
    else
      predict_target(p, value & ~1u, (value & 1u) != 0);
    return 0;
  }
  // Comparisons and MSR go on to the default successor, but may change state, so next_lisk is set
  // after predict_default to have the last word.
  if (qor::is_comparison(opcode)) {
    predict_default(p, false, word);
    p.next_lisk = next_lisk;
    return 0;
  }
  uint32_t carry = predict_carry(p) ? 1 : 0;
  uint32_t a = predict_register(p, qor::rn(word));
  uint32_t b =
      qor::immediate_form(word) ? qor::rotated_immediate(word) : dbg_shifter_operand(p.state, word, int(carry));
  if (opcode == qor::OpMOV) {
    if (dbg_lr_marks_call(p.state, p.pc))
      predict_call(p, masked_for_mode(p, b), next_lisk, p.fallback);
    else
      predict_target(p, masked_for_mode(p, b), next_lisk);
    return 0;
  }
  // Only the result matters here, not the flags.
  const uint32_t result = qor::data_operation(opcode, a, b, carry, 0, 0).value;
  // ADD pc, pc, r0 LSL #2 at 0x8000 with r0 = 3 gives 0x8008 + 12 = 0x8014.
  predict_target(p, masked_for_mode(p, result), next_lisk);
  return 0;
}

int predict_qor_load_pc(NextPcPrediction &p, uint32_t word) {
  if (qor::byte_transfer(word)) return ErrMess_BadPCWriteInstruction;
  p.state->ops.refresh_registers(p.state, 0);
  // When the call is stepped over, the default successor stands and the target word is never read.
  if (dbg_lr_marks_call(p.state, p.pc) && dbg_decide_call_step(p.step_over, p.watch, 1, p.fallback, p.single_step))
    return predict_default(p, false, word);
  // Bit 25 set selects the register offset in a load.
  uint32_t offset =
      qor::immediate_form(word) ? dbg_shifter_operand(p.state, word, predict_carry(p) ? 1 : 0) : qor::offset12(word);
  // Unsigned wrap makes the later addition a subtraction: 4 becomes 0xFFFFFFFC.
  if (!qor::up(word)) offset = 0u - offset;
  unsigned rn = qor::rn(word);
  uint32_t base = predict_register(p, rn);
  uint32_t address = qor::pre_indexed(word) ? base + offset : base;
  uint32_t loaded = 0;
  int result = dbg_read_word(p.state, &loaded, address);
  if (result != 0) return result;
  loaded = masked_for_mode(p, loaded);
  if ((loaded & ~3u) == p.pc && !*p.single_step) {
    bool pre_write_back = qor::pre_indexed(word) && qor::writes_back(word);
    bool post_plain = !qor::pre_indexed(word) && !qor::writes_back(word);
    // Only a changed base register lets the next pass load something else. Without that change the
    // instruction would repeat for ever.
    if (rn == QorReg_PC || offset == 0 || !(pre_write_back || post_plain)) return ErrMess_InfiniteLoop;
    // LDR pc, [r1], #4 with r1 = 0x9000 leaves r1 at 0x9004 and the pc where it is, so the next
    // prediction reads the following word.
    p.cache->r[rn] = pre_write_back ? address : base + offset;
    return dbg_write_emulated_registers(p.state, 1u << rn);
  }
  predict_target(p, loaded, false);
  return 0;
}

int predict_qor_load_multiple(NextPcPrediction &p, uint32_t word) {
  p.state->ops.refresh_registers(p.state, 0);
  unsigned rn = qor::rn(word);
  uint32_t base = predict_register(p, rn);
  uint32_t listed = qor::register_list(word) & ~qor::PcListBit;
  uint32_t count = uint32_t(__builtin_popcount(listed));
  bool up = qor::up(word);
  bool pre = qor::pre_indexed(word);
  // The pc takes the highest word of the block. With base 0x9010 and two other registers,
  // decrement-before reads it at 0x900C, increment-after at 0x9018.
  uint32_t pc_word = up ? base + 4 * count + (pre ? 4 : 0) : base - (pre ? 4 : 0);
  uint32_t loaded = 0;
  int result = dbg_read_word(p.state, &loaded, pc_word);
  if (result != 0) return result;
  bool next_lisk = (word & qor::StatusBit) ? spsr_state(p) : false;
  loaded = masked_for_mode(p, loaded);
  if ((loaded & ~3u) == p.pc && !*p.single_step) {
    if (word & qor::StatusBit) return ErrMess_InfiniteLoop;
    bool write_back = qor::writes_back(word);
    bool base_listed = (listed & (1u << rn)) != 0;
    // With neither, the base stays and the load repeats; with both, the loaded value and the
    // write-back compete for the same register.
    if (write_back == base_listed) return ErrMess_InfiniteLoop;
    // The registers lie below the pc's word, r14 nearest.
    uint32_t at = pc_word;
    for (int reg = 14; reg >= 0; --reg) {
      if (!(listed & (1u << reg))) continue;
      at -= 4;
      uint32_t value = 0;
      if ((result = dbg_read_word(p.state, &value, at)) != 0) return result;
      p.cache->r[reg] = value;
    }
    uint32_t mask = listed;
    if (write_back) {
      // The pc's word counts too: two other registers move the base by 12.
      uint32_t moved = 4 * (count + 1);
      p.cache->r[rn] = up ? base + moved : base - moved;
      mask |= 1u << rn;
    }
    return dbg_write_emulated_registers(p.state, mask);
  }
  predict_target(p, loaded, next_lisk);
  return 0;
}
