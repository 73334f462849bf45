// The configuration tree: hash tables of upper-cased tags with text values and
// child tables, in the fixed three-word layout that every deliverable shares.
#include "toolconf_internal.h"

#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <utility>
#include <vector>

// Keeps configuration as a tree of hash tables whose slots hold an upper-cased tag, an optional
// text value and an optional child table. Adds and updates walk a colon path through add_path_in,
// which finds a slot in each table and fills it with toolconf_set_slot; lookups find slots the
// same way and may climb the parent links. Finding a slot can grow the table and replace its slot
// array, so a slot pointer holds only until the next find in that table. Slots own their texts and
// children, except that a deleted slot's tag points at this shared marker, which is recognised by
// address and not freed.
const char kToolconfDeletedMarker[4] = {'\xFF', '\xFF', '\xFF', '\0'};

namespace {

const int kDefaultSlots = 16;

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// ---- numbers ----

constexpr uint32_t kLargestNumber = 0xFFFFFFFFu;

// Letters count from 10 in either case, and the test against the base rejects the rest: 'f' is 15
// in base 16 but -1 in base 8 or 10, which ends the number there.
int digit_in_base(char c, unsigned base) {
  int digit = -1;
  if (c >= '0' && c <= '9')
    digit = c - '0';
  else if (c >= 'a' && c <= 'z')
    digit = c - 'a' + 10;
  else if (c >= 'A' && c <= 'Z')
    digit = c - 'A' + 10;
  return digit >= 0 && unsigned(digit) < base ? digit : -1;
}

// A number read as the runtime's unsigned conversion with base 0 reads it,
// then scaled by a suffix as ToolConf_Power scales it, in 64 bits: every
// value beyond 32 bits is marked, none wraps.
struct NumberScan {
  uint64_t magnitude = 0;  // at most one above the largest 32-bit value once marked
  bool negative = false;
  bool digits = false;
  bool too_large = false;
  const char *end = nullptr;  // the first character not read
};

// Pins the magnitude at 2^32 once it passes 32 bits. The pin keeps later products within 64 bits,
// since 2^32 times the largest multiplier, 2^30, is 2^62.
void add_to(NumberScan &scan, uint64_t amount) {
  scan.magnitude += amount;
  if (scan.magnitude > kLargestNumber) {
    scan.too_large = true;
    scan.magnitude = uint64_t(kLargestNumber) + 1;
  }
}

// Leaves end at the start of the text, before any blanks or sign, when no digit is found.
// Otherwise end stands after the digits, or after the fraction and suffix if scaling reads them.
NumberScan scan_number(const char *text, int scale) {
  NumberScan scan;
  scan.end = text;
  const char *p = text;
  while (is_blank(*p)) ++p;
  if (*p == '+' || *p == '-') scan.negative = *p++ == '-';
  unsigned base = 10;
  // The prefix counts only with a hex digit behind it. A text such as "0x" or "0xg" falls to base
  // 8, reads the single 0 and ends at the x.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit_in_base(p[2], 16) >= 0) {
    base = 16;
    p += 2;
  } else if (p[0] == '0') {
    base = 8;
  }
  for (int digit; (digit = digit_in_base(*p, base)) >= 0; ++p) {
    scan.digits = true;
    // Digits past the limit are still consumed, so end lands after the whole number, but they no
    // longer change the magnitude.
    if (!scan.too_large) {
      scan.magnitude *= base;
      add_to(scan, unsigned(digit));
    }
  }
  if (!scan.digits) {
    scan.negative = false;
    return scan;
  }
  const char *number_end = p;
  scan.end = number_end;
  if (scale == ToolConfScale_None || *number_end == '\0') return scan;

