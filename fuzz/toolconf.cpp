// Configuration files as ToolConf_ReadFromFile reads them (blocks, '#if'
// sections, includes, continued lines), then the tree cloned, written back
// and read again.
#include "fuzz_support.h"
#include "toolconf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static qorfuzz::ScratchFile file(".cnf");
  static qorfuzz::ScratchFile written(".out");
  if (!file.write(data, size)) return 0;
  ToolConf *tree = ToolConf_New(-1);
  if (!tree) return 0;
  ToolConf *read = ToolConf_ReadFromFile(tree, file.path().c_str());
  ToolConf *clone = ToolConf_Clone(tree);
  if (read) {
    ToolConf_Write(tree, written.path().c_str());
    if (ToolConf *again = ToolConf_New(-1)) {
      ToolConf_ReadFromFile(again, written.path().c_str());
      ToolConf_Reset(again);
    }
  }
  if (clone) ToolConf_Reset(clone);
  ToolConf_Reset(tree);
  return 0;
}
