// The two tables of view kinds: the nine system views (one bar each for the
// whole debugger) and the eleven processor views (opened per unit; the site
// manager keeps one template descriptor of each, every unit a copy).
#ifndef VYX_ENGINE_SITEMAN_SITE_TABLES_H
#define VYX_ENGINE_SITEMAN_SITE_TABLES_H

#include <cstdint>

#include "framework.h"

struct SiteKindEntry {
  int kind;                // 0-8 system views, 1-11 processor views
  int bar_style;           // or-ed into the bar's style
  int multi_instance;      // nonzero: several bars of the kind at once
  uint32_t docking_style;  // 5120 left, 33280 bottom
  UINT title_id;
  UINT clsid_id;
};

// Indexed by system view index 0-8.
extern const SiteKindEntry kSystemViewTable[9];
// Indexed by processor view kind - 1 (kinds 1-11).
extern const SiteKindEntry kProcessorViewTable[11];

#endif
