// The longer pieces of operand text: register lists (runs written first-last)
// and the Fiddock X, Y and Z field triple, written straight into the line.
#include "disasm_settings.h"
#include "disasm_tables.h"
#include "disasm_text.h"

namespace disasm_text {

namespace {

// "{", the registers of the mask ascending separated by ","; a run of at
// least `min_run` consecutive registers is written first "-" last; "}".
template <typename PutName>
void put_list(LineText &t, uint32_t mask, unsigned min_run, PutName put_name) {
  put_char(t, '{');
  bool first = true;
  while (mask != 0) {
    unsigned reg = static_cast<unsigned>(__builtin_ctz(mask));
    unsigned run = static_cast<unsigned>(__builtin_ctz(~(mask >> reg)));  // the mask has 16 bits
    unsigned end = reg + run - 1;
    if (!first) put_char(t, ',');
    first = false;
    if (run >= min_run) {
      put_name(reg);
      put_char(t, '-');
      put_name(end);
    } else {
      for (unsigned r = reg; r <= end; ++r) {
        if (r != reg) put_char(t, ',');
        put_name(r);
      }
    }
    mask &= ~(((1u << run) - 1u) << reg);
  }
  put_char(t, '}');
}

}  // namespace

void put_register_list(LineText &t, uint32_t mask, unsigned min_run, const char *const *names) {
  put_list(t, mask & 0xFFFF, min_run, [&](unsigned r) { put_text(t, names[r]); });
}

void put_core_list(LineText &t, uint32_t mask) {
  mask &= 0xFFFF;
  // The longest list of the default names, "{r0,r1,r3,r4,...}", has fewer
  // than 72 characters: with that room, and the four-byte moves of the packed
  // names, it is written from locals without a check per character.
  if (disasm_core_names() != nullptr || room(t) < 80) {
    put_list(t, mask, 3, [&](unsigned r) { put_core_reg(t, r); });
    return;
  }
  char *pos = t.pos;
  auto name = [&pos](unsigned r) {
    memcpy(pos, kCoreRegisterNames[r].text, 4);
    pos += kCoreRegisterNames[r].length;
  };
  *pos++ = '{';
  bool first = true;
  while (mask != 0) {
    unsigned reg = static_cast<unsigned>(__builtin_ctz(mask));
    unsigned run = static_cast<unsigned>(__builtin_ctz(~(mask >> reg)));
    unsigned end = reg + run - 1;
    if (!first) *pos++ = ',';
    first = false;
    if (run >= 3) {
      name(reg);
      *pos++ = '-';
      name(end);
    } else {
      name(reg);
      if (run == 2) {
        *pos++ = ',';
        name(end);
      }
    }
    mask &= ~(((1u << run) - 1u) << reg);
  }
  *pos++ = '}';
  t.pos = pos;
}

// For each of X, Y, Z whose field has bits 1-0 set: the letter, the step
// ("++", "--", "+n", "-n"), and " n<n>w<w>"; separated by ",".
void put_field_triple(LineText &t, uint32_t fields) {
  static const char kLetters[] = "XYZ";
  bool first = true;
  for (unsigned i = 0; i < 3; ++i) {
    uint32_t f = (fields >> (8 * i)) & 0xFF;
    unsigned size_code = f & 3;
    if (size_code == 0) continue;
    if (!first) put_char(t, ',');
    first = false;
    put_char(t, kLetters[i]);
    unsigned m = (f >> 4) & 3;
    char sign = (f & 8) ? '-' : '+';
    put_char(t, sign);
    if (m == 0)
      put_char(t, sign);
    else
      put_decimal(t, m + 1);
    unsigned n = 1u << size_code;  // 2, 4 or 8
    unsigned w = (f & 0x80) ? 2 : n;
    put_text(t, " n");
    put_decimal(t, n);
    put_char(t, 'w');
    put_decimal(t, w);
  }
}

}  // namespace disasm_text
