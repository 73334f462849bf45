// DWARF 2 information benchmark: reads the debug data of a generated image of
// 2,000 compile units (12 procedures each, with types, globals, parameters,
// locals, blocks, frame bases and line programs) through Dbg_ReadSymbols and
// reports the read time per megabyte of DWARF, then the address-to-line
// lookups per second over the table that was read.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_configuration.h"
#include "decl_items.h"
#include "dwarf2_frame_state.h"
#include "dwarf_emitter.h"
#include "dwarf_producer.h"
#include "elf_writer.h"
#include "install_services.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "symtab_tasks.h"
#include "target_records.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace testkit::image;

constexpr uint32_t kUnits = 2000;
constexpr uint32_t kProcedures = 12;
constexpr uint32_t kRows = 16;
constexpr uint32_t kProcedureBytes = kRows * 4;
constexpr uint32_t kUnitBytes = kProcedures * kProcedureBytes;
constexpr uint32_t kBase = 0x100000;
constexpr uint32_t kDataBase = 0x4000000;
constexpr uint32_t kLookups = 200000;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A fixed pseudo-random sequence, so every run asks the same questions.
struct Random {
  uint32_t state = 0x2545F491u;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

uint32_t procedure_base(uint32_t unit, uint32_t procedure) {
  return kBase + unit * kUnitBytes + procedure * kProcedureBytes;
}

std::string unit_name(uint32_t unit) { return "unit" + std::to_string(unit) + ".c"; }

Variable local(const std::string &name, TypeId type, Location location) {
  Variable v;
  v.name = name;
  v.type = type;
  v.location = std::move(location);
  v.decl_file = 1;
  v.decl_line = 3;
  return v;
}

CompileUnit make_unit(uint32_t u) {
  CompileUnit unit;
  unit.name = unit_name(u);
  unit.producer = maker_producer(700);
  unit.language = dw::LANG_C;
  unit.low_pc = procedure_base(u, 0);
  unit.high_pc = procedure_base(u, kProcedures);
  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  TypeId t_char = unit.add_type(base_type("char", dw::ATE_unsigned_char, 1));
  TypeId t_record =
      unit.add_type(struct_type("record" + std::to_string(u), 16,
                                {{"id", t_int, 0}, {"tag", t_char, 4}, {"next", t_int, 8}, {"size", t_int, 12}}));
  TypeId t_pointer = unit.add_type(pointer_to(t_record));
  TypeId t_buffer = unit.add_type(array_of(t_char, {{0, 63}}));
  unit.add_type(typedef_of("handle" + std::to_string(u), t_pointer));

  for (uint32_t g = 0; g < 4; ++g) {
    Variable global = local("global" + std::to_string(u) + "_" + std::to_string(g), g % 2 ? t_buffer : t_int,
                            Location::at(Expr().addr(kDataBase + u * 256 + g * 64)));
    global.external = g != 3;
    unit.globals.push_back(global);
  }

  LineProgram lines;
  lines.files = {LineFile{unit.name, 0, 0, 0}};
  for (uint32_t p = 0; p < kProcedures; ++p) {
    uint32_t low = procedure_base(u, p);
    Subprogram s;
    s.name = "procedure" + std::to_string(u) + "_" + std::to_string(p);
    s.result = t_int;
    s.low_pc = low;
    s.high_pc = low + kProcedureBytes;
    s.decl_file = 1;
    s.decl_line = 10 + p * 20;
    if (p % 2)
      s.frame_base = Location::at(Expr().reg(11));
    else
      s.frame_base =
          Location::list({{low, low + 4, Expr().breg(13, 0)}, {low + 4, low + kProcedureBytes, Expr().breg(13, 8)}});
    s.parameters = {local("count", t_int, Location::at(Expr().reg(0))),
                    local("item", t_pointer, Location::at(Expr().reg(1)))};
    s.locals = {local("total", t_int, Location::at(Expr().fbreg(-4))),
                local("name", t_buffer, Location::at(Expr().fbreg(-72))),
                local("cursor", t_pointer, Location::list({{low + 8, low + kProcedureBytes, Expr().reg(4)}}))};
    LexicalBlock block;
    block.low_pc = low + 16;
    block.high_pc = low + 32;
    block.variables = {local("step", t_int, Location::at(Expr().reg(5)))};
    s.blocks = {block};
    unit.subprograms.push_back(s);

    LineSequence sequence;
    for (uint32_t r = 0; r < kRows; ++r)
      sequence.rows.push_back(LineRow{low + r * 4, 1, s.decl_line + 1 + r, 0, true});
    sequence.end_address = low + kProcedureBytes;
    lines.sequences.push_back(sequence);
  }
  unit.lines = lines;
  return unit;
}

uint32_t report_pc(DbgProcessorState *) { return kBase; }
int no_calls(DbgProcessorState *) { return 0; }

}  // namespace

