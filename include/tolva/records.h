/* The records and codes that every area of tolva.dll's exports shares: the
 * toolbox's own records that clients only hand back, the result codes and
 * stop reasons, the client's result hook, text buffers, types, values,
 * environments and the positions they are found by.
 *
 * Every word that carries a host pointer is pointer-sized: each record has
 * its 32-bit layout (the product's) in the 32-bit configuration and grows to
 * fit in the 64-bit one; both layouts are asserted below. */
#ifndef QOR_TOLVA_RECORDS_H
#define QOR_TOLVA_RECORDS_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Records the toolbox owns; clients hold only pointers to them ---- */

typedef struct DbgProcessorState DbgProcessorState; /* one agent module of a task */
typedef struct Dbg_SymTable Dbg_SymTable;           /* the symbols of one image */
typedef struct Dbg_SourceFile Dbg_SourceFile;       /* a source file an image names */
typedef struct Dbg_FileAccess Dbg_FileAccess;       /* a source file the task has indexed */
typedef struct Dbg_DeclItem Dbg_DeclItem;           /* a declaration */
typedef struct Dbg_Block Dbg_Block;                 /* a block of a procedure */
typedef struct Dbg_Expr Dbg_Expr;                   /* a parsed expression */
typedef struct DbgWatchpoint DbgWatchpoint;         /* a watchpoint */
typedef struct DbgTempBreak DbgTempBreak;           /* a temporary break */

/* ---- Result codes (Dbg_Error) ---- */

typedef int32_t Dbg_Error;

/* Ranges: 1-255 RDI status numbers, 256-4095 agent-specific codes,
 * 0x1001-0x10A6 toolbox codes; 0 is success. */
enum { DbgError_FirstAgentCode = 0x100, DbgError_FirstToolboxCode = 0x1000, DbgError_LastToolboxCode = 0x10A6 };

