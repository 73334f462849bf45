// Sections and variants of the configuration: finding an entry in the
// sections of the root, merging a chain of variants into an instance, and the
// default processor.
#include "configuration.h"

#include <ctype.h>
#include <stdio.h>

#include "text_compare.h"
#include "toolconf_internal.h"

namespace {

// Expands a configuration entry with the variants it names. Vantul_ExpandInstance calls
// Vantul_ApplyVariant, which follows the chain of names through the root's sections, merges the
// links into the instance, then treats its child tables the same way. Merging only fills gaps, so
// the instance's own values win over a variant's, and a nearer variant's over a farther one's.
// Skiv_DefaultProcessor settles the PROCESSOR key and needs the files loaded first to find
// Skiv_Default. The order of this list decides when two sections hold the same name.
const char *const kSectionOrder[] = {"PROCESSORS", "PERIPHERALSETS", "MEMORIES", "PERIPHERALS", "BOARDS"};

struct MergeRecord {
  ToolConf *destination;
  int result;
};

bool is_ancestor_or_same(const ToolConf *table, const ToolConf *of) {
  for (const ToolConf *t = of; t; t = t->parent)
    if (t == table) return true;
  return false;
}

int merge_entry(ToolConf *, const char *tag, const char *value, ToolConf *child, void *argument) {
  MergeRecord *merge = static_cast<MergeRecord *>(argument);
  const char *existing = ToolConf_FlatLookup(merge->destination, tag);
  // An empty string counts as missing, so a value from the source replaces it. A source tag
  // without a value is still created where the destination has none.
  if (!existing || !*existing) {
    if (value || !existing) ToolConf_UpdateTagged(merge->destination, tag, value);
  }
  if (child) {
    ToolConf *target = ToolConf_AddChild(merge->destination, tag);
    if (target) {
      int result = Vantul_MergeInto(target, child);
      if (result != 0) merge->result = result;
    }
  }
  return 0;
}

// '$' and a letter: the rest names a tag whose value, looked up from the
// root, is the variant name.
const char *resolve_indirection(ToolConf *table, const char *name) {
  // "$BOARD" becomes the value of BOARD, while "$1" is kept as a literal name. A tag without a
  // value gives null, which Vantul_ApplyVariant reports as a variant not found.
  if (name[0] != '$' || !isalpha(static_cast<unsigned char>(name[1]))) return name;
  return ToolConf_Lookup(toolconf_root(table), name + 1);
}

struct ChildRecord {
  int result;
};

int expand_child(ToolConf *, const char *tag, const char *, ToolConf *child, void *argument) {
  ChildRecord *record = static_cast<ChildRecord *>(argument);
  if (!child) return 0;
  int result = Vantul_ApplyVariant(child, tag);
  if (result != 0) {
    record->result = result;
    return 1;
  }
  return 0;
}

// The message is the printf format itself, so it needs four %s, in the order variant, instance,
// section, path.
void report_variant_failure(const char *message, const char *variant, const char *instance, const char *section,
                            ToolConf *table) {
  char path[Vantul_PathTextSize];
  path[0] = '\0';
  toolconf_path_of(table, path, sizeof path);
  printf(message, variant, instance, section, path);
  fflush(stdout);
}

}  // namespace

int Skiv_IsMetaInstance(const char *tag) { return tag && text_nicmp(tag, "META_", 5) == 0; }

ToolConf *Vantul_FindSection(ToolConf *table, const char *name, const char **section_name,
                             ToolConf **section_table) {
  ToolConf *root = toolconf_root(table);
  for (const char *section : kSectionOrder) {
    ToolConf *sections = ToolConf_FlatChild(root, section);
    if (!sections) continue;
    // Set before the entry is looked for, so after a failed search it names the last section
    // present, which the failure report prints.
    if (section_name) *section_name = section;
    ToolConf *entry = ToolConf_FlatChild(sections, name);
    if (entry) {
      if (section_table) *section_table = sections;
      return entry;
    }
  }
  return nullptr;
}

int Vantul_MergeInto(ToolConf *destination, ToolConf *source) {
  if (!destination || !source) return 0;
  // Merging a table into itself or into a table inside it would copy the
  // copy again without end.
  if (is_ancestor_or_same(source, destination)) return RDIError_UnableToInitialise;
  MergeRecord merge = {destination, 0};
  toolconf_enumerate(source, merge_entry, &merge);
  return merge.result;
}

// The instance's value in its parent table is the first variant name. With P=A there, and A=B and
// an empty B in PROCESSORS, A is merged, then B, and the chain ends.
int Vantul_ApplyVariant(ToolConf *instance, const char *name) {
  if (Skiv_IsMetaInstance(name)) return 0;
  ToolConf *parent = ToolConf_Parent(instance);
  const char *variant = parent ? ToolConf_FlatLookup(parent, name) : nullptr;
  ToolConf *current = instance;
  int depth = 0;
  while (variant && *variant) {
    const char *wanted = variant;
    const char *section = "";
    variant = resolve_indirection(current, wanted);
    ToolConf *sections = nullptr;
    ToolConf *entry = variant ? Vantul_FindSection(current, variant, &section, &sections) : nullptr;
    if (!entry) {
      report_variant_failure("Failed to find variant %s for instance %s in %s (path=%s)\n", wanted, name, section,
                             current);
      return RDIError_UnableToInitialise;
    }
    // The depth count is what ends names that lead round in a circle: links 1 to 32 are merged,
    // the 33rd fails before its merge.
    if (++depth > Vantul_MaximumVariantDepth || Vantul_MergeInto(instance, entry) != 0) {
      report_variant_failure("Variant %s of instance %s leads back into itself in %s (path=%s)\n", variant, name,
                             section, current);
      return RDIError_UnableToInitialise;
    }
    current = entry;
    variant = ToolConf_FlatLookup(sections, variant);
  }
  // Children come last so that tables brought in by the variants are expanded too.
  ChildRecord children = {0};
  toolconf_enumerate(instance, expand_child, &children);
  return children.result;
}

int Vantul_ExpandInstance(ToolConf *instance, const char *name) {
  int result = Vantul_ApplyVariant(instance, name);
  // Looked up after the merge, so a variant can supply the file name. The dump is written even
  // when the expansion failed.
  const char *dump = ToolConf_Lookup(instance, "DUMP_TOOLCONF_TO");
  if (dump && *dump) ToolConf_Write(instance, dump);
  return result;
}

void Skiv_DefaultProcessor(ToolConf *given, ToolConf *processors, ToolConf *copy) {
  const char *processor = given ? ToolConf_Lookup(given, "PROCESSOR") : nullptr;
  if (processor && *processor) return;
  const char *default_name = processors ? ToolConf_FlatLookup(processors, "Skiv_Default") : nullptr;
  if (!default_name || !*default_name) default_name = "XSTRAL";
  if (given) ToolConf_UpdateTagged(given, "PROCESSOR", default_name);
  if (copy) ToolConf_UpdateTagged(copy, "PROCESSOR", default_name);
}
