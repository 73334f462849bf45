// Memory-map files as the toolbox reads them: one region per line (base,
// size, name, width, access, read and write times), ";;" comments; read
// once keeping the regions and once only checking the file.
#include <stdlib.h>

#include "fuzz_support.h"
#include "memory_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static qorfuzz::ScratchFile file(".map");
  if (!file.write(data, size)) return 0;
  DbgMemRegion *regions = nullptr;
  dbg_read_memmap(file.path().c_str(), &regions);
  while (regions) {
    DbgMemRegion *next = regions->next;
    free(regions);
    regions = next;
  }
  dbg_read_memmap(file.path().c_str(), nullptr);
  return 0;
}