/* The toolbox codes, by the names of their message tags. */
typedef enum Dbg_ErrorCode {
  ErrMess_Interrupted = 0x1001,
  ErrMess_Overflow = 0x1002,
  ErrMess_FileNotFound = 0x1003,
  ErrMess_ActivationNotPresent = 0x1004,
  ErrMess_OutOfStore = 0x1005,
  ErrMess_TypeNotSimple = 0x1006,
  ErrMess_BufferFull = 0x1007,
  ErrMess_AtStackBase = 0x1008,
  ErrMess_AtStackTop = 0x1009,
  ErrMess_DbgTableFormat = 0x100A,
  ErrMess_NotVariable = 0x100B,
  ErrMess_NoSuchBreakPoint = 0x100C,
  ErrMess_NoSuchWatchPoint = 0x100D,
  ErrMess_FileLineNotFound = 0x100E,
  ErrMess_DbgTableVersion = 0x100F,
  ErrMess_NoSuchPath = 0x1010,
  ErrMess_LastStop = 0x1011,   /* the text of the processor's last stop */
  ErrMess_InitStatus = 0x1012, /* the text of the kept initialisation status */
  ErrMess_CoProRegNotWritable = 0x1013,
  ErrMess_NotInHistory = 0x1014,
  ErrMess_ContextSyntax = 0x1015,
  ErrMess_ContextNoLine = 0x1016,
  ErrMess_ContextTwoLines = 0x1017,
  ErrMess_VarReadOnly = 0x1018,
  ErrMess_FileNewerThanImage = 0x1019,
  ErrMess_NotFound = 0x101A,
  ErrMess_DeviceNotFound = 0x101B,
  ErrMess_ExprNotFound = 0x101C,
  ErrMess_ExprUnexpected = 0x101D,
  ErrMess_DbgTable_Corrupt = 0x101E,
  ErrMess_BadStack = 0x101F,
  ErrMess_NotAvailable = 0x1020,
  ErrMess_IncompletePos = 0x1021,
  ErrMess_BadWatchPointSort = 0x1022,
  ErrMess_TooManyBreakPoints = 0x1023,
  ErrMess_TargetReadFail = 0x1024,
  ErrMess_TargetWriteFail = 0x1025,
  ErrMess_CoProInit = 0x1026,
  ErrMess_CoProUnknown = 0x1027,
  ErrMess_CoProWrite = 0x1028,
  ErrMess_CoProRead = 0x1029,
  ErrMess_BadReg = 0x102A,
  ErrMess_NoFP = 0x102B,
  ErrMess_BadFPValue = 0x102C,
  ErrMess_InfiniteLoop = 0x102D,
  ErrMess_BadPCWriteInstruction = 0x102E,
  ErrMess_PCUnset = 0x102F,
  ErrMess_BadStatusForGo = 0x1030,
  ErrMess_WrongByteSex = 0x1031,
  ErrMess_RDIError = 0x1032,
  ErrMess_BadQIF = 0x1033,
  ErrMess_FileTooBig = 0x1034,
  ErrMess_FileTooShort = 0x1035,
  ErrMess_FileReadFail = 0x1036,
  ErrMess_FileWriteFail = 0x1037,
  ErrMess_BadDbgDataItem = 0x1038,
  ErrMess_BadDbgTableVersion = 0x1039,
  ErrMess_NotImplemented = 0x103A,
  ErrMess_NoImage = 0x103B,
  ErrMess_NoSuchSymTable = 0x103C,
  ErrMess_Ambiguous = 0x103D,
  ErrMess_LineNotFound = 0x103E,
  ErrMess_NotProc = 0x103F,
  ErrMess_NoFileData = 0x1040,
  ErrMess_LLPos = 0x1041,
  ErrMess_Lost = 0x1043,
  ErrMess_Syntax = 0x1044,
  ErrMess_NotForContext = 0x1045,
  ErrMess_DebugLevel = 0x1046,
  ErrMess_InternalEarly = 0x1047, /* shares the tag of ErrMess_Internal */
  ErrMess_Type = 0x1048,
  ErrMess_TypeWarn = 0x1049,
  ErrMess_DivideByZero = 0x104A,
  ErrMess_BadField = 0x104B,
  ErrMess_Select = 0x104C,
  ErrMess_BoundViolation = 0x104D,
  ErrMess_RegVar = 0x104E,
  ErrMess_NotVar = 0x104F,
  ErrMess_UBUndef = 0x1050,
  ErrMess_LBUndef = 0x1051,
  ErrMess_NoSuchElement = 0x1052,
  ErrMess_BadCount = 0x1053,
  ErrMess_ExprIncomplete = 0x1054,
  ErrMess_MissingExpr = 0x1055,
  ErrMess_ExprOutOfStore = 0x1056,
  ErrMess_EscapedChar = 0x1057,
  ErrMess_CharConstant = 0x1058,
  ErrMess_UnclosedString = 0x1059,
  ErrMess_NotIntegralType = 0x105A,
  ErrMess_BadNumber = 0x105B,
  ErrMess_AssignOp = 0x105C,
  ErrMess_Brackets = 0x105D,
  ErrMess_LValue = 0x105E,
  ErrMess_SqBrackets = 0x105F,
  ErrMess_CommaExpected = 0x1060,
  ErrMess_TypeExpected = 0x1061,
  ErrMess_ProcExpected = 0x1062,
  ErrMess_BadReturnType = 0x1063,
  ErrMess_BadlyTerminatedExpr = 0x1064,
  ErrMess_BadValueSort = 0x1065,
  ErrMess_NoReturn = 0x1066,
  ErrMess_BadMode = 0x1068,
  ErrMess_BadFormat = 0x1069,
  ErrMess_BadConfigData = 0x106A,
  ErrMess_ConfigLoadFail = 0x106B,
  ErrMess_ConfigSelectFail = 0x106C,
  ErrMess_InadequateTarget = 0x106D,
  ErrMess_MemConfig = 0x106E,
  ErrMess_PP_TooManyArgs = 0x1070,
  ErrMess_PP_TooFewArgs = 0x1071,
  ErrMess_PP_MissingCloseParen = 0x1072,
  ErrMess_PP_EOFinString = 0x1073,
  ErrMess_PP_EOFinEscape = 0x1074,
  ErrMess_PP_RecSleep = 0x1075,
  ErrMess_Profile_AlreadyStarted = 0x1076,
  ErrMess_Profile_NotGoing = 0x1077,
  ErrMess_Profile_NotLoaded = 0x1078,
  ErrMess_Profile_NoMap = 0x1079,
  ErrMess_Profile_Cant_CallG = 0x107A,
  ErrMess_BadCfg = 0x107B,
  ErrMess_BadFormatString = 0x107C,
  ErrMess_Internal = 0x107D,
  ErrMess_MapFile_NotFound = 0x1080,
  ErrMess_MapFile_Invalid = 0x1081,
  ErrMess_FileInfo_Corrupt = 0x1082,
  ErrMess_VarWriteOnly = 0x1083,
  ErrMess_NoByteSex = 0x1084,
  ErrMess_DwarfForwardRef = 0x1085,
  ErrMess_EmptyStatement = 0x1086,
  ErrMess_BPinLitPool = 0x1087,
  ErrMess_NoEntryPoint = 0x1088,
  ErrMess_BPBadAlignment = 0x1089,
  ErrMess_NotExecReadable = 0x108A,
  ErrMess_CantDebugNonStop = 0x108B,
  ErrMess_VarUninitialised = 0x108C,
  ErrMess_VarRemoved = 0x108D,
  ErrMess_VarUnused = 0x108E,
  ErrMess_VarNoSplit = 0x108F,
  ErrMess_CondExecStopped = 0x1090,
  ErrMess_NoVarDef = 0x1091,
  ErrMess_MixedImage = 0x1092,
  ErrMess_SetWatchPointOnMovingVarFailed = 0x1093,
  ErrMess_RegVarEx = 0x1094, /* 0x1094 + register number 0 to 15 */
  ErrMess_RegVarExLast = 0x10A3,
  ErrMess_NotSupportedForBrisa = 0x10A4,
  ErrMess_NoSupportForBXB = 0x10A5,
  ErrMess_WatchTooLarge = 0x10A6 /* its text names the limit on a watched item */
} Dbg_ErrorCode;

