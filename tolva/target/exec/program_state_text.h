// The text of a stop reason (DbgProgramState).
#ifndef TOLVA_PROGRAM_STATE_TEXT_H
#define TOLVA_PROGRAM_STATE_TEXT_H

struct Dbg_Buf;
struct DbgProcessorState;

extern "C" int Dbg_ProgramStateToChars(DbgProcessorState *state, int program_state, Dbg_Buf *buf);

#endif
