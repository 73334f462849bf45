// Slot 19 of the Qor core: the register variables entered into the
// processor's symbol table, the core registers under both naming schemes and
// then, for a module that keeps its own registers, the Ostra and Kyn sets.
#include "core_fp_tables.h"
#include "core_kind.h"
#include "kind_services.h"

namespace {

// Enters the core register names as variables and then, unless the target has
// DbgFeature_SystemDescription, the Ostra and Kyn registers. Each name goes through declare to the
// declare_register_variable service. A refusal ends the set being declared, but the sets after it
// are still tried, and qor_declare_registers returns 0 either way.
enum { UnsignedInt = 8, Float = 10, Double = 11 };
enum { Accessor = DbgRegisterVariable_Accessor };

struct CoreSymbol {
  const char *name;
  int32_t number;
  int32_t access;
};

// Several names may share one number, as "r13" and "sp" do with 13. The rows for the pc, CPSR and
// SPSR carry Accessor, while those for r0 to r14 carry 0.
const CoreSymbol kCoreSymbols[] = {
    {"r0", 0, 0},          {"r1", 1, 0},           {"r2", 2, 0},           {"r3", 3, 0},
    {"r4", 4, 0},          {"r5", 5, 0},           {"r6", 6, 0},           {"r7", 7, 0},
    {"r8", 8, 0},          {"r9", 9, 0},           {"r10", 10, 0},         {"r11", 11, 0},
    {"r12", 12, 0},        {"r13", 13, 0},         {"r14", 14, 0},         {"a1", 0, 0},
    {"a2", 1, 0},          {"a3", 2, 0},           {"a4", 3, 0},           {"v1", 4, 0},
    {"v2", 5, 0},          {"v3", 6, 0},           {"v4", 7, 0},           {"v5", 8, 0},
    {"v6", 9, 0},          {"v7", 10, 0},          {"fp", 11, 0},          {"ip", 12, 0},
    {"sp", 13, 0},         {"lr", 14, 0},          {"r15", 15, Accessor},  {"pc", 15, Accessor},
    {"psr", 16, Accessor}, {"cpsr", 16, Accessor}, {"spsr", 17, Accessor}, {"R15", 15, Accessor},
    {"PC", 15, Accessor},  {"PSR", 16, Accessor},  {"CPSR", 16, Accessor}, {"SPSR", 17, Accessor},
};

// Declares one variable; false ends the set it belongs to.
bool declare(DbgProcessorState *state, const char *name, int number, int type_code, int access,
             const Dbg_RegFormatItem *format) {
  const auto declare_variable = dbg_kind_services()->declare_register_variable;
  if (!declare_variable) return false;
  // The formatting procedure is set only together with a format list; without one, both are null.
  DbgRegisterVariable variable = {name, number, type_code, access, format ? regfmt_default_format : nullptr, format};
  return declare_variable(state, &variable) == 0;
}

void declare_core(DbgProcessorState *state) {
  for (const CoreSymbol &symbol : kCoreSymbols)
    if (!declare(state, symbol.name, symbol.number, UnsignedInt, symbol.access, nullptr)) return;
}

void declare_ostra(DbgProcessorState *state) {
  // The numbers run from 16 to 23, so 16 and 17 also occur in kCoreSymbols for CPSR and SPSR. The
  // Accessor there and the 0 here keep the two uses apart.
  for (int k = 0; k < 8; ++k)
    if (!declare(state, kOstraRegisterNames[k], 16 + k, Double, 0, nullptr)) return;
  declare(state, "fpsr", 24, UnsignedInt, 0, kOstraFpsrFormat);
}

void declare_kyn(DbgProcessorState *state) {
  for (int k = 0; k < 16; ++k)
    if (!declare(state, kKynDoubleNames[k], 64 + k, Double, 0, kKynDoubleFormat)) return;
  for (int k = 0; k < 32; ++k)
    if (!declare(state, kKynSingleNames[k], 32 + k, Float, 0, kKynSingleFormat)) return;
  const struct {
    const char *name;
    const Dbg_RegFormatItem *format;
  } controls[] = {{"fpsid", kKynFpsidFormat},
                  {"fpscr", kKynFpscrFormat},
                  {"fpexc", kKynFpexcFormat},
                  {"fpinst", nullptr}};
  // The number comes from the position in controls: fpsid is 80, fpscr 81, fpexc 82 and fpinst 83.
  // Reordering the rows would renumber the registers.
  for (int k = 0; k < 4; ++k)
    if (!declare(state, controls[k].name, 80 + k, UnsignedInt, 0, controls[k].format)) return;
}

}  // namespace

int qor_declare_registers(DbgProcessorState *state) {
  declare_core(state);
  if (!(state->capabilities.features & DbgFeature_SystemDescription)) {
    declare_ostra(state);
    declare_kyn(state);
  }
  return 0;
}
