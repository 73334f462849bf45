// Dbg_CallGLoadFile: loads an image through the scanning writer, then
// writes the counting veneers of its call sites and the entry counters of
// the procedures reached through pointers, redirects the pointer words,
// moves the heap limit past the new code and sends the region map.
//
// Every veneer is written in the target's byte order.  A direct call counts
// in the counter word of its veneer; an indirect call loads its caller's
// slot into ip, and the entry counter of the procedure it reaches adds 1 to
// the counter of that slot (only for slots inside its table: code that
// reaches a procedure without setting ip must not write elsewhere).
#include <stdlib.h>
#include <string.h>

#include "callgraph.h"
#include "controller_internal.h"
#include "dbg_errors.h"
#include "image_load.h"
#include "llsym.h"
#include "profile.h"
#include "symtab.h"
#include "tolva/execution.h"
#include "tolva/target.h"

namespace {

// A veneer in the making: its bytes in target order and the code or data
// kind of each of its parts.
class Veneer {
 public:
  Veneer(DbgProcessorState *state, uint32_t address) : state_(state), address_(address) {}
  uint32_t here() const { return address_ + uint32_t(bytes_.size()); }
  void word(uint32_t value) {
    uint32_t raw = Dbg_HostWord(state_, value);
    const uint8_t *at = reinterpret_cast<const uint8_t *>(&raw);
    bytes_.insert(bytes_.end(), at, at + 4);
  }
  void half(uint32_t value) {
    uint16_t raw = uint16_t(Dbg_HostHalf(state_, value & 0xFFFFu));
    const uint8_t *at = reinterpret_cast<const uint8_t *>(&raw);
    bytes_.insert(bytes_.end(), at, at + 2);
  }
  // B (condition always) from the next word to the destination.
  void branch(uint32_t destination) {
    word(0xEA000000u | (uint32_t(int32_t(destination - here() - 8) / 4) & 0xFFFFFFu));
  }
  void mark(int32_t kind) { marks_.push_back(std::make_pair(here(), kind)); }
  size_t size() const { return bytes_.size(); }

  // Marks the parts in the image's symbols and writes the veneer.  In a
  // table whose code and data are told by mapping symbols, an unmarked entry
  // takes the kind of the mapping symbol before it: the parts are marked
  // with mapping symbols there.
  int write(Dbg_SymTable *table) const {
    bool mapping = table->llsyms && table->llsyms->mapping_symbols;
    for (const auto &mark : marks_) {
      int result;
      if (mapping)
        result = llsym_add(table,
                           mark.second == CodeKind_Qor    ? "$a"
                           : mark.second == CodeKind_Lisk ? "$t"
                                                          : "$d",
                           LLKind_Absolute, mark.first, 0);
      else
        result = mark.second == CodeKind_Qor    ? llsym_mark_qor_code(table, mark.first)
                 : mark.second == CodeKind_Lisk ? llsym_mark_lisk_code(table, mark.first)
                                                : llsym_mark_data(table, mark.first);
      if (result != 0) return result;
    }
    return Dbg_WriteBytes(state_, address_, bytes_.data(), uint32_t(bytes_.size()), 0);
  }