  // The suffix: after a point, the first character after the digits that
  // follow it; after blanks, the first character that is not one; else the
  // character that ends the number.
  const char *suffix = number_end;
  if (*number_end == '.') {
    suffix = number_end + 1;
    while (*suffix >= '0' && *suffix <= '9') ++suffix;
    scan.end = suffix;
  } else if (is_blank(*number_end)) {
    while (is_blank(*suffix)) ++suffix;
  }
  const bool binary = scale == ToolConfScale_Binary;
  uint64_t multiplier = 1;
  switch (*suffix) {
    case 'K':
    case 'k': multiplier = binary ? 1024u : 1000u; break;
    case 'M':
    case 'm': multiplier = binary ? 1048576u : 1000000u; break;
    case 'G':
    case 'g': multiplier = binary ? 1073741824u : 1000000000u; break;
    default: break;
  }
  // Blanks before a suffix are taken in only when a suffix follows: "12 k" ends after the k, while
  // "12 x" ends at the blank.
  if (multiplier != 1) scan.end = suffix + 1;
  if (!scan.too_large) {
    const uint64_t whole = scan.magnitude;
    scan.magnitude = 0;
    add_to(scan, whole * multiplier);
  }
  // Binary scaling ignores the digits of a fraction, so "1.5k" gives 1024 here. The decimal path
  // below starts from 1000, divides the multiplier to 100 for the 5 and adds 500.
  if (binary) return scan;
  // The digits after the end of the number scale down from the multiplier:
  // those of a fraction, 1.5k being 1500.
  for (const char *q = number_end; q[1] >= '0' && q[1] <= '9' && multiplier != 0; ++q) {
    multiplier /= 10;
    if (!scan.too_large) add_to(scan, uint64_t(q[1] - '0') * multiplier);
  }
  return scan;
}

char *copy_text(const char *text, size_t length) {
  char *copy = static_cast<char *>(malloc(length + 1));
  if (copy) {
    memcpy(copy, text, length);
    copy[length] = '\0';
  }
  return copy;
}

char *copy_text(const char *text) { return copy_text(text, strlen(text)); }

char *copy_upper(const char *text) {
  char *copy = copy_text(text);
  if (copy)
    for (char *p = copy; *p; ++p) *p = ascii_upper(*p);
  return copy;
}

bool is_power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

// The probe chain of a hash: start, start+8, start+16, ... modulo the size.
// Returns the first empty slot or the slot holding the tag; NULL when the
// whole chain holds other tags.
ToolConfEntry *probe_chain(ToolConfEntry *slots, int32_t size, uint32_t hash, const char *tag) {
  // The mask stands in for a modulo, which is why table sizes must be powers of two. With 16 slots
  // a chain has two: the tag "A" hashes to 65 * 29 = 1885, so it starts at slot 13 and goes on to
  // slot 5.
  uint32_t mask = uint32_t(size) - 1;
  uint32_t start = hash & mask;
  uint32_t index = start;
  do {
    ToolConfEntry *slot = &slots[index];
    if (slot->tag == nullptr) return slot;
    // A deleted slot is stepped over, neither matched nor reused, because tags placed after it in
    // the chain must stay reachable.
    if (slot->tag != kToolconfDeletedMarker && ToolConf_Cmp(tag, slot->tag)) return slot;
    index = (index + 8) & mask;
  } while (index != start);
  return nullptr;
}

// The count must be a power of two, or toolconf_resize refuses it and the table is freed again.
// The fields are cleared first because toolconf_resize reads the old size and frees the old slots.
ToolConf *new_table(int slot_count) {
  ToolConf *table = static_cast<ToolConf *>(malloc(sizeof(ToolConf)));
  if (!table) return nullptr;
  table->size = 0;
  table->slots = nullptr;
  table->parent = nullptr;
  if (!toolconf_resize(table, slot_count)) {
    free(table);
    return nullptr;
  }
  return table;
}

// The child table of a tag in this one table, made (with the tag, without a
// value) when missing.  Used by the two-level operations.
ToolConf *child_table_of(ToolConf *table, const char *tag) {
  ToolConfEntry *slot = toolconf_child_slot(table, tag);
  return slot ? slot->child : nullptr;
}

