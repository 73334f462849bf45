// The condition field of a Qor instruction (and of a Lisk conditional
// branch) against the N, Z, C and V flags of CPSR.
#include "step_vector.h"

namespace {

enum : uint32_t { FlagN = 1u << 31, FlagZ = 1u << 30, FlagC = 1u << 29, FlagV = 1u << 28 };

struct Flags {
  bool n, z, c, v;
};

typedef bool ConditionTest(const Flags &flags);

// Indexed by the condition field: EQ NE CS CC MI PL VS VC HI LS GE LT GT LE AL, and 15 never.
ConditionTest *const condition_tests[16] = {
    [](const Flags &f) { return f.z; },
    [](const Flags &f) { return !f.z; },
    [](const Flags &f) { return f.c; },
    [](const Flags &f) { return !f.c; },
    [](const Flags &f) { return f.n; },
    [](const Flags &f) { return !f.n; },
    [](const Flags &f) { return f.v; },
    [](const Flags &f) { return !f.v; },
    [](const Flags &f) { return f.c && !f.z; },
    [](const Flags &f) { return !f.c || f.z; },
    [](const Flags &f) { return f.n == f.v; },
    [](const Flags &f) { return f.n != f.v; },
    [](const Flags &f) { return !f.z && f.n == f.v; },
    [](const Flags &f) { return f.z || f.n != f.v; },
    [](const Flags &) { return true; },
    [](const Flags &) { return false; },
};

}  // namespace

bool dbg_condition_holds(unsigned condition, uint32_t cpsr) {
  Flags flags = {(cpsr & FlagN) != 0, (cpsr & FlagZ) != 0, (cpsr & FlagC) != 0, (cpsr & FlagV) != 0};
  return condition_tests[condition & 0xF](flags);
}

int dbg_condition_passes(DbgProcessorState *state, uint32_t word) {
  dbg_refresh_cpsr(state);
  return dbg_condition_holds(word >> 28, qor_cache(state)->cpsr) ? 1 : 0;
}
