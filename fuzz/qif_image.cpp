// QIF images, read as Dbg_ReadSymbols reads any image file and walked as a
// debugger walks a loaded image (the seeds are QIF files: the reader chooses
// by the file's own header).
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  qorfuzz::read_and_walk(data, size);
  return 0;
}
