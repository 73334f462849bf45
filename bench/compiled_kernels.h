// Three kernels with the instruction mix a C compiler makes of everyday
// code, written out as Qor assembly for the test kit's assembler, each with
// the same algorithm in C++ for the host: a table-driven CRC-32 over a
// buffer (byte loads with post-increment, scaled register-offset word loads,
// shifts folded into EOR), a 64x64 integer matrix multiply (post-indexed
// word loads, MLA, word stores) and an insertion sort (register-offset and
// negative-offset loads, post-decrement stores, signed compares and
// conditional branches).  Each program fills its data from the same linear
// congruential sequence the host version uses, runs the kernel and ends with
// a checksum of its result in r0 and SWI 0, so that the bench can tell the
// simulated run computed what the host did.
#ifndef BENCH_COMPILED_KERNELS_H
#define BENCH_COMPILED_KERNELS_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace compiled_kernels {

// The sequence both sides fill their data from.
const uint32_t kLcgMultiplier = 1664525u, kLcgIncrement = 1013904223u, kLcgSeed = 12345u;
inline uint32_t lcg_next(uint32_t x) { return x * kLcgMultiplier + kLcgIncrement; }

inline std::string word_line(const char *label, uint32_t value) {
  char text[64];
  std::snprintf(text, sizeof text, "%s .word 0x%08X\n", label, unsigned(value));
  return text;
}

// ---- CRC-32 ----

const uint32_t kCrcBytes = 0x4000;  // the buffer, at 0x100000