 private:
  DbgProcessorState *state_;
  uint32_t address_;
  std::vector<uint8_t> bytes_;
  std::vector<std::pair<uint32_t, int32_t>> marks_;
};

void qor_slot_load(Veneer &veneer, int32_t slot) {
  if (slot == 256) {
    veneer.word(0xE3A0CC01u);  // MOV ip, #0x100
  } else if (slot < 256) {
    veneer.word(0xE3A0C000u | uint32_t(slot));  // MOV ip, #slot
  } else {
    veneer.word(0xE3A0C000u | (uint32_t(slot) & 0xFFu));  // MOV ip, #low byte
    veneer.word(0xE38CCC00u | (uint32_t(slot) >> 8));     // ORR ip, ip, #high byte << 8
  }
}

void site_veneer(Veneer &veneer, const CallGraphSite &site, const DbgRegionTable *regions) {
  switch (site.kind) {
    case 0:
      veneer.mark(CodeKind_Qor);
      veneer.word(0xE59FC008u);  // LDR ip, counter
      veneer.word(0xE28CC001u);  // ADD ip, ip, #1
      veneer.word(0xE58FC000u);  // STR ip, counter
      veneer.branch(regions->entries[site.target].start);
      veneer.mark(CodeKind_Data);
      veneer.word(0);
      break;
    case 1:
      veneer.mark(CodeKind_Qor);
      qor_slot_load(veneer, site.slot);
      veneer.word(uint32_t(site.target));
      break;
    case 2:
      veneer.mark(CodeKind_Qor);
      if (uint32_t(site.target) == 0xE12FFF1Cu) {
        // The destination is in ip itself: it is kept on the stack and
        // reached in its own state with r0 restored.
        veneer.word(0xE92D1001u);  // STMFD sp!, {r0, ip}
        veneer.word(0xE31C0001u);  // TST ip, #1
        qor_slot_load(veneer, site.slot);
        veneer.word(0x08BD8001u);  // LDMEQFD sp!, {r0, pc}
        veneer.word(0xE38F0001u);  // ORR r0, pc, #1
        veneer.word(0xE12FFF10u);  // BX r0
        veneer.mark(CodeKind_Lisk);
        veneer.word(0xBD01BD01u);  // POP {r0, pc}
      } else {
        // The transfer computes its destination into ip, which is kept in
        // the veneer's last word and jumped through.
        uint32_t last = veneer.here() + callgraph_veneer_size(2, uint32_t(site.target), site.slot) - 4;
        veneer.word((uint32_t(site.target) & ~0xF000u) | 0xC000u);
        veneer.word(0xE58FC000u | (last - (veneer.here() + 8)));  // STR ip, last
        qor_slot_load(veneer, site.slot);
        veneer.word(0xE51FF004u);  // LDR pc, last
        veneer.mark(CodeKind_Data);
        veneer.word(0);
      }
      break;
    case 3:
      veneer.mark(CodeKind_Lisk);
      for (uint32_t half : {0xB403u, 0xA104u, 0x6808u, 0x3001u, 0x6008u, 0x4803u, 0x4684u, 0xBC03u, 0x46E7u, 0u})
        veneer.half(half);
      veneer.mark(CodeKind_Data);
      veneer.word(0);
      veneer.word(regions->entries[site.target].start);
      break;
    default:
      veneer.mark(CodeKind_Lisk);
      veneer.half(0xB401u);  // PUSH {r0}
      if (site.slot < 256) {
        veneer.half(0x2000u | uint32_t(site.slot));  // MOV r0, #slot
      } else {
        veneer.half(0x2000u | (uint32_t(site.slot) >> 8));     // MOV r0, #high byte
        veneer.half(0x0200u);                                  // LSL r0, r0, #8
        veneer.half(0x3000u | (uint32_t(site.slot) & 0xFFu));  // ADD r0, #low byte
      }
      veneer.half(0x4684u);  // MOV ip, r0
      veneer.half(0xBC01u);  // POP {r0}
      veneer.half(uint32_t(site.target));
      veneer.half(0);
      break;
  }
}

// The entry counter of a procedure: ip below the slot count selects the
// counter that gets 1 added, then the procedure is entered with every
// register but ip as it was.
void entry_counter(Veneer &veneer, int32_t kind, uint32_t procedure, int32_t slots) {
  if (kind == CodeKind_Qor) {
    veneer.mark(CodeKind_Qor);
    veneer.word(0xE58F0020u);  // STR r0, saved
    veneer.word(0xE59F0020u);  // LDR r0, slot count
    veneer.word(0xE15C0000u);  // CMP ip, r0
    veneer.word(0x2A000003u);  // BHS restore
    veneer.word(0xE08F010Cu);  // ADD r0, pc, ip, LSL #2
    veneer.word(0xE590C018u);  // LDR ip, [r0, #24]: the slot's counter
    veneer.word(0xE28CC001u);  // ADD ip, ip, #1
    veneer.word(0xE580C018u);  // STR ip, [r0, #24]
    veneer.word(0xE59F0000u);  // restore: LDR r0, saved
    veneer.branch(procedure);
    veneer.mark(CodeKind_Data);
    veneer.word(0);  // saved r0
    veneer.word(uint32_t(slots));
  } else {
    veneer.mark(CodeKind_Lisk);
    for (uint32_t half : {0xB403u,  // PUSH {r0, r1}
                          0x4660u,  // MOV r0, ip
                          0x4907u,  // LDR r1, slot count
                          0x4288u,  // CMP r0, r1
                          0xD205u,  // BHS enter
                          0x0080u,  // LSL r0, r0, #2
                          0xA106u,  // ADR r1, counters
                          0x1809u,  // ADD r1, r1, r0
                          0x6808u,  // LDR r0, [r1]
                          0x3001u,  // ADD r0, #1
                          0x6008u,  // STR r0, [r1]
                          0x4802u,  // enter: LDR r0, procedure
                          0x4684u,  // MOV ip, r0
                          0xBC03u,  // POP {r0, r1}
                          0x46E7u,  // MOV pc, ip
                          0u})
      veneer.half(half);
    veneer.mark(CodeKind_Data);
    veneer.word(procedure);
    veneer.word(uint32_t(slots));
  }
  for (int32_t i = 0; i < slots; ++i) veneer.word(0);
}

DbgCallNode *node_of(DbgProfile *profile, int32_t callee) {
  DbgCallNode **link = &profile->nodes;
  while (*link && (*link)->callee < callee) link = &(*link)->next;
  if (*link && (*link)->callee == callee) return *link;
  DbgCallNode *node = static_cast<DbgCallNode *>(calloc(1, sizeof(DbgCallNode)));
  if (!node) return nullptr;
  node->callee = callee;
  node->next = *link;
  *link = node;
  ++profile->node_count;
  return node;
}

int attach_direct(DbgProfile *profile, const CallGraphBuild &build, const CallGraphSite &site) {
  DbgCallNode *node = node_of(profile, build.destination[size_t(site.target)]);
  DbgCallSite *record = static_cast<DbgCallSite *>(calloc(1, sizeof(DbgCallSite)));
  if (!node || !record) {
    free(record);
    return ErrMess_OutOfStore;
  }
  *record = DbgCallSite{nullptr,     site.kind,   site.caller,
                        site.target, site.veneer, site.veneer + (site.kind == 0 ? 16u : 20u)};
  DbgCallSite **link = &node->sites;
  while (*link && (*link)->caller <= site.caller) link = &(*link)->next;
  record->next = *link;
  *link = record;
  ++node->site_count;
  return 0;
}

int32_t *copy_slots(const std::vector<int32_t> &slots, bool *failed) {
  if (slots.empty()) return nullptr;
  int32_t *copy = static_cast<int32_t *>(malloc(slots.size() * sizeof(int32_t)));
  if (!copy) {
    *failed = true;
    return nullptr;
  }
  memcpy(copy, slots.data(), slots.size() * sizeof(int32_t));
  return copy;
}

// Steps 2 to 5 after the load: the records, the veneers, the pointer words
// and the heap limit.
int instrument(DbgProcessorState *state, DbgProfile *profile, CallGraphBuild &build) {
  bool failed = false;
  profile->qor_slots = copy_slots(build.qor_slots, &failed);
  profile->lisk_slots = copy_slots(build.lisk_slots, &failed);
  if (failed) return ErrMess_OutOfStore;
  profile->qor_slot_count = int32_t(build.qor_slots.size());
  profile->lisk_slot_count = int32_t(build.lisk_slots.size());

  for (const CallGraphSite &site : build.sites) {
    Veneer veneer(state, site.veneer);
    site_veneer(veneer, site, profile->regions);
    int result = veneer.write(build.table);
    if (result == 0 && (site.kind == 0 || site.kind == 3)) result = attach_direct(profile, build, site);
    if (result != 0) return result;
  }

  for (const CallGraphTaken &taken : build.taken) {
    DbgCallNode *node = node_of(profile, taken.region);
    DbgAddressTaken *record = static_cast<DbgAddressTaken *>(calloc(1, sizeof(DbgAddressTaken)));
    if (!node || !record) {
      free(record);
      return ErrMess_OutOfStore;
    }
    bool lisk = taken.kind == CodeKind_Lisk;
    int32_t slots = lisk ? profile->lisk_slot_count : profile->qor_slot_count;
    uint32_t address = build.next_free;
    *record = DbgAddressTaken{nullptr, taken.region, lisk ? 2 : 1, address, address + (lisk ? 40u : 48u)};
    node->address_taken = record;
    Veneer veneer(state, address);
    entry_counter(veneer, taken.kind, profile->regions->entries[taken.region].start, slots);
    int result = veneer.write(build.table);
    if (result != 0) return result;
    uint32_t pointer = Dbg_HostWord(state, address + (lisk ? 1u : 0u));
    for (uint32_t word : taken.words)
      if ((result = Dbg_WriteBytes(state, word, &pointer, 4, 0)) != 0) return result;
    build.next_free += uint32_t(veneer.size());
  }

  uint32_t limit = Dbg_HostWord(state, build.next_free);
  int result = Dbg_WriteBytes(state, build.rw_limit_word, &limit, 4, 0);
  if (result != 0) return result;
  build.table->areas.rw_limit = build.next_free;
  // The marks were added after the index was finished: sort them in.
  llsym_finish_index(build.table);
  return 0;
}

}  // namespace