/* ---- Stop reasons and processors ---- */

/* Program states (DbgProgramState): the stop reasons reported to clients. */
enum {
  DbgState_Loaded = 0,
  DbgState_Breakpoint = 1,
  DbgState_Watchpoint = 2,
  DbgState_StepDone = 3,
  DbgState_Interrupted = 4,
  DbgState_Stopped = 5,
  DbgState_Waiting = 6,
  DbgState_ExternalWatch = 7,
  DbgState_LostWatch = 8,
  DbgState_BranchThrough0 = 9,
  DbgState_Undefined = 10,
  DbgState_CaughtSWI = 11,
  DbgState_PrefetchAbort = 12,
  DbgState_DataAbort = 13,
  DbgState_AddressException = 14,
  DbgState_CaughtIRQ = 15,
  DbgState_CaughtFIQ = 16,
  DbgState_Error = 17,
  DbgState_CallFailed = 18,
  DbgState_CallReturned = 19,
  DbgState_Broken = 20,
  DbgState_UnknownBreak = 21,
  DbgState_UnknownStop = 22,
  DbgState_Deselected = 23
};

/* Device types of processor states (Dbg_GetDeviceType). */
typedef enum Dbg_DeviceType {
  DbgDevice_Unknown = 0,
  DbgDevice_QorCore = 1,
  DbgDevice_Fiddock = 2,
  DbgDevice_Prizm = 3,
  DbgDevice_XsTrace = 4
} Dbg_DeviceType;

/* The client's result hook: called after every hooked RDI call with the
 * call's result followed by exactly the call's arguments, handle first; its
 * answer becomes the call's result. */
typedef int (*DbgResultHook)(int result, ...);

/* ---- Text buffers ---- */

typedef struct Dbg_Buf Dbg_Buf;
/* Called once when an append does not fit; it may grow the buffer. */
typedef void Dbg_BufFullProc(Dbg_Buf *buffer);

/* A text buffer: data always terminated after a successful append. */
struct Dbg_Buf {
  char *data;
  int32_t size;             /* capacity of data in bytes */
  int32_t length;           /* characters held, not counting the terminator */
  Dbg_BufFullProc *on_full; /* called once when an append does not fit, or null */
  int32_t owned;            /* DbgBuf_Owned when the toolbox made the buffer (Dbg_NewBuf) */
};
enum { DbgBuf_Owned = -1 };

/* ---- Types ---- */

/* A type reference: a sort, a pointer depth and a detail word (a primitive
 * code, or the toolbox's type record of the sort). */
typedef struct Dbg_TypeSpec {
  uint8_t sort;
  uint8_t pointer_depth;
  uintptr_t detail;
} Dbg_TypeSpec;

/* Sorts of a Dbg_TypeSpec; for every sort but primitive the detail word
 * points to the toolbox's record of the sort. */
