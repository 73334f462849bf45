// Disassembler benchmark: disassembles a large mixed block of Qor, Lisk,
// Brisa and Fiddock code and reports the instructions disassembled per second
// with their text, then decoded alone (the decoders' records, not rendered).
#include "disasm.h"
#include "disasm_decode.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench_configuration.h"
#include "host_services.h"

namespace {

// A fixed pseudo-random sequence, so every run disassembles the same block.
struct Sequence {
  uint32_t state = 0x2545F491u;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state;
  }
};

// Typical words of each Qor class, with random registers and offsets mixed in.
const uint32_t kQorTemplates[] = {
    0xE0810002, 0xE3A01010, 0xE1A01102, 0xE5910004, 0xE59F0008, 0xE8BD800F, 0xE92D4003, 0xEA000000,
    0xEBFFFFFE, 0xE0010392, 0xE1D210B4, 0xE7014312, 0xE6821073, 0xEE300A81, 0xED921504, 0xEF123456,
    0xE28F0010, 0xE12FFF11, 0xE10F1000, 0xF96D0513, 0xEE010102, 0xEC454A11, 0xE6BF1F32, 0xE7F000F0,
};

const uint16_t kLiskTemplates[] = {0x0088, 0x1888, 0x2120, 0x4008, 0x4770, 0x4802, 0x5088, 0x6048,
                                   0x9102, 0xA001, 0xB503, 0xBD10, 0xC006, 0xD0FE, 0xE7FE, 0xDF10};

// Scratch callback of the kind a debugger installs: declines every symbol.
char *no_symbols(int, int32_t, uint32_t, int, void *, char *out, size_t) { return out; }

}  // namespace

int main() {
  bench_print_configuration();
  const size_t kCount = 400000;
  Sequence random;
  std::vector<uint32_t> qor_words(kCount);
  for (uint32_t &w : qor_words) {
    uint32_t pick = random.next();
    w = kQorTemplates[pick % (sizeof kQorTemplates / sizeof kQorTemplates[0])] ^ (random.next() & 0x000FF0FF);
  }
  std::vector<uint16_t> lisk_halves(kCount);
  for (uint16_t &h : lisk_halves) {
    uint32_t pick = random.next();
    h = static_cast<uint16_t>(kLiskTemplates[pick % (sizeof kLiskTemplates / sizeof kLiskTemplates[0])] ^
                              (random.next() & 0x00FF));
  }
  std::vector<uint8_t> brisa_bytes(kCount + 16);
  for (uint8_t &b : brisa_bytes) b = static_cast<uint8_t>(random.next() >> 24);
  std::vector<uint32_t> fiddock_words(kCount / 4);
  for (uint32_t &w : fiddock_words) w = random.next();

  disasm_add_cp_decoder(disasm_fiddock_cp);
  char text[256];
  size_t instructions = 0;
  size_t characters = 0;
  double cpu_start = host_process_cpu_seconds();
  auto start = std::chrono::steady_clock::now();

  uint32_t address = 0x8000;
  for (uint32_t w : qor_words) {
    disasm_qor(w, address, text, sizeof text, nullptr, no_symbols, 0);
    characters += text[0] != '\0';
    address += 4;
    ++instructions;
  }
  address = 0x8000;
  for (size_t i = 0; i + 1 < lisk_halves.size();) {
    unsigned size = disasm_lisk(lisk_halves[i], lisk_halves[i + 1], address, text, sizeof text, nullptr, no_symbols);
    characters += text[0] != '\0';
    i += size / 2;
    address += size;
    ++instructions;
  }
  for (size_t offset = 0; offset < kCount;) {
    unsigned length = disasm_brisa(&brisa_bytes[offset], brisa_bytes.size() - offset, static_cast<uint32_t>(offset),
                                   text, sizeof text);
    characters += text[0] != '\0';
    offset += length;
    ++instructions;
  }
  for (uint32_t w : fiddock_words) {
    disasm_fiddock(w, address, text, sizeof text);
    characters += text[0] != '\0';
    ++instructions;
  }

  auto stop = std::chrono::steady_clock::now();
  double cpu = host_process_cpu_seconds() - cpu_start;
  double seconds = std::chrono::duration<double>(stop - start).count();
  std::printf(
      "disassembled %zu instructions (%zu non-empty lines) in %.3f s: %.0f instructions per second"
      " (aim: at least 20 million)\n",
      instructions, characters, seconds, seconds > 0 ? instructions / seconds : 0.0);
  // Processor time, which the load of other programs on the machine changes less.
  std::printf("  in processor time: %.3f s, %.0f per second\n", cpu, cpu > 0 ? instructions / cpu : 0.0);

  // The same words decoded into their records without the text of the line
  // (the operand text the decoders write as they go is included).
  size_t decoded = 0;
  size_t tokens = 0;
  DisasmInsn insn;
  cpu_start = host_process_cpu_seconds();
  start = std::chrono::steady_clock::now();
  address = 0x8000;
  for (uint32_t w : qor_words) {
    insn_init(&insn, no_symbols, nullptr);
    decode_qor(w, address, 0, &insn);
    tokens += insn.token_count;
    address += 4;
    ++decoded;
  }
  address = 0x8000;
  for (size_t i = 0; i + 1 < lisk_halves.size();) {
    insn_init(&insn, no_symbols, nullptr);
    unsigned size = decode_lisk(lisk_halves[i], lisk_halves[i + 1], address, &insn);
    tokens += insn.token_count;
    i += size / 2;
    address += size;
    ++decoded;
  }
  for (size_t offset = 0; offset < kCount;) {
    insn_init(&insn, nullptr, nullptr);
    offset += decode_brisa(&brisa_bytes[offset], brisa_bytes.size() - offset, static_cast<uint32_t>(offset), &insn);
    tokens += insn.token_count;
    ++decoded;
  }
  for (uint32_t w : fiddock_words) {
    insn_init(&insn, nullptr, nullptr);
    decode_fiddock(w, address, &insn);
    tokens += insn.token_count;
    ++decoded;
  }
  stop = std::chrono::steady_clock::now();
  cpu = host_process_cpu_seconds() - cpu_start;
  disasm_remove_cp_decoder(disasm_fiddock_cp);
  seconds = std::chrono::duration<double>(stop - start).count();
  std::printf(
      "decoded %zu instructions (%zu operand tokens) in %.3f s: %.0f instructions per second"
      " (aim: 100 million)\n",
      decoded, tokens, seconds, seconds > 0 ? decoded / seconds : 0.0);
  std::printf("  in processor time: %.3f s, %.0f per second\n", cpu, cpu > 0 ? decoded / cpu : 0.0);
  return 0;
}
