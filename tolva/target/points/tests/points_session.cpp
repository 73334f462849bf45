// The breakpoint and watchpoint tests' controller: the core kind with a live
// stack the test sets, and the notice recorders.
#include "points_session.h"

#include "core_kind.h"
#include "install_services.h"
#include "rdi_info.h"
#include "test_module_kinds.h"
#include "target_records.h"
#include "tolva/target.h"
#include "type_records.h"

// Static because the live_stack callback receives no session pointer. Zero means that no address
// counts as live stack.
uint32_t PointsSession::live_stack_base = 0;

namespace {

// There is no upper limit: with a base of 0x7000, address 0x6FFC gives 0 while 0x7000 and
// everything above it give 1.
int live_stack(DbgProcessorState *, uint32_t address) {
  return PointsSession::live_stack_base != 0 && address >= PointsSession::live_stack_base ? 1 : 0;
}

// The core kind, with the live stack the test says.
int core_with_test_stack(DbgProcessorState *state) {
  // The ordinary setup runs first, so that nothing it puts into ops can replace the test's
  // in_live_stack afterwards. If it fails, ops is left alone and its result is passed on.
  int result = modkind_qor_setup(state);
  if (result == 0) state->ops.in_live_stack = live_stack;
  return result;
}

// The argument is the session that start() registered, so that object must stay at the same
// address for as long as notices can arrive.
void record_break(DbgProcessorState *, void *arg, uint32_t address, int set, int kind) {
  static_cast<PointsSession *>(arg)->break_notices.push_back({address, set, kind});
}

void record_watch(DbgProcessorState *, void *arg, Dbg_Value *location, int set) {
  // The kind and first location word are copied out, so the record does not depend on the value
  // the pointer leads to.
  static_cast<PointsSession *>(arg)->watch_notices.push_back({location->kind, location->location[0], set});
}

}  // namespace

PointsSession::PointsSession() {
  dbg_install_services();
  // The override is global and must be in place before start(). Sessions should not overlap,
  // because the first one destroyed clears the override and stack base for the other too.
  test_core_setup_override = core_with_test_stack;
  live_stack_base = 0;
}

PointsSession::~PointsSession() {
  // Finishing comes first, while the override is still set and the notice lists still exist to
  // receive anything reported on the way out.
  session.finish();
  test_core_setup_override = nullptr;
  live_stack_base = 0;
}

// The module, the answer about points and the pc are given to the agent before the session starts,
// so that they are there for anything the start asks. The listeners follow because registering
// them needs the state.
void PointsSession::start(uint32_t points) {
  session.add_module();
  session.agent.answer_info(RDIInfo_Points, 0, {points});
  session.agent.set_register(0, 255, testkit::AgentReg_PC, 0x8000);
  // A failed start returns without a report, so a test checks state() for null before going on.
  if (session.start() != 0 || !state()) return;
  Dbg_OnBreakAltered(state(), record_break, this);
  Dbg_OnWatchAltered(state(), record_watch, this);
}

std::vector<AgentBreak> PointsSession::agent_breaks() const {
  std::vector<AgentBreak> breaks;
  // The agent keeps breakpoints and watchpoints in one list; only the breakpoints are returned, in
  // the agent's order.
  for (const testkit::AgentPoint &point : session.agent.points())
    if (!point.watch) breaks.push_back({point.address, point.type});
  return breaks;
}

std::vector<std::pair<int, uint32_t>> PointsSession::breakpoints() const {
  std::vector<std::pair<int, uint32_t>> list;
  // Follows the controller's own list, so the session must have started. A breakpoint without an
  // instance is listed with address 0.
  for (DbgBreakpoint *each = state()->controller->points.breakpoints; each; each = each->next)
    list.push_back({each->number, each->first_instance ? each->first_instance->address : 0});
  return list;
}

std::vector<int> PointsSession::watch_numbers() const {
  std::vector<int> numbers;
  for (DbgWatchpoint *each = state()->controller->points.watchpoints; each; each = each->next)
    numbers.push_back(each->number);
  return numbers;
}

DbgBreakPosition PointsSession::address_position(uint32_t address) {
  DbgBreakPosition position = {};
  position.kind = DbgBreak_Address;
  position.words[0] = address;
  return position;
}

Dbg_Value PointsSession::memory_value(uint32_t address, int primitive_code) const {
  Dbg_Value value = {};
  value.type = dbg_primitive_type(primitive_code);
  // The value describes a place in target memory: the first word is the address and the second the
  // state it belongs to.
  value.kind = DbgValue_TargetMemory;
  value.location[0] = address;
  value.location[1] = reinterpret_cast<uintptr_t>(state());
  return value;
}

Dbg_Value PointsSession::number_value(uint32_t address) {
  Dbg_Value value = {};
  value.type = dbg_primitive_type(DbgPrim_Int);
  // Here the address itself is the value, as an immediate int, whereas memory_value describes what
  // is stored at that address.
  value.kind = DbgValue_Immediate;
  value.location[0] = address;
  return value;
}

Dbg_Value PointsSession::register_value(int number, uint32_t frame_address) const {
  Dbg_Value value = {};
  value.type = dbg_primitive_type(DbgPrim_UnsignedInt);
  value.kind = DbgValue_Register;
  // A register is described by three words: its number, the frame address and the owning state.
  value.location[0] = uintptr_t(number);
  value.location[1] = frame_address;
  value.location[2] = reinterpret_cast<uintptr_t>(state());
  return value;
}

Dbg_Value PointsSession::int_value(int32_t number) {
  Dbg_Value value = {};
  value.type = dbg_primitive_type(DbgPrim_Int);
  value.kind = DbgValue_Immediate;
  // Going through uint32_t stops sign extension where the word is wider than 32 bits: -1 is stored
  // as 0xFFFFFFFF.
  value.location[0] = uint32_t(number);
  return value;
}

void PointsSession::set_r0(uint32_t value) {
  // The agent is changed first, because a refresh made before this would read the old value again.
  session.agent.set_register(0, 255, 0, value);
  // The core kind's register cache takes the new value.
  state()->ops.refresh_registers(state(), 1);
}
