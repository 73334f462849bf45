// ELF images with their debug data, as Dbg_ReadSymbols reads a file: the
// headers, sections, symbols and DWARF 2 sections, then everything a
// debugger asks of the image once it is in.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  qorfuzz::read_and_walk(data, size);
  return 0;
}
