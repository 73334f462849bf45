// Disassembling a range through the toolbox's code listing.
#include "disassembly.h"

namespace engine {
namespace {

// Forms of Dbg_InstructionAt: the one the table's symbols give, Brisa,
// Lisk, Qor, and the form used without a table.
enum { FormFromSymbols = 0, FormBrisa = 1, FormLisk = 2, FormQor = 3, FormWithoutTable = 4 };

// An explicit choice wins even when there is a table; only from_symbols depends on it, and without
// a table it needs the form that works with no symbols.
int form_of(InstructionSetChoice choice, bool have_table) {
  switch (choice) {
    case InstructionSetChoice::qor: return FormQor;
    case InstructionSetChoice::lisk: return FormLisk;
    case InstructionSetChoice::bytecode: return FormBrisa;
    case InstructionSetChoice::from_symbols: break;
  }
  return have_table ? FormFromSymbols : FormWithoutTable;
}

// Gives the set recorded in the line, while form_of gives the form the toolbox decodes with. For
// from_symbols, a symbol kind of width 2 means Lisk; no table, no Dbg_AsmSym entry or no kind at
// the address all end in Qor.
uint32_t set_of(const Session &session, Dbg_SymTable *table, uint32_t address, InstructionSetChoice choice) {
  switch (choice) {
    case InstructionSetChoice::qor: return InstructionSet_Qor;
    case InstructionSetChoice::lisk: return InstructionSet_Lisk;
    case InstructionSetChoice::bytecode: return InstructionSet_Bytecode;
    case InstructionSetChoice::from_symbols: break;
  }
  if (!table || !session.toolbox().has(Export::Dbg_AsmSym)) return InstructionSet_Qor;
  const Dbg_LLSymKind *kind = session.toolbox().get<Export::Dbg_AsmSym>()(table, address);
  return kind && kind->width == 2 ? InstructionSet_Lisk : InstructionSet_Qor;
}

// The procedure name is preferred, then the low-level symbol, then an empty string. Both lookups
// are optional toolbox entries, so each is checked before it is fetched, and a lookup counts only
// if it returns 0 and sets a name.
std::string function_at(const Session &session, DbgProcessorState *state, uint32_t address) {
  const ToolboxEntries &toolbox = session.toolbox();
  Dbg_ProcPos position = {};
  if (toolbox.has(Export::Dbg_AddressToProcPos) &&
      toolbox.get<Export::Dbg_AddressToProcPos>()(state, address, &position) == 0 && position.procedure_name)
    return position.procedure_name;
  Dbg_LLPos low = {};
  if (toolbox.has(Export::Dbg_AddressToLLPos) &&
      toolbox.get<Export::Dbg_AddressToLLPos>()(state, address, &low) == 0 && low.name)
    return low.name;
  return std::string();
}

}  // namespace

// Returns 0 even when some items are unreadable, as those are marked in their lines. If the text
// buffer cannot be had, the lines gathered so far stay in out.
int disassemble(const Session &session, DbgProcessorState *state, Dbg_SymTable *table, uint32_t start, uint32_t end,
                InstructionSetChoice choice, std::vector<AsmLineFacts> &out, size_t max_lines) {
  out.clear();
  // These two entries are called below without a further check, so a missing one must end the call
  // here.
  if (int missing = need(session, {Export::Dbg_ReadBytes, Export::Dbg_InstructionAt})) return missing;
  const ToolboxEntries &toolbox = session.toolbox();
  ToolboxText line(toolbox);
  int form = form_of(choice, table != nullptr);
  // Kept in 64 bits so that a range ending at 0xFFFFFFFF finishes: 0xFFFFFFFC plus 4 is
  // 0x100000000, which is past end, where 32 bits would wrap to 0 and start over.
  uint64_t address = start;
  while (address <= end && out.size() < max_lines) {
    AsmLineFacts facts;
    facts.address = uint32_t(address);
    facts.instruction_set = set_of(session, table, facts.address, choice);
    // Four bytes are read before the item's length is known, so for a 2-byte item the last two
    // belong to what follows it.
    int read = toolbox.get<Export::Dbg_ReadBytes>()(state, facts.bytes, facts.address, 4, 0);
    Dbg_Buf *buffer = line.empty();
    if (!buffer) return ErrMess_OutOfStore;
    uint32_t length = 0;
    if (read != 0) {
      facts.unreadable = true;
      // The length steps over the hole by one item of the set, so the listing carries on after
      // unreadable memory.
      facts.length = facts.instruction_set == InstructionSet_Lisk ? 2 : 4;
    } else if (toolbox.get<Export::Dbg_InstructionAt>()(state, facts.address, form, facts.bytes, table, nullptr,
                                                        buffer, &length) == 0) {
      // The listing starts with a breakpoint mark and a blank; the views
      // draw their own marks.
      std::string text = line.text();
      // The size check matters because substr(2) throws on a text shorter than two characters.
      facts.text = text.size() >= 2 ? text.substr(2) : text;
      // A length of 0 would leave the address where it is and repeat the same item until
      // max_lines.
      facts.length = length ? length : 4;
    } else {
      facts.unreadable = true;
      facts.length = facts.instruction_set == InstructionSet_Lisk ? 2 : 4;
    }
    facts.function = function_at(session, state, facts.address);
    address += facts.length;
    out.push_back(std::move(facts));
  }
  return 0;
}

}  // namespace engine