// The nearest table holding the tag decides: a tag without a value gives an empty text and hides
// any value further up. NULL means the tag was not found, or a slot could not be had.
const char *lookup_in(ToolConf *table, const char *tag, bool search_parents) {
  for (ToolConf *t = table; t; t = search_parents ? t->parent : nullptr) {
    ToolConfEntry *slot = toolconf_find_slot(t, tag);
    if (!slot) return nullptr;
    if (slot->tag) return slot->value ? slot->value : "";
  }
  return nullptr;
}

ToolConf *child_in(ToolConf *table, const char *tag, bool search_parents) {
  for (ToolConf *t = table; t; t = search_parents ? t->parent : nullptr) {
    ToolConfEntry *slot = toolconf_find_slot(t, tag);
    if (!slot) return nullptr;
    // The search stops at the first table that has the tag, even when that tag has no child, so a
    // plain value hides a child table of the same tag in a parent.
    if (slot->tag) return slot->child;
  }
  return nullptr;
}

// Formats the value of a typed add; returns false for a text argument, whose
// value is used as it stands.
bool format_typed_value(int code, uint32_t argument, char *buffer, size_t size) {
  // Codes 1, 6 and 7 give unsigned decimal, 2 signed decimal, 3 a truth word and 4 hex without a
  // prefix: 16 becomes "10", which ToolConf_DLookupPtr reads back as 16 but the base 0 lookups
  // read as ten. Other codes give an empty text.
  switch (code) {
    case 1:
    case 6:
    case 7: snprintf(buffer, size, "%lu", (unsigned long)argument); return true;
    case 2: snprintf(buffer, size, "%ld", (long)(int32_t)argument); return true;
    case 3: snprintf(buffer, size, "%s", argument ? "TRUE" : "FALSE"); return true;
    case 4: snprintf(buffer, size, "%lx", (unsigned long)argument); return true;
    default: buffer[0] = '\0'; return true;
  }
}

// The argument of a typed add: a text (codes 0 and 5) is passed as a pointer,
// every other code as a 32-bit number, so it is taken from the list by its
// code.
ToolConf *add_typed(ToolConf *table, const char *tag_text, int type_code, va_list args) {
  // Bit 0x100 carries the choice to replace an existing value; ToolConf_UpdateTyped sets it, and
  // it is stripped before the code is read.
  int replace = (type_code & 0x100) != 0;
  int code = type_code & ~0x100;
  const char *value;
  char formatted[32];
  if (code == 0 || code == 5) {
    value = va_arg(args, const char *);
  } else {
    format_typed_value(code, va_arg(args, uint32_t), formatted, sizeof formatted);
    value = formatted;
  }
  return toolconf_add_path(table, tag_text, value, replace) ? table : nullptr;
}

// The work of every add and update: walks (and makes) the tables of a colon
// path and sets the last element's slot.  Reports the table holding that slot.
ToolConfEntry *add_path_in(ToolConf *table, const char *text, const char *value, int replace, ToolConf **holder) {
  // With no value given, "A:B = 5" makes the child table of A and sets B to "5". An element ends
  // at the first ':' or '=', so colons after the '=' belong to the value.
  if (!table || !text) return nullptr;
  const char *p = text;
  for (;;) {
    while (is_blank(*p)) ++p;
    const char *start = p;
    while (*p && *p != ':' && *p != '=') ++p;
    const char *end = p;
    while (end > start && is_blank(end[-1])) --end;
    char *piece = copy_text(start, size_t(end - start));
    if (!piece) return nullptr;
    ToolConfEntry *slot = toolconf_find_slot(table, piece);
    if (!slot) {
      free(piece);
      return nullptr;
    }
    if (*p == ':') {
      if (!slot->child) {
        ToolConf *child = new_table(kDefaultSlots);
        // The new child is handed to the slot as the last step of toolconf_set_slot, so after a
        // failure it is still unowned and must be freed here.
        if (!child || !toolconf_set_slot(slot, piece, nullptr, child, 0)) {
          ToolConf_Reset(child);
          free(piece);
          return nullptr;
        }
        child->parent = table;
      }
      free(piece);
      while (*p == ':') ++p;
      // A path ending in a colon, such as "A:", stops at A with its child table made. The value
      // argument is not stored in that case.
      if (*p == '\0') {
        if (holder) *holder = table;
        return slot;
      }
      table = slot->child;
      continue;
    }
    const char *slot_value = value;
    // An explicit value wins over the text after '='. When neither gives a value, a replacing call
    // clears the old one and a plain add leaves it alone.
    if (!slot_value && *p == '=') {
      const char *rest = p + 1;
      while (is_blank(*rest)) ++rest;
      if (*rest) slot_value = rest;
    }
    int ok = toolconf_set_slot(slot, piece, slot_value, nullptr, replace);
    free(piece);
    if (ok && holder) *holder = table;
    return ok ? slot : nullptr;
  }
}

}  // namespace

