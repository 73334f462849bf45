// DWARF 2 line benchmark: reads a generated .debug_line of 1,000 compile units
// (20 procedures of 30 rows each per unit) and reports the read time per
// megabyte, then the address-to-line and line-to-address lookups per second.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_configuration.h"
#include "bench_memory.h"
#include "containers.h"
#include "dwarf2_frame_state.h"
#include "dwarf2_line.h"
#include "dwarf2_readers.h"
#include "dwarf_line.h"
#include "install_services.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "symtab_tasks.h"
#include "target_records.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace testkit::image;

constexpr uint32_t kUnits = 1000;
constexpr uint32_t kProcedures = 20;
constexpr uint32_t kRows = 30;
// Thirty rows 4 bytes apart plus 8 bytes more after the last give 30 * 4 + 8 = 128 bytes per
// procedure, so a unit spans 20 * 128 = 2,560 bytes.
constexpr uint32_t kProcedureBytes = kRows * 4 + 8;
constexpr uint32_t kUnitBytes = kProcedures * kProcedureBytes;
constexpr uint32_t kBase = 0x100000;
constexpr uint32_t kLookups = 200000;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A fixed pseudo-random sequence, so every run asks the same questions.
struct Random {
  uint32_t state = 0x2545F491u;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    // The low bits of a generator modulo 2^32 repeat after short periods, so the lowest 8 are
    // dropped. The 24 bits left still reach far above the largest modulus the lookups use, 2,560.
    return state >> 8;
  }
};

// Units lie end to end without gaps: unit 2 starts at 0x100000 + 2 * 2,560 = 0x101400.
uint32_t unit_base(uint32_t unit) { return kBase + unit * kUnitBytes; }

// One unit's program: each procedure is a sequence whose rows go 4 bytes and
// one line at a time, with a second statement on every fifth line.
LineProgram unit_program(uint32_t unit) {
  LineProgram program;
  program.files = {LineFile{"unit" + std::to_string(unit) + ".c", 0, 0, 0}};
  for (uint32_t p = 0; p < kProcedures; ++p) {
    LineSequence sequence;
    uint32_t address = unit_base(unit) + p * kProcedureBytes;
    uint32_t line = 10 + p * 40;
    for (uint32_t r = 0; r < kRows; ++r) {
      bool second = r % 5 == 4;
      sequence.rows.push_back(LineRow{address, 1, second ? line - 1 : line, second ? 12u : 1u, true});
      address += 4;
      if (!second) ++line;
    }
    // After the loop the address is 120 bytes past the procedure's start, so the sequence ends at
    // 128, where the next procedure begins. An address drawn anywhere in the unit therefore lies
    // inside a sequence.
    sequence.end_address = address + 8;
    program.sequences.push_back(sequence);
  }
  return program;
}

}  // namespace

