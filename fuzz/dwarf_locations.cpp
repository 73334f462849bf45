// DWARF 2 location expressions and location lists, evaluated at the stop in
// the sample's scale.  The input's first byte chooses: even, the rest is the
// image's .debug_loc section and the sample's variables are evaluated
// through it; odd, the next four bytes are a pc (little-endian) and the rest
// is an expression and then the same bytes as a location list, each
// evaluated directly.
#include <string.h>

#include "dbg_environment.h"
#include "dwarf2_loc.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  if ((data[0] & 1) == 0) {
    qorfuzz::Bytes image = qorfuzz::sample_with_sections({{".debug_loc", qorfuzz::Bytes(data + 1, data + size)}});
    qorfuzz::read_and_walk(image.data(), image.size());
    return 0;
  }
  if (size < 5) return 0;
  uint32_t pc = uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16 | uint32_t(data[4]) << 24;
  // The bytes where the readers keep them: in memory of their own, exactly as long.
  qorfuzz::Bytes expression(data + 5, data + size);

  static qorfuzz::ScratchFile file(".elf");
  const qorfuzz::Bytes &elf = qorfuzz::sample().elf;
  if (!file.write(elf.data(), elf.size())) return 0;
  qorfuzz::StoppedToolbox stopped;
  if (!stopped.read_image(file.path()) || !stopped.toolbox().use_core_kind()) return 0;
  if (dbg_env_set_current(stopped.state(), stopped.toolbox().pc) != 0) return 0;
  const int32_t length = int32_t(expression.size());
  DbgLocPiece pieces[8];
  int32_t count = 8;
  dwarf2_eval_location(stopped.state(), expression.data(), length, pc, 0x8000, &count, pieces);
  count = 8;
  dwarf2_eval_location(stopped.state(), expression.data(), -length, pc, 0x8000, &count, pieces);
  return 0;
}
