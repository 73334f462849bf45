/* tolva.dll's exports of symbol tables and images: making, loading, reading,
 * reloading and deleting a program image's symbols, its areas, the
 * low-level (linker) symbols, and the client's procedures for images that
 * overlap or are of the other byte order. */
#ifndef QOR_TOLVA_SYMBOLS_H
#define QOR_TOLVA_SYMBOLS_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#include "tolva/records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One load region of an image. */
typedef struct Dbg_ImageArea {
  uint32_t start;
  uint32_t limit;
} Dbg_ImageArea;

/* What Dbg_ImageAreas answers for a table. */
typedef struct Dbg_ImageAreaInfo {
  int32_t language;      /* language of the compile unit holding the entry (1 C, 2 Pascal, 3 Fortran, 5 C++) */
  uint32_t languages;    /* bit n set for every compile unit of language n */
  int32_t header_loaded; /* 1 for a QIF image whose header is part of the image */
  int32_t fp_kind;       /* floating-point library kind, 0 when none was found */
  int32_t fp_mismatch;   /* 1 when that kind does not suit the target's */
  uint32_t ro_base;
  uint32_t ro_limit;
  uint32_t rw_base;
  uint32_t rw_limit;
  int32_t area_count;
  Dbg_ImageArea *areas; /* one per load region */
} Dbg_ImageAreaInfo;

/* What lies at an address (the answer of Dbg_AsmSym). */
typedef struct Dbg_LLSymKind {
  int32_t width;    /* 4 Qor code, 2 Lisk code, natural data width, 0 unknown */
  uint32_t address; /* address of the covering symbol */
  const char *name; /* its name for an exact match with a name, else null */
  int32_t lisk_bl;
  int32_t data;
  int32_t fn_pointer;
  int32_t veneer;
  int32_t sized;
  int32_t var_fn_call;
} Dbg_LLSymKind;

static_assert(sizeof(Dbg_ImageArea) == 8, "an image area is two words");
static_assert(offsetof(Dbg_ImageArea, limit) == 4, "Dbg_ImageArea.limit");
static_assert(sizeof(Dbg_ImageAreaInfo) == QOR_TOLVA_LAYOUT(44, 48), "Dbg_ImageAreaInfo is 44 bytes (48)");
static_assert(offsetof(Dbg_ImageAreaInfo, languages) == 4, "Dbg_ImageAreaInfo.languages");
static_assert(offsetof(Dbg_ImageAreaInfo, header_loaded) == 8, "Dbg_ImageAreaInfo.header_loaded");
static_assert(offsetof(Dbg_ImageAreaInfo, fp_kind) == 12, "Dbg_ImageAreaInfo.fp_kind");
static_assert(offsetof(Dbg_ImageAreaInfo, fp_mismatch) == 16, "Dbg_ImageAreaInfo.fp_mismatch");
static_assert(offsetof(Dbg_ImageAreaInfo, ro_base) == 20, "Dbg_ImageAreaInfo.ro_base");
static_assert(offsetof(Dbg_ImageAreaInfo, ro_limit) == 24, "Dbg_ImageAreaInfo.ro_limit");
static_assert(offsetof(Dbg_ImageAreaInfo, rw_base) == 28, "Dbg_ImageAreaInfo.rw_base");
static_assert(offsetof(Dbg_ImageAreaInfo, rw_limit) == 32, "Dbg_ImageAreaInfo.rw_limit");
static_assert(offsetof(Dbg_ImageAreaInfo, area_count) == 36, "Dbg_ImageAreaInfo.area_count");
static_assert(offsetof(Dbg_ImageAreaInfo, areas) == 40, "Dbg_ImageAreaInfo.areas (8-aligned in either)");
static_assert(sizeof(Dbg_LLSymKind) == QOR_TOLVA_LAYOUT(36, 40), "Dbg_LLSymKind is 36 bytes (40)");
static_assert(offsetof(Dbg_LLSymKind, address) == 4, "Dbg_LLSymKind.address");
static_assert(offsetof(Dbg_LLSymKind, name) == 8, "Dbg_LLSymKind.name (8-aligned in either)");
static_assert(offsetof(Dbg_LLSymKind, lisk_bl) == QOR_TOLVA_LAYOUT(12, 16), "Dbg_LLSymKind.lisk_bl");
static_assert(offsetof(Dbg_LLSymKind, data) == QOR_TOLVA_LAYOUT(16, 20), "Dbg_LLSymKind.data");
static_assert(offsetof(Dbg_LLSymKind, fn_pointer) == QOR_TOLVA_LAYOUT(20, 24), "Dbg_LLSymKind.fn_pointer");
static_assert(offsetof(Dbg_LLSymKind, veneer) == QOR_TOLVA_LAYOUT(24, 28), "Dbg_LLSymKind.veneer");
static_assert(offsetof(Dbg_LLSymKind, sized) == QOR_TOLVA_LAYOUT(28, 32), "Dbg_LLSymKind.sized");
static_assert(offsetof(Dbg_LLSymKind, var_fn_call) == QOR_TOLVA_LAYOUT(32, 36), "Dbg_LLSymKind.var_fn_call");