int main() {
  bench_print_configuration();
  dbg_install_services();
  std::vector<uint8_t> section;
  std::vector<uint32_t> offsets;
  for (uint32_t unit = 0; unit < kUnits; ++unit) {
    std::string error;
    std::vector<uint8_t> bytes = encode_line_program(unit_program(unit), ByteOrder::little, error);
    if (!error.empty()) {
      std::printf("line program: %s\n", error.c_str());
      return 1;
    }
    // Taken before the bytes are appended, so it is the offset at which this unit's program starts
    // in the section.
    offsets.push_back(uint32_t(section.size()));
    section.insert(section.end(), bytes.begin(), bytes.end());
  }

  DbgController controller{};
  DbgTask task{};
  DbgProcessorState state{};
  // Controller, task and state point at one another before the state is first passed on, to
  // Dbg_NewSymTable.
  controller.first_task = &task;
  task.controller = &controller;
  task.first_state = &state;
  state.task = &task;
  state.controller = &controller;
  state.long_operation = 1;
  controller.symbols.line_index_switch = 1;
  Dbg_SymTable *table = Dbg_NewSymTable(&state, "bench");
  if (!table) return 1;

  // The units' source files as the information reader leaves them.
  std::vector<Dbg_SourceFile *> files;
  Dwarf2LineFile *head = nullptr;
  // Points at the link to fill next, first head and then the last node's next, so the list keeps
  // the order of the units without a special case for the first.
  Dwarf2LineFile **tail = &head;
  dynarr *programs = dynarr_new(Dwarf2_LineProgramChunk, sizeof(struct dwarf2_line_program));
  for (uint32_t unit = 0; unit < kUnits; ++unit) {
    std::string name = "unit" + std::to_string(unit) + ".c";
    Dbg_SourceFile *file = srcfile_find_or_add(table, name.c_str(), sizeof(Dwarf2LineFile), 0);
    if (!file) return 1;
    file->flags = 3;
    file->line_info = &kDwarf2LineInfo;
    Dwarf2LineFile *node = static_cast<Dwarf2LineFile *>(file->reader_data);
    node->program_offset = offsets[unit];
    node->file = file;
    *tail = node;
    tail = &node->next;
    // The call gets the address of the array pointer and so can replace the array. The entry is
    // filled at once and its pointer is not kept past this round.
    struct dwarf2_line_program *program = static_cast<struct dwarf2_line_program *>(dynarr_add(&programs));
    program->program_offset = offsets[unit];
    program->unit_cursor = unit * 0x40;
    files.push_back(file);
  }
  // The nodes stay reachable through head, which is what the read below is given.
  for (Dbg_SourceFile *file : files) file->reader_data = nullptr;

  int32_t warning = 0;
  BenchMemory memory_start = BenchMemory::now();
  Clock::time_point start = Clock::now();
  int result = dwarf2_read_lines(&state, table, section.data(), uint32_t(section.size()), head, &warning, programs);
  double read_seconds = seconds_since(start);
  // Taken before the program array is freed: that array was already there at the first
  // measurement, and freeing it in between would lower the difference.
  BenchMemory memory_end = BenchMemory::now();
  dynarr_free(programs);
  // A warning alone also ends the benchmark, so a time is printed only for a read that reported
  // neither an error nor a warning.
  if (result != 0 || warning != 0) {
    std::printf("reading failed: %d (warning %d)\n", result, warning);
    return 1;
  }
  double megabytes = double(section.size()) / (1024.0 * 1024.0);
  std::printf("read %u line programs (%.2f MB of .debug_line) in %.3f s: %.3f s per MB\n", unsigned(kUnits),
              megabytes, read_seconds, read_seconds / megabytes);
  memory_end.print_since(memory_start, "the read", megabytes);

  Random random;
  uint32_t lines_found = 0;
  start = Clock::now();
  for (uint32_t i = 0; i < kLookups; ++i) {
    uint32_t unit = random.next() % kUnits;
    // Any byte of the unit can be drawn, so the address often falls between two rows rather than
    // on the start of one.
    uint32_t address = unit_base(unit) + random.next() % kUnitBytes;
    DbgLineInfoPos position = {};
    if (dwarf2_addr_to_pos(&state, files[unit], address, 0, &position, nullptr, 0) == 0) ++lines_found;
  }
  double by_address = seconds_since(start);
  std::printf("address to line: %.0f lookups per second (%u of %u found; aim: under 1 us each)\n",
              kLookups / by_address, unsigned(lines_found), unsigned(kLookups));

  uint32_t addresses_found = 0;
  start = Clock::now();
  for (uint32_t i = 0; i < kLookups; ++i) {
    uint32_t unit = random.next() % 16;  // a working set the line-index cache can hold
    uint32_t procedure = random.next() % kProcedures;
    DbgLineInfoPos position = {nullptr, int32_t(10 + procedure * 40 + random.next() % 20), 1, 0, 0};
    uint32_t address = 0;
    if (dwarf2_pos_to_addr(&state, files[unit], &position, &address) == 0) ++addresses_found;
  }
  double by_line = seconds_since(start);
  std::printf("line to address: %.0f lookups per second (%u of %u found)\n", kLookups / by_line,
              unsigned(addresses_found), unsigned(kLookups));

  Dbg_DeleteSymbols(&state, &table);
  dbg_state_free_frame_records(&state);
  return 0;
}
