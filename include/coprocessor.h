/* The coprocessor handler interface between the simulator core and the
 * coprocessors it drives: handler tables with their tags, the call phases and
 * requests, the answers, and the register-description records. */
#ifndef QOR_COPROCESSOR_H
#define QOR_COPROCESSOR_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* result = handler(context, phase or request, instruction word or register
 * number, data pointer). */
typedef int CoprocessorHandler(void *context, unsigned phase_or_request, uint32_t instruction_or_register,
                               uint32_t *data);

/* Installation tags, one per handler kind.  The coprocessor number's bits
 * 8-11 are cleared before a tag is compared. */
#define CoprocessorTag_CDP        0x0E000000u
#define CoprocessorTag_MCR        0x0E000010u
#define CoprocessorTag_MRC        0x0E100010u
#define CoprocessorTag_MCRR       0x0C400000u
#define CoprocessorTag_MRRC       0x0C500000u
#define CoprocessorTag_LDC        0x0C300000u
#define CoprocessorTag_STC        0x0C200000u
#define CoprocessorTag_Describe   3u
#define CoprocessorTag_DebugRead  2u
#define CoprocessorTag_DebugWrite 1u
#define CoprocessorTag_NumberMask 0x00000F00u

/* The handler kinds in their slot order. */
typedef enum CoprocessorKind {
  CoprocessorKind_CDP = 0,
  CoprocessorKind_MCR = 1,
  CoprocessorKind_MRC = 2,
  CoprocessorKind_MCRR = 3,
  CoprocessorKind_MRRC = 4,
  CoprocessorKind_LDC = 5,
  CoprocessorKind_STC = 6,
  CoprocessorKind_Describe = 7,
  CoprocessorKind_DebugRead = 8,
  CoprocessorKind_DebugWrite = 9,
  CoprocessorKind_Count = 10
} CoprocessorKind;

/* One (tag, handler) pair.  A CoprocessorHandlerTable is a run of pairs ended
 * by a pair whose handler is NULL; a NULL handler appears nowhere else. */
typedef struct CoprocessorHandlerPair {
  uint32_t tag;
  CoprocessorHandler *handler;
} CoprocessorHandlerPair;
typedef CoprocessorHandlerPair CoprocessorHandlerTable;

/* 8 bytes in the 32-bit configuration; 16 in the 64-bit one, the tag padded to
 * a whole pointer-sized word. */
static_assert(sizeof(CoprocessorHandlerPair) == (sizeof(void *) == 4 ? 8 : 16), "a handler pair is two words");
static_assert(offsetof(CoprocessorHandlerPair, handler) == sizeof(void *), "the handler is word 1");

/* Argument 2 of RDIInfo_AddCoreHook with the install-coprocessor sub-code:
 * two 32-bit words, then two pointer-sized ones. */
typedef struct CoprocessorInstallRecord {
  uint32_t unused;
  uint32_t coprocessor; /* 0 to 15 */
  void *context;        /* passed to every handler */
  const CoprocessorHandlerTable *table;
} CoprocessorInstallRecord;

static_assert(sizeof(CoprocessorInstallRecord) == (sizeof(void *) == 4 ? 16 : 24),
              "the install record is four words (16 bytes; 24 in the 64-bit configuration)");
static_assert(offsetof(CoprocessorInstallRecord, context) == 8, "the context is word 2");
static_assert(offsetof(CoprocessorInstallRecord, table) == (sizeof(void *) == 4 ? 12 : 16),
              "the handler table is word 3");

/* Handler answers; description requests may also answer the RDI numbers 135
 * (no description), 137 (mismatch), 139 (not served) and 153 (buffer full). */
typedef enum CoprocessorResult {
  CoprocessorResult_Busy = 4, /* call again next cycle */
  CoprocessorResult_Done = 6,
  CoprocessorResult_Cannot = 7, /* undefined instruction for this coprocessor */
  CoprocessorResult_MoreData = 8,
  CoprocessorResult_LastData = 9 /* treated as more data by the core */
} CoprocessorResult;

/* Phases of an instruction call. */
enum {
  CoprocessorPhase_First = 0,
  CoprocessorPhase_LoadStart = 1, /* start of an LDC transfer */
  CoprocessorPhase_Data = 2,      /* one data word of LDC or STC */
  CoprocessorPhase_Abandon = 3,   /* an interrupt was taken while busy; data NULL */
  CoprocessorPhase_Repeat = 4     /* the repeat call after a busy answer */
};

/* Requests of the description and debugger handlers. */
enum {
  CoprocessorRequest_DebugRead = 10,    /* (register, data) */
  CoprocessorRequest_DebugWrite = 11,   /* (register, data) */
  CoprocessorRequest_RegisterSize = 12, /* register i: its size in words */
  CoprocessorRequest_RegisterCount = 13,
  CoprocessorRequest_CheckDescription = 1024,
  CoprocessorRequest_Describe = 1025
};

/* One entry of a register-description buffer (requests 1024 and 1025); the
 * buffer is a count word followed by the entries.  Bytes after the access
 * byte are left as they are. */
typedef struct CoprocessorRegisterDescription {
  uint16_t first_register;
  uint16_t last_register;
  uint32_t size;
  uint8_t access; /* 3 readable and writable, 0 none */
  uint8_t untouched[7];
} CoprocessorRegisterDescription;

#define CoprocessorAccess_ReadWrite 3u

static_assert(sizeof(CoprocessorRegisterDescription) == 16, "a register description is 16 bytes");
static_assert(offsetof(CoprocessorRegisterDescription, size) == 4, "the size value is at byte 4");
static_assert(offsetof(CoprocessorRegisterDescription, access) == 8, "the access byte is at byte 8");

/* In a size table (count n, then n sizes), a size that extends the entry of
 * the register before it. */
#define CoprocessorSize_LikePrevious 0xFFFFFFFFu

#ifdef __cplusplus
}
#endif

#endif