extern "C" {

// Compares the marker by address, so a user tag with the same bytes would still count as live.
int toolconf_is_live(const ToolConfEntry *slot) {
  return slot->tag != nullptr && slot->tag != kToolconfDeletedMarker;
}

// Folds case so that tags which ToolConf_Cmp treats as equal in either case start on the same
// chain; changing one without the other would lose entries. The unsigned arithmetic wraps by
// design of the type.
uint32_t toolconf_hash(const char *tag) {
  uint32_t h = 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(tag); *p; ++p)
    h = h * 29u + static_cast<unsigned char>(ascii_upper(char(*p)));
  return h * 29u;
}

// A count of -1 means grow: 16 slots for an empty table, else four times the size. Entries are
// moved as whole structs, so texts and child tables keep their addresses while slot addresses
// change. The old array is freed only after every live tag has a place, and deleted markers are
// dropped on the way.
int toolconf_resize(ToolConf *table, int new_count) {
  if (new_count == -1) new_count = table->size == 0 ? kDefaultSlots : table->size * 4;
  if (new_count == table->size) return 1;
  if (!is_power_of_two(new_count)) return 0;
  for (;;) {
    ToolConfEntry *slots = static_cast<ToolConfEntry *>(calloc(size_t(new_count), sizeof(ToolConfEntry)));
    if (!slots) return 0;
    bool placed_all = true;
    for (int i = 0; i < table->size && placed_all; ++i) {
      ToolConfEntry *old = &table->slots[i];
      if (!toolconf_is_live(old)) continue;
      ToolConfEntry *slot = probe_chain(slots, new_count, toolconf_hash(old->tag), old->tag);
      if (slot)
        *slot = *old;
      else
        placed_all = false;
    }
    if (placed_all) {
      free(table->slots);
      table->slots = slots;
      table->size = new_count;
      return 1;
    }
    // Only a shrink can leave a chain too short for the tags already held.
    free(slots);
    if (new_count > (1 << 28)) return 0;
    new_count *= 4;
  }
}

// Returns the slot holding the tag, or an empty slot where it can be put; the caller tells them
// apart by a null tag. A full chain grows the table even during a lookup: a third tag on a
// two-slot chain takes 16 slots to 64, with eight slots to a chain. NULL means a null argument or
// a failed growth.
ToolConfEntry *toolconf_find_slot(ToolConf *table, const char *tag) {
  if (!table || !tag) return nullptr;
  uint32_t hash = toolconf_hash(tag);
  for (;;) {
    if (table->size > 0 && table->slots) {
      ToolConfEntry *slot = probe_chain(table->slots, table->size, hash, tag);
      if (slot) return slot;
    }
    if (!toolconf_resize(table, -1)) return nullptr;
  }
}

