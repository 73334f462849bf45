// The Brisa stage's bytecode selection: the input up to its first zero byte
// is a MARLO_BYTECODE_SELECT value, applied to the library's 256 selection
// flags.  Whatever the value, only the 256 flags change, each to 0 or 1, and
// bytecodes 0 and 255 stay selected.
#include <stdlib.h>

#include <string>

#include "brisa_stage.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;
  std::string all = qorfuzz::text_of(data, size);
  const std::string value = all.substr(0, all.find('\0'));
  Brisa_ApplyBytecodeSelect(value.c_str());
  for (uint8_t flag : Brisa_Selected)
    if (flag > 1) abort();
  if (!Brisa_Selected[0] || !Brisa_Selected[255]) abort();
  Brisa_ApplyBytecodeSelect("ALL");
  return 0;
}