int main() {
  bench_print_configuration();
  dbg_install_services();
  DebugInfo info;
  for (uint32_t u = 0; u < kUnits; ++u) info.units.push_back(make_unit(u));
  DwarfResult dwarf = emit_dwarf(info, ByteOrder::little);
  if (!dwarf.ok()) {
    std::printf("debug data: %s\n", dwarf.error.c_str());
    return 1;
  }
  ImageSpec image;
  image.entry = kBase;
  image.sections.push_back(Section{".text", kBase, std::vector<uint8_t>(kUnits * kUnitBytes, 0), true, false, 0});
  image.debug_sections = dwarf.sections;
  size_t dwarf_bytes = 0;
  for (const DebugSection &section : dwarf.sections) dwarf_bytes += section.bytes.size();
  WriteResult elf = write_elf(image);
  if (!elf.ok()) {
    std::printf("image: %s\n", elf.error.c_str());
    return 1;
  }
  const char *path = "dwarf_bench.elf";
  FILE *file = std::fopen(path, "wb");
  if (!file) return 1;
  std::fwrite(elf.bytes.data(), 1, elf.bytes.size(), file);
  std::fclose(file);

  DbgController controller{};
  DbgTask task{};
  DbgProcessorState state{};
  controller.first_task = &task;
  controller.fp_kind = 1;
  task.controller = &controller;
  task.first_state = &state;
  task.download_block_size = 0x4000;
  state.task = &task;
  state.controller = &controller;
  state.ops.current_pc = report_pc;
  state.ops.discard_calls = no_calls;
  state.long_operation = 1;

  Dbg_SymTable *table = nullptr;
  Clock::time_point start = Clock::now();
  int result = Dbg_ReadSymbols(&state, path, &table);
  double read_seconds = seconds_since(start);
  std::remove(path);
  if (result != 0 || !table) {
    std::printf("read failed: 0x%x\n", unsigned(result));
    return 1;
  }
  // The units read, their procedures, and the source file of each unit for its line information.
  std::vector<Dbg_SourceFile *> files(kUnits, nullptr);
  uint32_t units = 0, procedures = 0;
  for (Dbg_DeclItem *item = dbg_hl_root(table)->block.procedures; item; item = item->scope_link) {
    uint32_t unit = 0;
    if (std::sscanf(item->name, "unit%u.c", &unit) == 1 && unit < kUnits)
      files[unit] = static_cast<DbgProcItem *>(item)->file;
    ++units;
    for (Dbg_DeclItem *inner = static_cast<DbgProcItem *>(item)->block.procedures; inner; inner = inner->scope_link)
      ++procedures;
  }
  double megabytes = double(dwarf_bytes) / (1024.0 * 1024.0);
  std::printf("read %u units, %u procedures: %.2f MB of DWARF in %.3f s, %.3f s per MB\n", unsigned(units),
              unsigned(procedures), megabytes, read_seconds, read_seconds / megabytes);
  Random random;
  uint32_t found = 0;
  start = Clock::now();
  for (uint32_t i = 0; i < kLookups; ++i) {
    uint32_t unit = random.next() % kUnits;
    uint32_t address = procedure_base(unit, 0) + (random.next() % kUnitBytes & ~3u);
    Dbg_SourceFile *source = files[unit];
    DbgLineInfoPos position = {};
    Dbg_AddressRange range = {};
    if (source && source->line_info->address_to_pos(&state, source, address, 0, &position, &range, 0) == 0) ++found;
  }
  double lookup_seconds = seconds_since(start);
  std::printf("address to line: %.0f lookups per second (%u of %u found)\n", kLookups / lookup_seconds, found,
              unsigned(kLookups));

  Dbg_DeleteSymbols(&state, &table);
  dbg_state_free_frame_records(&state);
  return 0;
}
