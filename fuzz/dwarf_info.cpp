// DWARF 2 information units and their abbreviations in the sample's ELF
// image: the input is a 16-bit little-endian length, that many bytes of
// .debug_abbrev, and .debug_info; the image is read and walked.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  size_t abbrev_size = size_t(data[0]) | size_t(data[1]) << 8;
  data += 2;
  size -= 2;
  if (abbrev_size > size) abbrev_size = size;
  qorfuzz::Bytes abbrev(data, data + abbrev_size);
  qorfuzz::Bytes info(data + abbrev_size, data + size);
  qorfuzz::Bytes image = qorfuzz::sample_with_sections({{".debug_abbrev", abbrev}, {".debug_info", info}});
  qorfuzz::read_and_walk(image.data(), image.size());
  return 0;
}