inline std::vector<uint32_t> crc_table() {
  std::vector<uint32_t> table(256);
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

// Seven instructions a byte; `passes` runs over the buffer continue one CRC.
inline std::string crc_source(uint32_t passes) {
  std::string source =
      "        LDR r9,k_mul\n"
      "        LDR r10,k_add\n"
      "        LDR r7,k_seed\n"
      "        MOV r1,#0x100000\n"
      "        MOV r2,#0x4000\n"
      "fill:   MLA r8,r7,r9,r10\n"
      "        MOV r7,r8\n"
      "        MOV r3,r8,LSR #24\n"
      "        STRB r3,[r1],#1\n"
      "        SUBS r2,r2,#1\n"
      "        BNE fill\n"
      "        MVN r0,#0\n"
      "        LDR r3,k_table\n"
      "        LDR r11,k_passes\n"
      "pass:   MOV r1,#0x100000\n"
      "        ADD r2,r1,#0x4000\n"
      "crc:    LDRB r12,[r1],#1\n"
      "        EOR r12,r12,r0\n"
      "        AND r12,r12,#0xFF\n"
      "        LDR r12,[r3,r12,LSL #2]\n"
      "        EOR r0,r12,r0,LSR #8\n"
      "        CMP r1,r2\n"
      "        BNE crc\n"
      "        SUBS r11,r11,#1\n"
      "        BNE pass\n"
      "        SWI 0\n";
  source += word_line("k_mul:", kLcgMultiplier);
  source += word_line("k_add:", kLcgIncrement);
  source += word_line("k_seed:", kLcgSeed);
  source += "k_table: .word table\n";
  source += word_line("k_passes:", passes);
  source += "table:\n";
  for (uint32_t entry : crc_table()) source += word_line("", entry);
  return source;
}

inline uint32_t host_crc(uint32_t passes) {
  static const std::vector<uint32_t> table = crc_table();
  std::vector<uint8_t> buffer(kCrcBytes);
  uint32_t x = kLcgSeed;
  for (uint8_t &byte : buffer) {
    x = lcg_next(x);
    byte = uint8_t(x >> 24);
  }
  uint32_t crc = 0xFFFFFFFFu;
  for (uint32_t pass = 0; pass < passes; ++pass)
    for (uint8_t byte : buffer) crc = table[(byte ^ crc) & 0xFFu] ^ (crc >> 8);
  return crc;
}

// ---- Matrix multiply ----

// C = A x B over 64x64 words (A at 0x100000, B after it at 0x104000, C at 0x120000),
// `passes` times; five instructions a step of the inner loop.  The checksum
// is the sum of C.
inline std::string matrix_source(uint32_t passes) {
  std::string source =
      "        LDR r9,k_mul\n"
      "        LDR r10,k_add\n"
      "        LDR r7,k_seed\n"
      "        MOV r1,#0x100000\n"
      "        MOV r2,#0x2000\n"
      "fill:   MLA r8,r7,r9,r10\n"
      "        MOV r7,r8\n"
      "        MOV r3,r8,ASR #20\n"
      "        STR r3,[r1],#4\n"
      "        SUBS r2,r2,#1\n"
      "        BNE fill\n"
      "        LDR r11,k_passes\n"
      "pass:   MOV r0,#0x100000\n"
      "        MOV r2,#0x120000\n"
      "        MOV r10,#64\n"
      "iloop:  MOV r1,#0x104000\n"
      "        MOV r9,#64\n"
      "jloop:  MOV r3,r0\n"
      "        MOV r4,r1\n"
      "        MOV r7,#0\n"
      "        MOV r8,#64\n"
      "kloop:  LDR r5,[r3],#4\n"
      "        LDR r6,[r4],#256\n"
      "        MLA r7,r5,r6,r7\n"
      "        SUBS r8,r8,#1\n"
      "        BNE kloop\n"
      "        STR r7,[r2],#4\n"
      "        ADD r1,r1,#4\n"
      "        SUBS r9,r9,#1\n"
      "        BNE jloop\n"
      "        ADD r0,r0,#256\n"
      "        SUBS r10,r10,#1\n"
      "        BNE iloop\n"
      "        SUBS r11,r11,#1\n"
      "        BNE pass\n"
      "        MOV r0,#0\n"
      "        MOV r1,#0x120000\n"
      "        MOV r2,#0x1000\n"
      "sum:    LDR r5,[r1],#4\n"
      "        ADD r0,r0,r5\n"
      "        SUBS r2,r2,#1\n"
      "        BNE sum\n"
      "        SWI 0\n";
  source += word_line("k_mul:", kLcgMultiplier);
  source += word_line("k_add:", kLcgIncrement);
  source += word_line("k_seed:", kLcgSeed);
  source += word_line("k_passes:", passes);
  return source;
}

inline uint32_t host_matrix(uint32_t passes) {
  std::vector<uint32_t> a(64 * 64), b(64 * 64), c(64 * 64);
  uint32_t x = kLcgSeed;
  for (uint32_t i = 0; i < 2 * 64 * 64; ++i) {
    x = lcg_next(x);
    (i < 64 * 64 ? a[i] : b[i - 64 * 64]) = uint32_t(int32_t(x) >> 20);
  }
  for (uint32_t pass = 0; pass < passes; ++pass)
    for (uint32_t i = 0; i < 64; ++i)
      for (uint32_t j = 0; j < 64; ++j) {
        uint32_t sum = 0;
        for (uint32_t k = 0; k < 64; ++k) sum += a[i * 64 + k] * b[k * 64 + j];
        c[i * 64 + j] = sum;
      }
  uint32_t total = 0;
  for (uint32_t value : c) total += value;
  return total;
}

// ---- Insertion sort ----

// `count` signed words at 0x100000, sorted ascending; six instructions a step
// of the inner loop.  The checksum runs r0 = r0 * 31 + a[i] over the sorted words.
inline std::string sort_source(uint32_t count) {
  std::string source =
      "        LDR r9,k_mul\n"
      "        LDR r10,k_add\n"
      "        LDR r7,k_seed\n"
      "        LDR r6,k_count\n"
      "        MOV r0,#0x100000\n"
      "        MOV r1,r0\n"
      "        MOV r2,r6\n"
      "fill:   MLA r8,r7,r9,r10\n"
      "        MOV r7,r8\n"
      "        STR r8,[r1],#4\n"
      "        SUBS r2,r2,#1\n"
      "        BNE fill\n"
      "        MOV r1,#1\n"
      "outer:  LDR r4,[r0,r1,LSL #2]\n"
      "        ADD r3,r0,r1,LSL #2\n"
      "        SUB r2,r1,#1\n"
      "inner:  LDR r5,[r3,#-4]\n"
      "        CMP r5,r4\n"
      "        BLE place\n"
      "        STR r5,[r3],#-4\n"
      "        SUBS r2,r2,#1\n"
      "        BPL inner\n"
      "place:  STR r4,[r3]\n"
      "        ADD r1,r1,#1\n"
      "        CMP r1,r6\n"
      "        BLT outer\n"
      "        MOV r12,#31\n"
      "        MOV r1,r0\n"
      "        MOV r0,#0\n"
      "sum:    LDR r5,[r1],#4\n"
      "        MLA r0,r12,r0,r5\n"
      "        SUBS r6,r6,#1\n"
      "        BNE sum\n"
      "        SWI 0\n";
  source += word_line("k_mul:", kLcgMultiplier);
  source += word_line("k_add:", kLcgIncrement);
  source += word_line("k_seed:", kLcgSeed);
  source += word_line("k_count:", count);
  return source;
}

inline uint32_t host_sort(uint32_t count) {
  std::vector<int32_t> a(count);
  uint32_t x = kLcgSeed;
  for (int32_t &value : a) {
    x = lcg_next(x);
    value = int32_t(x);
  }
  for (uint32_t i = 1; i < count; ++i) {
    const int32_t key = a[i];
    int32_t j = int32_t(i) - 1;
    while (j >= 0 && a[j] > key) {
      a[j + 1] = a[j];
      --j;
    }
    a[j + 1] = key;
  }
  uint32_t sum = 0;
  for (int32_t value : a) sum = sum * 31u + uint32_t(value);
  return sum;
}

}  // namespace compiled_kernels

#endif