enum {
  DbgSort_Primitive = 0,
  DbgSort_Array = 1,
  DbgSort_Structure = 2,
  DbgSort_Class = 3,
  DbgSort_Union = 4,
  DbgSort_Enumeration = 5,
  DbgSort_Function = 6,
  DbgSort_Subrange = 7,
  DbgSort_Set = 8,
  DbgSort_Typedef = 9,
  DbgSort_BitField = 10
};

/* Primitive type codes (the detail word of sort 0, Dbg_PrimitiveTypeToTypeSpec). */
enum {
  DbgPrim_Void = 0,
  DbgPrim_Bool = 1,
  DbgPrim_SignedChar = 2,
  DbgPrim_Short = 3,
  DbgPrim_Int = 4,
  DbgPrim_LongLong = 5,
  DbgPrim_Char = 6,
  DbgPrim_UnsignedShort = 7,
  DbgPrim_UnsignedInt = 8,
  DbgPrim_UnsignedLongLong = 9,
  DbgPrim_Float = 10,
  DbgPrim_Double = 11,
  DbgPrim_LongDouble = 12,
  DbgPrim_ComplexFloat = 13,
  DbgPrim_ComplexDouble = 14,
  DbgPrim_String = 15,
  DbgPrim_Function = 16
};

/* ---- Values ---- */

/* The procedure that spells a value of a variable (its declaration's).  The
 * argument may carry a host pointer (a register's format list), so it is
 * pointer-sized. */
typedef int Dbg_PrintProc(DbgProcessorState *state, int mode, char *text, const void *contents, uintptr_t arg);

/* Location kinds of a value. */
enum {
  DbgValue_Register = 0,       /* words: register number, frame address, processor state */
  DbgValue_TargetMemory = 1,   /* words: address, processor state */
  DbgValue_Immediate = 2,      /* the object's bytes, up to 16 */
  DbgValue_DebuggerMemory = 3, /* words: host address */
  DbgValue_Accessor = 4,       /* words: accessor procedure, accessor argument, processor state */
  DbgValue_Moving = 5          /* words: declaration, frame address, environment, processor state */
};

/* A typed object and the place where it lives; the client owns the record. */
typedef struct Dbg_Value {
  Dbg_TypeSpec type;
  int32_t kind; /* DbgValue_ */
  Dbg_PrintProc *print_proc;
  uintptr_t print_arg; /* meaningful only with a print procedure */
  int32_t count;
  uintptr_t location[4];
} Dbg_Value;

/* The scalar a value reads as: a primitive type (sort 0, depth 0, a read-as
 * code) and 16 bytes of contents.  Integers up to 32 bits fill the first word;
 * 64-bit integers and doubles the first two, low word first (doubles as their
 * IEEE 754 bits); a complex double all four (real part, then imaginary part);
 * a string the host address of its text in the first one (32-bit) or two
 * (64-bit, low word first) words. */
typedef struct Dbg_ImmediateValue {
  Dbg_TypeSpec type;
  uint32_t contents[4];
} Dbg_ImmediateValue;

/* The record handed to every object-write procedure after a store.  Kinds
 * are numbered like value locations: 0 register (word 2 the mode, word 3 the
 * register number), 1 target memory (word 2 the address, word 3 the bytes
 * written), 3 debugger memory (word 1 the host address), 4 accessor (words
 * 1-3 procedure, argument, processor state). */
typedef struct Dbg_WrittenObject {
  uintptr_t words[4];
} Dbg_WrittenObject;

enum {
  DbgWritten_Register = 0,
  DbgWritten_TargetMemory = 1,
  DbgWritten_DebuggerMemory = 3,
  DbgWritten_Accessor = 4
};

/* ---- Environments and positions ---- */

/* A source position: the last words of an environment, and a record of its own. */
typedef struct Dbg_SourcePos {
  Dbg_SourceFile *file;
  int32_t line;
  uint16_t statement; /* the statement within the line, 1 the first */
  uint16_t column;
  uint16_t end_column;   /* column of the next statement on the line, 0 when none */
  void *statement_entry; /* the statement entry found for the position */
} Dbg_SourcePos;

/* The symbol table, procedure, innermost block, stack frame and source
 * position in which names are looked up and values read; copied whole. */