/* Called for each low-level symbol whose name matches the pattern. */
typedef int Dbg_LLSymProc(DbgProcessorState *state, const char *name, uint32_t address, void *arg);

/* The client's procedures for several images on one processor: confirm is
 * asked whether an image that overlaps others may stay (0 refuses it);
 * overlap is told of each overlap instead of the older table being deleted. */
typedef int Dbg_ImageConfirmProc(void *arg, DbgProcessorState *state, Dbg_SymTable *table);
typedef void Dbg_ImageOverlapProc(void *arg, DbgProcessorState *state, Dbg_SymTable *other, uint32_t other_start,
                                  uint32_t other_limit, Dbg_SymTable *table, uint32_t start, uint32_t limit);
/* The client's question whether an image of the other byte order may be
 * loaded (image order: 1 big-endian, 0 little-endian); nonzero accepts it. */
typedef int Dbgcpp_AskOppositeByteOrderProc(DbgProcessorState *state, int image_order);

/* ---- Tables and images ---- */
Dbg_SymTable *Dbg_NewSymTable(DbgProcessorState *state, const char *name);
int Dbg_LoadFile(DbgProcessorState *state, const char *path, Dbg_SymTable **out);
int Dbg_ReadSymbols(DbgProcessorState *state, const char *path, Dbg_SymTable **out);
int Dbg_Reload(DbgProcessorState *state, Dbg_SymTable *table);
int Dbg_DeleteSymbols(DbgProcessorState *state, Dbg_SymTable **table);
int Dbg_RelocateSymbols(DbgProcessorState *state, ...);
Dbg_ImageAreaInfo *Dbg_ImageAreas(Dbg_SymTable *table);
Dbg_SymTable *Dbg_LastImage(DbgProcessorState *state);

/* ---- Low-level symbols ---- */
Dbg_LLSymKind *Dbg_AsmSym(Dbg_SymTable *table, uint32_t address);
uint32_t Dbg_AsmAddr(Dbg_SymTable *table, int32_t line);
int32_t Dbg_AsmLinesInRange(Dbg_SymTable *table, uint32_t from, uint32_t to);
int Dbg_AddressToLLPos(DbgProcessorState *state, uint32_t address, Dbg_LLPos *position);
int Dbg_LLPosToAddress(DbgProcessorState *state, const Dbg_LLPos *position, uint32_t *address);
int Dbg_EnumerateLowLevelSymbols(DbgProcessorState *state, const char *pattern, Dbg_LLSymProc *proc, void *arg);
int32_t Dbg_LLNSyms(Dbg_SymTable *table);
int Dbg_GetLLSymbolInfo(Dbg_SymTable *table, int32_t index, uint32_t *address, const char **name);

/* ---- The client's image procedures ---- */
/* Asked with the image order (1 a big-endian image on a little-endian target,
 * 0 the other way round) before such an image is read; nonzero accepts it. */
int Dbgcpp_Register_Ask_LoadOppositeBytesexImage(DbgProcessorState *state, Dbgcpp_AskOppositeByteOrderProc *ask);
/* The overlap procedure, the confirm procedure, and the argument both are
 * called with. */
void Dbgcpp_InstallMultipleImageCallbacks(DbgProcessorState *state, Dbg_ImageOverlapProc *overlap,
                                          Dbg_ImageConfirmProc *confirm, void *argument);

#ifdef __cplusplus
}
#endif

#endif