// Fills an empty slot with an upper-cased copy of the tag; a slot already in use keeps its tag.
// Without replace, an existing value stays. A child is stored over the old pointer without freeing
// it, so callers pass one only for a slot that has none.
int toolconf_set_slot(ToolConfEntry *slot, const char *tag, const char *value, ToolConf *child, int replace) {
  if (!slot) return 0;
  if (slot->tag == nullptr) {
    if (!tag) return 0;
    if (tag == kToolconfDeletedMarker) {
      slot->tag = const_cast<char *>(kToolconfDeletedMarker);
    } else {
      char *copy = copy_upper(tag);
      if (!copy) return 0;
      slot->tag = copy;
    }
  }
  if (replace) {
    char *copy = nullptr;
    // The copy is made before the old value is freed, so a failed allocation leaves the old value
    // in place.
    if (value && !(copy = copy_text(value))) return 0;
    free(slot->value);
    slot->value = copy;
  } else if (!slot->value && value) {
    char *copy = copy_text(value);
    if (!copy) return 0;
    slot->value = copy;
  }
  if (child) slot->child = child;
  return 1;
}

ToolConfEntry *toolconf_add_path(ToolConf *table, const char *text, const char *value, int replace) {
  return add_path_in(table, text, value, replace, nullptr);
}

ToolConf *toolconf_root(ToolConf *table) {
  if (!table) return nullptr;
  while (table->parent) table = table->parent;
  return table;
}

int toolconf_enumerate(ToolConf *table, ToolConf_TagProc *proc, void *arg) {
  if (!table) return 0;
  // The callback may add to the table (and grow it), so the array is re-read.
  for (int i = 0; i < table->size; ++i) {
    ToolConfEntry *slot = &table->slots[i];
    if (!toolconf_is_live(slot)) continue;
    int answer = proc(table, slot->tag, slot->value, slot->child, arg);
    if (answer) return answer;
  }
  return 0;
}

// Takes the words in either case, or a single character 1, T, 0 or F. Null, empty and unknown
// texts give the default.
int toolconf_parse_bool(const char *text, int default_value) {
  if (!text) return default_value;
  static const char *const true_words[] = {"TRUE", "YES", "ON", "HIGH", "HI"};
  static const char *const false_words[] = {"FALSE", "NO", "OFF", "LOW", "LO"};
  bool one_char = text[0] != '\0' && text[1] == '\0';
  for (const char *word : true_words)
    if (ToolConf_Cmp(text, word)) return 1;
  if (one_char && (text[0] == '1' || text[0] == 'T' || text[0] == 't')) return 1;
  for (const char *word : false_words)
    if (ToolConf_Cmp(text, word)) return 0;
  if (one_char && (text[0] == '0' || text[0] == 'F' || text[0] == 'f')) return 0;
  return default_value;
}

// Makes the tag and an empty child table when they are missing. ToolConf_LookupChild and
// ToolConf_DLookupChildInt reach this too, so even those reads can add to the table.
ToolConfEntry *toolconf_child_slot(ToolConf *table, const char *tag) {
  ToolConfEntry *slot = toolconf_find_slot(table, tag);
  if (!slot) return nullptr;
  if (!slot->tag && !toolconf_set_slot(slot, tag, nullptr, nullptr, 0)) return nullptr;
  if (!slot->child) {
    ToolConf *child = new_table(kDefaultSlots);
    if (!child) return nullptr;
    child->parent = table;
    slot->child = child;
  }
  return slot;
}

// Collects tags from the table up to the root, then writes them in reverse, as in "A:B"; the root
// itself adds nothing. The result is cut to fit and terminated, and the returned pointer stands on
// the terminator so that a caller can append.
char *toolconf_path_of(ToolConf *table, char *buffer, size_t size) {
  if (!buffer || size == 0) return buffer;
  std::vector<const char *> tags;
  try {
    for (ToolConf *t = table; t && t->parent; t = t->parent) {
      const char *tag = "";
      ToolConf *parent = t->parent;
      for (int i = 0; i < parent->size; ++i)
        if (toolconf_is_live(&parent->slots[i]) && parent->slots[i].child == t) {
          tag = parent->slots[i].tag;
          break;
        }
      tags.push_back(tag);
    }
  } catch (const std::bad_alloc &) {
    tags.clear();
  }
  char *out = buffer;
  char *last = buffer + size - 1;  // room kept for the terminator
  for (size_t level = tags.size(); level-- > 0;) {
    for (const char *p = tags[level]; *p && out < last; ++p) *out++ = *p;
    if (level > 0 && out < last) *out++ = ':';
  }
  *out = '\0';
  return out;
}