typedef struct Dbg_Environment {
  Dbg_SymTable *table;
  Dbg_DeclItem *procedure; /* a table's $root item when the address lies in no procedure */
  Dbg_Block *block;        /* the innermost block holding the address */
  int32_t activation;      /* 0 innermost, -k the (k+1)-th innermost, k > 0 k-th from the outermost */
  int32_t frame_known;     /* 1 when address, frame address and frame base describe a real frame */
  uint32_t address;
  uint32_t frame_address; /* the caller's stack pointer, 0 when not known */
  uint32_t frame_base;
  Dbg_SourcePos position;
} Dbg_Environment;

/* A procedure position: table, source file, procedure, line, statement, column. */
typedef struct Dbg_ProcPos {
  Dbg_SymTable *table;
  const char *file_name;
  const char *procedure_name;
  int32_t line;
  uint16_t statement;
  uint16_t column;
} Dbg_ProcPos;

/* A position relative to a low-level (linker) symbol. */
typedef struct Dbg_LLPos {
  Dbg_SymTable *table;
  const char *name;
  int32_t offset;
} Dbg_LLPos;

/* A breakpoint position: kind 0 procedure position, 1 procedure exit (the
 * words hold a Dbg_ProcPos, whose pointers they must carry whole, so they are
 * pointer-sized), 2 address (the 32-bit target address in the first word). */
typedef struct DbgBreakPosition {
  int32_t kind;
  uintptr_t words[6];
} DbgBreakPosition;

enum { DbgBreak_ProcPos = 0, DbgBreak_ProcExit = 1, DbgBreak_Address = 2 };

/* ---- Layouts: 32-bit, then 64-bit ---- */

#define QOR_TOLVA_LAYOUT(bytes32, bytes64) (sizeof(void *) == 4 ? (bytes32) : (bytes64))

static_assert(sizeof(Dbg_Buf) == QOR_TOLVA_LAYOUT(20, 32), "Dbg_Buf is 20 bytes (32)");
static_assert(offsetof(Dbg_Buf, size) == QOR_TOLVA_LAYOUT(4, 8), "Dbg_Buf.size follows the data pointer");
static_assert(offsetof(Dbg_Buf, length) == QOR_TOLVA_LAYOUT(8, 12), "Dbg_Buf.length");
static_assert(offsetof(Dbg_Buf, on_full) == QOR_TOLVA_LAYOUT(12, 16), "Dbg_Buf.on_full");
static_assert(offsetof(Dbg_Buf, owned) == QOR_TOLVA_LAYOUT(16, 24), "Dbg_Buf.owned");

static_assert(sizeof(Dbg_TypeSpec) == QOR_TOLVA_LAYOUT(8, 16), "Dbg_TypeSpec is two words");
static_assert(offsetof(Dbg_TypeSpec, pointer_depth) == 1, "Dbg_TypeSpec.pointer_depth is byte 1");
static_assert(offsetof(Dbg_TypeSpec, detail) == QOR_TOLVA_LAYOUT(4, 8), "Dbg_TypeSpec.detail is word 1");

static_assert(sizeof(Dbg_Value) == QOR_TOLVA_LAYOUT(40, 80), "Dbg_Value is 40 bytes (80)");
static_assert(offsetof(Dbg_Value, kind) == QOR_TOLVA_LAYOUT(8, 16), "Dbg_Value.kind follows the type");
static_assert(offsetof(Dbg_Value, print_proc) == QOR_TOLVA_LAYOUT(12, 24), "Dbg_Value.print_proc");
static_assert(offsetof(Dbg_Value, print_arg) == QOR_TOLVA_LAYOUT(16, 32), "Dbg_Value.print_arg");
static_assert(offsetof(Dbg_Value, count) == QOR_TOLVA_LAYOUT(20, 40), "Dbg_Value.count");
static_assert(offsetof(Dbg_Value, location) == QOR_TOLVA_LAYOUT(24, 48), "Dbg_Value.location ends the value");

static_assert(sizeof(Dbg_ImmediateValue) == QOR_TOLVA_LAYOUT(24, 32), "Dbg_ImmediateValue is 24 bytes (32)");
static_assert(offsetof(Dbg_ImmediateValue, contents) == QOR_TOLVA_LAYOUT(8, 16), "the contents follow the type");

static_assert(sizeof(Dbg_WrittenObject) == QOR_TOLVA_LAYOUT(16, 32), "Dbg_WrittenObject is four words");

