// Tests of the shared interface headers: the layouts C sees, the order of the
// RDI vector's entries, the code numbers both sides must agree on, and the
// small record helpers.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>

#include "coprocessor.h"
#include "core_bus.h"
#include "hostif.h"
#include "layout_from_c.h"
#include "rdi.h"
#include "rdi_info.h"
#include "sordi.h"

namespace {

// The configuration the test program was built for: 32-bit pointers or 64-bit.
constexpr bool kPointers32 = sizeof(void *) == 4;

// Every layout value is given for both configurations: the 32-bit layouts are
// the product's and never change; in the 64-bit one each word that carries a
// pointer is 8 bytes, aligned to 8, and the records holding one grow to fit.
struct CLayoutCase {
  // Passed to c_layout_value, and also collected by the test below to prove that no item lacks a
  // row.
  CLayoutItem item;
  // Expected value with 4-byte pointers. It is a byte count except in the rows for code numbers,
  // which hold the plain number in both columns.
  size_t bytes32;
  // Expected value with 8-byte pointers, not simply double the other: RDI_ProcVec goes from 12 +
  // 26 * 4 = 116 bytes to 16 + 26 * 8 = 224, because the 12-byte name is only padded to 16 while
  // the entries double.
  size_t bytes64;
  const char *what;
};

// The expectations are numbers written by hand, not sizeof taken in C++, so a changed record fails
// here even when both languages agree on the new layout.
TEST(SharedHeaderLayout, CompiledAsCTheRecordsHaveTheirFixedSizes) {
  const CLayoutCase cases[] = {
      {CLayout_HostIFSize, 48, 96, "HostIF: twelve words"},
      {CLayout_HostIFConsoleHandle, 28, 56, "HostIF word 7"},
      {CLayout_ProcVecSize, 12 + 26 * 4, 16 + 26 * 8, "RDI_ProcVec: the name, then 26 entries"},
      {CLayout_ProcVecInfo, 12 + 16 * 4, 16 + 16 * 8, "RDI_Info: entry 16"},
      {CLayout_ModuleEntrySize, 24, 40, "RDIModuleEntry"},
      {CLayout_ModuleEntryLongName, 12, 16, "the long-name pointer: the name field's second word"},
      {CLayout_ModuleEntryRdi, 16, 24, "the module's vector after the 8-byte type and the name field"},
      {CLayout_ModuleEntryHandle, 20, 32, "the module handle"},
      {CLayout_SORDIVectorSize, 48, 96, "SORDIVector: twelve words"},
      {CLayout_SORDIVectorSizeWord, 48, 96, "the size word of the SORDI table"},
      {CLayout_SORDICapabilities, 44, 88, "SORDIVector word 11"},
      {CLayout_ModelOpenRecordSize, 16, 32, "ModelOpenRecord: four words"},
      {CLayout_ModelOpenRecordSizeWord, 16, 32, "the size word of the model open record"},
      {CLayout_CoreBusSize, 64, 88, "CoreBus: four counters, five pointers, four zeros, a pointer, two zeros"},
      {CLayout_CoreBusCallbacks, 52, 72, "CoreBus word 13"},
      {CLayout_CoreEventSize, 12, 12, "CoreEvent: three 32-bit words"},
      {CLayout_HookRecordSize, 12, 24, "CoreHookRecord: three pointers"},
      {CLayout_RegisterDescriptionSize, 16, 16, "a coprocessor register description"},
      {CLayout_HandlerPairSize, 8, 16, "a handler pair: the tag padded to a word, then the handler"},
      {CLayout_InstallRecordSize, 16, 24, "CoprocessorInstallRecord: two 32-bit words, two pointers"},
      {CLayout_InstallRecordTable, 12, 16, "CoprocessorInstallRecord word 3"},
      {CLayout_ToolConfEntrySize, 12, 24, "ToolConfEntry: three pointers"},
      {CLayout_ToolConfSize, 12, 24, "ToolConf: the slot count padded to a word, two pointers"},
      {CLayout_PointHandleSize, 4, 8, "RDI_PointHandle: a pointer-sized word"},
      {CLayout_InfoGetCoreService, 1900, 1900, "RDIInfo_GetCoreService"},
      {CLayout_ResultExecuting, 168, 168, "RDIError_Executing"},
  };
  // A set, so that a row listed twice counts once and cannot make up for an item that has no row.
  std::set<int> items;
  for (const CLayoutCase &c : cases) {
    // One build checks one column only; the other needs a build with the other pointer size.
    EXPECT_EQ(c_layout_value(c.item), kPointers32 ? c.bytes32 : c.bytes64) << c.what;
    items.insert(c.item);
  }
  // CLayout_ItemCount equals the number of items, so a new item without a row leaves the set one
  // short and fails here.
  EXPECT_EQ(static_cast<size_t>(CLayout_ItemCount), items.size()) << "every item the C side reports is checked";
}

// One expected value is enough in this table, since the C++ compiler computes it for whichever
// pointer size is being built.
struct SameLayoutCase {
  CLayoutItem item;
  size_t seen_by_cpp;
  const char *what;
};

// A difference here would mean that a record passed between C and C++ is read at the wrong places
// by one of them. Only some of the items are compared; the others rest on the fixed numbers of the
// test above.
TEST(SharedHeaderLayout, CAndCPlusPlusSeeTheSameRecords) {
  const SameLayoutCase cases[] = {
      {CLayout_HostIFSize, sizeof(HostIF), "HostIF"},
      {CLayout_ProcVecSize, sizeof(RDI_ProcVec), "RDI_ProcVec"},
      {CLayout_ModuleEntrySize, sizeof(RDIModuleEntry), "RDIModuleEntry"},
      {CLayout_ModuleEntryLongName, RDIModuleEntry_LongNameOffset, "the long-name offset"},
      {CLayout_ModuleEntryHandle, offsetof(RDIModuleEntry, handle), "RDIModuleEntry.handle"},
      {CLayout_SORDIVectorSize, sizeof(SORDIVector), "SORDIVector"},
      {CLayout_ModelOpenRecordSize, sizeof(ModelOpenRecord), "ModelOpenRecord"},
      {CLayout_CoreBusSize, sizeof(CoreBus), "CoreBus"},
      {CLayout_InstallRecordSize, sizeof(CoprocessorInstallRecord), "CoprocessorInstallRecord"},
      {CLayout_ToolConfSize, sizeof(ToolConf), "ToolConf"},
  };
  for (const SameLayoutCase &c : cases) EXPECT_EQ(c_layout_value(c.item), c.seen_by_cpp) << c.what;
}

// Each row brings together three separate statements of the same order: the place written by hand,
// the enumerator, and the offset the compiler gave to the field.
struct EntryCase {
  int position;   // place in the vector, counting from RDI_OpenAgent as 0
  int index;      // the RDI_EntryIndex constant
  size_t offset;  // where the named field lies
  const char *name;
};

// Both checks in the loop are needed. Two entries of equal size could change places without
// altering the size of the record, and an enumerator could keep its number while its field moved.
TEST(SharedHeaderLayout, VectorEntriesFollowTheNameInTheirFixedOrder) {
  const EntryCase entries[] = {
      {0, RDIEntry_OpenAgent, offsetof(RDI_ProcVec, open_agent), "RDI_OpenAgent"},
      {1, RDIEntry_CloseAgent, offsetof(RDI_ProcVec, close_agent), "RDI_CloseAgent"},
      {2, RDIEntry_Open, offsetof(RDI_ProcVec, open), "RDI_Open"},
      {3, RDIEntry_Close, offsetof(RDI_ProcVec, close), "RDI_Close"},
      {4, RDIEntry_Read, offsetof(RDI_ProcVec, read), "RDI_Read"},
      {5, RDIEntry_Write, offsetof(RDI_ProcVec, write), "RDI_Write"},
      {6, RDIEntry_CPURead, offsetof(RDI_ProcVec, cpu_read), "RDI_CPURead"},
      {7, RDIEntry_CPUWrite, offsetof(RDI_ProcVec, cpu_write), "RDI_CPUWrite"},
      {8, RDIEntry_CPRead, offsetof(RDI_ProcVec, cp_read), "RDI_CPRead"},
      {9, RDIEntry_CPWrite, offsetof(RDI_ProcVec, cp_write), "RDI_CPWrite"},
      {10, RDIEntry_SetBreak, offsetof(RDI_ProcVec, set_break), "RDI_SetBreak"},
      {11, RDIEntry_ClearBreak, offsetof(RDI_ProcVec, clear_break), "RDI_ClearBreak"},
      {12, RDIEntry_SetWatch, offsetof(RDI_ProcVec, set_watch), "RDI_SetWatch"},
      {13, RDIEntry_ClearWatch, offsetof(RDI_ProcVec, clear_watch), "RDI_ClearWatch"},
      {14, RDIEntry_Execute, offsetof(RDI_ProcVec, execute), "RDI_Execute"},
      {15, RDIEntry_Step, offsetof(RDI_ProcVec, step), "RDI_Step"},
      {16, RDIEntry_Info, offsetof(RDI_ProcVec, info), "RDI_Info"},
      {17, RDIEntry_PointInquiry, offsetof(RDI_ProcVec, point_inquiry), "RDI_PointInquiry"},
      {18, RDIEntry_AddConfig, offsetof(RDI_ProcVec, add_config), "RDI_AddConfig"},
      {19, RDIEntry_LoadConfigData, offsetof(RDI_ProcVec, load_config_data), "RDI_LoadConfigData"},
      {20, RDIEntry_SelectConfig, offsetof(RDI_ProcVec, select_config), "RDI_SelectConfig"},
      {21, RDIEntry_DriverNames, offsetof(RDI_ProcVec, driver_names), "RDI_DriverNames"},
      {22, RDIEntry_CPUNames, offsetof(RDI_ProcVec, cpu_names), "RDI_CPUNames"},
      {23, RDIEntry_ErrMess, offsetof(RDI_ProcVec, err_mess), "RDI_ErrMess"},
      {24, RDIEntry_LoadAgent, offsetof(RDI_ProcVec, load_agent), "RDI_LoadAgent"},
      {25, RDIEntry_TargetIsDead, offsetof(RDI_ProcVec, target_is_dead), "RDI_TargetIsDead"},
  };
  // The 12-byte name, then one word per entry: from byte 12 with 4-byte
  // words, from byte 16 with 8-byte words (the name padded to two words).
  const size_t first = kPointers32 ? 12 : 16;
  // The distance between entries. RDI_Info at position 16 therefore lies at 12 + 16 * 4 = 76 with
  // 4-byte words and at 16 + 16 * 8 = 144 with 8-byte words.
  const size_t word = kPointers32 ? 4 : 8;
  // Ties the table to the enumeration, so an entry added to RDI_EntryIndex before its count needs
  // a row here too.
  EXPECT_EQ(sizeof entries / sizeof entries[0], static_cast<size_t>(RDIEntry_Count));
  for (const EntryCase &e : entries) {
    EXPECT_EQ(e.index, e.position) << e.name;
    EXPECT_EQ(e.offset, first + static_cast<size_t>(e.position) * word) << e.name;
  }
}

// Works in the opposite direction to the offset test: it writes raw words and then reads them back
// through the named fields.
TEST(SharedHeaderLayout, AVectorReadAsWordsFindsEachEntryAtItsIndex) {
  // An agent that fills its vector as a table of pointer-sized words must meet
  // the named fields: entry i is word 3 + i with 4-byte words, word 2 + i with
  // 8-byte ones.
  const size_t name_words = kPointers32 ? 3 : 2;
  // Sized for the three-word name of the 32-bit layout. With 8-byte words the name takes two, so
  // one word at the end stays unused. The zero initialiser supplies the zeros that follow the four
  // letters of the name.
  uintptr_t words[3 + RDIEntry_Count] = {};
  std::memcpy(words, "SKIV", 4);
  // Each entry gets its own marker, 0x1000 plus its index, so a misplaced field reveals which
  // entry it met instead: RDI_Execute, entry 14, must hold 0x100E.
  for (int i = 0; i < RDIEntry_Count; ++i) words[name_words + i] = 0x1000u + static_cast<uintptr_t>(i);
  RDI_ProcVec vec;
  // The copy below takes sizeof vec bytes from the array, so the test stops here if the vector has
  // outgrown it, before reading past the end.
  ASSERT_LE(sizeof vec, sizeof words);
  std::memcpy(&vec, words, sizeof vec);
  // Compares the 12 bytes of the name only. With 8-byte words the name ends in the middle of the
  // second word, and the four padding bytes after it are left out.
  EXPECT_EQ(0, std::memcmp(vec.name, "SKIV\0\0\0\0\0\0\0\0", 12));
  const struct {
    // The address of the entry itself, not its contents, held as const void * so that entries of
    // different types fit in one table.
    const void *field;
    uintptr_t marker;
    const char *name;
  } fields[] = {{&vec.open_agent, 0x1000u, "RDI_OpenAgent"},
                {&vec.execute, 0x100Eu, "RDI_Execute"},
                {&vec.info, 0x1010u, "RDI_Info"},
                {&vec.target_is_dead, 0x1019u, "RDI_TargetIsDead"}};
  for (const auto &f : fields) {
    uintptr_t word = 0;
    // The markers are not addresses of real functions, so the stored word is copied out as bytes
    // and never called.
    std::memcpy(&word, f.field, sizeof word);
    EXPECT_EQ(f.marker, word) << f.name;
  }
}

// Used for both the request codes and the status codes. The name is printed on failure, where two
// bare numbers would not tell which constant is wrong.
struct CodeCase {
  unsigned code;
  unsigned expected;
  const char *name;
};

// Codes are given in one place in hexadecimal and elsewhere in decimal; the
// expected values here are the numbers as the other side names them.
TEST(SharedInfoCodes, InfoCodesHaveTheNumbersBothSidesUse) {
  // The change of base catches a slip in either notation: ExecutionSync is declared as 0x29 and
  // expected as 2 * 16 + 9 = 41, and HasClock is declared as 0x8012 and expected as 32768 + 18 =
  // 32786.
  const CodeCase codes[] = {
      {RDIInfo_Target, 0, "Target"},
      {RDIInfo_Points, 1, "Points"},
      {RDIInfo_Step, 2, "Step"},
      {RDIInfo_MMU, 3, "MMU"},
      {RDIRead_Clock, 12, "RDIRead_Clock"},
      {RDIInfo_Modules, 28, "Modules"},
      {RDIInfo_Modifiable, 29, "Modifiable"},
      {RDIInfo_ExecutionSync, 41, "ExecutionSync"},
      {RDIInfo_AllowedWhileRunning, 50, "AllowedWhileRunning"},
      {RDIInfo_ChildModules, 56, "ChildModules"},
      {RDIInfo_ErrorIsFatal, 58, "ErrorIsFatal"},
      {RDIInfo_WatchStatus, 128, "WatchStatus"},
      {RDIInfo_PointStatus, 129, "PointStatus"},
      {RDIInfo_Signal, 256, "Signal"},
      {RDIVector_Catch, 384, "RDIVector_Catch"},
      {RDIInfo_DownloadBlockSize, 0x187, "DownloadBlockSize"},
      {RDIInfo_GetQorSwi, 0x191, "GetQorSwi"},
      {RDIInfo_GetLiskSwi, 0x193, "GetLiskSwi"},
      {RDIInfo_Cycles, 512, "Cycles"},
      {RDIError, 513, "RDIError"},
      {RDIInfo_RequestCyclesDesc, 514, "RequestCyclesDesc"},
      {RDI_Set_Cmdline, 768, "RDI_Set_Cmdline"},
      {RDIInfo_DescribeCoPro, 1024, "DescribeCoPro"},
      {RDIInfo_RequestCoProDesc, 1025, "RequestCoProDesc"},
      {RDIInfo_TargetVarsPresent, 1792, "TargetVarsPresent"},
      {RDIInfo_TargetVarCount, 1793, "TargetVarCount"},
      {RDIInfo_TargetVarDescriptions, 1794, "TargetVarDescriptions"},
      {RDIInfo_ReadCoreValue, 1795, "ReadCoreValue"},
      {RDIInfo_ReadCoreString, 1796, "ReadCoreString"},
      {RDIInfo_WriteCoreValue, 1797, "WriteCoreValue"},
      {RDIInfo_WriteCoreString, 1798, "WriteCoreString"},
      {RDIInfo_SetExecutionNotifier, 0x720, "SetExecutionNotifier"},
      {RDIInfo_DebuggerCall, 1857, "DebuggerCall"},
      {RDIInfo_AddCoreHook, 1889, "AddCoreHook"},
      {RDIInfo_RemoveCoreHook, 1890, "RemoveCoreHook"},
      {RDIInfo_FindCoreHook, 1891, "FindCoreHook"},
      {RDIInfo_GetBus, 1892, "GetBus"},
      {RDIInfo_GetMemoryInterface, 1893, "GetMemoryInterface"},
      {RDIInfo_RaiseEvent, 1894, "RaiseEvent"},
      {RDIInfo_AgentReady, 1895, "AgentReady"},
      {RDIInfo_RegisterInfoExtension, 1896, "RegisterInfoExtension"},
      {RDIInfo_RegisterTargetVar, 1898, "RegisterTargetVar"},
      {RDIInfo_AgentClosing, 1899, "AgentClosing"},
      {RDIInfo_GetCoreService, 1900, "GetCoreService"},
      {RDIInfo_ResetLevel, 1901, "ResetLevel"},
      {RDIInfo_Log, 2048, "Log"},
      {RDIInfo_SetLog, 2049, "SetLog"},
      {RDIInfo_RequestReset, 0x900, "RequestReset"},
      {RDIInfo_ImageLoaded, 0xA01, "ImageLoaded"},
      {RDIInfo_HasClock, 32786, "HasClock"},
      {RDIInfo_HasSwiNumbers, 0x8190, "HasSwiNumbers"},
      {RDIInfo_HasCycleDescs, 33282, "HasCycleDescs"},
      {RDIInfo_HasImageNotify, 0x8A01, "HasImageNotify"},
  };
  // The language lets two enumerators share a value without an error, so duplicates have to be
  // looked for at run time. Only the codes listed in the table take part.
  std::set<unsigned> seen;
  for (const CodeCase &c : codes) {
    EXPECT_EQ(c.code, c.expected) << c.name;
    // The second member of the result of insert is false when the number was already in the set,
    // which names the later of the two clashing rows.
    EXPECT_TRUE(seen.insert(c.code).second) << c.name << " shares its number";
  }
  // Kept out of the set because it is a signal word, not a request code. It has the same number as
  // RDIError_UserInterrupt, checked in the next test.
  EXPECT_EQ(147u, RDISignal_Stop);
}

// A renumbered status would still compile and simply be taken for another outcome, so the listed
// values are pinned one by one. Unlike the request codes, they are not tested for duplicates.
TEST(SharedInfoCodes, StatusNumbersHaveTheirFixedValues) {
  const CodeCase results[] = {
      {RDIError_NoError, 0, "NoError"},
      {RDIError_DataAbort, 5, "DataAbort"},
      {RDIError_BranchThrough0, 10, "BranchThrough0"},
      {RDIError_NotInitialised, 128, "NotInitialised"},
      {RDIError_UnableToInitialise, 129, "UnableToInitialise"},
      {RDIError_BadCPUStateSetting, 134, "BadCPUStateSetting"},
      {RDIError_UnknownCoPro, 135, "UnknownCoPro"},
      {RDIError_BadCoProState, 137, "BadCoProState"},
      {RDIError_UnimplementedType, 139, "UnimplementedType"},
      {RDIError_NoMorePoints, 142, "NoMorePoints"},
      {RDIError_BreakpointReached, 143, "BreakpointReached"},
      {RDIError_WatchpointAccessed, 144, "WatchpointAccessed"},
      {RDIError_NoSuchPoint, 145, "NoSuchPoint"},
      {RDIError_UserInterrupt, 147, "UserInterrupt"},
      {RDIError_CantSetPoint, 148, "CantSetPoint"},
      {RDIError_BufferFull, 153, "BufferFull"},
      {RDIError_OutOfStore, 154, "OutOfStore"},
      {RDIError_NoSuchHandle, 160, "NoSuchHandle"},
      {RDIError_TargetBroken, 162, "TargetBroken"},
      {RDIError_TargetStopped, 163, "TargetStopped"},
      {RDIError_NotAllowedWhilstExecuting, 166, "NotAllowedWhilstExecuting"},
      {RDIError_Executing, 168, "Executing"},
      {RDIError_ExecutingBigEndian, 170, "ExecutingBigEndian"},
      {RDIError_LinkTimeout, 200, "LinkTimeout"},
      {RDIError_LinkDataError, 202, "LinkDataError"},
      {RDIError_LittleEndian, 240, "LittleEndian"},
      {RDIError_BigEndian, 241, "BigEndian"},
      {RDIError_SoftInitialiseError, 242, "SoftInitialiseError"},
      {RDIError_UnimplementedMessage, 254, "UnimplementedMessage"},
      {RDIError_UndefinedMessage, 255, "UndefinedMessage"},
  };
  for (const CodeCase &c : results) EXPECT_EQ(c.code, c.expected) << c.name;
}

// The low part 0x7FFF is bits 0 to 14, one for each of r0 to r14, and CPSR contributes 0x20000,
// which together make 0x27FFF.
TEST(SharedInfoCodes, RegisterMaskBitsSelectTheRegistersTheCoreReadsTogether) {
  // r0-r14 with CPSR is the core's one-request refresh mask; PC alone is 0x10000.
  EXPECT_EQ(0x27FFFu, 0x7FFFu | RDIReg_CPSR);
  EXPECT_EQ(0x10000u, RDIReg_PC);
  EXPECT_EQ(0x40000u, RDIReg_SPSR);
  // R15 and PC are separate mask bits: R15 continues the row of numbered registers at bit 15,
  // while PC is bit 16.
  EXPECT_EQ(0x8000u, RDIReg_R15);
  EXPECT_EQ(255u, RDIMode_Current);
  // "No point" is the handle word with every bit set.
  EXPECT_EQ(kPointers32 ? uintptr_t(0xFFFFFFFFu) : uintptr_t(~uint64_t(0)), RDI_NoPointHandle);
}

// Where the words of a module record lie, worked out by hand: the 8-byte type,
// the name field of two words, the vector and the handle.
struct ModuleEntryBytes {
  // Three offsets from the start of the record, then its total size. The initialisers below rely
  // on this order.
  size_t long_name, rdi, handle, size;
};
// The type fills bytes 0 to 7, the name field has its words at 8 and 12, and the vector and the
// handle follow at 16 and 20, ending at 24.
constexpr ModuleEntryBytes kModuleEntry32 = {12, 16, 20, 24};
// With 8-byte words the name field has its words at 8 and 16, so the vector moves to 24, the
// handle to 32 and the end to 40.
constexpr ModuleEntryBytes kModuleEntry64 = {16, 24, 32, 40};
constexpr ModuleEntryBytes kModuleEntry = kPointers32 ? kModuleEntry32 : kModuleEntry64;

// Sets the long name through the helper and then inspects the raw bytes, so the stored form is
// checked as well as the helper that reads it back.
TEST(ModuleEntryLongName, AQuoteAloneMakesTheNameFieldsSecondWordTheLongName) {
  static const char long_name[] = "A processor with a long name";
  static const RDI_ProcVec vector = {};
  RDIModuleEntry entry;
  ASSERT_EQ(kModuleEntry.size, sizeof entry);
  // A filler other than zero, so that a byte RDIModuleEntry_SetLongName fails to clear is still
  // 0xAA and gets noticed. A zeroed record would hide it.
  std::memset(&entry, 0xAA, sizeof entry);
  std::memcpy(entry.type, "Qor\0\0\0\0\0", 8);
  entry.rdi = &vector;
  entry.handle = &entry;
  RDIModuleEntry_SetLongName(&entry, long_name);
  // Compares addresses, not text: the reader must return the very pointer that was stored.
  EXPECT_EQ(long_name, RDIModuleEntry_LongName(&entry));

  const char *bytes = reinterpret_cast<const char *>(&entry);
  // The first word of the name field: the quote, then zeros.
  EXPECT_EQ('\'', bytes[8]);
  // Covers bytes 9 to 11 with 4-byte words and 9 to 15 with 8-byte words, up to where the pointer
  // starts.
  for (size_t i = 9; i < kModuleEntry.long_name; ++i) EXPECT_EQ('\0', bytes[i]) << "byte " << i;
  // The second word: the whole pointer.
  uintptr_t word = 0;
  std::memcpy(&word, bytes + kModuleEntry.long_name, sizeof word);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(long_name), word);
  // The neighbouring words are left alone.
  EXPECT_EQ(&vector, entry.rdi);
  // The vector and the handle were filled in before the long name was set, so a write running past
  // the name field would show in these comparisons.
  EXPECT_EQ(static_cast<void *>(&entry), entry.handle);
  EXPECT_EQ(0, std::memcmp(entry.type, "Qor", 4));
}

