// Checks that every floating-point model build runs through on the simulator
// (see model_on_simulator.h).
#include "model_on_simulator.h"

#include <gtest/gtest.h>

#include <string>

#include "kyn_run_program.h"

namespace kyn_testing {

// Builds a simulated processor around one model library and runs small assembled programs on it,
// each check starting from a fresh machine. The checks load the program, choose which exception
// vectors stop the run, execute, and then judge by the stop reason and by words read back from
// memory. The bounce check instead lets one exception through to a handler inside the program.
std::unique_ptr<looptest::Machine> machine_with_model(const char *library) {
  // A named string, because the list below holds only a pointer into it while the machine is
  // constructed.
  const std::string dll = std::string("MODEL_DLL_FILENAME=") + library;
  return std::make_unique<looptest::Machine>("Corvel-B", std::initializer_list<const char *>{"{ META_FPU=KYN",
                                                                                             dll.c_str(), "}"});
}

void expect_program_stores_the_results(const char *library, const char *prelude) {
  std::unique_ptr<looptest::Machine> machine = machine_with_model(library);
  ASSERT_TRUE(machine->opened()) << machine->host().text();
  ASSERT_EQ("", machine->load(std::string(prelude) + kyn_run_program::kProgram));
  machine->catch_vectors(looptest::CatchProgramExceptions | (1u << 6));
  ASSERT_EQ(looptest::StopSoftwareInterrupt, machine->execute()) << machine->host().text();
  for (const kyn_run_program::Stored &stored : kyn_run_program::kStored) {
    const uint32_t word = machine->read_word(kyn_run_program::kResults + stored.offset);
    EXPECT_EQ(stored.value, word) << stored.what << std::hex << ": 0x" << word;
  }
}

void expect_undefined_instruction(const char *library, const char *program) {
  std::unique_ptr<looptest::Machine> machine = machine_with_model(library);
  ASSERT_TRUE(machine->opened()) << machine->host().text();
  ASSERT_EQ("", machine->load(program));
  // The undefined-instruction vector is caught here, so the exception itself ends the run.
  machine->catch_vectors(looptest::CatchProgramExceptions | (1u << 6));
  EXPECT_EQ(looptest::StopUndefined, machine->execute());
}

void expect_bounces_reach_the_handler(const char *library, const char *prelude,
                                      std::initializer_list<Bounce> bounces) {
  // A new machine for each operation keeps a pending bounce or stored word from reaching the next
  // one.
  for (const Bounce &bounce : bounces) {
    SCOPED_TRACE(bounce.name);
    std::unique_ptr<looptest::Machine> machine = machine_with_model(library);
    ASSERT_TRUE(machine->opened()) << machine->host().text();
    const std::string program = std::string(R"(
        B main
handler:
        FMRX r8, FPEXC
        FMRX r9, FPINST
        MOV r10, #0xA100
        STR r8, [r10]
        STR r9, [r10, #4]
        SWI 0
main:
)") + prelude + R"(
        ADR r0, constants
        FLDMS r0, {s0-s4}          ; 1.0, +infinity, 0, a denormal, the least normal
        )" + bounce.operation + R"(
        MOV r1, #0xA000
        FSTS s4, [r1]              ; refused: the bounce is pending
        SWI 0
constants:
        .word 0x3F800000, 0x7F800000, 0, 0x00000001, 0x00800000
)";
    ASSERT_EQ("", machine->load(program));
    // At 0x4 the pc reads as 0xC, and 0xC + 0x18 = 0x24, the word written next.
    machine->write_word(0x4, 0xE59FF018u);  // LDR pc, [pc, #0x18]
    machine->write_word(0x24, 0x8004u);
    // Zero differs from the 0x00800000 loaded into s4, so a store that went through would show.
    machine->write_word(0xA000, 0);
    // Clearing bit 1 lets the undefined-instruction exception run the program's handler.
    machine->catch_vectors((looptest::CatchProgramExceptions & ~2u) | (1u << 6));
    // Both the handler and the main path end in SWI 0; the stored FPEXC and FPINST tell them
    // apart.
    ASSERT_EQ(looptest::StopSoftwareInterrupt, machine->execute()) << machine->host().text();
    EXPECT_EQ(machine->read_word(0xA100), bounce.fpexc);
    EXPECT_EQ(machine->read_word(0xA104), bounce.fpinst);
    EXPECT_EQ(machine->read_word(0xA000), 0u);
  }
}

}  // namespace kyn_testing
