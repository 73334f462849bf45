// The preprocessor macro records of the older debug tables and the list that
// links them.  The reader of those tables makes them; the macro expander
// reads them; the statement lookup of the scope decoders walks the same list,
// reading only the first three fields (name, line, file) as statement entries.
#ifndef TOLVA_MACRO_RECORDS_H
#define TOLVA_MACRO_RECORDS_H

#include <stdint.h>

struct Dbg_SourceFile;

// One definition or undefinition of a macro.  An undefinition record ends at
// `defined` (0 there); the later fields belong to definitions only.
struct DbgMacroRecord {
  const char *name;
  int32_t line;
  Dbg_SourceFile *file;
  uint8_t defined;             // 0: an undefinition, which hides older definitions
  uint8_t enabled;             // cleared while the macro's expansion is read back
  int32_t pending;             // characters of its expansion not yet read back
  int32_t parameter_count;     // -1 for a macro without an argument list
  const char **parameters;     // parameter_count names (null when none)
  DbgMacroRecord *active;      // the next macro of the chain being expanded
  const char *body;            // the replacement text
  uint32_t *argument_offsets;  // per parameter, where its argument was collected
};

// A node of a compile unit's macro list: the newest definition comes first.
struct DbgMacroNode {
  DbgMacroNode *next;
  DbgMacroRecord *record;
};

#endif
