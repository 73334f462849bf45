// DWARF 2 line programs: the input is the .debug_line section of the
// sample's ELF image, whose units name their programs at the offsets the
// sample's own section has; the image is read and every line looked up.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  qorfuzz::Bytes image = qorfuzz::sample_with_sections({{".debug_line", qorfuzz::Bytes(data, data + size)}});
  qorfuzz::read_and_walk(image.data(), image.size());
  return 0;
}