// Rounds the count up to a power of two, 17 becoming 32, and takes -1 as the default of 16.
ToolConf *ToolConf_New(int slot_count) {
  if (slot_count == -1) slot_count = kDefaultSlots;
  if (slot_count <= 0 || slot_count > (1 << 28)) return nullptr;
  int rounded = 1;
  while (rounded < slot_count) rounded <<= 1;
  return new_table(rounded);
}

void ToolConf_Reset(ToolConf *table) {
  // Depth first without recursion, so that a tree of any depth can be freed:
  // each child is detached from its slot and freed before its holder.
  ToolConf *top = table;
  ToolConf *t = table;
  while (t) {
    ToolConf *child = nullptr;
    for (int i = 0; i < t->size && !child; ++i)
      if (t->slots[i].child) {
        child = t->slots[i].child;
        t->slots[i].child = nullptr;
      }
    if (child) {
      child->parent = t;  // walk back up through the holder we came from
      t = child;
      continue;
    }
    for (int i = 0; i < t->size; ++i) {
      // The marker is static storage and must not reach free.
      if (t->slots[i].tag != kToolconfDeletedMarker) free(t->slots[i].tag);
      free(t->slots[i].value);
    }
    free(t->slots);
    // The walk ends at the table passed in, even if that table has a parent. The parent's slot is
    // not cleared here; ToolConf_Delete does that for its own slot.
    ToolConf *holder = (t == top) ? nullptr : t->parent;
    free(t);
    t = holder;
  }
}

// Copies slot by slot at the same indexes, deleted markers included, so the probe chains stay
// valid without rehashing. The copy's root has no parent, even when the source is a subtree, so
// its lookups do not climb out of it.
ToolConf *ToolConf_Clone(ToolConf *table) {
  if (!table) return nullptr;
  ToolConf *copy_root = nullptr;
  try {
    std::vector<std::pair<ToolConf *, ToolConf *>> pending;  // (source, copy)
    copy_root = static_cast<ToolConf *>(calloc(1, sizeof(ToolConf)));
    if (!copy_root) return nullptr;
    pending.emplace_back(table, copy_root);
    while (!pending.empty()) {
      auto [source, copy] = pending.back();
      pending.pop_back();
      copy->slots = static_cast<ToolConfEntry *>(calloc(size_t(source->size), sizeof(ToolConfEntry)));
      if (!copy->slots) throw std::bad_alloc();
      // The size is set only once the array exists, so ToolConf_Reset can free a half-built copy
      // without walking a null array.
      copy->size = source->size;
      for (int i = 0; i < source->size; ++i) {
        const ToolConfEntry &from = source->slots[i];
        ToolConfEntry &to = copy->slots[i];
        if (!from.tag) continue;
        if (from.tag == kToolconfDeletedMarker) {
          to.tag = const_cast<char *>(kToolconfDeletedMarker);
          continue;
        }
        if (!(to.tag = copy_text(from.tag))) throw std::bad_alloc();
        if (from.value && !(to.value = copy_text(from.value))) throw std::bad_alloc();
        if (from.child) {
          ToolConf *child = static_cast<ToolConf *>(calloc(1, sizeof(ToolConf)));
          if (!child) throw std::bad_alloc();
          child->parent = copy;
          // Linked before it is queued, so that a failure in the queue still leaves the child
          // reachable for ToolConf_Reset.
          to.child = child;
          pending.emplace_back(from.child, child);
        }
      }
    }
  } catch (const std::bad_alloc &) {
    ToolConf_Reset(copy_root);
    return nullptr;
  }
  return copy_root;
}

ToolConf *ToolConf_Add(ToolConf *table, const char *tag_text) {
  return toolconf_add_path(table, tag_text, nullptr, 0) ? table : nullptr;
}

