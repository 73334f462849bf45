// Call-frame information: call-frame instruction programs, CIEs and FDEs, and the
// writer of the .debug_frame section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "byte_order.h"

namespace testkit::image {

// How the operands of DW_CFA_def_cfa and DW_CFA_def_cfa_offset are written.
// DWARF 2 gives them in bytes; the maker's own compiler factors them by the
// data alignment factor as it does the register save offsets.  A debugger
// tells the two apart by the producer of the compile unit that covers the code.
enum class CfaConvention {
  standard,  // CFA offsets in bytes
  maker,     // CFA offsets factored by the absolute data alignment factor
};

// A call-frame instruction program.  Distances and offsets are given in bytes and
// factored by the CIE's alignment factors when the program is encoded.
class CfaProgram {
 public:
  CfaProgram &advance(std::uint32_t bytes);                   // advance_loc, _loc1, _loc2, _loc4
  CfaProgram &offset(unsigned reg, std::int32_t cfa_offset);  // saved at CFA + cfa_offset
  CfaProgram &restore(unsigned reg);
  CfaProgram &undefined(unsigned reg);
  CfaProgram &same_value(unsigned reg);
  CfaProgram &in_register(unsigned reg, unsigned holder);  // DW_CFA_register
  CfaProgram &remember_state();
  CfaProgram &restore_state();
  CfaProgram &def_cfa(unsigned reg, std::uint32_t offset);
  CfaProgram &def_cfa_register(unsigned reg);
  CfaProgram &def_cfa_offset(std::uint32_t offset);
  CfaProgram &nop();

  // The program's bytes, or an empty vector and a message in `error` when a
  // distance or offset is not a multiple of its alignment factor.  The CFA
  // offsets of def_cfa and def_cfa_offset are written as the convention says.
  std::vector<std::uint8_t> encode(ByteOrder order, std::uint32_t code_alignment, std::int32_t data_alignment,
                                   CfaConvention convention, std::string &error) const;

 private:
  enum class Kind {
    advance,
    offset,
    restore,
    undefined,
    same_value,
    in_register,
    remember_state,
    restore_state,
    def_cfa,
    def_cfa_register,
    def_cfa_offset,
    nop
  };
  struct Step {
    Kind kind;
    unsigned reg;
    std::int64_t value;
  };
  CfaProgram &add(Kind kind, unsigned reg = 0, std::int64_t value = 0);
  std::vector<Step> steps_;
};

struct Cie {
  std::uint32_t code_alignment = 4;
  std::int32_t data_alignment = -4;
  std::uint8_t return_register = 14;
  CfaProgram initial;
};

struct Fde {
  std::size_t cie = 0;  // index into FrameInfo::cies
  std::uint32_t start = 0;
  std::uint32_t length = 0;
  CfaProgram instructions;
};

struct FrameInfo {
  // The convention of the producer whose code the frames describe.
  CfaConvention convention = CfaConvention::standard;
  std::vector<Cie> cies;
  std::vector<Fde> fdes;
};

// .debug_frame: every CIE, then every FDE, each padded with DW_CFA_nop to a
// multiple of 4 bytes.  Empty with a message in `error` on a bad description.
std::vector<std::uint8_t> encode_frame_section(const FrameInfo &frames, ByteOrder order, std::string &error);

}  // namespace testkit::image
