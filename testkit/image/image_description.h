// The in-memory description of a program image that the ELF and QIF writers turn
// into files: loadable sections, symbols, debug sections, entry point and byte order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "byte_order.h"

namespace testkit::image {

// A piece of the program that is loaded into target memory.
struct Section {
  std::string name;                 // e.g. ".text", ".data"
  std::uint32_t address = 0;        // load (and execution) address
  std::vector<std::uint8_t> bytes;  // contents as stored in the file
  bool code = false;                // holds instructions (executable)
  bool writable = false;            // read-write data
  std::uint32_t zero_size = 0;      // zero-initialised bytes that follow `bytes` in memory
};

// Symbol types, numbered as the ELF symbol table numbers them.
enum class SymbolType : std::uint8_t {
  none = 0,
  object = 1,
  function = 2,  // Qor code
  section = 3,
  file = 4,
  lisk_code = 13,  // Lisk code
};

struct Symbol {
  std::string name;
  std::uint32_t value = 0;
  std::uint32_t size = 0;
  std::string section;  // name of the Section it belongs to; empty: an absolute symbol
  bool global = false;
  SymbolType type = SymbolType::none;
};

// A section that is not loaded (DWARF sections, older debug tables, comments).
struct DebugSection {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::uint32_t flags = 0;  // ELF section flags; 0x40000000 marks an older debug table
};

struct ImageSpec {
  ByteOrder order = ByteOrder::little;
  std::uint32_t entry = 0;
  bool has_entry = true;
  std::vector<Section> sections;
  std::vector<Symbol> symbols;
  std::vector<DebugSection> debug_sections;
};

// The outcome of writing a file: its bytes, or a message saying what was wrong
// with the description.
struct WriteResult {
  std::vector<std::uint8_t> bytes;
  std::string error;
  bool ok() const { return error.empty(); }
};

}  // namespace testkit::image
