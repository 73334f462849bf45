// Toolbox result codes (Dbg_Error): the code ranges, the toolbox codes by the
// names of their message tags, and the operations that turn a code into text.
#ifndef TOLVA_DBG_ERRORS_H
#define TOLVA_DBG_ERRORS_H

#include <stdint.h>

struct Dbg_Buf;
struct DbgProcessorState;

typedef int32_t Dbg_Error;

// Ranges: 1-255 RDI status numbers, 256-4095 agent-specific codes,
// 0x1001-0x10A6 toolbox codes.
enum {
  DbgError_FirstAgentCode = 0x100,
  DbgError_FirstToolboxCode = 0x1000,
  DbgError_LastToolboxCode = 0x10A6
};

enum DbgErrorCode {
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
  ErrMess_LastStop = 0x1011,        // the text of the processor's last stop
  ErrMess_InitStatus = 0x1012,      // the text of the kept initialisation status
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
  ErrMess_InternalEarly = 0x1047,   // shares the tag of ErrMess_Internal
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
  ErrMess_RegVarEx = 0x1094,        // 0x1094 + register number 0 to 15
  ErrMess_RegVarExLast = 0x10A3,
  ErrMess_NotSupportedForBrisa = 0x10A4,
  ErrMess_NoSupportForBXB = 0x10A5,
  ErrMess_WatchTooLarge = 0x10A6    // its text names the limit (DbgWatchMaxSize)
};

// The message tag of a toolbox code (0x1001-0x10A6) or of an RDI status
// number (1-255); null for a code without a tag of its own.
const char *dbg_toolbox_error_tag(int code);
const char *dbg_rdi_error_tag(int code);

// True for the eight warning codes: the operation did its work.
bool dbg_error_is_warning(int code);

// Appends the text of a code to buf (to the fallback buffer when buf is
// null).  With a null state, appends the text the last call without a buffer
// left in the fallback area.
extern "C" int Dbg_ErrorToChars(DbgProcessorState *state, int code, Dbg_Buf *buf);

// Writes the text of a code below 0x1000 into dst (at most room - 1
// characters and a terminator); returns the number of characters written.
int dbg_rdi_error_text(DbgProcessorState *state, char *dst, int room, int code);

// Records the detail of a debug-data item that could not be read (the next
// rendering of ErrMess_BadDbgDataItem shows it once).
void dbg_set_error_detail(const char *text, int value);

// The located-error function: returns the code unchanged.
int dbg_error_at(const char *source_path, int line, int code);

#endif