TEST(ModuleEntryLongName, ARecordLaidOutByHandIsReadThroughItsFields) {
  // An agent built apart from these headers lays the record out word by word.
  static const char long_name[] = "the second processor core";
  static const RDI_ProcVec vector = {};
  int module_state = 0;
  // Starting from zeros supplies the end of the type string and the zeros that must follow the
  // quote in the name field.
  alignas(RDIModuleEntry) unsigned char bytes[sizeof(RDIModuleEntry)] = {};
  std::memcpy(bytes, "Qor", 3);
  // Byte 8 is the start of the name field, right behind the 8-byte type.
  bytes[8] = '\'';
  const void *words[3] = {long_name, &vector, &module_state};
  // Copies the bytes of the pointer itself, hence &words[0]; passing words[0] would copy the start
  // of the text instead.
  std::memcpy(bytes + kModuleEntry.long_name, &words[0], sizeof(void *));
  std::memcpy(bytes + kModuleEntry.rdi, &words[1], sizeof(void *));
  std::memcpy(bytes + kModuleEntry.handle, &words[2], sizeof(void *));
  RDIModuleEntry entry;
  // Copying into a real RDIModuleEntry lets the fields be read from an object of their own type,
  // not through a cast of the byte array.
  std::memcpy(&entry, bytes, sizeof entry);
  EXPECT_EQ(long_name, RDIModuleEntry_LongName(&entry));
  EXPECT_EQ(&vector, entry.rdi);
  EXPECT_EQ(static_cast<void *>(&module_state), entry.handle);
  EXPECT_STREQ("Qor", entry.type);
}

