// The text of a stop reason (DbgProgramState): the export
// (Dbg_ProgramStateToChars) is declared in the public interface
// (tolva/target.h).
#ifndef TOLVA_PROGRAM_STATE_TEXT_H
#define TOLVA_PROGRAM_STATE_TEXT_H

#include "tolva/target.h"

#endif
