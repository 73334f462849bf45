// Disassembly lines of an address range: each item's address, bytes, the
// disassembler's text (with the image's symbols) and the instruction set
// the engine read it in.
#ifndef ENGINE_DISASSEMBLY_H
#define ENGINE_DISASSEMBLY_H

#include <stdint.h>

#include <string>
#include <vector>

#include "model_support.h"

namespace engine {

// How a range is read: in the instruction set the image's symbols give for
// each address, or all of it in one set.
enum class InstructionSetChoice { from_symbols, qor, lisk, bytecode };

// The instruction sets an item is read in.
enum InstructionSet : uint32_t { InstructionSet_Bytecode = 1, InstructionSet_Lisk = 2, InstructionSet_Qor = 4 };

struct AsmLineFacts {
  uint32_t address = 0;
  uint32_t length = 4;  // in bytes
  uint8_t bytes[4] = {0, 0, 0, 0};
  std::string text;  // the disassembler's text of the item
  uint32_t instruction_set = InstructionSet_Qor;
  std::string function;     // the procedure or symbol the address lies in
  bool unreadable = false;  // the target's memory could not be read there
};

// The items from start up to and including end (at most max_lines), read
// with the table's symbols (the table may be null).
int disassemble(const Session &session, DbgProcessorState *state, Dbg_SymTable *table, uint32_t start, uint32_t end,
                InstructionSetChoice choice, std::vector<AsmLineFacts> &out, size_t max_lines = 4096);

}  // namespace engine

#endif
