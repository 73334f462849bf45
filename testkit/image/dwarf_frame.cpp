// Encoding of call-frame instruction programs and of the .debug_frame section.
#include "dwarf_frame.h"

#include <cstdlib>

#include "byte_writer.h"
#include "dwarf_constants.h"

namespace testkit::image {

// Nothing is checked or factored here, because the alignment factors belong to a CIE and are known
// only when encode is called.
CfaProgram &CfaProgram::add(Kind kind, unsigned reg, std::int64_t value) {
  steps_.push_back({kind, reg, value});
  return *this;
}

CfaProgram &CfaProgram::advance(std::uint32_t bytes) { return add(Kind::advance, 0, bytes); }
CfaProgram &CfaProgram::offset(unsigned reg, std::int32_t cfa_offset) { return add(Kind::offset, reg, cfa_offset); }
CfaProgram &CfaProgram::restore(unsigned reg) { return add(Kind::restore, reg); }
CfaProgram &CfaProgram::undefined(unsigned reg) { return add(Kind::undefined, reg); }
CfaProgram &CfaProgram::same_value(unsigned reg) { return add(Kind::same_value, reg); }
CfaProgram &CfaProgram::in_register(unsigned reg, unsigned holder) { return add(Kind::in_register, reg, holder); }
CfaProgram &CfaProgram::remember_state() { return add(Kind::remember_state); }
CfaProgram &CfaProgram::restore_state() { return add(Kind::restore_state); }
CfaProgram &CfaProgram::def_cfa(unsigned reg, std::uint32_t offset) { return add(Kind::def_cfa, reg, offset); }
CfaProgram &CfaProgram::def_cfa_register(unsigned reg) { return add(Kind::def_cfa_register, reg); }
CfaProgram &CfaProgram::def_cfa_offset(std::uint32_t offset) { return add(Kind::def_cfa_offset, 0, offset); }
CfaProgram &CfaProgram::nop() { return add(Kind::nop); }

namespace {

// value / factor when it divides exactly and the quotient is not negative.
bool factor(std::int64_t value, std::int64_t by, std::uint32_t &out) {
  // The zero test must come first, since the remainder would divide by it. Signs matter: -8 by -4
  // gives 2, while 8 by -4 gives -2 and is refused, because the result is written as an unsigned
  // operand.
  if (by == 0 || value % by != 0 || value / by < 0) return false;
  out = static_cast<std::uint32_t>(value / by);
  return true;
}

// The compact form keeps the register in the low six bits of the opcode byte, so 63 is the last
// number that fits; 64 and above would spill into the opcode bits and take the extended form.
void register_op(ByteWriter &out, std::uint8_t compact, std::uint8_t extended, unsigned reg) {
  if (reg < 64) {
    out.u8(compact | reg);
  } else {
    out.u8(extended);
    out.uleb(reg);
  }
}

}  // namespace

// A failure drops the bytes written so far. Success leaves `error` untouched, so a caller that
// tests it afterwards must pass it in empty.
std::vector<std::uint8_t> CfaProgram::encode(ByteOrder order, std::uint32_t code_alignment,
                                             std::int32_t data_alignment, CfaConvention convention,
                                             std::string &error) const {
  ByteWriter out(order);
  // CFA offsets are held unsigned, so a negative data alignment would make factor refuse every
  // nonzero one; hence the absolute value. With a data alignment of -4, an offset of 16 is written
  // as 4 under the maker convention and as 16 under the standard one.
  std::int64_t cfa_factor = convention == CfaConvention::maker ? std::llabs(data_alignment) : 1;
  for (const Step &s : steps_) {
    std::uint32_t n = 0;
    switch (s.kind) {
      case Kind::advance:
        if (!factor(s.value, code_alignment, n)) {
          error = "a call-frame advance of " + std::to_string(s.value) +
                  " bytes is not a multiple of the code alignment factor";
          return {};
        }
        // The shortest form that holds the factored distance is chosen. With a code alignment of
        // 4, 252 bytes give 63, which fits in the opcode byte, while 256 give 64 and need the
        // one-byte operand.
        if (n < 64) {
          out.u8(dw::CFA_advance_loc | n);
        } else if (n < 0x100) {
          out.u8(dw::CFA_advance_loc1);
          out.u8(n);
        } else if (n < 0x10000) {
          out.u8(dw::CFA_advance_loc2);
          out.u16(n);
        } else {
          out.u8(dw::CFA_advance_loc4);
          out.u32(n);
        }
        break;
      case Kind::offset:
        // The signed data alignment is used here, so with -4 a register saved at CFA - 8 is
        // written as 2 and one saved at CFA + 8 is an error.
        if (!factor(s.value, data_alignment, n)) {
          error = "a register save offset of " + std::to_string(s.value) +
                  " is not a non-negative multiple of the data alignment factor";
          return {};
        }
        register_op(out, dw::CFA_offset, dw::CFA_offset_extended, s.reg);
        out.uleb(n);
        break;
      case Kind::restore: register_op(out, dw::CFA_restore, dw::CFA_restore_extended, s.reg); break;
      case Kind::undefined:
        out.u8(dw::CFA_undefined);
        out.uleb(s.reg);
        break;
      case Kind::same_value:
        out.u8(dw::CFA_same_value);
        out.uleb(s.reg);
        break;
      case Kind::in_register:
        out.u8(dw::CFA_register);
        out.uleb(s.reg);
        out.uleb(static_cast<std::uint32_t>(s.value));
        break;
      case Kind::remember_state: out.u8(dw::CFA_remember_state); break;
      case Kind::restore_state: out.u8(dw::CFA_restore_state); break;
      case Kind::def_cfa:
      case Kind::def_cfa_offset:
        // Under the standard convention the factor is 1, so this check cannot fail.
        if (!factor(s.value, cfa_factor, n)) {
          error = "a CFA offset of " + std::to_string(s.value) + " is not a multiple of the data alignment factor";
          return {};
        }
        if (s.kind == Kind::def_cfa) {
          out.u8(dw::CFA_def_cfa);
          out.uleb(s.reg);
        } else {
          out.u8(dw::CFA_def_cfa_offset);
        }
        out.uleb(n);
        break;
      case Kind::def_cfa_register:
        out.u8(dw::CFA_def_cfa_register);
        out.uleb(s.reg);
        break;
      case Kind::nop: out.u8(dw::CFA_nop); break;
    }
  }
  return out.take();
}

// CIEs are written first so that each FDE can refer to its CIE by a section offset already known.
// `error` must be empty on entry, as it is tested after each program is encoded.
std::vector<std::uint8_t> encode_frame_section(const FrameInfo &frames, ByteOrder order, std::string &error) {
  ByteWriter out(order);
  std::vector<std::uint32_t> cie_offsets;
  for (const Cie &cie : frames.cies) {
    // Checked for the CIE as a whole, since a program without distances or offsets would encode
    // without ever meeting the zero factor.
    if (cie.code_alignment == 0 || cie.data_alignment == 0) {
      error = "a CIE has an alignment factor of 0";
      return {};
    }
    std::vector<std::uint8_t> program =
        cie.initial.encode(order, cie.code_alignment, cie.data_alignment, frames.convention, error);
    if (!error.empty()) return {};
    std::size_t start = out.size();
    // Indexed like frames.cies; it records where the CIE's length field starts, which is the value
    // an FDE stores.
    cie_offsets.push_back(static_cast<std::uint32_t>(start));
    out.u32(0);
    out.u32(dw::kCieId);
    out.u8(1);  // version
    out.u8(0);  // empty augmentation string
    out.uleb(cie.code_alignment);
    out.sleb(cie.data_alignment);
    out.u8(cie.return_register);
    out.append(program);
    // Padding lies inside the entry's length and is read as instructions, so it has to be
    // DW_CFA_nop.
    out.align(4, dw::CFA_nop);
    // The length leaves out its own four bytes: a CIE taking 16 bytes in all stores 12.
    out.patch_u32(start, static_cast<std::uint32_t>(out.size() - start - 4));
  }
  for (const Fde &fde : frames.fdes) {
    // This guards both lookups by fde.cie below, in frames.cies and in cie_offsets.
    if (fde.cie >= frames.cies.size()) {
      error = "an FDE names CIE " + std::to_string(fde.cie) + ", which does not exist";
      return {};
    }
    const Cie &cie = frames.cies[fde.cie];
    // An FDE has no alignment factors of its own, so its program is factored by those of the CIE
    // it names.
    std::vector<std::uint8_t> program =
        fde.instructions.encode(order, cie.code_alignment, cie.data_alignment, frames.convention, error);
    if (!error.empty()) return {};
    std::size_t start = out.size();
    out.u32(0);
    out.u32(cie_offsets[fde.cie]);
    out.u32(fde.start);
    out.u32(fde.length);
    out.append(program);
    out.align(4, dw::CFA_nop);
    out.patch_u32(start, static_cast<std::uint32_t>(out.size() - start - 4));
  }
  return out.take();
}

}  // namespace testkit::image
