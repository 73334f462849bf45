// The unknown kind: a module of a type the table does not know, set up over
// the Qor core kind's vectors with its own slots 0 to 6, no register
// variables and a kind hook that answers 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_kind.h"
#include "kinds_session.h"
#include "target_records.h"
#include "tolva/target.h"

namespace kinds_test {
namespace {

TEST(UnknownKind, SetUpReadsTheCurrentModeAndTakesTheCoresVectors) {
  KindsSession kinds;
  kinds.add("Foo");
  kinds.agent().set_register(0, 255, 17, 0x30);  // CPSR first (it selects the bank): Lisk state, User mode
  kinds.agent().set_register(0, 255, 13, 0x7000);
  kinds.agent().set_register(0, 255, 16, 0x8080);
  ASSERT_EQ(0, kinds.start());
  DbgProcessorState *state = kinds.named("Unkn_1");
  ASSERT_NE(nullptr, state);
  EXPECT_EQ(DbgDevice_Unknown, state->device_type);
  std::vector<std::string> reads = kinds.calls_of("RDI_CPURead");
  ASSERT_GE(reads.size(), 2u);
  EXPECT_EQ("RDI_CPURead(m0, 0xff, 0x27fff) = 0", reads[0]);
  EXPECT_EQ("RDI_CPURead(m0, 0xff, 0x10000) = 0", reads[1]);
  QorRegisterCache *cache = qor_cache(state);
  EXPECT_EQ(1, cache->general_valid);
  EXPECT_EQ(1, cache->cpsr_valid);
  EXPECT_EQ(0x8080u, state->ops.current_pc(state));
  EXPECT_EQ(0x7000u, state->ops.current_sp(state));
  EXPECT_EQ(1, state->ops.in_live_stack(state, 0x7000));
  EXPECT_EQ(0, state->ops.in_live_stack(state, 0x6FFC));
  state->ops.set_sp(state, 0x6000);
  EXPECT_EQ(0x6000u, state->ops.current_sp(state));
  EXPECT_EQ(16, state->ops.instruction_size(state));
  struct Class {
    int number, register_class;
  };
  for (const Class &c : {Class{15, 8}, Class{16, 12}, Class{23, 12}, Class{24, 8}, Class{32, 10}, Class{63, 10},
                         Class{64, 11}, Class{79, 11}, Class{80, 8}})
    EXPECT_EQ(c.register_class, state->ops.register_class(c.number)) << c.number;
  // Its own two slots, and the core's vectors for the rest.
  ASSERT_NE(nullptr, state->ops.unknown_kind_hook);
  EXPECT_EQ(0, state->ops.unknown_kind_hook(state, nullptr));
  EXPECT_NE(qor_declare_registers, state->ops.declare_registers);
  EXPECT_EQ(0, state->ops.declare_registers(state));
  EXPECT_EQ(qor_read_registers, state->ops.read_registers);
  EXPECT_EQ(qor_write_register, state->ops.write_register);
  EXPECT_EQ(0u, state->capabilities.features & DbgFeature_CoproDescriptions);
  EXPECT_EQ(uint32_t(DbgVector_Registers | DbgVector_FloatingPoint | DbgVector_Stepping), state->installed_vectors);
}

TEST(UnknownKind, DisassemblesAsQorOrLisk) {
  KindsSession kinds;
  kinds.add("Foo");
  ASSERT_EQ(0, kinds.start());
  DbgProcessorState *state = kinds.named("Unkn_1");
  ASSERT_NE(nullptr, state);
  // MOV r0, #1 (0xE3A00001) and Lisk MOVS r0, #1 (0x2001).
  const uint8_t qor[4] = {0x01, 0x00, 0xA0, 0xE3};
  const uint8_t lisk[4] = {0x01, 0x20, 0x00, 0x00};
  char text[64] = {};
  uint32_t length = 0;
  ASSERT_EQ(0, state->ops.disassemble(state, 0x8000, 0, qor, 4, &length, text, sizeof text, nullptr, nullptr));
  EXPECT_EQ(4u, length);
  EXPECT_EQ(0, strncmp(text, "MOV", 3)) << text;
  ASSERT_EQ(0, state->ops.disassemble(state, 0x8000, 2, lisk, 4, &length, text, sizeof text, nullptr, nullptr));
  EXPECT_EQ(2u, length);
  EXPECT_EQ(0, strncmp(text, "MOV", 3)) << text;
}

}  // namespace
}  // namespace kinds_test
