// The view kinds: the nine system views (one bar each for the whole
// debugger) and the eleven processor views (opened per unit; the site
// manager keeps one template descriptor of each, every unit a copy), their
// names and their two tables.
#ifndef VYX_ENGINE_SITEMAN_SITES_SITE_TABLES_H
#define VYX_ENGINE_SITEMAN_SITES_SITE_TABLES_H

#include <cstdint>

#include "framework.h"

// System view indexes.
enum : int {
  SYSVIEW_Control = 0,
  SYSVIEW_CommandLine = 1,
  SYSVIEW_Watch = 2,
  SYSVIEW_Registers = 3,
  SYSVIEW_Output = 4,
  SYSVIEW_Memory = 5,
  SYSVIEW_Internals = 6,
  SYSVIEW_Breakpoints = 7,
  SYSVIEW_Watchpoints = 8,
  SYSVIEW_Count = 9,
};

// Processor view kinds (a unit's descriptors 1 to 11).
enum : int {
  PROCVIEW_Watch = 1,
  PROCVIEW_Registers = 2,
  PROCVIEW_Memory = 3,
  PROCVIEW_Variables = 4,
  PROCVIEW_Backtrace = 5,
  PROCVIEW_LowLevel = 6,
  PROCVIEW_Console = 7,
  PROCVIEW_Comms = 8,
  PROCVIEW_Trace = 9,
  PROCVIEW_RTOS = 10,
  PROCVIEW_MemoryLocate = 11,
  PROCVIEW_Count = 11,
};

struct SiteKindEntry {
  int kind;                // 0-8 system views, 1-11 processor views
  int bar_style;           // or-ed into the bar's style
  int multi_instance;      // nonzero: several bars of the kind at once
  uint32_t docking_style;  // 5120 left, 33280 bottom
  UINT title_id;
  UINT clsid_id;
};

// Indexed by system view index 0-8.
extern const SiteKindEntry kSystemViewTable[SYSVIEW_Count];
// Indexed by processor view kind - 1 (kinds 1-11).
extern const SiteKindEntry kProcessorViewTable[PROCVIEW_Count];

#endif
