// The exported operations on environments and stack frames, as the debug
// controller calls them.
#ifndef TOLVA_ENV_API_H
#define TOLVA_ENV_API_H

#include <stdint.h>

#include "dbg_environment.h"
#include "decl_api.h"
#include "llsym.h"

extern "C" {

// The position an environment stands for: kind 0 a source position, 1 a
// position relative to a low-level symbol, 2 a bare address.
enum { DbgPos_Source = 0, DbgPos_LowLevel = 1, DbgPos_Address = 2 };

struct Dbg_Pos {
  int32_t kind;
  uint32_t address;            // the environment's address, whatever the kind
  union {
    Dbg_ProcPos source;
    Dbg_LLPos low_level;
    uint32_t address;
  } u;
};
static_assert(sizeof(Dbg_Pos) == (sizeof(void *) == 4 ? 28 : 40), "a position is 28 bytes (40)");

// Called for each declaration an enumeration meets: (state, environment,
// declaration, its kind, 0, argument); a nonzero answer stops the walk.
typedef int Dbg_DeclProc(DbgProcessorState *state, Dbg_Environment *env, Dbg_DeclSpec *decl, int kind, int zero,
                         void *arg);

// Enumeration modes of Dbg_EnumerateDeclarationsEx.
enum { DbgEnum_Enclosing = 0, DbgEnum_EnclosingAndChained = 1, DbgEnum_InnermostOnly = 2 };

Dbg_Environment *Dbg_NewEnvironment(DbgProcessorState *state);
void Dbg_DeleteEnvironment(DbgProcessorState *state, Dbg_Environment *env);
int Dbg_CurrentEnvironment(DbgProcessorState *state, Dbg_Environment *env);
int Dbg_NextFrame(DbgProcessorState *state, Dbg_Environment *env);
int Dbg_PrevFrame(DbgProcessorState *state, Dbg_Environment *env);
int Dbg_EnumerateDeclarations(DbgProcessorState *state, Dbg_Environment *env, Dbg_DeclProc *proc, void *arg);
int Dbg_EnumerateDeclarationsEx(DbgProcessorState *state, Dbg_Environment *env, int mode, Dbg_DeclProc *proc,
                                void *arg);
int Dbg_EnvironmentToPos(DbgProcessorState *state, const Dbg_Environment *env, Dbg_Pos *position);
int Dbg_ContainingEnvironment(DbgProcessorState *state, const Dbg_Environment *in, Dbg_Environment *out);
int Dbg_EnvToProcItem(DbgProcessorState *state, const Dbg_Environment *env, Dbg_DeclItem **item);
int Dbg_ProcPosToEnvironment(DbgProcessorState *state, const Dbg_ProcPos *position, int activation,
                             const Dbg_Environment *scope, Dbg_Environment *env);
uint32_t Dbg_CurrentPC(DbgProcessorState *state);

}  // extern "C"

#endif
