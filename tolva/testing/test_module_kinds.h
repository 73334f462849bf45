// Module kinds for the target-control tests, linked in place of the
// toolbox's own set-ups: a test core that fills every mandatory slot, and
// kinds that fail in the ways a set-up can.
#ifndef TOLVA_TEST_MODULE_KINDS_H
#define TOLVA_TEST_MODULE_KINDS_H

#include <stdint.h>

#include "module_kinds.h"
#include "target_records.h"

// The kind data of the test core.
struct TestCoreData {
  uint32_t pc;
  uint32_t sp;
  int refreshes;
  int forced_refreshes;
  int declarations;
  int coprocessor_reloads;
  int fp_flushes;
  int discards;
};

// What the test core's discard_calls slot answers.
extern int test_core_discard_result;
// The result the Prizm test set-up fails with.
constexpr int kTestPrizmSetupFailure = 0x1026;

TestCoreData *test_core_data(DbgProcessorState *state);

// When set, modules of the core and unknown kinds are set up by this
// procedure in place of the test core (the core kind's own tests set it).
extern DbgKindSetupProc *test_core_setup_override;

#endif
