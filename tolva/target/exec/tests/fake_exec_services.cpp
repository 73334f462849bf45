// The stand-in procedures, answering from the live FakeExecServices.
#include "fake_exec_services.h"

#include "fake_kind_services.h"
#include "kind_services.h"
#include "rdi_layer.h"

namespace fake_exec_services {
namespace {

// Answers execution control's questions about symbols, statements, procedures and callers from one
// FakeExecServices object, so a test decides each answer by filling in fields. The constructor
// makes the object live and installs the procedures below. These read the object at the time of
// each call, so a field may change between requests. Names and Lisk marks come through its kinds
// pointer, which must be set before they are asked for. The newest object answers for all, and
// destroying one leaves nothing installed, even while an older one exists.
FakeExecServices *live = nullptr;

const char *fake_image_name(Dbg_SymTable *) { return live->image_name.c_str(); }
uint32_t fake_image_languages(Dbg_SymTable *) { return live->image_languages; }

// The low-level symbols are the kind services' stand-ins.
int fake_address_name(DbgProcessorState *, uint32_t address, const char **name, int32_t *offset) {
  const std::map<uint32_t, std::string> &symbols = live->kinds->symbols;
  // The first symbol above the address is found, then one step back gives the nearest at or below
  // it: with symbols at 0x8000 and 0x8100, 0x8104 gives the second with offset 4.
  auto next = symbols.upper_bound(address);
  // Below the first symbol, or with no symbols, there is no name and the offset is the whole
  // address; the result is still 0.
  if (next == symbols.begin()) {
    *name = nullptr;
    *offset = int32_t(address);
    return 0;
  }
  --next;
  *name = next->second.c_str();
  *offset = int32_t(address - next->first);
  return 0;
}

int fake_lisk_code_at(DbgProcessorState *, uint32_t address, int *lisk) {
  *lisk = live->kinds->lisk_code.count(address) ? 1 : 0;
  return 0;
}

int fake_statement_range(DbgProcessorState *, uint32_t *start, uint32_t *end) {
  const std::vector<uint32_t> &made = live->kinds->environments_made;
  auto found = made.empty() ? live->statements.end() : live->statements.find(made.back());
  *start = found != live->statements.end() ? found->second.first : 0;
  *end = found != live->statements.end() ? found->second.second : 0;
  return 0;
}

int fake_current_procedure(DbgProcessorState *, DbgProcedureFacts *out) {
  *out = live->procedure;
  return 0;
}

int fake_environment_procedure(DbgProcessorState *, const Dbg_Environment *, DbgProcedureFacts *out) {
  *out = live->procedure;
  return 0;
}

int fake_caller_pc(DbgProcessorState *, uint32_t *pc) {
  *pc = live->caller_pc;
  return live->caller_pc_result;
}

int fake_set_step_out_break(DbgProcessorState *state, uint32_t address, DbgStepOutBreak *out) {
  live->step_out_addresses.push_back(address);
  // Without this switch nothing is set at the agent: the record looks set under a fixed handle,
  // and the address list shows what was asked.
  if (!live->step_out_at_target) {
    *out = DbgStepOutBreak{9, 1, address};
    return 0;
  }
  RDI_PointHandle handle = RDI_NoPointHandle;
  int result = dbg_rdi_set_break(state, address, RDIPoint_Exact, 0, &handle);
  if (result == 0) *out = DbgStepOutBreak{handle, 1, address};
  return result;
}

int fake_skip_nested_block(DbgProcessorState *, uint32_t *address, int *code_kind) {
  // Pools are looked up first, so an address that is both in a pool and in a block answers as a
  // pool.
  for (uint32_t pool : live->literal_pools)
    if (pool == *address) return 0x1087;
  auto found = live->nested_block_ends.find(*address);
  if (found == live->nested_block_ends.end()) return 0x101A;
  *address = found->second;
  *code_kind = 4;
  return 0;
}

int fake_prepare_return(DbgProcessorState *, Dbg_Environment *, Dbg_Value *, DbgReturnPlan *plan) {
  *plan = live->plan;
  return live->prepare_result;
}

}  // namespace
}  // namespace fake_exec_services

FakeExecServices::FakeExecServices() {
  using namespace fake_exec_services;
  live = this;
  DbgExecServices services = {};
  services.image_name = fake_image_name;
  services.image_languages = fake_image_languages;
  services.address_name = fake_address_name;
  services.lisk_code_at = fake_lisk_code_at;
  services.statement_range = fake_statement_range;
  services.current_procedure = fake_current_procedure;
  services.environment_procedure = fake_environment_procedure;
  services.caller_pc = fake_caller_pc;
  services.set_step_out_break = fake_set_step_out_break;
  services.skip_nested_block = fake_skip_nested_block;
  services.prepare_return = fake_prepare_return;
  dbg_install_exec_services(&services);
}

FakeExecServices::~FakeExecServices() {
  using namespace fake_exec_services;
  // The procedures are taken out before the pointer is cleared, because they use it unchecked.
  dbg_install_exec_services(nullptr);
  live = nullptr;
}
