// The run-ahead of single-stepping: the words after an instruction that share
// its condition and cannot branch or change the flags are run in one pass (a
// store or flag setter is taken in, a write of the pc or a branch is not).
#include "isa/qor_fields.h"
#include "memory_access.h"
#include "step_predict.h"

namespace qor = isa::qor;

namespace {

enum RunVerdict { PassOver, EndAfter, EndBefore };

// A run never passes more words than this, so that memory of one repeated
// word cannot hold the prediction for ever.
enum : uint32_t { RunAheadLimit = 1024 };

RunVerdict verdict_for(uint32_t word) {
  unsigned instruction_class = qor::group(word);
  bool load = qor::loads(word);
  bool writes_pc = qor::rd(word) == QorReg_PC;
  if (instruction_class <= 3) {
    if (writes_pc) return EndBefore;
    return load ? EndAfter : PassOver;  // bit 20: sets the flags
  }
  if (instruction_class <= 7) {
    if (!load) return EndAfter;
    return writes_pc ? EndBefore : PassOver;
  }
  if (instruction_class <= 9) {
    if (!load) return EndAfter;
    return (word & qor::PcListBit) ? EndBefore : PassOver;
  }
  return EndBefore;
}

}  // namespace

int predict_run_ahead(NextPcPrediction &p, uint32_t word) {
  uint32_t condition = qor::condition(word);
  uint32_t address = p.next;
  for (uint32_t passed = 0; passed < RunAheadLimit; ++passed) {
    uint32_t following = 0;
    int result = dbg_read_word(p.state, &following, address);
    if (result != 0) return result;
    if (qor::condition(following) != condition) break;
    RunVerdict verdict = verdict_for(following);
    if (verdict == EndBefore) break;
    *p.single_step = 0;
    address += 4;
    p.next = address;
    if (verdict == EndAfter || address < 4) break;
  }
  return 0;
}
