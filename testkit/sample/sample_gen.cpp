// Writes the sample program's ELF image: sample_gen <output file> [big]
// [dwarf1 | older].
#include <cstdio>
#include <cstring>

#include "sample_image.h"

// Turns the command-line words into a byte order and a debug format, builds the sample in memory
// and writes it out. The output file is opened only after the build succeeds, so a failed build
// leaves an existing file alone. It exits with 2 for bad usage and 1 for a build or file error.
int main(int argc, char **argv) {
  testkit::image::ByteOrder order = testkit::image::ByteOrder::little;
  testkit::sample::DebugFormat format = testkit::sample::DebugFormat::dwarf2;
  bool usage = argc < 2;
  for (int i = 2; i < argc && !usage; ++i) {
    if (std::strcmp(argv[i], "big") == 0)
      order = testkit::image::ByteOrder::big;
    else if (std::strcmp(argv[i], "dwarf1") == 0)
      format = testkit::sample::DebugFormat::dwarf1;
    else if (std::strcmp(argv[i], "older") == 0)
      format = testkit::sample::DebugFormat::older;
    else
      usage = true;
  }
  if (usage) {
    std::fprintf(stderr, "usage: sample_gen <output file> [big] [dwarf1 | older]\n");
    return 2;
  }
  testkit::sample::SampleImage sample = testkit::sample::build_sample(order, format);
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
  // Buffered bytes may reach the disk only on closing, so a failure here counts as a failed write.
  if (std::fclose(file) != 0) written = false;
  if (!written) {
    std::fprintf(stderr, "sample_gen: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
