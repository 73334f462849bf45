// The Brisa stage's control registers as software sees them through
// coprocessor 14: the identity, OS control, main configuration, layout and
// configurable-opcode registers, with the multi-call writes and the refusals
// of User mode; and their reset.
#include "brisa_stage.h"

#include "brisa_operand_table.h"

namespace {

enum : uint32_t {
  UserMode = 0x10,
  RegisterShift = 16,
  RegisterMask = 0xF,
  SlotShift = 10,
  SlotMask = 0x3F,
  OperationMask = 0xF,
  // Register 4 slots 11 and up name bytecode slot + 192; the map ends at 253.
  FirstMappedSlot = 11,
  SlotToBytecode = 192,
  MultiCallRepeats = 2
};

bool in_user_mode(const BrisaStage *stage) { return *stage->mode == UserMode; }

void update_arrays_in_software(BrisaStage *stage) {
  stage->arrays_in_software = (stage->main_config & BrisaConfig_ArraysInSoftware) || stage->field_e > 7 ? 1u : 0u;
}

// The configurable-opcode map emptied and the operand counts of its bytecodes
// back to zero.
void clear_definitions(BrisaStage *stage) {
  stage->definitions = 0;
  for (int32_t &slot : stage->opcode_map) slot = -1;
  for (uint32_t opcode = Brisa_FirstConfigurable; opcode < Brisa_FirstConfigurable + Brisa_MapSlots; ++opcode)
    stage->operands[opcode] = 0;
}

void write_layout(BrisaStage *stage, uint32_t value) {
  stage->layout = value;
  stage->field_a = value & 0xFu;
  stage->field_b = (value >> 4) & 0xFu;
  stage->field_c = (value >> 8) & 0xFu;
  stage->field_d = (value >> 12) & 0x1Fu;
  stage->field_e = (value >> 17) & 0x1Fu;
  update_arrays_in_software(stage);
}

// A definition of register 4: slot s (bits 10-15) takes operation k (bits
// 0-3).  Slots 1-10 use up a definition and change nothing; so do slots 62
// and 63, whose bytecodes 254 and 255 lie past the map.
void define_opcode(BrisaStage *stage, uint32_t value) {
  const uint32_t slot = (value >> SlotShift) & SlotMask;
  const uint32_t operation = value & OperationMask;
  if (stage->definitions >= Brisa_MaxDefinitions || slot == 0 || operation >= Brisa_OperationCount) return;
  stage->definitions++;
  if (slot < FirstMappedSlot || slot - FirstMappedSlot >= Brisa_MapSlots) return;
  stage->opcode_map[slot - FirstMappedSlot] = int32_t(operation);
  stage->operands[slot + SlotToBytecode] = Brisa_OperationOperands[operation];
}

// A multi-call write answers "again" twice and then its result; a write that
// answers at once gets its result on the first call.
int answer(BrisaStage *stage, int result) {
  if (stage->busy < MultiCallRepeats) {
    stage->busy++;
    return BrisaControl_Again;
  }
  stage->busy = 0;
  return result;
}

int answer_at_once(BrisaStage *stage, int result) {
  stage->busy = MultiCallRepeats;
  return answer(stage, result);
}

int write_register(BrisaStage *stage, uint32_t number, uint32_t value, uint32_t *enable) {
  switch (number) {
    case 0: clear_definitions(stage); return answer_at_once(stage, BrisaControl_Done);
    case 1:
      if (in_user_mode(stage)) return answer_at_once(stage, BrisaControl_Refused);
      stage->os_control = value;
      return answer_at_once(stage, BrisaControl_Done);
    case 2:
      if ((value ^ stage->main_config) & BrisaConfig_Enable) *enable = value & BrisaConfig_Enable;
      stage->main_config = value & ~BrisaConfig_Reserved;
      update_arrays_in_software(stage);
      return answer(stage, BrisaControl_Done);
    case 3: write_layout(stage, value); return answer_at_once(stage, BrisaControl_Done);
    case 4: define_opcode(stage, value); return answer_at_once(stage, BrisaControl_Done);
    default: return answer(stage, BrisaControl_Done);
  }
}

}  // namespace

void Brisa_ResetControl(BrisaStage *stage) {
  if (!stage->operands) Brisa_InitOpcodeTable(stage);
  if (!stage->operands) return;
  stage->main_config = 0;
  stage->os_control = 0;
  stage->arrays_in_software = 0;
  stage->busy = 0;
  clear_definitions(stage);
}

int Brisa_WriteControl(BrisaStage *stage, uint32_t instruction, uint32_t value, uint32_t *enable,
                       uint32_t *length_shift) {
  int result = BrisaControl_Refused;
  if (!(in_user_mode(stage) && (stage->os_control & BrisaOs_RefuseUser)))
    result = write_register(stage, (instruction >> RegisterShift) & RegisterMask, value, enable);
  *length_shift = stage->field_e;
  return result;
}

int Brisa_ReadControl(BrisaStage *stage, uint32_t instruction, uint32_t *value) {
  const bool user = in_user_mode(stage);
  switch ((instruction >> RegisterShift) & RegisterMask) {
    case 0:
      if (user && (stage->os_control & BrisaOs_RefuseUser)) return BrisaControl_Refused;
      *value = stage->identity;
      return BrisaControl_Done;
    case 1:
      if (user) return BrisaControl_Refused;
      *value = stage->os_control;
      return BrisaControl_Done;
    case 2:
      if (user) return BrisaControl_Refused;
      *value = stage->main_config;
      return BrisaControl_Done;
    case 3:
      if (user) return BrisaControl_Refused;
      *value = stage->layout;
      return BrisaControl_Done;
    case 4: return BrisaControl_Refused;
    default: return BrisaControl_Done;
  }
}