// The value comes from the text after '='. A bare tag such as "A" clears the value A had, where
// ToolConf_Add would keep it.
ToolConf *ToolConf_Update(ToolConf *table, const char *tag_text) {
  return toolconf_add_path(table, tag_text, nullptr, 1) ? table : nullptr;
}

ToolConf *ToolConf_AddTyped(ToolConf *table, const char *tag_text, int type_code, ...) {
  va_list args;
  va_start(args, type_code);
  ToolConf *result = add_typed(table, tag_text, type_code, args);
  va_end(args);
  return result;
}

ToolConf *ToolConf_UpdateTyped(ToolConf *table, const char *tag_text, int type_code, ...) {
  va_list args;
  va_start(args, type_code);
  ToolConf *result = add_typed(table, tag_text, type_code | 0x100, args);
  va_end(args);
  return result;
}

ToolConf *ToolConf_AddTagged(ToolConf *table, const char *tag_text, const char *value) {
  return toolconf_add_path(table, tag_text, value, 0) ? table : nullptr;
}

ToolConf *ToolConf_UpdateTagged(ToolConf *table, const char *tag_text, const char *value) {
  return toolconf_add_path(table, tag_text, value, 1) ? table : nullptr;
}

ToolConf *ToolConf_AddChild(ToolConf *table, const char *tag_text) {
  ToolConf *holder = nullptr;
  ToolConfEntry *slot = add_path_in(table, tag_text, nullptr, 0, &holder);
  if (!slot) return nullptr;
  if (!slot->child) {
    ToolConf *child = new_table(kDefaultSlots);
    if (!child) return nullptr;
    // The parent is the table that holds the slot, not the one passed in: for "A:B" it is the
    // child table of A.
    child->parent = holder;
    slot->child = child;
  }
  return slot->child;
}

ToolConf *ToolConf_Delete(ToolConf *table, const char *tag) {
  if (!table) return nullptr;
  ToolConfEntry *slot = toolconf_find_slot(table, tag);
  if (slot && toolconf_is_live(slot)) {
    free(slot->tag);
    // The marker replaces the tag instead of null, since an empty slot would end the probe chain
    // early and hide the tags behind it.
    slot->tag = const_cast<char *>(kToolconfDeletedMarker);
    ToolConf_Reset(slot->child);
    slot->child = nullptr;
    free(slot->value);
    slot->value = nullptr;
  }
  return table;
}

const char *ToolConf_Lookup(ToolConf *table, const char *tag) { return lookup_in(table, tag, true); }
const char *ToolConf_FlatLookup(ToolConf *table, const char *tag) { return lookup_in(table, tag, false); }
ToolConf *ToolConf_Child(ToolConf *table, const char *tag) { return child_in(table, tag, true); }
ToolConf *ToolConf_FlatChild(ToolConf *table, const char *tag) { return child_in(table, tag, false); }
ToolConf *ToolConf_Parent(ToolConf *table) { return table->parent; }

int ToolConf_EnumerateTags(ToolConf *table, ToolConf_TagProc *proc, void *arg) {
  return toolconf_enumerate(table, proc, arg) == 0 ? 1 : 0;
}

int ToolConf_NumberOfTags(ToolConf *table) {
  int count = 0;
  for (int i = 0; i < table->size; ++i)
    if (toolconf_is_live(&table->slots[i])) ++count;
  return count;
}

int ToolConf_DLookupBool(ToolConf *table, const char *tag, int default_value) {
  return toolconf_parse_bool(ToolConf_Lookup(table, tag), default_value);
}

long ToolConf_DLookupInt(ToolConf *table, const char *tag, long default_value) {
  const char *value = ToolConf_Lookup(table, tag);
  // A tag present without a value reads as 0, not as the default, because the lookup gives an
  // empty text for it. ToolConf_DLookupChildInt tests for that and returns the default.
  return value ? strtol(value, nullptr, 0) : default_value;
}

unsigned long ToolConf_DLookupUInt(ToolConf *table, const char *tag, unsigned long default_value) {
  const char *value = ToolConf_Lookup(table, tag);
  return value ? strtoul(value, nullptr, 0) : default_value;
}

