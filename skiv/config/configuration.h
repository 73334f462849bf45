// The simulator's configuration: loading the *.ami and *.dsc files along the
// configuration path, the sections and the variant merge, and the clock keys.
#ifndef SKIV_CONFIG_CONFIGURATION_H
#define SKIV_CONFIG_CONFIGURATION_H

#include <stdint.h>

#include "hostif.h"
#include "rdi.h"
#include "toolconf.h"

// The header every configuration file begins with.
constexpr char kVantulFileHeader[] = ";; Vantor configuration file type 3";

enum {
  Vantul_PathTextSize = 256,       // the table path in the missing-variant message
  Vantul_MaximumVariantDepth = 32  // a longer variant chain is taken to be a loop
};

// ---- Files and directory walks ----
// A per-file step: function(record, directory, file name); non-zero stops the walk.
typedef int VantulFileProc(void *record, const char *directory, const char *file);

// The record of a configuration-file walk.
struct VantulLoadRecord {
  ToolConf *config;
  const HostIF *host;
  uint32_t file_count;
};

int Vantul_LoadConfFiles(ToolConf *config, const HostIF *host);
int Vantul_LoadConf(void *record, const char *directory, const char *file);
int Vantul_WalkPath(VantulFileProc *function, void *record, const char *directories, const char *variables,
                    const char *pattern);
// The directories already walked; NULL: a set of the call's own.
struct VantulDirectorySet;
int Vantul_WalkDirs(VantulFileProc *function, void *record, const char *list, const char *pattern,
                    VantulDirectorySet *walked);
int Vantul_WalkDir(VantulFileProc *function, void *record, const char *directory, const char *pattern);

// Host service: calls visit(context, name) for every file of the directory
// ("" the current one, "X:" that drive's current one) the pattern may match,
// in name order; stops at and returns the first non-zero answer.
typedef int SkivDirectoryVisit(void *context, const char *name);
int Skiv_HostListDirectory(const char *directory, const char *pattern, SkivDirectoryVisit *visit, void *context);

// ---- Sections and variants ----
// The entry `name` of the first section (PROCESSORS, PERIPHERALSETS, MEMORIES,
// PERIPHERALS, BOARDS) of the tree's root that has it; the section's name and
// table are reported.  NULL when no section has it.
ToolConf *Vantul_FindSection(ToolConf *table, const char *name, const char **section_name, ToolConf **section_table);
int Vantul_ExpandInstance(ToolConf *instance, const char *name);
int Vantul_ApplyVariant(ToolConf *instance, const char *name);
// Adds what the destination lacks (or holds without a value) from the source,
// child tables recursively; 129 when the source contains the destination.
int Vantul_MergeInto(ToolConf *destination, ToolConf *source);
void Skiv_DefaultProcessor(ToolConf *given, ToolConf *processors, ToolConf *copy);
int Skiv_IsMetaInstance(const char *tag);

// ---- Clocks ----
// A frequency that cannot be taken (not a frequency, or outside what its key
// may hold) counts as not given.
uint32_t Skiv_CoreClock(ToolConf *config);
uint32_t Skiv_MemoryClock(ToolConf *config);
int Skiv_IsEmulatedClock(ToolConf *config);
// Reports through the host interface every clock key whose value cannot be
// taken, with what is used in its place.
void Skiv_ReportClockValues(const HostIF *host, ToolConf *config);
double Skiv_FormatFrequency(double value, const char **unit, int binary);

#endif
