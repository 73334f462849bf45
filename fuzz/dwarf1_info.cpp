// DWARF 1 entries and line tables in the sample's ELF image: the input is a
// 16-bit little-endian length, that many bytes of .debug, and .line; the
// image is read and walked.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  size_t debug_size = size_t(data[0]) | size_t(data[1]) << 8;
  data += 2;
  size -= 2;
  if (debug_size > size) debug_size = size;
  qorfuzz::Bytes debug(data, data + debug_size);
  qorfuzz::Bytes line(data + debug_size, data + size);
  qorfuzz::Bytes image = qorfuzz::sample_with_sections({{".debug", debug}, {".line", line}});
  qorfuzz::read_and_walk(image.data(), image.size());
  return 0;
}
