// The older debug tables in the sample's ELF image: the input is the bytes
// of one C$$debug section (areas one after the other); the image is read
// and walked.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  qorfuzz::Bytes areas(data, data + size);
  qorfuzz::Bytes image = qorfuzz::sample_with_sections({{"C$$debug", areas}});
  qorfuzz::read_and_walk(image.data(), image.size());
  return 0;
}
