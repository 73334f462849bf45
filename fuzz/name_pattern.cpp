// The name-pattern compiler and matcher.  Each input byte drives one builder
// call (atoms of every kind, repetitions, character sets, groups and
// alternatives), run twice as the compiler runs it (counting, then
// emitting); the program made is matched against names in both modes.  The
// same bytes are also compiled as a symbol-name pattern of '*' and '?'.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "fuzz_support.h"
#include "llsym_pattern.h"
#include "name_pattern.h"

namespace {

void builder_calls(PatBuilder *builder, const uint8_t *data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    uint8_t op = data[i];
    uint8_t argument = i + 1 < size ? data[i + 1] : 0;
    switch (op % 8) {
      case 0:
      case 1:
        pat_atom(builder, argument);  // a literal
        ++i;
        break;
      case 2:
        pat_atom(builder, (op & 0x18) == 0 ? Pat_AtomNotLiteral + argument : Pat_AtomClass + argument % 16);
        ++i;
        break;
      case 3:
        pat_repeat(builder, "*+?x"[argument % 4]);  // 'x' is no repetition
        ++i;
        break;
      case 4: {
        uint32_t set[8];
        for (int w = 0; w < 8; ++w) set[w] = uint32_t(argument) * 0x01010101u >> (w % 4);
        pat_charset(builder, set);
        ++i;
        break;
      }
      case 5: pat_group_open(builder); break;
      case 6: pat_group_close(builder); break;
      default: pat_alternative(builder); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 1024) return 0;
  PatBuilder builder;
  pat_begin(&builder);
  builder_calls(&builder, data, size);
  pat_start_emit(&builder);
  builder_calls(&builder, data, size);
  PatProgram *program = pat_finish(&builder);
  if (program) {
    char prefix[64];
    pat_literal_prefix(&builder, prefix, int(sizeof prefix));
    const char *names[] = {"", "main", "_start", "a", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "x1_y2", "\t\n ~"};
    for (const char *name : names) {
      int length = int(strlen(name));
      pat_match(name, length, program, Pat_ModeFromStart);
      pat_match(name, length, program, Pat_ModeSearch);
    }
    std::string own = qorfuzz::text_of(data, size);
    pat_match(own.data(), int(own.size()), program, Pat_ModeSearch);
    free(program);
  }
  std::string text = qorfuzz::text_of(data, size);
  if (PatProgram *symbols = llsym_compile_pattern(text.c_str())) {
    llsym_pattern_matches(symbols, "add_point_p_kept");
    llsym_pattern_matches(symbols, text.c_str());
    free(symbols);
  }
  return 0;
}
