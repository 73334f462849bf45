// Looking at the machine: the registers of the current mode, the
// floating-point registers, words of memory, and the disassembly around the pc or at an address.
#include <string>
#include <vector>

#include "code_positions.h"
#include "command_output.h"
#include "command_parser.h"
#include "command_support.h"
#include "commands.h"
#include "toolbox_text.h"

namespace dbgctl {
namespace {

enum {
  StateCurrentMode = 255,
  StateRegisterBlockWords = 18,  // r0-r14, pc, cpsr, spsr
  FPBlockWords = 64,             // more than any floating-point unit's registers
  RenderDirection = 1,
  RegisterText = 128,
  DefaultMemoryWords = 16,
  MaxMemoryWords = 4096,
  DisassemblyBefore = 2,  // items shown before the pc
  DisassemblyAfter = 5,   // items shown from the pc on
  DefaultDisassembly = 8,
  MaxDisassembly = 1024,
  CodeBytes = 4,
  FormFromSymbols = 0
};

// A register name without the blanks that pad it in the toolbox's tables.
std::string register_name(const char *name) {
  std::string text = name ? name : "";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// "ADDRESS [COUNT]" with a default and a limit for the count.
CommandStatus address_and_count(CommandContext &context, const char *command, const std::string &arguments,
                                uint32_t &address, uint32_t &count, uint32_t default_count, uint32_t max_count) {
  std::string address_text, count_text;
  count = default_count;
  if (command_line::split_address_and_count(arguments, address_text, count_text)) {
    std::string problem;
    if (!command_line::parse_count(count_text, max_count, count, problem))
      return report_problem(context, command, problem);
  }
  int result = evaluate_address(context, command, address_text, address);
  if (result == -1) return CommandStatus::not_available;
  if (result != 0) return report_failure(context, command, result);
  return CommandStatus::done;
}

}  // namespace

CommandStatus command_registers(CommandContext &context, const std::string &arguments) {
  if (!arguments.empty()) return report_problem(context, "registers", "takes no arguments");
  const ToolboxEntries &toolbox = context.session.toolbox();
  DbgProcessorState *state = context.session.state();
  uint32_t block[StateRegisterBlockWords] = {};
  int result = toolbox.get<Export::Dbg_ReadRegisters>()(state, block, StateCurrentMode, StateCurrentMode);
  if (result != 0) return report_failure(context, "registers", result);
  const RegisterDescriptor *table = nullptr;
  int count = 0;
  result =
      toolbox.get<Export::Dbg_RegistersOfMode>()(state, &table, &count, nullptr, StateCurrentMode, StateCurrentMode);
  if (result != 0) return report_failure(context, "registers", result);

  command_line::RegisterColumns columns(command_line::kRegisterColumns);
  std::string line;
  for (int i = 0; i < count && table; ++i) {
    const RegisterDescriptor &row = table[i];
    if (row.number < 0 || row.number >= StateRegisterBlockWords || !row.format) continue;
    char text[RegisterText] = {};
    size_t words = row.size / 4 ? row.size / 4 : 1;
    if (size_t(row.number) + words > StateRegisterBlockWords) continue;
    result = row.format(state, RenderDirection, text, sizeof text, &block[row.number], words, row.format_arg);
    if (result != 0) return report_failure(context, "registers", result);
    if (columns.add(register_name(row.name), text, line)) context.console.print("%s\n", line.c_str());
  }
  if (columns.finish(line)) context.console.print("%s\n", line.c_str());
  return CommandStatus::done;
}

// The floating-point registers as the core kind's view lays them out: each
// row shows the words at the position in the block and moves past them; a
// row without a name only moves the position (by a size that may be
// negative), so that a double and its two singles show the same words.
CommandStatus command_fpregisters(CommandContext &context, const std::string &arguments) {
  if (!arguments.empty()) return report_problem(context, "fpregisters", "takes no arguments");
  const ToolboxEntries &toolbox = context.session.toolbox();
  DbgProcessorState *state = context.session.state();
  uint32_t block[FPBlockWords] = {};
  int result = toolbox.get<Export::Dbg_ReadFPRegisters>()(state, block);
  if (result != 0) return report_failure(context, "fpregisters", result);
  const RegisterDescriptor *table = nullptr;
  int count = 0;
  result = toolbox.get<Export::Dbg_FPRegisters>()(state, &table, &count, nullptr);
  if (result != 0) return report_failure(context, "fpregisters", result);

  command_line::RegisterColumns columns(command_line::kFPRegisterColumns);
  std::string line;
  int64_t position = 0;  // in bytes
  for (int i = 0; i < count && table; ++i) {
    const RegisterDescriptor &row = table[i];
    const int64_t size = int32_t(row.size);
    if (!row.name || !row.name[0]) {
      position += size;
      continue;
    }
    const size_t words = size >= 4 ? size_t(size / 4) : 1;
    if (position < 0 || size_t(position / 4) + words > FPBlockWords || !row.format) {
      position += size;
      continue;
    }
    char text[RegisterText] = {};
    result = row.format(state, RenderDirection, text, sizeof text, &block[position / 4], words, row.format_arg);
    if (result != 0) return report_failure(context, "fpregisters", result);
    position += size;
    if (columns.add(register_name(row.name), text, line)) context.console.print("%s\n", line.c_str());
  }
  if (columns.finish(line)) context.console.print("%s\n", line.c_str());
  return CommandStatus::done;
}

CommandStatus command_memory(CommandContext &context, const std::string &arguments) {
  if (arguments.empty()) return report_problem(context, "memory", "name the address to show");
  uint32_t address = 0, count = 0;
  CommandStatus status =
      address_and_count(context, "memory", arguments, address, count, DefaultMemoryWords, MaxMemoryWords);
  if (status != CommandStatus::done) return status;
  std::vector<uint32_t> words(count);
  int result =
      context.session.toolbox().get<Export::Dbg_ReadWords>()(context.session.state(), words.data(), address, count);
  if (result != 0) return report_failure(context, "memory", result);
  for (const std::string &line : command_line::memory_lines(address, words))
    context.console.print("%s\n", line.c_str());
  return CommandStatus::done;
}

CommandStatus command_disassemble(CommandContext &context, const std::string &arguments) {
  const ToolboxEntries &toolbox = context.session.toolbox();
  DbgProcessorState *state = context.session.state();
  uint32_t pc = 0;
  int result = read_pc(context, pc);
  if (result != 0) return report_failure(context, "disassemble", result);
  uint32_t address = 0, count = 0;
  // Around the pc the code is listed in the processor's own instruction set
  // (the symbols may say nothing of it, or be wrong); data that the symbols
  // mark, such as a literal pool, is still listed as data.  At an address
  // the symbols alone decide.
  int state_form = FormFromSymbols;
  if (arguments.empty()) {
    int bits = toolbox.get<Export::Dbg_CurrentInstructionSize>()(state);
    uint32_t size = bits == 16 ? 2 : bits == 8 ? 1 : 4;
    state_form = int(size);
    uint32_t back = DisassemblyBefore * size;
    address = pc >= back ? pc - back : 0;
    count = (pc - address) / size + DisassemblyAfter;
  } else {
    CommandStatus status =
        address_and_count(context, "disassemble", arguments, address, count, DefaultDisassembly, MaxDisassembly);
    if (status != CommandStatus::done) return status;
  }
  ToolboxText line(toolbox);
  Dbg_SymTable *table = toolbox.has(Export::Dbg_LastImage) ? toolbox.get<Export::Dbg_LastImage>()(state) : nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t code[CodeBytes] = {};
    result = toolbox.get<Export::Dbg_ReadBytes>()(state, code, address, CodeBytes, 0);
    if (result != 0) return report_failure(context, "disassemble", result);
    Dbg_Buf *buffer = line.empty();
    if (!buffer) return report_problem(context, "disassemble", "no memory for the listing");
    int form = state_form;
    if (form != FormFromSymbols && table && toolbox.has(Export::Dbg_AsmSym)) {
      const Dbg_LLSymKind *kind = toolbox.get<Export::Dbg_AsmSym>()(table, address);
      if (kind && kind->data) form = FormFromSymbols;
    }
    uint32_t length = 0;
    result = toolbox.get<Export::Dbg_InstructionAt>()(state, address, form, code, table, nullptr, buffer, &length);
    if (result != 0) return report_failure(context, "disassemble", result);
    context.console.print("%s 0x%08lx %s\n", address == pc ? "=>" : "  ", static_cast<unsigned long>(address),
                          line.text().c_str());
    if (length == 0) length = CodeBytes;
    if (address + length < address) break;
    address += length;
  }
  return CommandStatus::done;
}

}  // namespace dbgctl
