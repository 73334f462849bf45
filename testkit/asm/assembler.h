// The test kit's two-pass assembler for Qor and Lisk code: the one interface the
// image writer (sections, symbols, mapping symbols) and the DWARF emitter (line marks) read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testkit::asm_ {

struct Options {
  bool big_endian = false;  // byte order of every instruction, word and halfword written
  uint32_t origin = 0;      // address of the implicit section ".text" used before any .section
};

struct Section {
  std::string name;
  uint32_t address = 0;
  std::vector<uint8_t> bytes;
  bool code = false;      // flag 'x': the section holds instructions
  bool writable = false;  // flag 'w'
};

enum class SymbolType { none, function, object };

struct Symbol {
  std::string name;
  uint32_t value = 0;  // an absolute address
  uint32_t size = 0;
  int section = -1;  // index into Result::sections
  bool global = false;
  SymbolType type = SymbolType::none;
};

// "$a" Qor code follows, "$t" Lisk code follows, "$b" a Lisk branch-with-link
// pair (Lisk code follows it), "$d" data follows.
struct MappingSymbol {
  std::string name;
  uint32_t address = 0;
  int section = -1;
};

// A source position recorded by `.line` for the address of the next item.
struct LineMark {
  uint32_t address = 0;
  int section = -1;
  std::string file;
  int line = 0;
  int column = 0;
};

struct Error {
  int line = 0;  // 1-based line of the source text
  std::string message;
};

struct Result {
  std::vector<Section> sections;               // in order of first use
  std::vector<Symbol> symbols;                 // defined labels, in order of first mention
  std::vector<MappingSymbol> mapping_symbols;  // in order of emission
  std::vector<LineMark> line_marks;            // in order of the `.line` directives
  std::vector<Error> errors;                   // in source order; empty when the text assembled
  bool ok() const { return errors.empty(); }
};

// Assembles a whole source text. Never throws for bad input: every problem is an Error.
Result assemble(const std::string &source, const Options &options = Options());

}  // namespace testkit::asm_
