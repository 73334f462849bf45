// The stand-in areas' procedures, answering from the live FakeKindServices.
#include "fake_kind_services.h"

namespace fake_kind_services {
namespace {

// Answers the service calls from whichever FakeKindServices object is alive. The procedures are
// plain function pointers with no context argument, so they reach the test's data through this
// pointer. The constructor sets it before installing the record, and the destructor uninstalls the
// record before clearing it, so an installed procedure always has an object behind it. Only one
// object may live at a time, since a second would replace the first here.
FakeKindServices *live = nullptr;

int code_kind_at(Dbg_SymTable *table, uint32_t address, DbgCodeKind *out) {
  if (table != FakeKindServices::table()) return 0x103C;
  auto found = live->code_kinds.find(address);
  *out = found != live->code_kinds.end() ? found->second : DbgCodeKind{4, 0};
  return 0;
}

int address_name(DbgProcessorState *, uint32_t address, DbgAddressName *out) {
  // Finds the first symbol above the address, then steps back one. With "main" at 0x8000, address
  // 0x8004 gives "main" and offset 4. With no symbol at or below the address, the name is null and
  // the offset is the address itself. The name points into the map's string, so it lasts only as
  // long as that entry.
  auto next = live->symbols.upper_bound(address);
  if (next == live->symbols.begin()) {
    *out = DbgAddressName{nullptr, int32_t(address)};
    return 0;
  }
  --next;
  *out = DbgAddressName{next->second.c_str(), int32_t(address - next->first)};
  return 0;
}

int lisk_code_at(DbgProcessorState *, uint32_t address, int *lisk) {
  *lisk = live->lisk_code.count(address) ? 1 : 0;
  return 0;
}

int image_entry(Dbg_SymTable *table, DbgImageEntry *out) {
  if (table != FakeKindServices::table()) return 0x103C;
  *out = live->image;
  return 0;
}

int declare_register_variable(DbgProcessorState *, const DbgRegisterVariable *variable) {
  // The failing declaration is not recorded, so declared holds just the successful ones.
  if (live->failing_declaration == variable->name) return 0x1005;
  live->declared.push_back(
      {variable->name, variable->number, variable->type_code, variable->access, variable->format_arg});
  return 0;
}

int type_size(const void *type, uint32_t *size) {
  auto found = live->type_sizes.find(type);
  if (found == live->type_sizes.end()) return 0x1048;
  *size = found->second;
  return 0;
}

void set_current_environment(DbgProcessorState *, uint32_t pc) { live->environments_made.push_back(pc); }

int current_stack_base(DbgProcessorState *, uint32_t *base) {
  *base = live->stack_base;
  return 0;
}

int environment_frame(const Dbg_Environment *environment, DbgEnvironmentFrame *out) {
  // Reverses the cast made by FakeKindServices::environment(), so the argument must come from
  // there.
  const FakeFrame *frame = reinterpret_cast<const FakeFrame *>(environment);
  *out = DbgEnvironmentFrame{frame->address, frame->frame_address};
  return 0;
}

// A frame a test made, found by its frame address.
uint32_t saved_register_address(DbgProcessorState *, int reg, uint32_t frame_address) {
  for (const FakeFrame *frame : live->frames)
    if (frame->frame_address == frame_address) {
      auto slot = frame->saved.find(reg);
      // 0 stands both for a register the frame did not save and for an unknown frame address.
      return slot != frame->saved.end() ? slot->second : 0;
    }
  return 0;
}

int set_temp_break(DbgProcessorState *, uint32_t address, int lisk, DbgStepOutBreak *out) {
  live->temp_breaks.push_back({address, lisk});
  // The handle is the same for each break; tests tell calls apart by the recorded address and lisk
  // value.
  out->handle = 7;
  out->set = 1;
  out->address = address;
  return 0;
}

}  // namespace
}  // namespace fake_kind_services

int FakeKindServices::table_marker = 0;

FakeKindServices::FakeKindServices() {
  using namespace fake_kind_services;
  live = this;
  const DbgKindServices services = {code_kind_at,
                                    address_name,
                                    lisk_code_at,
                                    image_entry,
                                    declare_register_variable,
                                    nullptr,  // no base type names: start-up only declares registers
                                    type_size,
                                    set_current_environment,
                                    current_stack_base,
                                    environment_frame,
                                    saved_register_address,
                                    set_temp_break};
  dbg_install_kind_services(&services);
}

FakeKindServices::~FakeKindServices() {
  using namespace fake_kind_services;
  dbg_install_kind_services(nullptr);
  live = nullptr;
}
