// The scanning writer of a call-graph load: every piece of a load region is
// walked before it goes to the target, its calls are redirected to counting
// veneers placed after the image's read-write data, and the data words that
// hold procedure pointers are collected so that the procedures they name can
// count their callers.
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "callgraph.h"
#include "dbg_errors.h"
#include "image_load.h"
#include "llsym.h"
#include "profile.h"
#include "symtab.h"
#include "tolva/target.h"

namespace {

int32_t sign_extend(uint32_t value, int bits) {
  uint32_t sign = 1u << (bits - 1);
  return int32_t((value ^ sign) - sign);
}

bool ends_with(const char *text, const char *tail) {
  size_t length = strlen(text), tail_length = strlen(tail);
  return length >= tail_length && strcmp(text + length - tail_length, tail) == 0;
}

// Reads the word at a target address from the image file (the file position
// is kept): 0, 0x1035 at the end of the file, 0x1036 on another read error;
// found is false when no load region holds the address.
int read_image_word(DbgProcessorState *state, const Dbg_SymTable *table, FILE *file, uint32_t address,
                    uint32_t *word, bool *found) {
  *found = false;
  for (int32_t i = 0; i < table->load_region_count; ++i) {
    const DbgLoadRegion &region = table->load_regions[i];
    if (address < region.start || address - region.start > region.file_size ||
        region.file_size - (address - region.start) < 4)
      continue;
    long kept = ftell(file);
    uint32_t offset = region.file_offset + (address - region.start);
    if (kept < 0 || offset > uint32_t(0x7FFFFFFF) || fseek(file, long(offset), SEEK_SET) != 0)
      return ErrMess_FileReadFail;
    uint32_t raw = 0;
    size_t got = fread(&raw, 1, 4, file);
    bool at_end = feof(file) != 0;
    clearerr(file);
    if (fseek(file, kept, SEEK_SET) != 0) return ErrMess_FileReadFail;
    if (got != 4) return at_end ? ErrMess_FileTooShort : ErrMess_FileReadFail;
    *word = Dbg_HostWord(state, raw);
    *found = true;
    return 0;
  }
  return 0;
}

// Where a linker veneer region goes: its name ends in the form of the
// veneer (AA, AT, TT, TA) and its first load (at the start, or 4 bytes on
// for the forms that begin with a Lisk state change) is pc-relative.
int veneer_destination(DbgProcessorState *state, CallGraphBuild *build, FILE *file, int32_t region) {
  const DbgRegionTable *regions = build->profile->regions;
  const char *name = regions->strings + regions->entries[region].name_offset;
  const Dbg_LLSymbol *symbol = llsym_find(build->table, name);
  if (!symbol || !(symbol->kind & LLSym_Veneer)) return 0;
  int form;
  if (ends_with(name, "AA"))
    form = 0;
  else if (ends_with(name, "AT"))
    form = 1;
  else if (ends_with(name, "TT"))
    form = 2;
  else if (ends_with(name, "TA"))
    form = 3;
  else
    return 0;
  uint32_t a = regions->entries[region].start + (form >= 2 ? 4 : 0);
  uint32_t load = 0;
  bool found = false;
  int result = read_image_word(state, build->table, file, a, &load, &found);
  if (result != 0 || !found) return result;
  int32_t d = int32_t(load & 0xFFFu);
  if (!(load & (1u << 23))) d = -d;
  if (d < -4 || d > 4) return 0;
  uint32_t literal = 0;
  result = read_image_word(state, build->table, file, a + uint32_t(d) + 8, &literal, &found);
  if (result != 0 || !found) return result;
  uint32_t destination;
  if (form == 0 || form == 3)
    destination = d != -4 ? literal + a + uint32_t(d) + 4 : literal;
  else
    destination = d != 0 ? literal + a + uint32_t(d) : literal;
  int32_t target = dbg_region_of(regions, destination & ~1u);
  if (target >= 0) build->destination[size_t(region)] = target;
  return 0;
}

// The first writer call: the region table, the code kinds, the procedure
// pointer words, the limits and the veneer destinations.
int prepare(DbgProcessorState *state, CallGraphBuild *build, FILE *file) {
  DbgProfile *profile = build->profile;
  Dbg_SymTable *table = build->table;
  if (!profile->regions || profile->image != table) {
    dbg_region_table_free(profile->regions);
    profile->regions = nullptr;
    int result = dbg_region_table_build(table, &profile->regions);
    if (result != 0) return result;
    profile->image = table;
  }
  const Dbg_LLSymIndex *index = table->llsyms;
  uint32_t code_end = table->areas.ro_limit;
  bool end_placed = false;
  for (int32_t i = 0; index && i < index->count; ++i) {
    const Dbg_LLSymbol *symbol = index->by_address[i];
    if (!end_placed && symbol->address >= code_end) {
      build->code_kinds.push_back(CodeKindEntry{CodeKind_Data, code_end});
      end_placed = true;
    }
    int32_t kind = (symbol->kind & LLSym_Data)       ? CodeKind_Data
                   : (symbol->kind & LLSym_LiskCode) ? CodeKind_Lisk
                                                     : CodeKind_Qor;
    build->code_kinds.push_back(CodeKindEntry{kind, symbol->address});
    if ((symbol->kind & LLSym_Data) && (symbol->kind & LLSym_FnPointer))
      build->pointer_words.push_back(symbol->address);
  }
  if (!end_placed) build->code_kinds.push_back(CodeKindEntry{CodeKind_Data, code_end});
  std::sort(build->pointer_words.begin(), build->pointer_words.end());

  uint32_t limit = 0;
  if (!llsym_lookup_address(table, "Image$$RW$$Limit", &limit) &&
      !llsym_lookup_address(table, "Image$$ZI$$Limit", &limit))
    return ErrMess_Profile_Cant_CallG;
  if (!llsym_lookup_address(table, "_RW_Limit", &build->rw_limit_word)) return ErrMess_Profile_Cant_CallG;
  // Veneers hold words that their own code loads pc-relative: they start on
  // a word boundary.
  build->next_free = (limit + 3u) & ~3u;

  const DbgRegionTable *regions = profile->regions;
  int32_t procedures = regions->count - 1;
  build->destination.resize(size_t(procedures));
  for (int32_t i = 0; i < procedures; ++i) build->destination[size_t(i)] = i;
  for (int32_t i = 0; i < procedures; ++i) {
    int result = veneer_destination(state, build, file, i);
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace

int32_t callgraph_code_kind(const CallGraphBuild *build, uint32_t address) {
  const std::vector<CodeKindEntry> &kinds = build->code_kinds;
  auto after = std::upper_bound(kinds.begin(), kinds.end(), address,
                                [](uint32_t a, const CodeKindEntry &entry) { return a < entry.address; });
  return after == kinds.begin() ? CodeKind_Data : (after - 1)->kind;
}

int32_t callgraph_procedure_at(const CallGraphBuild *build, uint32_t address) {
  const DbgRegionTable *regions = build->profile->regions;
  int32_t procedures = regions->count - 1;
  if (procedures <= 0 || address < regions->entries[0].start || address >= regions->entries[procedures].start)
    return -1;
  int32_t low = 0, high = procedures - 1;
  while (low < high) {
    int32_t middle = low + (high - low + 1) / 2;
    if (regions->entries[middle].start <= address)
      low = middle;
    else
      high = middle - 1;
  }
  return low;
}

uint32_t callgraph_veneer_size(int32_t kind, uint32_t transfer, int32_t slot) {
  bool long_qor_load = slot > 256;
  switch (kind) {
    case 0: return 20;
    case 1: return long_qor_load ? 12 : 8;
    case 2:
      if (transfer == 0xE12FFF1Cu) return long_qor_load ? 32 : 28;
      return long_qor_load ? 24 : 20;
    case 3: return 28;
    default: return slot >= 256 ? 16 : 12;
  }
}

// Takes a site of the current procedure: the procedure's kind-0 site of the
// same target when there is one, else a new site at the next free veneer
// address.  A site whose veneer lies beyond the reach of the call (reach:
// the largest distance forward the call's offset can span) is not taken.
bool callgraph_take_site(CallGraphBuild *build, int32_t kind, int32_t caller, uint32_t target, uint32_t from,
                         bool lisk_call, uint32_t *veneer) {
  size_t shared = build->sites.size();
  if (kind == 0) {
    auto found = build->shared_direct.find(std::make_pair(caller, target));
    if (found != build->shared_direct.end()) shared = found->second;
  }
  uint32_t address = shared < build->sites.size() ? build->sites[shared].veneer : build->next_free;
  int64_t distance = int64_t(address) - int64_t(from) - (lisk_call ? 4 : 8);
  int64_t reach = lisk_call ? (int64_t(1) << 22) : (int64_t(1) << 25);  // bytes either way
  if (distance < -reach || distance >= reach) return false;
  if (shared < build->sites.size()) {
    *veneer = address;
    return true;
  }

  CallGraphSite site{kind, caller, int32_t(target), address, -1};
  if (kind == 1 || kind == 2 || kind == 4) {
    std::vector<int32_t> &slots = kind == 4 ? build->lisk_slots : build->qor_slots;
    if (slots.empty() || slots.back() != caller) slots.push_back(caller);
    site.slot = int32_t(slots.size()) - 1;
  }
  build->next_free += callgraph_veneer_size(kind, target, site.slot);
  if (kind == 0) build->shared_direct[std::make_pair(caller, target)] = build->sites.size();
  if (kind == 0 || kind == 3) ++build->direct_count;
  build->sites.push_back(site);
  *veneer = address;
  return true;
}

namespace {

uint32_t load_word(DbgProcessorState *state, const uint8_t *at) {
  uint32_t raw;
  memcpy(&raw, at, 4);
  return Dbg_HostWord(state, raw);
}

void store_word(DbgProcessorState *state, uint8_t *at, uint32_t word) {
  uint32_t raw = Dbg_HostWord(state, word);
  memcpy(at, &raw, 4);
}

uint16_t load_half(DbgProcessorState *state, const uint8_t *at) {
  uint16_t raw;
  memcpy(&raw, at, 2);
  return uint16_t(Dbg_HostHalf(state, raw));
}

void store_half(DbgProcessorState *state, uint8_t *at, uint32_t half) {
  uint16_t raw = uint16_t(Dbg_HostHalf(state, half & 0xFFFFu));
  memcpy(at, &raw, 2);
}

uint32_t qor_branch(uint32_t condition_and_link, uint32_t from, uint32_t to) {
  return condition_and_link | ((uint32_t(int32_t(to - from - 8) / 4)) & 0xFFFFFFu);
}

// One Qor word of the current procedure.
void scan_qor(DbgProcessorState *state, CallGraphBuild *build, int32_t procedure, uint32_t address, uint8_t *at) {
  uint32_t word = load_word(state, at);
  uint32_t condition = word & 0xF0000000u;
  uint32_t veneer = 0;
  const DbgRegionTable *regions = build->profile->regions;

  if ((word & 0x0E000000u) == 0x0A000000u && condition != 0xF0000000u) {
    bool link = (word & 0x01000000u) != 0;
    uint32_t target = address + 8 + uint32_t(sign_extend(word & 0xFFFFFFu, 24) * 4);
    if (!link && callgraph_procedure_at(build, target) == procedure) return;
    int32_t callee = dbg_region_of(regions, target);
    if (callee < 0) return;
    if (!callgraph_take_site(build, 0, procedure, uint32_t(callee), address, false, &veneer)) return;
    store_word(state, at, qor_branch(word & 0xFF000000u, address, veneer));
    return;
  }
  if ((word & 0x0FFFFFF0u) == 0x012FFF30u) {  // BLX Rm
    uint32_t rm = word & 0xFu;
    uint32_t transfer = 0xE12FFF10u | rm;
    if (!callgraph_take_site(build, rm == 12 ? 2 : 1, procedure, transfer, address, false, &veneer)) return;
    store_word(state, at, qor_branch(condition | 0x0B000000u, address, veneer));
    return;
  }
  int32_t kind = 0;
  if ((word & 0x0FFFFFF0u) == 0x012FFF10u || (word & 0x0FFFFFF0u) == 0x01A0F000u) {  // BX Rm, MOV pc, Rm
    uint32_t rm = word & 0xFu;
    if (rm < 14) kind = rm == 12 ? 2 : 1;
  } else if ((word & 0x0FF0F000u) == 0x0280F000u) {  // ADD pc, Rn, #imm
    uint32_t rn = (word >> 16) & 0xFu;
    if (rn != 15) kind = rn == 12 ? 2 : 1;
  } else if ((word & 0x0C50F000u) == 0x0410F000u) {  // LDR pc, [Rn, ...]
    uint32_t rn = (word >> 16) & 0xFu;
    bool register_offset = (word & 0x02000000u) != 0;
    uint32_t rm = word & 0xFu;
    if (rn != 15 && !(register_offset && rm == 15)) kind = (rn == 12 || (register_offset && rm == 12)) ? 2 : 1;
  }
  if (kind == 0) return;
  uint32_t transfer = (word & 0x0FFFFFFFu) | 0xE0000000u;
  if (!callgraph_take_site(build, kind, procedure, transfer, address, false, &veneer)) return;
  store_word(state, at, qor_branch(condition | 0x0A000000u, address, veneer));
}

// A Lisk BL or BLX pair of the current procedure (prefix at address).
void scan_lisk_pair(DbgProcessorState *state, CallGraphBuild *build, int32_t procedure, uint32_t address,
                    uint8_t *at) {
  uint32_t prefix = load_half(state, at);
  uint32_t suffix = load_half(state, at + 2);
  uint32_t offset = ((prefix & 0x7FFu) << 11) | (suffix & 0x7FFu);
  uint32_t target = address + 4 + uint32_t(sign_extend(offset, 22) * 2);
  // BLX enters Qor code, which starts on a word boundary.
  if ((suffix & 0xF800u) == 0xE800u) target &= ~3u;
  const DbgRegionTable *regions = build->profile->regions;
  int32_t callee = dbg_region_of(regions, target);
  if (callee < 0) return;
  uint32_t veneer = 0;
  if ((suffix & 0xF800u) == 0xF800u) {
    const char *name = regions->strings + regions->entries[callee].name_offset;
    size_t prefix_length = strlen("__call_via_r");
    bool via = strncmp(name, "__call_via_r", prefix_length) == 0 && name[prefix_length] >= '0' &&
               name[prefix_length] <= '9' && name[prefix_length + 1] == '\0';
    if (via) {
      uint32_t transfer = 0x4700u | (uint32_t(name[prefix_length] - '0') << 3);
      if (!callgraph_take_site(build, 4, procedure, transfer, address, true, &veneer)) return;
    } else if (!callgraph_take_site(build, 3, procedure, uint32_t(callee), address, true, &veneer)) {
      return;
    }
  } else if (!callgraph_take_site(build, 0, procedure, uint32_t(callee), address, true, &veneer)) {
    return;
  }
  uint32_t reach = uint32_t(int32_t(veneer - address - 4) / 2);
  store_half(state, at, 0xF000u | ((reach >> 11) & 0x7FFu));
  store_half(state, at + 2, (suffix & 0xF800u) | (reach & 0x7FFu));
}

// A data word at a procedure pointer's address: the procedure it names
// counts as reached through pointers.
int scan_pointer(DbgProcessorState *state, CallGraphBuild *build, uint32_t address, const uint8_t *at) {
  if (!std::binary_search(build->pointer_words.begin(), build->pointer_words.end(), address)) return 0;
  uint32_t start = load_word(state, at) & ~1u;
  int32_t region = dbg_region_of(build->profile->regions, start);
  if (region < 0) return 0;
  int32_t kind = callgraph_code_kind(build, start);
  if (kind == CodeKind_Data) return 0;
  for (CallGraphTaken &taken : build->taken)
    if (taken.region == region) {
      taken.words.push_back(address);
      return 0;
    }
  build->taken.push_back(CallGraphTaken{region, kind, {address}});
  return 0;
}

}  // namespace

int callgraph_scanning_writer(DbgProcessorState *state, void *arg, uint32_t start, uint32_t file_size, FILE *file,
                              uint8_t *buffer, uint32_t buffer_size) {
  CallGraphBuild *build = static_cast<CallGraphBuild *>(arg);
  if (!build->prepared) {
    build->prepared = true;
    int result = prepare(state, build, file);
    if (result != 0) return result;
  }
  uint32_t done = 0;
  while (done < file_size) {
    uint32_t piece = file_size - done < buffer_size ? file_size - done : buffer_size;
    size_t got = fread(buffer, 1, piece, file);
    if (got == 0) return feof(file) ? ErrMess_FileTooShort : ErrMess_FileReadFail;
    uint32_t base = start + done;
    uint32_t end = base + uint32_t(got);
    bool more = done + uint32_t(got) < file_size;
    uint32_t cut = end;  // where this piece ends when an item straddles it
    uint32_t address = base;
    while (address < end) {
      int32_t kind = callgraph_code_kind(build, address);
      if (kind == CodeKind_Data) {
        address = (address + 3u) & ~3u;
        if (address >= end) break;
        if (end - address < 4) {
          if (more) cut = address;
          break;
        }
        int result = scan_pointer(state, build, address, buffer + (address - base));
        if (result != 0) return result;
        address += 4;
        continue;
      }
      uint32_t step = kind == CodeKind_Lisk ? 2 : 4;
      if (end - address < step) {
        if (more) cut = address;
        break;
      }
      int32_t procedure = callgraph_procedure_at(build, address);
      bool scanned = procedure >= 0 && build->destination[size_t(procedure)] == procedure;
      uint8_t *at = buffer + (address - base);
      if (kind == CodeKind_Qor) {
        if (scanned) scan_qor(state, build, procedure, address, at);
        address += 4;
        continue;
      }
      uint32_t half = load_half(state, at);
      if ((half & 0xF800u) != 0xF000u) {
        address += 2;
        continue;
      }
      if (end - address < 4) {
        // The pair straddles the piece: it is read again at the next piece.
        if (more) cut = address;
        break;
      }
      uint32_t suffix = load_half(state, at + 2) & 0xF800u;
      if (suffix != 0xF800u && suffix != 0xE800u) {
        address += 2;
        continue;
      }
      if (scanned) scan_lisk_pair(state, build, procedure, address, at);
      address += 4;
    }
    if (cut == base) return ErrMess_Internal;  // no progress: the buffer cannot hold one item
    if (cut < end && fseek(file, -long(end - cut), SEEK_CUR) != 0) return ErrMess_FileReadFail;
    int result = image_write_piece(state, buffer, base, cut - base);
    if (result != 0) return result;
    if ((result = dbg_check_interrupted(state)) != 0) return result;
    done += cut - base;
  }
  return 0;
}