// A leading quote is not enough to announce a long name: 'A7 goes on with another character after
// it, and so does the doubled quote, while Qor1 has no quote at all.
TEST(ModuleEntryLongName, OtherNameFieldsHaveNoLongName) {
  const char *const fields[] = {"Qor1", "'A7", "", "''"};
  for (const char *field : fields) {
    RDIModuleEntry entry;
    std::memset(&entry, 0, sizeof entry);
    // The terminating zero is not copied, since the cleared record already has zeros behind the
    // text.
    std::memcpy(entry.name, field, std::strlen(field));
    entry.handle = &entry;  // a pointer in the neighbourhood must not be taken for a name
    EXPECT_EQ(nullptr, RDIModuleEntry_LongName(&entry)) << '"' << field << '"';
  }
}

// For example 0x0E000B10 carries coprocessor number 11 in bits 8-11; with those bits cleared it
// becomes 0x0E000010, the tag for MCR.
TEST(CoprocessorInterface, TagsMatchAnyCoprocessorNumberOnceItsBitsAreCleared) {
  struct TagCase {
    uint32_t instruction_tag;  // the tag with a coprocessor number in bits 8-11
    uint32_t tag;
    // Must equal the row's place in the table, which the loop checks.
    int kind;
  };
  const TagCase cases[] = {
      {0x0E000A00u, CoprocessorTag_CDP, CoprocessorKind_CDP},
      {0x0E000B10u, CoprocessorTag_MCR, CoprocessorKind_MCR},
      {0x0E100A10u, CoprocessorTag_MRC, CoprocessorKind_MRC},
      {0x0C400B00u, CoprocessorTag_MCRR, CoprocessorKind_MCRR},
      {0x0C500A00u, CoprocessorTag_MRRC, CoprocessorKind_MRRC},
      {0x0C300F00u, CoprocessorTag_LDC, CoprocessorKind_LDC},
      {0x0C200100u, CoprocessorTag_STC, CoprocessorKind_STC},
      {3u, CoprocessorTag_Describe, CoprocessorKind_Describe},
      {2u, CoprocessorTag_DebugRead, CoprocessorKind_DebugRead},
      {1u, CoprocessorTag_DebugWrite, CoprocessorKind_DebugWrite},
  };
  // Runs to the count of kinds and not to the length of the table, so the table must have a row
  // for each kind, in the order of their numbers.
  for (int i = 0; i < CoprocessorKind_Count; ++i) {
    // The tags 3, 2 and 1 lie entirely below bit 8, so the mask leaves them unchanged and they can
    // share this check with the instruction tags.
    EXPECT_EQ(cases[i].tag, cases[i].instruction_tag & ~CoprocessorTag_NumberMask) << i;
    EXPECT_EQ(i, cases[i].kind);
  }
  // The tested results are not consecutive, as the list goes from 4 to 6, so each number is pinned
  // separately.
  EXPECT_EQ(4, CoprocessorResult_Busy);
  EXPECT_EQ(6, CoprocessorResult_Done);
  EXPECT_EQ(7, CoprocessorResult_Cannot);
  EXPECT_EQ(8, CoprocessorResult_MoreData);
  EXPECT_EQ(9, CoprocessorResult_LastData);
}

// The two halves of the count are given different values, 1 above and 2 below, so swapped words
// cannot pass unnoticed.
TEST(CoreBusRecord, CycleCountIsTheFirstTwoWordsLowWordFirst) {
  CoreBus bus;
  std::memset(&bus, 0, sizeof bus);
  CoreBus_SetCycles(&bus, 0x0000000100000002ull);
  uint32_t words[2];
  std::memcpy(words, &bus, sizeof words);
  EXPECT_EQ(2u, words[0]);
  EXPECT_EQ(1u, words[1]);
  words[0] = 0xFFFFFFFFu;  // a model moving the count forward by raw words
  // Puts both words back: the low one changed, the high one still 1 from the earlier read. The
  // rest of the record is not touched.
  std::memcpy(&bus, words, sizeof words);
  // The low word has its top bit set, so joining the halves with sign extension would spoil the
  // high word and fail here.
  EXPECT_EQ(0x00000001FFFFFFFFull, CoreBus_Cycles(&bus));
}

}  // namespace
