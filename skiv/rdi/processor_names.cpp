// The processor-name list of RDI_CPUNames: the non-abstract entries of the
// PROCESSORS section in their display form and name order, with the default
// processor's index, built once per process from the configuration.
#include "agent.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "configuration.h"
#include "sordi_target.h"
#include "text_compare.h"
#include "toolconf_internal.h"

namespace {

// The list handed out, built once and kept for the life of the library; the
// name array ends with one extra pointer to a 4-byte record whose byte 1 holds
// the default index.
RDI_NameList cached_names;
// Set only once build_names has succeeded, so a failed build is tried again on the next request
// and the destructor below has nothing to free.
bool names_built = false;
// The list's extra pointer refers to this record, so it has to live as long as the list and must
// not be passed to free.
uint8_t default_record[4];

// The list goes with the library (when it is unloaded, or the process ends).
struct ForgetNamesAtUnload {
  ~ForgetNamesAtUnload() {
    if (!names_built) return;
    // The loop stops at count and so leaves out the extra pointer, which refers to default_record
    // and did not come from malloc.
    for (int32_t i = 0; i < cached_names.count; ++i) free(const_cast<char *>(cached_names.names[i]));
    free(cached_names.names);
    cached_names = RDI_NameList();
    names_built = false;
  }
} forget_names_at_unload;

bool is_letter(char c) { return isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return isdigit(static_cast<unsigned char>(c)) != 0; }

// Shared by both enumeration passes: count is a tally in the first and the next free slot in the
// second.
struct NameCollection {
  char **names;
  uint32_t count;
  bool failed;
};

// Both passes must apply this same test, since the first sizes the array that the second fills. An
// entry without a child section is left out.
bool is_listed(const char *tag, ToolConf *child) {
  return child && !Skiv_IsMetaInstance(tag) && !ToolConf_FlatLookup(child, "META_CONFIG_ABSTRACT");
}

int count_entry(ToolConf *, const char *tag, const char *, ToolConf *child, void *argument) {
  if (is_listed(tag, child)) static_cast<NameCollection *>(argument)->count++;
  return 0;
}

int collect_entry(ToolConf *, const char *tag, const char *, ToolConf *child, void *argument) {
  NameCollection *collection = static_cast<NameCollection *>(argument);
  if (!is_listed(tag, child)) return 0;
  char *name = Skiv_ProcessorDisplayName(tag);
  if (!name) {
    collection->failed = true;
    return 1;
  }
  // The count goes up only after a name has been allocated, so after a failure it covers exactly
  // the names build_names has to free.
  collection->names[collection->count++] = name;
  return 0;
}

// Insertion sort: the name order need not be a strict weak order for odd
// names, and the list is short.
void sort_names(char **names, uint32_t count) {
  for (uint32_t i = 1; i < count; ++i) {
    char *name = names[i];
    uint32_t j = i;
    while (j > 0 && Skiv_CompareProcessorNames(name, names[j - 1]) < 0) {
      names[j] = names[j - 1];
      --j;
    }
    names[j] = name;
  }
}

int position_of(char **names, uint32_t count, const char *wanted) {
  if (!wanted || !*wanted) return -1;
  for (uint32_t i = 1; i < count; ++i)
    if (text_icmp(names[i], wanted) == 0) return int(i);
  return -1;
}

bool build_names(ToolConf *config) {
  ToolConf *processors = config ? ToolConf_Child(config, "PROCESSORS") : nullptr;
  if (!processors) return false;
  NameCollection collection = {nullptr, 0, false};
  toolconf_enumerate(processors, count_entry, &collection);
  const uint32_t count = collection.count;
  // The extra slot is for the pointer to default_record. It also keeps the request above zero
  // bytes, so a section with no listed entries still gives a valid list with count 0.
  collection.names = static_cast<char **>(calloc(count + 1, sizeof(char *)));
  if (!collection.names) return false;
  collection.count = 0;
  toolconf_enumerate(processors, collect_entry, &collection);
  if (collection.failed) {
    for (uint32_t i = 0; i < collection.count; ++i) free(collection.names[i]);
    free(collection.names);
    return false;
  }
  sort_names(collection.names, count);
  // Positions are looked up after the sort because the index refers to the final order. PROCESSOR
  // is tried before DEFAULT, and if neither gives a position the record holds 0.
  int index = position_of(collection.names, count, ToolConf_Lookup(processors, "PROCESSOR"));
  if (index < 0) index = position_of(collection.names, count, ToolConf_Lookup(processors, "DEFAULT"));
  default_record[1] = uint8_t(index < 0 ? 0 : index);
  collection.names[count] = reinterpret_cast<char *>(default_record);
  cached_names.count = int32_t(count);
  cached_names.names = const_cast<const char **>(collection.names);
  return true;
}

}  // namespace

