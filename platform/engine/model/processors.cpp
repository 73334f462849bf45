// Describing the processors of the task and reading and writing their
// registers through the toolbox's register tables.
#include "processors.h"

#include <string.h>

namespace engine {

// Turns the toolbox's register tables into banks that later calls use to read and write.
// processor_states finds the processors, and describe_processor gathers the facts of one, with the
// banks from register_banks if the device runs programs. read_bank and write_register take such a
// bank back. A register's number is its word position in the block read for the bank, and its
// trimmed name is the key that finds its table row again, because the facts keep no pointer into
// the toolbox's tables.
const char kCurrentBankName[] = "Current";

namespace {

// More words than any floating-point unit's register block holds.
constexpr int kFPBlockWords = 64;
// Room for the text a row's format function writes in read_bank.
constexpr uint32_t kRegisterTextSize = 128;
// The name of the floating-point bank and of the one memory bank.
const char kFPBankName[] = "Floating Point";
const char kMemoryBankName[] = "Memory";

// Names are stored without their trailing spaces, so a later search must trim the table's names in
// the same way before it compares. A null name becomes an empty text.
std::string trimmed_name(const char *name) {
  std::string text = name ? name : "";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int collect_device(DbgProcessorState *, DbgProcessorState *device, void *arg) {
  static_cast<std::vector<DbgProcessorState *> *>(arg)->push_back(device);
  return 0;
}

int core_bank(const Session &session, DbgProcessorState *state, const char *name, int mode,
              RegisterBankFacts &bank) {
  const RegisterDescriptor *table = nullptr;
  int count = 0;
  int result = session.toolbox().get<Export::Dbg_RegistersOfMode>()(state, &table, &count, nullptr, mode, mode);
  if (result != 0) return result;
  bank.name = name;
  bank.mode = mode;
  for (int i = 0; i < count && table; ++i) {
    const RegisterDescriptor &row = table[i];
    // Rows without a name are skipped, as are numbers outside 0 to 17, since read_bank uses the
    // number as an index into the block.
    if (!row.name || !row.name[0] || row.number < 0 || row.number >= kRegisterBlockWords) continue;
    RegisterFacts reg;
    reg.name = trimmed_name(row.name);
    reg.number = row.number;
    // A row that gives no size counts as one word of 4 bytes.
    reg.size = row.size ? row.size : 4;
    reg.access = row.access;
    reg.program_counter = row.number == kPcRegister;
    bank.registers.push_back(reg);
  }
  return 0;
}

// The floating-point bank: a row without a name only moves the position in
// the block (a double and its two singles share words).
int fp_bank(const Session &session, DbgProcessorState *state, RegisterBankFacts &bank) {
  const RegisterDescriptor *table = nullptr;
  int count = 0;
  int result = session.toolbox().get<Export::Dbg_FPRegisters>()(state, &table, &count, nullptr);
  if (result != 0) return result;
  bank.name = kFPBankName;
  bank.mode = kCurrentMode;
  bank.floating_point = true;
  // Counted in bytes from the start of the block. The words of the registers come from this, not
  // from the row's number.
  int64_t position = 0;
  for (int i = 0; i < count && table; ++i) {
    const RegisterDescriptor &row = table[i];
    // Read as signed, so a row can step back: a named row of 8 bytes, a nameless one of -8 and two
    // named ones of 4 put the three registers at words 0, 0 and 1.
    int64_t size = int32_t(row.size);
    // Only registers that start on a word and end within the block are kept: at position 252 a
    // size of 4 ends at word 64 and passes, while a size of 8 gives 65 and is dropped.
    if (row.name && row.name[0] && position >= 0 && position % 4 == 0 && size > 0 &&
        (position + size) / 4 <= kFPBlockWords) {
      RegisterFacts reg;
      reg.name = trimmed_name(row.name);
      reg.number = int32_t(position / 4);
      reg.size = uint32_t(size);
      reg.access = row.access;
      reg.floating_point = true;
      bank.registers.push_back(reg);
    }
    // Done for skipped rows too; otherwise every register after one would be read from the wrong
    // word.
    position += size;
  }
  // An empty bank is told as a failure, which makes register_banks leave it out.
  return bank.registers.empty() ? ErrMess_NoFP : 0;
}

// Fetches the table anew and gives the first row whose trimmed name matches, or null when the call
// fails or no row does. read_bank needs the row for its format function.
const RegisterDescriptor *descriptor_of(const Session &session, DbgProcessorState *state,
                                        const RegisterBankFacts &bank, const RegisterFacts &reg) {
  const RegisterDescriptor *table = nullptr;
  int count = 0;
  int result = bank.floating_point
                   ? session.toolbox().get<Export::Dbg_FPRegisters>()(state, &table, &count, nullptr)
                   : session.toolbox().get<Export::Dbg_RegistersOfMode>()(state, &table, &count, nullptr, bank.mode,
                                                                          bank.mode);
  if (result != 0 || !table) return nullptr;
  for (int i = 0; i < count; ++i)
    if (table[i].name && trimmed_name(table[i].name) == reg.name) return &table[i];
  return nullptr;
}

}  // namespace

bool runs_programs(int device_type) {
  // A device of unknown type is treated as one that runs programs, so its registers are looked for
  // as well.
  return device_type == DbgDevice_QorCore || device_type == DbgDevice_Fiddock || device_type == DbgDevice_Unknown;
}

std::vector<DbgProcessorState *> processor_states(const Session &session) {
  std::vector<DbgProcessorState *> states;
  if (!session.started()) return states;
  if (session.toolbox().has(Export::Dbg_EnumerateDevices))
    session.toolbox().get<Export::Dbg_EnumerateDevices>()(session.state(), collect_device, &states);
  // Without the enumeration, or when it gives nothing, the session's own state stands for the one
  // processor. A started session thus has at least one.
  if (states.empty()) states.push_back(session.state());
  return states;
}

int describe_processor(const Session &session, DbgProcessorState *state, ProcessorFacts &out) {
  if (int missing = need(session, {Export::Dbg_DeviceName, Export::Dbg_GetDeviceType})) return missing;
  const ToolboxEntries &toolbox = session.toolbox();
  out = ProcessorFacts();
  out.state = state;
  const char *name = toolbox.get<Export::Dbg_DeviceName>()(state);
  out.name = name ? name : "";
  out.device_type = toolbox.get<Export::Dbg_GetDeviceType>()(state);
  if (toolbox.has(Export::Dbg_RDIGetCapability))
    out.capabilities = toolbox.get<Export::Dbg_RDIGetCapability>()(state);
  // Any number but 0 and 1 means unknown. It is put back after a failed call, which may have
  // changed it.
  int order = 2;
  if (toolbox.has(Export::Dbgcpp_GetEndianness) && toolbox.get<Export::Dbgcpp_GetEndianness>()(state, &order) != 0)
    order = 2;
  out.byte_order = order == 0 ? ByteOrder::little : order == 1 ? ByteOrder::big : ByteOrder::unknown;
  out.memory_banks.push_back(kMemoryBankName);
  // Other devices are described without register banks, and that is a success.
  if (!runs_programs(out.device_type)) return 0;
  return register_banks(session, state, out.register_banks);
}

int register_banks(const Session &session, DbgProcessorState *state, std::vector<RegisterBankFacts> &out) {
  out.clear();
  if (int missing = need(session, {Export::Dbg_RegistersOfMode})) return missing;
  RegisterBankFacts current;
  // Only the bank of the current mode is required. A mode or floating-point unit that cannot be
  // described is left out, and the call still succeeds.
  int result = core_bank(session, state, kCurrentBankName, kCurrentMode, current);
  if (result != 0) return result;
  out.push_back(current);
  const Dbg_ModeDesc *modes = nullptr;
  int count = 0;
  if (session.toolbox().has(Export::Dbg_Modes) &&
      session.toolbox().get<Export::Dbg_Modes>()(state, &modes, &count) == 0) {
    for (int i = 0; i < count && modes; ++i) {
      RegisterBankFacts bank;
      if (modes[i].name && core_bank(session, state, modes[i].name, modes[i].number, bank) == 0) out.push_back(bank);
    }
  }
  // Both exports are needed: with the table alone the bank would be listed but could not be read.
  if (session.toolbox().has(Export::Dbg_FPRegisters) && session.toolbox().has(Export::Dbg_ReadFPRegisters)) {
    RegisterBankFacts fp;
    if (fp_bank(session, state, fp) == 0) out.push_back(fp);
  }
  return 0;
}

int read_bank(const Session &session, DbgProcessorState *state, const RegisterBankFacts &bank,
              std::vector<RegisterValue> &out) {
  out.clear();
  const ToolboxEntries &toolbox = session.toolbox();
  // Sized for the larger, floating-point block; the 18 words of a core bank fit in it too.
  uint32_t block[kFPBlockWords] = {};
  int result;
  if (bank.floating_point) {
    if (int missing = need(session, {Export::Dbg_ReadFPRegisters})) return missing;
    result = toolbox.get<Export::Dbg_ReadFPRegisters>()(state, block);
  } else {
    if (int missing = need(session, {Export::Dbg_ReadRegisters})) return missing;
    result = toolbox.get<Export::Dbg_ReadRegisters>()(state, block, bank.mode, bank.mode);
  }
  if (result != 0) return result;
  int block_words = bank.floating_point ? kFPBlockWords : kRegisterBlockWords;
  for (const RegisterFacts &reg : bank.registers) {
    RegisterValue value;
    // Bytes become whole words, at least 1 and at most 4: sizes 2, 8 and 12 give 1, 2 and 3.
    value.word_count = reg.size >= 4 ? reg.size / 4 : 1;
    if (value.word_count > 4) value.word_count = 4;
    if (reg.number < 0 || reg.number + int(value.word_count) > block_words) {
      // An entry is added even for a register outside the block, so that out keeps one value for
      // each register, in the bank's order.
      out.push_back(value);
      continue;
    }
    memcpy(value.words, &block[reg.number], value.word_count * sizeof(uint32_t));
    if (const RegisterDescriptor *row = descriptor_of(session, state, bank, reg)) {
      char text[kRegisterTextSize] = {};
      // The text is an extra: without a format function, or when it fails, the words are still
      // returned.
      if (row->format &&
          row->format(state, 1, text, sizeof text, &block[reg.number], value.word_count, row->format_arg) == 0)
        value.text = text;
    }
    out.push_back(value);
  }
  return 0;
}

int write_register(const Session &session, DbgProcessorState *state, const RegisterBankFacts &bank,
                   const RegisterFacts &reg, const uint32_t *words) {
  const ToolboxEntries &toolbox = session.toolbox();
  if (bank.floating_point) {
    if (int missing = need(session, {Export::Dbg_WriteFPRegister})) return missing;
    const RegisterDescriptor *table = nullptr;
    int count = 0;
    int result = toolbox.get<Export::Dbg_FPRegisters>()(state, &table, &count, nullptr);
    if (result != 0) return result;
    for (int i = 0; i < count && table; ++i)
      if (table[i].name && table[i].name[0] && trimmed_name(table[i].name) == reg.name)
        return toolbox.get<Export::Dbg_WriteFPRegister>()(state, table[i].number, words);
    return ErrMess_BadReg;
  }
  if (int missing = need(session, {Export::Dbg_WriteRegister})) return missing;
  // In a core bank reg.number is the number from the table itself and can be passed on directly.
  return toolbox.get<Export::Dbg_WriteRegister>()(state, reg.number, words, bank.mode);
}

}  // namespace engine
