// Symbol-table benchmark: loads an image of 120,000 low-level symbols onto the
// scripted agent and reports the load time and the lookups per second by
// name and by address.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "agent_session.h"
#include "bench_configuration.h"
#include "controller_internal.h"
#include "elf_writer.h"
#include "install_services.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "target_records.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kSymbols = 120000;
constexpr uint32_t kBase = 0x10000;
constexpr uint32_t kLookups = 1000000;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A fixed pseudo-random sequence, so every run asks the same questions.
struct Sequence {
  uint32_t state = 0x2545F491u;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

std::string symbol_name(uint32_t i) { return "routine_" + std::to_string(i); }

// One function every 8 bytes, with a data word after every tenth.
testkit::image::ImageSpec many_symbols() {
  using namespace testkit::image;
  ImageSpec image;
  image.entry = kBase;
  Section text{".text", kBase, std::vector<uint8_t>(kSymbols * 8, 0), true, false, 0};
  for (uint32_t i = 0; i < kSymbols * 2; ++i) {
    uint32_t word = 0xE1A00000;  // a no-operation move
    for (int b = 0; b < 4; ++b) text.bytes[i * 4 + b] = uint8_t(word >> (8 * b));
  }
  image.sections.push_back(text);
  for (uint32_t i = 0; i < kSymbols; ++i) {
    SymbolType type = i % 10 == 9 ? SymbolType::object : SymbolType::function;
    image.symbols.push_back(Symbol{symbol_name(i), kBase + i * 8, 8, ".text", true, type});
  }
  return image;
}

}  // namespace

int main() {
  bench_print_configuration();
  dbg_install_services();
  testkit::image::WriteResult image = testkit::image::write_elf(many_symbols());
  if (!image.ok()) {
    std::printf("image: %s\n", image.error.c_str());
    return 1;
  }
  const char *path = "symbols_bench.elf";
  FILE *file = std::fopen(path, "wb");
  if (!file) return 1;
  std::fwrite(image.bytes.data(), 1, image.bytes.size(), file);
  std::fclose(file);

  BenchAgentSession session(kBase);
  DbgProcessorState &state = session.state;

  Dbg_SymTable *table = nullptr;
  Clock::time_point start = Clock::now();
  int result = Dbg_LoadFile(&state, path, &table);
  double load_seconds = seconds_since(start);
  if (result != 0 || !table) {
    std::printf("load failed: %d\n", result);
    std::remove(path);
    return 1;
  }
  std::printf("loaded %d low-level symbols (%u-byte image) in %.3f s\n", Dbg_LLNSyms(table),
              unsigned(image.bytes.size()), load_seconds);
  Dbg_DeleteSymbols(&state, &table);

  // The same image read without writing its code to the target: the symbol
  // tables alone.
  start = Clock::now();
  result = Dbg_ReadSymbols(&state, path, &table);
  double read_seconds = seconds_since(start);
  std::remove(path);
  if (result != 0 || !table) {
    std::printf("read failed: %d\n", result);
    return 1;
  }
  std::printf("read %d low-level symbols alone in %.3f s (aim: 100,000 in at most 0.2 s)\n", Dbg_LLNSyms(table),
              read_seconds);

  std::vector<std::string> names;
  Sequence random;
  for (int i = 0; i < 1000; ++i) names.push_back(symbol_name(random.next() % kSymbols));
  uint32_t found = 0, address = 0;
  start = Clock::now();
  for (uint32_t i = 0; i < kLookups; ++i)
    found += uint32_t(llsym_lookup_address(table, names[i % 1000].c_str(), &address));
  double by_name = seconds_since(start);
  std::printf("by name:    %.0f lookups per second (%u found; aim: at least 2 million, under 0.5 us each)\n",
              kLookups / by_name, found);

  uint32_t widths = 0;
  start = Clock::now();
  for (uint32_t i = 0; i < kLookups; ++i)
    widths += uint32_t(Dbg_AsmSym(table, kBase + (random.next() % (kSymbols * 8)))->width);
  double by_address = seconds_since(start);
  std::printf("by address: %.0f lookups per second (width sum %u)\n", kLookups / by_address, widths);

  Dbg_DeleteSymbols(&state, &table);
  dbg_run_finalise_list(&session.controller);  // the tables the load made for the state
  return 0;
}
