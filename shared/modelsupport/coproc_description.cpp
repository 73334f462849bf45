// Register descriptions from a coprocessor's size table: one entry per run of
// registers of the same size, and the check of a description the debugger holds.
#include "coproc_description.h"

#include "rdi.h"

namespace {

CoprocessorRegisterDescription *entries_of(uint32_t *buffer) {
  return reinterpret_cast<CoprocessorRegisterDescription *>(buffer + 1);
}

const CoprocessorRegisterDescription *entries_of(const uint32_t *buffer) {
  return reinterpret_cast<const CoprocessorRegisterDescription *>(buffer + 1);
}

// The size a register has: a register "like the one before" has the size of
// the nearest register before it with a size of its own (0 when none).
uint32_t effective_size(const uint32_t *sizes, uint32_t reg) {
  for (uint32_t r = reg + 1; r > 0; --r)
    if (sizes[r] != CoprocessorSize_LikePrevious) return sizes[r];
  return 0;
}

}  // namespace

int Copro_DescribeRegisters(const uint32_t *sizes, uint32_t *buffer) {
  if (!sizes) return RDIError_UnknownCoPro;
  if (!buffer) return RDIError_BadValue;
  const uint32_t count = sizes[0];
  const uint32_t capacity = buffer[0];
  CoprocessorRegisterDescription *entries = entries_of(buffer);
  uint32_t used = 0;
  for (uint32_t reg = 0; reg < count; ++reg) {
    const uint32_t size = sizes[1 + reg];
    if (size == CoprocessorSize_LikePrevious) {
      if (used > 0) entries[used - 1].last_register = uint16_t(reg);
      continue;
    }
    if (used >= capacity) return RDIError_BufferFull;
    CoprocessorRegisterDescription &entry = entries[used++];
    entry.first_register = uint16_t(reg);
    entry.last_register = uint16_t(reg);
    entry.size = size;
    entry.access = size != 0 ? CoprocessorAccess_ReadWrite : 0;
  }
  buffer[0] = used;
  return RDIError_NoError;
}

int Copro_CheckDescription(const uint32_t *sizes, const uint32_t *buffer) {
  if (!sizes) return RDIError_UnknownCoPro;
  if (!buffer) return RDIError_BadValue;
  const uint32_t count = sizes[0];
  const CoprocessorRegisterDescription *entries = entries_of(buffer);
  for (uint32_t i = 0; i < buffer[0]; ++i) {
    const CoprocessorRegisterDescription &entry = entries[i];
    for (uint32_t reg = entry.first_register; reg <= entry.last_register; ++reg)
      if (reg >= count || effective_size(sizes, reg) != entry.size) return RDIError_BadCoProState;
  }
  return RDIError_NoError;
}
