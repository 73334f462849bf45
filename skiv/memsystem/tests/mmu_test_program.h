// The frame of the memory-system tests' programs: the page table (already
// in memory at 0x10000) made current, r4 written to the domain access
// register and r5 to the control register, then the body, ended by SWI 0.
#ifndef SKIV_MEMSYSTEM_TESTS_MMU_TEST_PROGRAM_H
#define SKIV_MEMSYSTEM_TESTS_MMU_TEST_PROGRAM_H

#include <string>

#include "loop_test_support.h"
#include "skiv_state.h"

namespace memsystem_test {

inline std::string mmu_program(const std::string &body) {
  return "mov r0, #0x10000\n"
         "mcr p15, 0, r0, c2, c0, 0\n"
         "mcr p15, 0, r4, c3, c0, 0\n"
         "mcr p15, 0, r5, c1, c0, 0\n"
         "b go\n"
         "go:\n" +
         body + "\nswi 0\n";
}

inline SkivState *core_of(looptest::Machine &machine) {
  return static_cast<SkivState *>(machine.simulator().processor_handle());
}

}  // namespace memsystem_test

#endif
