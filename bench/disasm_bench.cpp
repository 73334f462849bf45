// Disassembler benchmark: disassembles a large mixed block of Qor, Lisk,
// Brisa and Fiddock code and reports the instructions disassembled per second
// with their text, then decoded alone (the lengths, without a line).
#include "disasm.h"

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

// The mixed block: Qor words, Lisk halfwords, Brisa bytes and Fiddock words.
struct Block {
  std::vector<uint32_t> qor_words;
  std::vector<uint16_t> lisk_halves;
  std::vector<uint8_t> brisa_bytes;
  std::vector<uint32_t> fiddock_words;
  size_t brisa_count;  // bytes of the Brisa stream decoded
};

Block make_block(size_t count) {
  Block block;
  Sequence random;
  block.qor_words.resize(count);
  for (uint32_t &w : block.qor_words) {
    uint32_t pick = random.next();
    w = kQorTemplates[pick % (sizeof kQorTemplates / sizeof kQorTemplates[0])] ^ (random.next() & 0x000FF0FF);
  }
  block.lisk_halves.resize(count);
  for (uint16_t &h : block.lisk_halves) {
    uint32_t pick = random.next();
    h = static_cast<uint16_t>(kLiskTemplates[pick % (sizeof kLiskTemplates / sizeof kLiskTemplates[0])] ^
                              (random.next() & 0x00FF));
  }
  block.brisa_bytes.resize(count + 16);
  for (uint8_t &b : block.brisa_bytes) b = static_cast<uint8_t>(random.next() >> 24);
  block.brisa_count = count;
  block.fiddock_words.resize(count / 4);
  for (uint32_t &w : block.fiddock_words) w = random.next();
  return block;
}

// Disassembles the block once into `text` (a null `text` with size 0 asks
// for the lengths alone); returns the instructions, adds the lengths.
size_t disassemble(const Block &block, char *text, size_t size, size_t *bytes) {
  size_t instructions = 0;
  uint32_t address = 0x8000;
  for (uint32_t w : block.qor_words) {
    *bytes += disasm_qor(w, address, text, size, nullptr, no_symbols, 0);
    address += 4;
    ++instructions;
  }
  address = 0x8000;
  for (size_t i = 0; i + 1 < block.lisk_halves.size();) {
    unsigned length =
        disasm_lisk(block.lisk_halves[i], block.lisk_halves[i + 1], address, text, size, nullptr, no_symbols);
    *bytes += length;
    i += length / 2;
    address += length;
    ++instructions;
  }
  for (size_t offset = 0; offset < block.brisa_count;) {
    unsigned length = disasm_brisa(&block.brisa_bytes[offset], block.brisa_bytes.size() - offset,
                                   static_cast<uint32_t>(offset), text, size);
    *bytes += length;
    offset += length;
    ++instructions;
  }
  for (uint32_t w : block.fiddock_words) {
    *bytes += disasm_fiddock(w, address, text, size);
    ++instructions;
  }
  return instructions;
}

// Runs the block `rounds` times and prints the rate beside the aim.
void measure(const Block &block, int rounds, char *text, size_t size, const char *what, const char *aim) {
  size_t instructions = 0;
  size_t bytes = 0;
  double cpu_start = host_process_cpu_seconds();
  auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < rounds; ++round) instructions += disassemble(block, text, size, &bytes);
  auto stop = std::chrono::steady_clock::now();
  double cpu = host_process_cpu_seconds() - cpu_start;
  double seconds = std::chrono::duration<double>(stop - start).count();
  std::printf(
      "%s %zu instructions (%d rounds of the block, %zu bytes) in %.3f s: %.0f instructions per second"
      " (aim: %s)\n",
      what, instructions, rounds, bytes, seconds, seconds > 0 ? instructions / seconds : 0.0, aim);
  // Processor time, which the load of other programs on the machine changes less.
  std::printf("  in processor time: %.3f s, %.0f per second\n", cpu, cpu > 0 ? instructions / cpu : 0.0);
}

}  // namespace

int main() {
  bench_print_configuration();
  // 1.16 million instructions per round; several rounds, so that processor
  // time (counted in coarse ticks on some hosts) covers a measurable span.
  const Block block = make_block(400000);
  disasm_add_cp_decoder(disasm_fiddock_cp);
  char text[256];
  measure(block, 10, text, sizeof text, "disassembled with text", "at least 20 million");
  // The same instructions decoded without a line: the entries called with no
  // buffer work out only what such a caller reads, the instruction length
  // (a Lisk branch-with-link pair, a Brisa instruction's operands and switch
  // tables; a Qor or Fiddock word is always 4 bytes).
  measure(block, 100, nullptr, 0, "lengths only (Qor and Fiddock need no decoding)", "100 million decode only");
  disasm_remove_cp_decoder(disasm_fiddock_cp);
  return 0;
}