static_assert(sizeof(Dbg_SourcePos) == QOR_TOLVA_LAYOUT(20, 32), "Dbg_SourcePos is 20 bytes (32)");
static_assert(offsetof(Dbg_SourcePos, line) == QOR_TOLVA_LAYOUT(4, 8), "Dbg_SourcePos.line");
static_assert(offsetof(Dbg_SourcePos, statement) == QOR_TOLVA_LAYOUT(8, 12), "Dbg_SourcePos.statement");
static_assert(offsetof(Dbg_SourcePos, column) == QOR_TOLVA_LAYOUT(10, 14), "Dbg_SourcePos.column");
static_assert(offsetof(Dbg_SourcePos, end_column) == QOR_TOLVA_LAYOUT(12, 16), "Dbg_SourcePos.end_column");
static_assert(offsetof(Dbg_SourcePos, statement_entry) == QOR_TOLVA_LAYOUT(16, 24), "Dbg_SourcePos.statement_entry");

static_assert(sizeof(Dbg_Environment) == QOR_TOLVA_LAYOUT(52, 80), "Dbg_Environment is 52 bytes (80)");
static_assert(offsetof(Dbg_Environment, procedure) == QOR_TOLVA_LAYOUT(4, 8), "Dbg_Environment.procedure");
static_assert(offsetof(Dbg_Environment, block) == QOR_TOLVA_LAYOUT(8, 16), "Dbg_Environment.block");
static_assert(offsetof(Dbg_Environment, activation) == QOR_TOLVA_LAYOUT(12, 24), "Dbg_Environment.activation");
static_assert(offsetof(Dbg_Environment, frame_known) == QOR_TOLVA_LAYOUT(16, 28), "Dbg_Environment.frame_known");
static_assert(offsetof(Dbg_Environment, address) == QOR_TOLVA_LAYOUT(20, 32), "Dbg_Environment.address");
static_assert(offsetof(Dbg_Environment, frame_address) == QOR_TOLVA_LAYOUT(24, 36), "Dbg_Environment.frame_address");
static_assert(offsetof(Dbg_Environment, frame_base) == QOR_TOLVA_LAYOUT(28, 40), "Dbg_Environment.frame_base");
static_assert(offsetof(Dbg_Environment, position) == QOR_TOLVA_LAYOUT(32, 48), "Dbg_Environment.position");

static_assert(sizeof(Dbg_ProcPos) == QOR_TOLVA_LAYOUT(20, 32), "Dbg_ProcPos is 20 bytes (32)");
static_assert(offsetof(Dbg_ProcPos, file_name) == QOR_TOLVA_LAYOUT(4, 8), "Dbg_ProcPos.file_name");
static_assert(offsetof(Dbg_ProcPos, procedure_name) == QOR_TOLVA_LAYOUT(8, 16), "Dbg_ProcPos.procedure_name");
static_assert(offsetof(Dbg_ProcPos, line) == QOR_TOLVA_LAYOUT(12, 24), "Dbg_ProcPos.line");
static_assert(offsetof(Dbg_ProcPos, statement) == QOR_TOLVA_LAYOUT(16, 28), "Dbg_ProcPos.statement");
static_assert(offsetof(Dbg_ProcPos, column) == QOR_TOLVA_LAYOUT(18, 30), "Dbg_ProcPos.column");

static_assert(sizeof(Dbg_LLPos) == QOR_TOLVA_LAYOUT(12, 24), "Dbg_LLPos is 12 bytes (24)");
static_assert(offsetof(Dbg_LLPos, name) == QOR_TOLVA_LAYOUT(4, 8), "Dbg_LLPos.name");
static_assert(offsetof(Dbg_LLPos, offset) == QOR_TOLVA_LAYOUT(8, 16), "Dbg_LLPos.offset");

static_assert(sizeof(DbgBreakPosition) == QOR_TOLVA_LAYOUT(28, 56), "DbgBreakPosition is a kind and six words");
static_assert(offsetof(DbgBreakPosition, words) == QOR_TOLVA_LAYOUT(4, 8), "the words follow the kind");
static_assert(sizeof(Dbg_ProcPos) <= sizeof(((DbgBreakPosition *)0)->words), "a procedure position fits the words");

#ifdef __cplusplus
}
#endif

#endif
