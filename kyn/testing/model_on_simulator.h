// Checks that every floating-point model build runs through on the
// simulator: a Corvel-B processor whose configuration loads the build's
// library through a META_ instance runs the shared end-to-end program, a
// disabled coprocessor takes the undefined instruction, and a bouncing
// operation reaches the program's own undefined-instruction handler.
#ifndef KYN_TESTING_MODEL_ON_SIMULATOR_H
#define KYN_TESTING_MODEL_ON_SIMULATOR_H

#include <stdint.h>

#include <initializer_list>
#include <memory>

#include "loop_test_support.h"

namespace kyn_testing {

// A Corvel-B processor with the model library (base name, e.g. "Kyn_nosup").
std::unique_ptr<looptest::Machine> machine_with_model(const char *library);

// Runs the end-to-end program after the prelude (empty, or the lines that
// enable the coprocessor) and compares every stored word with its
// hand-worked value.
void expect_program_stores_the_results(const char *library, const char *prelude);

// The program runs into the undefined-instruction exception.
void expect_undefined_instruction(const char *library, const char *program);

// One operation that bounces, and what the handler finds: FPEXC (EX, EN, the
// iteration field, the cause) and FPINST (the operation, condition "always").
struct Bounce {
  const char *name;
  const char *operation;
  uint32_t fpexc;
  uint32_t fpinst;
};

// Each operation runs after the prelude with s0-s4 holding 1.0, +infinity,
// 0, the least denormal and the least normal; the undefined-instruction
// vector (0x4) loads the handler's address from 0x24; the handler, at 0x8004,
// stores FPEXC and FPINST at 0xA100 and ends the run, and the store after the
// operation, refused while the bounce is pending, never reaches 0xA000.
void expect_bounces_reach_the_handler(const char *library, const char *prelude,
                                      std::initializer_list<Bounce> bounces);

}  // namespace kyn_testing

#endif