// Returns a malloc'd copy that the caller frees, or null when memory runs out. In the leading run
// of letters only the first letter, an initial SA or XS, and each QOR keep their case: XSCALE
// becomes XScale, and QORTEX-A8 becomes QORtex-a8, its second A being lowered by the last step.
char *Skiv_ProcessorDisplayName(const char *tag) {
  const size_t length = strlen(tag);
  char *name = static_cast<char *>(malloc(length + 1));
  if (!name) return nullptr;
  memcpy(name, tag, length + 1);
  size_t run = 0;
  while (is_letter(tag[run])) ++run;
  const bool pair_kept = run >= 2 && ((tag[0] == 'S' && tag[1] == 'A') || (tag[0] == 'X' && tag[1] == 'S'));
  for (size_t i = 0; i < run; ++i) {
    bool keep = i == 0 || (i == 1 && pair_kept);
    // Letter i belongs to a QOR that starts at i - 2, i - 1 or i; the bound on start + 3 keeps the
    // match inside the letter run.
    for (size_t start = (i >= 2 ? i - 2 : 0); start <= i && !keep; ++start)
      keep = start + 3 <= run && strncmp(tag + start, "QOR", 3) == 0;
    if (!keep) name[i] = char(tolower(static_cast<unsigned char>(tag[i])));
  }
  size_t i = run;
  while (i < length && !is_letter(tag[i])) ++i;
  // Only the first letter after the leading run is looked at, and only an A standing alone is
  // lowered: 740A becomes 740a, while 740AB stays. Reading tag[i + 1] reaches the terminator at
  // most.
  if (i < length && i > run && tag[i] == 'A' && !is_letter(tag[i + 1])) name[i] = 'a';
  return name;
}

int Skiv_CompareProcessorNames(const char *a, const char *b) {
  const bool a_default = text_icmp(a, "DEFAULT") == 0;
  const bool b_default = text_icmp(b, "DEFAULT") == 0;
  if (a_default != b_default) return a_default ? -1 : 1;
  size_t i = 0;
  while (is_letter(a[i]) && is_letter(b[i]) && a[i] == b[i]) ++i;
  // The first digit decides before the value does, so X1020 sorts before X926; with the same first
  // digit the whole number counts, so X720 sorts before X7100, which strcmp would reverse. Equal
  // numbers fall back to the text after them.
  if (is_digit(a[i]) && is_digit(b[i])) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    char *a_rest = nullptr;
    char *b_rest = nullptr;
    unsigned long long a_value = strtoull(a + i, &a_rest, 10);
    unsigned long long b_value = strtoull(b + i, &b_rest, 10);
    if (a_value != b_value) return a_value < b_value ? -1 : 1;
    return strcmp(a_rest, b_rest);
  }
  return strcmp(a, b);
}

// An existing Config is kept and supplied is then ignored; otherwise the context gets its own
// clone, so the merge goes into that and not into the caller's object.
int Skiv_LoadConfiguration(SkivAgentContext *context, ToolConf *supplied, ToolConf *extra) {
  if (!context->Config) {
    context->Config = supplied ? ToolConf_Clone(supplied) : ToolConf_New(-1);
    if (!context->Config) return RDIError_OutOfStore;
  }
  if (extra) Vantul_MergeInto(context->Config, extra);
  return Vantul_LoadConfFiles(context->Config, context->Host);
}

const RDI_NameList *Skiv_CPUNamesFromToolconf(SkivAgentContext *context) {
  if (names_built) return &cached_names;
  SkivAgentContext *temporary = nullptr;
  if (!context) {
    ToolConf *kept = Sordi_GetToolconf();
    if (Skiv_NewAgentContext(&temporary, nullptr, kept, nullptr, "skiv", nullptr) != RDIError_NoError)
      return nullptr;
    if (Skiv_LoadConfiguration(temporary, kept, nullptr) != RDIError_NoError) {
      Skiv_FreeAgentContext(&temporary);
      return nullptr;
    }
    context = temporary;
  }
  names_built = build_names(context->Config);
  // The temporary context can go at once: the list holds copies of the names and a static record,
  // nothing that belongs to the configuration.
  if (temporary) Skiv_FreeAgentContext(&temporary);
  return names_built ? &cached_names : nullptr;
}
