// A program whose procedure ends with its call of a function that never
// returns, noreturn.c, as a standard compiler and linker write it for Qor
// code or for Lisk code, at -O0 or at -O2.  check's last instruction is its
// call of fail, so the return address of that call is the first address of
// twice, the next procedure.  main calls twice(20), which returns, then
// twice(3), whose first check calls fail, which loops for ever.
//
// At -O0 every procedure keeps a frame pointer (r11 in Qor code, r7 in Lisk
// code) and its parameter in the frame; its frame base is a location list
// that follows sp through the prologue and the frame pointer after it.  At
// -O2 the frame bases follow sp and the parameters live in registers; check
// returns early before it pushes anything.  The call-frame information is a
// standard compiler's: offsets in bytes, each procedure's description
// starting with the common entry's rule (the CFA is sp, lr holds the return
// address).  In the Lisk programs main stays Qor code and calls twice
// through BLX.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "image_description.h"

namespace testkit::sample {

enum class CodeSet { qor, lisk };
enum class Optimisation { o0, o2 };

struct NoreturnProgram {
  image::ImageSpec image;
  std::vector<std::uint8_t> elf;
  // The assembly's labels by name: fail, fail_loop (its endless branch),
  // check, check_call (its call of fail, the last instruction), check_end
  // (= twice), twice_first and twice_second (the returns from its calls of
  // check), main_first and main_second (from its calls of twice), main_end;
  // Lisk code at even addresses.
  std::map<std::string, std::uint32_t> labels;
  std::string error;
  bool ok() const { return error.empty(); }
};

NoreturnProgram build_noreturn_program(CodeSet code, Optimisation level);

// The source text the line table and declared positions point into.
extern const char *const kNoreturnProgramSource;

}  // namespace testkit::sample
