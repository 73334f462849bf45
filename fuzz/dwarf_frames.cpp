// DWARF 2 call-frame entries: the input is the .debug_frame section of the
// sample's ELF image; the image is read and the stack of the stop in scale
// unwound through the entries frame by frame.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  qorfuzz::Bytes image = qorfuzz::sample_with_sections({{".debug_frame", qorfuzz::Bytes(data, data + size)}});
  qorfuzz::read_and_walk(image.data(), image.size());
  return 0;
}
