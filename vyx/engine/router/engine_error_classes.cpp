// The tables of engine error classes (see engine_error_classes.h).
#include "engine_error_classes.h"

namespace {
// These codes and those in kIgnored do not overlap, so an error matches at most one of the two
// tables.
const unsigned long kShownInBox[] = {
    2626,  5442,  6722,       7746,       8514,       11586,      11842,
    15170, 17218, 0x20001642, 0x20003442, 0x40000042, 0x80002842, 0x80006D46,
};
const unsigned long kIgnored[] = {7234, 13634, 16706};
const unsigned long kWarningsReported[] = {2113, 2369};
}  // namespace

// The count follows from the array size, here 14, so adding a code needs no other change. The
// pointer refers to static storage and stays valid.
EngineErrorClassTable EngineErrorsShownInBox() { return {kShownInBox, sizeof kShownInBox / sizeof kShownInBox[0]}; }
EngineErrorClassTable EngineErrorsIgnored() { return {kIgnored, sizeof kIgnored / sizeof kIgnored[0]}; }
EngineErrorClassTable EngineWarningsReported() {
  return {kWarningsReported, sizeof kWarningsReported / sizeof kWarningsReported[0]};
}
