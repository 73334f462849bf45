// Writes the sample program's ELF image: sample_gen <output file> [big].
#include <cstdio>
#include <cstring>

#include "sample_image.h"

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "big") != 0)) {
    std::fprintf(stderr, "usage: sample_gen <output file> [big]\n");
    return 2;
  }
  testkit::image::ByteOrder order = argc == 3 ? testkit::image::ByteOrder::big : testkit::image::ByteOrder::little;
  testkit::sample::SampleImage sample = testkit::sample::build_sample(order);
  if (!sample.ok()) {
    std::fprintf(stderr, "sample_gen: %s\n", sample.error.c_str());
    return 1;
  }
  std::FILE *file = std::fopen(argv[1], "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "sample_gen: cannot open %s\n", argv[1]);
    return 1;
  }
  bool written = std::fwrite(sample.elf.data(), 1, sample.elf.size(), file) == sample.elf.size();
  if (std::fclose(file) != 0) written = false;
  if (!written) {
    std::fprintf(stderr, "sample_gen: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
