// Tests of tolva's public headers (include/tolva/): the layouts C sees and
// C++ agrees with, every export of tolva.def declared, and the code numbers
// clients and the toolbox must agree on.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tolva/tolva.h"
#include "tolva_layout_from_c.h"

namespace tolva_public_headers {
namespace {

// Pins the binary contract of the public headers from two sides. The layout tests ask a C
// translation unit, through tolva_c_layout_value, for sizes and offsets, and compare them first
// with hand-worked numbers and then with what this C++ compilation sees, which ties the C++ view
// to the fixed numbers too. The export test expands the export list into a table and matches its
// count with the C side's. The code tests hold enumerators to fixed numbers through expect_codes.
// The tests share only constants, so their order does not matter. This constant picks the column
// of expected sizes for the current build.
constexpr bool kPointers32 = sizeof(void *) == 4;

// Each record's size in both configurations, worked out from its fields: in
// the 32-bit one (the product's) every word is 4 bytes; in the 64-bit one a
// word that carries a pointer is 8 bytes, aligned to 8, and 32-bit fields
// after it are padded up to the next pointer or the record's end.
struct RecordCase {
  TolvaCLayoutItem item;
  // With 4-byte pointers the fields simply add up: Dbg_Buf is 5 words, 5 * 4 = 20.
  size_t bytes32;
  // With 8-byte pointers padding counts as well: Dbg_Buf is 8 + 4 + 4 + 8 + 4 = 28, rounded up to
  // 32 so that the pointer stays aligned in an array.
  size_t bytes64;
  const char *what;
};

// Looks at the C side alone. The numbers are written out rather than computed with sizeof, because
// a sizeof would follow an accidental change of a field and the test would still pass.
TEST(TolvaPublicLayout, CompiledAsCTheRecordsHaveTheirFixedLayouts) {
  // Some records contain others, so one edit can move several rows. Dbg_Pos is 8 bytes of kind and
  // address plus a Dbg_ProcPos: 8 + 20 = 28, or 8 + 32 = 40. Offset rows include the padding in
  // front of the field: in Dbg_BreakStatus the condition follows 12 bytes of counts and a 28-byte
  // position, at 40, while in the 64-bit layout the counts are padded from 12 to 16 before the
  // 56-byte position, which gives 72.
  const RecordCase cases[] = {
      {TolvaC_BufSize, 20, 32, "Dbg_Buf: pointer, two counts, procedure, owned flag"},
      {TolvaC_TypeSpecSize, 8, 16, "Dbg_TypeSpec: two bytes padded to a word, the detail word"},
      {TolvaC_ValueSize, 40, 80, "Dbg_Value: type, kind, procedure, argument, count, four location words"},
      {TolvaC_ValueLocation, 24, 48, "the location words end the value"},
      {TolvaC_ImmediateValueSize, 24, 32, "Dbg_ImmediateValue: type and four 32-bit words"},
      {TolvaC_WrittenObjectSize, 16, 32, "Dbg_WrittenObject: four words"},
      {TolvaC_SourcePosSize, 20, 32, "Dbg_SourcePos: file, line, three halves, statement entry"},
      {TolvaC_EnvironmentSize, 52, 80, "Dbg_Environment: three pointers, five 32-bit words, a source position"},
      {TolvaC_EnvironmentPosition, 32, 48, "the source position ends the environment"},
      {TolvaC_ProcPosSize, 20, 32, "Dbg_ProcPos: three pointers, a line, two halves"},
      {TolvaC_LLPosSize, 12, 24, "Dbg_LLPos: two pointers and an offset"},
      {TolvaC_BreakPositionSize, 28, 56, "DbgBreakPosition: a kind and six words"},
      {TolvaC_SDMRegisterDescriptionSize, 16, 24, "Dbg_SDMRegisterDescription: three 32-bit words and a name"},
      {TolvaC_ImageAreaSize, 8, 8, "Dbg_ImageArea: start and limit"},
      {TolvaC_ImageAreaInfoSize, 44, 48, "Dbg_ImageAreaInfo: ten 32-bit words and the area pointer"},
      {TolvaC_LLSymKindSize, 36, 40, "Dbg_LLSymKind: width, address, name, six flags"},
      {TolvaC_FileRequestSize, 8, 16, "Dbg_FileRequest: two pointers"},
      {TolvaC_FileDetailsSize, 12, 24, "Dbg_FileDetails: a count and two pointers"},
      {TolvaC_LineBufferSize, 12, 16, "Dbg_LineBuffer: a pointer and two counts"},
      {TolvaC_DeclSpecSize, 12, 24, "Dbg_DeclSpec: the item and two words"},
      {TolvaC_LinePosSize, 8, 8, "Dbg_LinePos: a line and two halves"},
      {TolvaC_FilePosSize, 16, 24, "Dbg_FilePos: two pointers, a line, two halves"},
      {TolvaC_PosSize, 28, 40, "Dbg_Pos: kind, address, the largest position (a procedure position)"},
      {TolvaC_PosUnion, 8, 8, "the positions follow the kind and the address"},
      {TolvaC_AddressRangeSize, 8, 8, "Dbg_AddressRange: start and end"},
      {TolvaC_BreakStatusSize, 68, 112, "DbgBreakStatus: three counts, a position, three pointers, four words"},
      {TolvaC_BreakStatusCondition, 40, 72, "the condition follows the position"},
      {TolvaC_WatchStatusSize, 128, 240, "DbgWatchStatus: the first fields of a watchpoint"},
      {TolvaC_WatchStatusWaitText, 96, 184, "the wait text follows the second value"},
      {TolvaC_RegFormatItemSize, 12, 16, "Dbg_RegFormatItem: a text pointer and eight bytes"},
      {TolvaC_RegisterDescriptorSize, 24, 40, "RegisterDescriptor: name, three 32-bit words, procedure, argument"},
      {TolvaC_ModeDescSize, 8, 16, "Dbg_ModeDesc: a name and a number"},
      {TolvaC_FnamePartsSize, 24, 40, "fname_parts: four pointers and eight bytes"},
  };
  // One run checks one column only, the one for the pointer size it was built with, so a changed
  // record needs a run in each configuration. EXPECT_EQ does not stop the loop, so one run reports
  // every row that differs.
  for (const RecordCase &c : cases)
    EXPECT_EQ(tolva_c_layout_value(c.item), kPointers32 ? c.bytes32 : c.bytes64) << c.what;
}

// One item with the value this C++ compilation computes for it, to be set against the answer of
// the C compiler.
struct SameLayoutCase {
  TolvaCLayoutItem item;
  // A size or an offset in bytes, or an enumerator cast to size_t in the same way as the C side
  // casts it.
  size_t seen_by_cpp;
  const char *what;
};

// Catches a declaration that means different things in the two languages, for example one that
// depends on __cplusplus or on how each compiler sizes an enum. It has no fixed numbers for the
// records; those come from the test above, and together the two hold both languages to the same
// layout.
TEST(TolvaPublicLayout, CAndCPlusPlusSeeTheSameRecordsAndCodes) {
  // Holds the 33 layout rows of the previous test and three codes. An item added to
  // TolvaCLayoutItem needs a case in the C switch and a row here, and a size or offset needs a row
  // in the table above as well.
  const SameLayoutCase cases[] = {
      {TolvaC_BufSize, sizeof(Dbg_Buf), "Dbg_Buf"},
      {TolvaC_TypeSpecSize, sizeof(Dbg_TypeSpec), "Dbg_TypeSpec"},
      {TolvaC_ValueSize, sizeof(Dbg_Value), "Dbg_Value"},
      {TolvaC_ValueLocation, offsetof(Dbg_Value, location), "Dbg_Value.location"},
      {TolvaC_ImmediateValueSize, sizeof(Dbg_ImmediateValue), "Dbg_ImmediateValue"},
      {TolvaC_WrittenObjectSize, sizeof(Dbg_WrittenObject), "Dbg_WrittenObject"},
      {TolvaC_SourcePosSize, sizeof(Dbg_SourcePos), "Dbg_SourcePos"},
      {TolvaC_EnvironmentSize, sizeof(Dbg_Environment), "Dbg_Environment"},
      {TolvaC_EnvironmentPosition, offsetof(Dbg_Environment, position), "Dbg_Environment.position"},
      {TolvaC_ProcPosSize, sizeof(Dbg_ProcPos), "Dbg_ProcPos"},
      {TolvaC_LLPosSize, sizeof(Dbg_LLPos), "Dbg_LLPos"},
      {TolvaC_BreakPositionSize, sizeof(DbgBreakPosition), "DbgBreakPosition"},
      {TolvaC_SDMRegisterDescriptionSize, sizeof(Dbg_SDMRegisterDescription), "Dbg_SDMRegisterDescription"},
      {TolvaC_ImageAreaSize, sizeof(Dbg_ImageArea), "Dbg_ImageArea"},
      {TolvaC_ImageAreaInfoSize, sizeof(Dbg_ImageAreaInfo), "Dbg_ImageAreaInfo"},
      {TolvaC_LLSymKindSize, sizeof(Dbg_LLSymKind), "Dbg_LLSymKind"},
      {TolvaC_FileRequestSize, sizeof(Dbg_FileRequest), "Dbg_FileRequest"},
      {TolvaC_FileDetailsSize, sizeof(Dbg_FileDetails), "Dbg_FileDetails"},
      {TolvaC_LineBufferSize, sizeof(Dbg_LineBuffer), "Dbg_LineBuffer"},
      {TolvaC_DeclSpecSize, sizeof(Dbg_DeclSpec), "Dbg_DeclSpec"},
      {TolvaC_LinePosSize, sizeof(Dbg_LinePos), "Dbg_LinePos"},
      {TolvaC_FilePosSize, sizeof(Dbg_FilePos), "Dbg_FilePos"},
      {TolvaC_PosSize, sizeof(Dbg_Pos), "Dbg_Pos"},
      {TolvaC_PosUnion, offsetof(Dbg_Pos, u), "Dbg_Pos.u"},
      {TolvaC_AddressRangeSize, sizeof(Dbg_AddressRange), "Dbg_AddressRange"},
      {TolvaC_BreakStatusSize, sizeof(Dbg_BreakStatus), "DbgBreakStatus"},
      {TolvaC_BreakStatusCondition, offsetof(Dbg_BreakStatus, condition), "DbgBreakStatus.condition"},
      {TolvaC_WatchStatusSize, sizeof(Dbg_WatchStatus), "DbgWatchStatus"},
      {TolvaC_WatchStatusWaitText, offsetof(Dbg_WatchStatus, wait_text), "DbgWatchStatus.wait_text"},
      {TolvaC_RegFormatItemSize, sizeof(Dbg_RegFormatItem), "Dbg_RegFormatItem"},
      {TolvaC_RegisterDescriptorSize, sizeof(RegisterDescriptor), "RegisterDescriptor"},
      {TolvaC_ModeDescSize, sizeof(Dbg_ModeDesc), "Dbg_ModeDesc"},
      {TolvaC_FnamePartsSize, sizeof(fname_parts), "fname_parts"},
      {TolvaC_StateDeselected, size_t(DbgState_Deselected), "DbgState_Deselected"},
      {TolvaC_ErrorWatchTooLarge, size_t(ErrMess_WatchTooLarge), "ErrMess_WatchTooLarge"},
      {TolvaC_DeviceXsTrace, size_t(DbgDevice_XsTrace), "DbgDevice_XsTrace"},
  };
  // A set rather than a counter, so that a row entered twice counts once and cannot make up for a
  // missing one.
  std::set<int> items;
  for (const SameLayoutCase &c : cases) {
    // An item without a case in the C switch comes back as 0, which differs from every value in
    // this table, so a forgotten case fails here.
    EXPECT_EQ(tolva_c_layout_value(c.item), c.seen_by_cpp) << c.what;
    items.insert(c.item);
  }
  // The export count is compared in the export tests.
  items.insert(TolvaC_ExportsDeclared);
  // With the present enum this is 37 on both sides: 36 rows of the table and the export count
  // inserted by hand. A new enumerator without a row makes the left side 38 and leaves the set at
  // 37.
  EXPECT_EQ(static_cast<size_t>(TolvaC_ItemCount), items.size()) << "every item the C side reports is checked";
}

// A breakpoint position of kind 0 or 1 carries a whole procedure position in
// its words, pointers included, as a client fills it.
TEST(TolvaPublicLayout, ABreakPositionCarriesAProcedurePositionWhole) {
  // Static arrays give the pointers fixed addresses to carry. The checks below compare those
  // addresses and not the characters, since EXPECT_EQ on char pointers is a pointer comparison.
  static const char file[] = "main.c";
  static const char procedure[] = "main";
  Dbg_ProcPos in = {};
  // Any distinct non-null address will do as the table; it is copied and compared but not
  // dereferenced.
  in.table = reinterpret_cast<Dbg_SymTable *>(&in);
  in.file_name = file;
  in.procedure_name = procedure;
  in.line = 42;
  in.statement = 2;
  in.column = 7;
  // Zeroed first, because the copy below does not fill all the words.
  DbgBreakPosition position = {};
  position.kind = DbgBreak_ProcPos;
  // Copies the bytes instead of casting the words to a Dbg_ProcPos, which would break the aliasing
  // rules. The length is that of the source record: 20 of the 24 bytes of words in the 32-bit
  // layout, 32 of 48 in the 64-bit one. If Dbg_ProcPos outgrew the six words, this copy would run
  // past the end of the array.
  std::memcpy(position.words, &in, sizeof in);
  Dbg_ProcPos out;
  // Reads back by the same route into an uninitialised record; the copy covers all of it, so
  // nothing is read before it is set.
  std::memcpy(&out, position.words, sizeof out);
  EXPECT_EQ(out.table, in.table);
  EXPECT_EQ(out.file_name, file);
  EXPECT_EQ(out.procedure_name, procedure);
  EXPECT_EQ(out.line, 42);
  EXPECT_EQ(out.statement, 2);
  EXPECT_EQ(out.column, 7);
}

// ---- Every export of tolva.def is declared ----

// The export list made from tolva.def.  Naming each export's address (in an
// unevaluated operand) makes an export without a prototype in the public
// headers a compile error here, as it is in the C source.
struct DefExport {
  // The export's name as text, made from the macro argument by the # operator.
  const char *name;
  bool system;  // a PRIVATE entry: the system's COM entry points
};
// The sizeof is there to make the compiler look the name up. Its operand is not evaluated, so no
// reference to the function is left for the linker and the test need not link with the exports.
// The size of a pointer is not 0, so the text is what gets stored.
#define QOR_TOLVA_EXPORT(name)        {(sizeof(&name) != 0 ? #name : nullptr), false},
// Only turns the name into text, so these entries need no declaration in the headers included
// here.
#define QOR_TOLVA_SYSTEM_EXPORT(name) {#name, true},
// The included list supplies one row per entry, in its own order. The C source includes the same
// list with macros that add 1 for each ordinary export and nothing for a system one, which is why
// the two results can be compared below.
const DefExport kDefExports[] = {
#include "tolva_def_exports.inc"
};
#undef QOR_TOLVA_EXPORT
#undef QOR_TOLVA_SYSTEM_EXPORT

// The set serves to find duplicates and to look names up, while the vector keeps the system
// entries in list order.
TEST(TolvaPublicExports, EveryExportOfTheDefinitionFileIsDeclaredForCAndCPlusPlus) {
  std::set<std::string> exports;
  std::vector<std::string> system;
  for (const DefExport &e : kDefExports) {
    // Fatal, unlike the other checks, because the next line builds a std::string from the name and
    // a null pointer is not allowed there.
    ASSERT_NE(e.name, nullptr);
    // The second member of insert's result is false when the name was already in the set.
    EXPECT_TRUE(exports.insert(e.name).second) << e.name << " is listed twice";
    // Order matters: the comparison with the four names below is element by element, so reordering
    // those entries in the list fails the test even when the same names are present.
    if (e.system) system.push_back(e.name);
  }
  // Leaves the ordinary exports: 50 distinct names of which 4 are system entries would give 46.
  // The C side adds 1 per line of the list, so an ordinary name listed twice makes its sum one
  // larger than this count.
  const size_t declared = exports.size() - system.size();
  EXPECT_EQ(tolva_c_layout_value(TolvaC_ExportsDeclared), declared) << "the C side names each export once";
  // Only the four COM self-registration entries are left to the system's
  // headers.
  EXPECT_EQ(system, (std::vector<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                              "DllUnregisterServer"}));
  // Entries of every kind of line the file holds: plain names of each area,
  // one given as an alias of an inner name, and the utility exports.
  for (const char *name : {"ToolConf_New", "ToolConf_Write", "msg_open", "fname_nparse", "unmangle3",
                           "Dbg_Initialise", "Dbg_BufMsgPrintf", "Dbg_CIStrnCmp", "Dbgcpp_LostWatchControl"})
    EXPECT_EQ(exports.count(name), 1u) << name;
}

// ---- Codes ----

struct CodeCase {
  // The enumerator as the public headers define it, converted to int.
  int code;
  // The agreed number, normally a literal. A few rows name another enumerator instead, where the
  // rule is that two codes are equal.
  int expected;
  const char *name;
};

// Goes on after a mismatch, so one run shows all the rows that moved. A failure is reported at
// this line and not at the row in the calling test, so the name has to identify the row.
void expect_codes(const std::vector<CodeCase> &cases) {
  for (const CodeCase &c : cases) EXPECT_EQ(c.code, c.expected) << c.name;
}

// Covers 0 to 23 without a gap, so a reason inserted in the middle is noticed: one placed after
// Stopped (5) would turn Waiting from 6 into 7 and fail that row, and likewise the later ones if
// they are numbered by position.
TEST(TolvaPublicCodes, StopReasonsAreNumberedAsClientsShowThem) {
  expect_codes({
      {DbgState_Loaded, 0, "Loaded"},
      {DbgState_Breakpoint, 1, "Breakpoint"},
      {DbgState_Watchpoint, 2, "Watchpoint"},
      {DbgState_StepDone, 3, "StepDone"},
      {DbgState_Interrupted, 4, "Interrupted"},
      {DbgState_Stopped, 5, "Stopped"},
      {DbgState_Waiting, 6, "Waiting"},
      {DbgState_ExternalWatch, 7, "ExternalWatch"},
      {DbgState_LostWatch, 8, "LostWatch"},
      {DbgState_BranchThrough0, 9, "BranchThrough0"},
      {DbgState_Undefined, 10, "Undefined"},
      {DbgState_CaughtSWI, 11, "CaughtSWI"},
      {DbgState_PrefetchAbort, 12, "PrefetchAbort"},
      {DbgState_DataAbort, 13, "DataAbort"},
      {DbgState_AddressException, 14, "AddressException"},
      {DbgState_CaughtIRQ, 15, "CaughtIRQ"},
      {DbgState_CaughtFIQ, 16, "CaughtFIQ"},
      {DbgState_Error, 17, "Error"},
      {DbgState_CallFailed, 18, "CallFailed"},
      {DbgState_CallReturned, 19, "CallReturned"},
      {DbgState_Broken, 20, "Broken"},
      {DbgState_UnknownBreak, 21, "UnknownBreak"},
      {DbgState_UnknownStop, 22, "UnknownStop"},
      {DbgState_Deselected, 23, "Deselected"},
  });
}

// Checks chosen codes and not the whole range: 4100, between FileNotFound and OutOfStore, has no
// row, for instance. A passing test therefore does not show that an unlisted code kept its number.
TEST(TolvaPublicCodes, ResultCodesLieInTheToolboxRange) {
  // Codes clients test for by number, and the ends of the range.
  expect_codes({
      {DbgError_FirstAgentCode, 256, "first agent-specific code"},
      {DbgError_FirstToolboxCode, 4096, "toolbox codes from"},
      {ErrMess_Interrupted, 4097, "Interrupted: the first toolbox code"},
      {ErrMess_FileNotFound, 4099, "FileNotFound"},
      {ErrMess_OutOfStore, 4101, "OutOfStore"},
      {ErrMess_BufferFull, 4103, "BufferFull"},
      {ErrMess_AtStackBase, 4104, "AtStackBase"},
      {ErrMess_InitStatus, 4114, "InitStatus"},
      {ErrMess_FileNewerThanImage, 4121, "FileNewerThanImage"},
      {ErrMess_DeviceNotFound, 4123, "DeviceNotFound"},
      {ErrMess_NoSuchSymTable, 4156, "NoSuchSymTable"},
      {ErrMess_Ambiguous, 4157, "Ambiguous"},
      {ErrMess_Internal, 4221, "Internal"},
      {ErrMess_RegVarEx, 4244, "RegVarEx: register 0"},
      {ErrMess_RegVarExLast, 4244 + 15, "RegVarExLast: register 15"},
      {ErrMess_WatchTooLarge, 4262, "WatchTooLarge"},
      {DbgError_LastToolboxCode, ErrMess_WatchTooLarge, "the last toolbox code"},
  });
}

// Groups several independent families, so a number has meaning only within its own family: 2 is
// DbgDevice_Fiddock, DbgBreak_Address and DbgPos_Address alike.
TEST(TolvaPublicCodes, KindsAndFlagsExchangedWithTheExports) {
  // Lisk and Qor are 16 and 32 as instruction sets but 2 and 4 as temporary breakpoints, so one
  // family's value cannot stand in for the other's. The DbgRequest and DbgParse values are single
  // bits that can be combined, as in 0x1 | 0x4 = 0x5, and a new flag there has to take an unused
  // bit, 0x8 next, rather than the next number.
  expect_codes({
      {DbgDevice_Unknown, 0, "DbgDevice_Unknown"},
      {DbgDevice_QorCore, 1, "DbgDevice_QorCore"},
      {DbgDevice_Fiddock, 2, "DbgDevice_Fiddock"},
      {DbgDevice_Prizm, 3, "DbgDevice_Prizm"},
      {DbgDevice_XsTrace, 4, "DbgDevice_XsTrace"},
      {DbgBuf_Owned, -1, "DbgBuf_Owned"},
      {DbgBreak_ProcPos, 0, "DbgBreak_ProcPos"},
      {DbgBreak_ProcExit, 1, "DbgBreak_ProcExit"},
      {DbgBreak_Address, 2, "DbgBreak_Address"},
      {DbgInstructionSet_Either, 0, "DbgInstructionSet_Either"},
      {DbgInstructionSet_Lisk, 16, "DbgInstructionSet_Lisk: the Lisk instruction width"},
      {DbgInstructionSet_Qor, 32, "DbgInstructionSet_Qor: the Qor instruction width"},
      {DbgBreakStatus_Unknown, 1, "DbgBreakStatus_Unknown"},
      {DbgBreakStatus_Set, 2, "DbgBreakStatus_Set"},
      {DbgBreakStatus_Hardware, 3, "DbgBreakStatus_Hardware"},
      {DbgWatchStatus_Software, 0, "DbgWatchStatus_Software"},
      {DbgWatchStatus_Unknown, 1, "DbgWatchStatus_Unknown"},
      {DbgWatchStatus_Set, 2, "DbgWatchStatus_Set"},
      {DbgWatchStatus_Hardware, 3, "DbgWatchStatus_Hardware"},
      {DbgTempBreak_Lisk, 2, "DbgTempBreak_Lisk"},
      {DbgTempBreak_Qor, 4, "DbgTempBreak_Qor"},
      {DbgPos_Source, 0, "DbgPos_Source"},
      {DbgPos_LowLevel, 1, "DbgPos_LowLevel"},
      {DbgPos_Address, 2, "DbgPos_Address"},
      {DbgEnum_Enclosing, 0, "DbgEnum_Enclosing"},
      {DbgEnum_EnclosingAndChained, 1, "DbgEnum_EnclosingAndChained"},
      {DbgEnum_InnermostOnly, 2, "DbgEnum_InnermostOnly"},
      {DbgRequest_Instruction, 0x1, "DbgRequest_Instruction"},
      {DbgRequest_StepInto, 0x2, "DbgRequest_StepInto"},
      {DbgRequest_NestedBlocks, 0x4, "DbgRequest_NestedBlocks"},
      {DbgParse_HeapNodes, 0x1, "DbgParse_HeapNodes"},
      {DbgParse_NeedsEnd, 0x2, "DbgParse_NeedsEnd"},
      {DbgParse_LowLevelOnly, 0x4, "DbgParse_LowLevelOnly"},
  });
}

// Three families here count from 0 and overlap: 6 is an open procedure as a declaration, a
// function as a sort and a char as a primitive. Mixing them up compiles once they are plain
// integers, so the numbers are pinned family by family.
TEST(TolvaPublicCodes, DeclarationsTypesAndValuesAreNumberedAsTheRecordsHoldThem) {
  // The DbgWritten rows expect DbgValue enumerators, whose own rows fix the numbers at 0, 1, 3 and
  // 4. The numbers 2 and 5, immediate and moving values, have no DbgWritten row.
  expect_codes({
      {DbgDecl_Hidden, 0, "DbgDecl_Hidden"},
      {DbgDecl_TypeName, 1, "DbgDecl_TypeName"},
      {DbgDecl_Variable, 2, "DbgDecl_Variable"},
      {DbgDecl_Procedure, 3, "DbgDecl_Procedure"},
      {DbgDecl_Enumerator, 4, "DbgDecl_Enumerator"},
      {DbgDecl_ProcedureLike, 5, "DbgDecl_ProcedureLike"},
      {DbgDecl_OpenProcedure, 6, "DbgDecl_OpenProcedure"},
      {DbgDecl_ClassScope, 7, "DbgDecl_ClassScope"},
      {DbgSort_Primitive, 0, "DbgSort_Primitive"},
      {DbgSort_Array, 1, "DbgSort_Array"},
      {DbgSort_Structure, 2, "DbgSort_Structure"},
      {DbgSort_Class, 3, "DbgSort_Class"},
      {DbgSort_Union, 4, "DbgSort_Union"},
      {DbgSort_Enumeration, 5, "DbgSort_Enumeration"},
      {DbgSort_Function, 6, "DbgSort_Function"},
      {DbgSort_Subrange, 7, "DbgSort_Subrange"},
      {DbgSort_Set, 8, "DbgSort_Set"},
      {DbgSort_Typedef, 9, "DbgSort_Typedef"},
      {DbgSort_BitField, 10, "DbgSort_BitField"},
      {DbgPrim_Void, 0, "DbgPrim_Void"},
      {DbgPrim_Bool, 1, "DbgPrim_Bool"},
      {DbgPrim_SignedChar, 2, "DbgPrim_SignedChar"},
      {DbgPrim_Short, 3, "DbgPrim_Short"},
      {DbgPrim_Int, 4, "DbgPrim_Int"},
      {DbgPrim_LongLong, 5, "DbgPrim_LongLong"},
      {DbgPrim_Char, 6, "DbgPrim_Char"},
      {DbgPrim_UnsignedShort, 7, "DbgPrim_UnsignedShort"},
      {DbgPrim_UnsignedInt, 8, "DbgPrim_UnsignedInt"},
      {DbgPrim_UnsignedLongLong, 9, "DbgPrim_UnsignedLongLong"},
      {DbgPrim_Float, 10, "DbgPrim_Float"},
      {DbgPrim_Double, 11, "DbgPrim_Double"},
      {DbgPrim_LongDouble, 12, "DbgPrim_LongDouble"},
      {DbgPrim_ComplexFloat, 13, "DbgPrim_ComplexFloat"},
      {DbgPrim_ComplexDouble, 14, "DbgPrim_ComplexDouble"},
      {DbgPrim_String, 15, "DbgPrim_String"},
      {DbgPrim_Function, 16, "DbgPrim_Function"},
      // Value locations and written objects share their numbers.
      {DbgValue_Register, 0, "DbgValue_Register"},
      {DbgValue_TargetMemory, 1, "DbgValue_TargetMemory"},
      {DbgValue_Immediate, 2, "DbgValue_Immediate"},
      {DbgValue_DebuggerMemory, 3, "DbgValue_DebuggerMemory"},
      {DbgValue_Accessor, 4, "DbgValue_Accessor"},
      {DbgValue_Moving, 5, "DbgValue_Moving"},
      {DbgWritten_Register, DbgValue_Register, "DbgWritten_Register"},
      {DbgWritten_TargetMemory, DbgValue_TargetMemory, "DbgWritten_TargetMemory"},
      {DbgWritten_DebuggerMemory, DbgValue_DebuggerMemory, "DbgWritten_DebuggerMemory"},
      {DbgWritten_Accessor, DbgValue_Accessor, "DbgWritten_Accessor"},
  });
}

// The format kinds run from 0 to 13 in sequence, while the utility values mix enumerated styles
// with bit flags and have to be read accordingly.
TEST(TolvaPublicCodes, RegisterFormatKindsAndUtilityFlags) {
  // The Fname styles are numbers inside the mask and not bits: StyleSlash is 3, which equals
  // StyleDot | StyleBackslash, so a style is found by masking and comparing. With StyleRooted
  // added, 3 | 0x08 = 0x0B, and 0x0B & 0x07 gives 3 again. Fname_Rooted repeats the value of
  // Fname_StyleRooted, and Fname_HasSeparator that of Fname_DirectoryForm. The Unmangle flags are
  // seven separate bits, 0x7F together.
  expect_codes({
      {RegFmt_End, 0, "RegFmt_End"},
      {RegFmt_Literal, 1, "RegFmt_Literal"},
      {RegFmt_Word, 2, "RegFmt_Word"},
      {RegFmt_Field, 3, "RegFmt_Field"},
      {RegFmt_Names, 4, "RegFmt_Names"},
      {RegFmt_LettersHighFirst, 5, "RegFmt_LettersHighFirst"},
      {RegFmt_LettersLowFirst, 6, "RegFmt_LettersLowFirst"},
      {RegFmt_Conditional, 7, "RegFmt_Conditional"},
      {RegFmt_ProcessorFloat, 8, "RegFmt_ProcessorFloat"},
      {RegFmt_IeeeDouble, 9, "RegFmt_IeeeDouble"},
      {RegFmt_RawDouble, 10, "RegFmt_RawDouble"},
      {RegFmt_IeeeSingle, 11, "RegFmt_IeeeSingle"},
      {RegFmt_FlagName, 12, "RegFmt_FlagName"},
      {RegFmt_Group, 13, "RegFmt_Group"},
      {Fname_StyleDot, 1, "FNAME_STYLE_DOT"},
      {Fname_StyleBackslash, 2, "FNAME_STYLE_BACKSLASH"},
      {Fname_StyleSlash, 3, "FNAME_STYLE_SLASH"},
      {Fname_StyleColon, 4, "FNAME_STYLE_COLON"},
      {Fname_StyleMask, 0x07, "FNAME_STYLE_MASK: the styles fit three bits"},
      {Fname_StyleRooted, 0x08, "FNAME_STYLE_ROOTED"},
      {Fname_DirectoryForm, 0x10, "FNAME_DIRECTORY_FORM"},
      {Fname_Rooted, 0x08, "FNAME_ROOTED"},
      {Fname_HasSeparator, 0x10, "FNAME_HAS_SEPARATOR"},
      {Fname_BarePrefix, 0x20, "FNAME_BARE_PREFIX"},
      {Fname_RootSlash, 0x40, "FNAME_ROOT_SLASH"},
      {Unmangle_NoQualification, 0x01, "UNMANGLE_NO_QUALIFICATION"},
      {Unmangle_NoStatic, 0x02, "UNMANGLE_NO_STATIC"},
      {Unmangle_NoParameters, 0x04, "UNMANGLE_NO_PARAMETERS"},
      {Unmangle_AbbreviateStrings, 0x08, "UNMANGLE_ABBREVIATE_STRINGS"},
      {Unmangle_AbbreviateComplex, 0x10, "UNMANGLE_ABBREVIATE_COMPLEX"},
      {Unmangle_ClassOnly, 0x20, "UNMANGLE_CLASS_ONLY"},
      {Unmangle_NoTemplateArguments, 0x40, "UNMANGLE_NO_TEMPLATE_ARGUMENTS"},
  });
}

}  // namespace
}  // namespace tolva_public_headers
