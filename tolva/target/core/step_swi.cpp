// The software interrupt that ends the program: the module's semihosting
// interrupt number with the "application exited" report in r0 and r1.
#include "rdi_info.h"
#include "rdi_layer.h"
#include "step_predict.h"

namespace {

enum : uint32_t { ReportException = 0x18, ApplicationExit = 0x20026 };
enum { ProgramEnds = 163 };

}  // namespace

int predict_swi(NextPcPrediction &p, uint32_t number) {
  uint32_t answer[4] = {0, 0, 0, 0};
  unsigned code = p.lisk ? RDIInfo_GetLiskSwi : RDIInfo_GetQorSwi;
  if (dbg_rdi_info(p.state, code, answer, nullptr) != 0 || answer[0] != number) return 0;
  p.state->ops.refresh_registers(p.state, 0);
  const QorRegisterCache *cache = p.cache;
  return cache->r[0] == ReportException && cache->r[1] == ApplicationExit ? ProgramEnds : 0;
}