void *ToolConf_DLookupPtr(ToolConf *table, const char *tag, void *default_value) {
  const char *value = ToolConf_Lookup(table, tag);
  if (!value) return default_value;
  // The unsigned conversion of the pointer's width: a signed one would clamp
  // every address above the signed maximum.  Beyond the width the value
  // clamps, and negative texts wrap, as the unsigned conversions do.
  if (sizeof(uintptr_t) == sizeof(unsigned long))
    return reinterpret_cast<void *>(uintptr_t(strtoul(value, nullptr, 16)));
  return reinterpret_cast<void *>(uintptr_t(strtoull(value, nullptr, 16)));
}

long ToolConf_DLookupChildInt(ToolConf *table, const char *tag_a, const char *tag_b, long default_value) {
  ToolConf *child = child_table_of(table, tag_a);
  const char *value = child ? ToolConf_FlatLookup(child, tag_b) : nullptr;
  return (value && *value) ? strtol(value, nullptr, 0) : default_value;
}

const char *ToolConf_LookupChild(ToolConf *table, const char *tag_a, const char *tag_b) {
  ToolConf *child = child_table_of(table, tag_a);
  const char *value = child ? ToolConf_FlatLookup(child, tag_b) : nullptr;
  return value ? value : "";
}

int ToolConf_UpdateChild(ToolConf *table, const char *tag_a, const char *tag_b, const char *value) {
  ToolConf *child = child_table_of(table, tag_a);
  if (!child) return 0;
  return toolconf_set_slot(toolconf_find_slot(child, tag_b), tag_b, value, nullptr, 1);
}

int ToolConf_UpdateChildInt(ToolConf *table, const char *tag_a, const char *tag_b, int value) {
  char text[16];
  snprintf(text, sizeof text, "%d", value);
  return ToolConf_UpdateChild(table, tag_a, tag_b, text);
}

// Negative is reported ahead of too large. A negative value wraps, "-1" giving 0xFFFFFFFF, and a
// value beyond 32 bits is stored as 0xFFFFFFFF with either sign, so callers need the return code
// to tell them apart.
int toolconf_read_number(const char *text, int scale, uint32_t *value, const char **end) {
  NumberScan scan = scan_number(text ? text : "", scale);
  if (end) *end = scan.end;
  if (!scan.digits) {
    if (value) *value = 0;
    return ToolConfNumber_None;
  }
  if (value) {
    if (scan.too_large)
      *value = kLargestNumber;
    else
      *value = scan.negative ? uint32_t(0u - uint32_t(scan.magnitude)) : uint32_t(scan.magnitude);
  }
  if (scan.negative) return ToolConfNumber_Negative;
  return scan.too_large ? ToolConfNumber_TooLarge : ToolConfNumber_Good;
}

uint32_t ToolConf_Power(const char *text, int binary) {
  if (!text) return 0;
  uint32_t value = 0;
  toolconf_read_number(text, binary ? ToolConfScale_Binary : ToolConfScale_Decimal, &value, nullptr);
  return value;
}

uint32_t ToolConf_AddFlag(const char *text, uint32_t word, uint32_t bits, int sense) {
  if (!text) return word;
  bool truth = toolconf_parse_bool(text, sense) != 0;
  // With a nonzero sense a true text sets the bits and a false one clears them; with sense 0 it is
  // the other way round. An unknown text parses to the sense itself and so sets the bits.
  return truth == (sense != 0) ? (word | bits) : (word & ~bits);
}

// Returns 1 for a match, unlike strcmp. The arguments are not interchangeable: a newline may end
// the value but not the name, so "yes\n" matches "YES".
int ToolConf_Cmp(const char *value, const char *name) {
  while (*value && *name && ascii_lower(*value) == ascii_lower(*name)) {
    ++value;
    ++name;
  }
  return (*value == '\0' || *value == '\n') && *name == '\0';
}

}  // extern "C"