uint32_t callgraph_entry_counter_size(int32_t kind, int32_t slots) {
  return (kind == CodeKind_Lisk ? 40u : 48u) + 4u * uint32_t(slots);
}

extern "C" int Dbg_CallGLoadFile(DbgProcessorState *state, const char *path, Dbg_SymTable **out) {
  if (out) *out = nullptr;
  if (!state || !state->task || !state->controller) return ErrMess_DeviceNotFound;
  DbgProfile *profile = dbg_profile_of(state, true);
  if (!profile) return ErrMess_OutOfStore;
  dbg_profile_reset(state, profile);

  CallGraphBuild build;
  build.profile = profile;
  profile->callg_loading = 1;
  state->symbols.loading = 1;
  dbg_set_long_operation(state, 1);
  Dbg_SymTable *table = nullptr;
  // The writer finds the new table as the task's last image.
  int result = image_load(
      state, path, &table,
      [](DbgProcessorState *s, void *arg, uint32_t start, uint32_t size, FILE *file, uint8_t *buffer,
         uint32_t buffer_size) {
        CallGraphBuild *b = static_cast<CallGraphBuild *>(arg);
        if (!b->table) b->table = s->task->symbols.last_image;
        return callgraph_scanning_writer(s, arg, start, size, file, buffer, buffer_size);
      },
      &build);
  dbg_set_long_operation(state, 0);
  state->symbols.loading = 0;
  profile->callg_loading = 0;
  if (out) *out = table;
  if (result != 0 && !dbg_error_is_warning(result)) {
    dbg_profile_reset(state, profile);
    return result;
  }
  int kept = result;
  if (!build.prepared) {
    // An image without load regions still needs its limits checked.
    dbg_profile_reset(state, profile);
    return ErrMess_Profile_Cant_CallG;
  }
  result = instrument(state, profile, build);
  if (result != 0) {
    // No profile may be gathered from veneers that were never written.
    dbg_profile_reset(state, profile);
    return result;
  }
  result = Dbg_ProfileLoad(state);
  // The region map serves sampling only: a target that cannot sample still
  // counts the calls.
  if (result == ErrMess_InadequateTarget) result = 0;
  return result != 0 ? result : kept;
}
