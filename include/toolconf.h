/* The configuration tree (ToolConf): tagged text values in hash tables of tags,
 * each tag with an optional value and child table.  One memory layout for every
 * deliverable: a tree made by one library is read, grown and freed by another. */
#ifndef QOR_TOOLCONF_H
#define QOR_TOOLCONF_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

struct ToolConf;

/* One slot of a table.  tag NULL: empty; tag == the library's deleted-slot
 * marker (compared by address): deleted; otherwise the slot's upper-cased tag. */
typedef struct ToolConfEntry {
  char *tag;
  char *value;            /* NULL: the tag has no value */
  struct ToolConf *child; /* NULL: no child table */
} ToolConfEntry;

/* One table of a tree. */
typedef struct ToolConf {
  int32_t size;            /* slot count, a power of two */
  ToolConfEntry *slots;    /* `size` slots in one allocation */
  struct ToolConf *parent; /* NULL for the root */
} ToolConf;

#if defined(__cplusplus)
static_assert(sizeof(ToolConfEntry) == (sizeof(void *) == 4 ? 12 : 24), "ToolConfEntry is three words");
static_assert(sizeof(ToolConf) == (sizeof(void *) == 4 ? 12 : 24), "ToolConf is three words");
static_assert(offsetof(ToolConfEntry, value) == sizeof(void *), "ToolConfEntry.value is word 1");
static_assert(offsetof(ToolConfEntry, child) == 2 * sizeof(void *), "ToolConfEntry.child is word 2");
static_assert(offsetof(ToolConf, slots) == sizeof(void *), "ToolConf.slots is word 1");
static_assert(offsetof(ToolConf, parent) == 2 * sizeof(void *), "ToolConf.parent is word 2");
#endif

typedef int ToolConf_TagProc(ToolConf *table, const char *tag, const char *value, ToolConf *child, void *arg);

/* Type codes of ToolConf_AddTyped; bit 0x100 makes the add an update. */
enum {
  ToolConf_TypeText = 0,
  ToolConf_TypeUnsigned = 1,
  ToolConf_TypeSigned = 2,
  ToolConf_TypeBool = 3,
  ToolConf_TypeHex = 4,
  ToolConf_TypeUpdate = 0x100
};

ToolConf *ToolConf_New(int slot_count);
void ToolConf_Reset(ToolConf *table);
ToolConf *ToolConf_Clone(ToolConf *table);
ToolConf *ToolConf_Add(ToolConf *table, const char *tag_text);
ToolConf *ToolConf_Update(ToolConf *table, const char *tag_text);
ToolConf *ToolConf_AddTyped(ToolConf *table, const char *tag_text, int type_code, ...);
ToolConf *ToolConf_UpdateTyped(ToolConf *table, const char *tag_text, int type_code, ...);
ToolConf *ToolConf_AddTagged(ToolConf *table, const char *tag_text, const char *value);
ToolConf *ToolConf_UpdateTagged(ToolConf *table, const char *tag_text, const char *value);
ToolConf *ToolConf_AddChild(ToolConf *table, const char *tag_text);
ToolConf *ToolConf_Delete(ToolConf *table, const char *tag);
const char *ToolConf_Lookup(ToolConf *table, const char *tag);
const char *ToolConf_FlatLookup(ToolConf *table, const char *tag);
ToolConf *ToolConf_Child(ToolConf *table, const char *tag);
ToolConf *ToolConf_FlatChild(ToolConf *table, const char *tag);
ToolConf *ToolConf_Parent(ToolConf *table);
int ToolConf_EnumerateTags(ToolConf *table, ToolConf_TagProc *proc, void *arg);
int ToolConf_NumberOfTags(ToolConf *table);
int ToolConf_DLookupBool(ToolConf *table, const char *tag, int default_value);
long ToolConf_DLookupInt(ToolConf *table, const char *tag, long default_value);
unsigned long ToolConf_DLookupUInt(ToolConf *table, const char *tag, unsigned long default_value);
void *ToolConf_DLookupPtr(ToolConf *table, const char *tag, void *default_value);
long ToolConf_DLookupChildInt(ToolConf *table, const char *tag_a, const char *tag_b, long default_value);
const char *ToolConf_LookupChild(ToolConf *table, const char *tag_a, const char *tag_b);
int ToolConf_UpdateChildInt(ToolConf *table, const char *tag_a, const char *tag_b, int value);
int ToolConf_UpdateChild(ToolConf *table, const char *tag_a, const char *tag_b, const char *value);
uint32_t ToolConf_Power(const char *text, int binary);
uint32_t ToolConf_AddFlag(const char *text, uint32_t word, uint32_t bits, int sense);
int ToolConf_Cmp(const char *value, const char *name);

/* Configuration files. */
ToolConf *ToolConf_Read(ToolConf *table, void *unused, const char *name);
ToolConf *ToolConf_ReadFromFile(ToolConf *table, const char *path);
int ToolConf_Write(ToolConf *table, const char *path);

#ifdef __cplusplus
}
#endif

#endif
