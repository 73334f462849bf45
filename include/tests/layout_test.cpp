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

struct CLayoutCase {
  CLayoutItem item;
  size_t expected;
};

TEST(SharedHeaderLayout, CompiledAsCTheRecordsHaveTheirFixedSizes) {
  const CLayoutCase cases[] = {
      {CLayout_HostIFSize, 48},
      {CLayout_HostIFConsoleHandle, 28},       // word 7
      {CLayout_ProcVecSize, 12 + 26 * 4},
      {CLayout_ProcVecInfo, 12 + 16 * 4},      // entry 16
      {CLayout_ModuleEntrySize, 24},
      {CLayout_ModuleEntryHandle, 20},
      {CLayout_SORDIVectorSize, 48},
      {CLayout_SORDICapabilities, 44},         // word 11
      {CLayout_ModelOpenRecordSize, 16},
      {CLayout_CoreBusSize, 64},
      {CLayout_CoreEventSize, 12},
      {CLayout_RegisterDescriptionSize, 16},
      {CLayout_InstallRecordTable, 12},        // word 3
      {CLayout_InfoGetCoreService, 1900},
      {CLayout_ResultExecuting, 168},
  };
  for (const CLayoutCase &c : cases)
    EXPECT_EQ(c_layout_value(c.item), c.expected) << "item " << c.item;
}

struct EntryCase {
  int position;      // place in the vector, counting from RDI_OpenAgent as 0
  int index;         // the RDI_EntryIndex constant
  size_t offset;     // where the named field lies
  const char *name;
};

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
  EXPECT_EQ(sizeof entries / sizeof entries[0], static_cast<size_t>(RDIEntry_Count));
  for (const EntryCase &e : entries) {
    EXPECT_EQ(e.index, e.position) << e.name;
    EXPECT_EQ(e.offset, 12 + static_cast<size_t>(e.position) * 4) << e.name;
  }
}

TEST(SharedHeaderLayout, AVectorReadAsWordsFindsEachEntryAtItsIndex) {
  // An agent that fills its vector as a table of words must meet the named
  // fields: entry i is word 3 + i.
  RDI_ProcVec vec;
  std::memset(&vec, 0, sizeof vec);
  std::memcpy(vec.name, "SKIV", 4);
  uint32_t words[3 + RDIEntry_Count];
  for (int i = 0; i < RDIEntry_Count; ++i) {
    uint32_t marker = 0x1000u + static_cast<uint32_t>(i);
    std::memcpy(reinterpret_cast<char *>(&vec) + 12 + i * sizeof(void *), &marker, sizeof marker);
  }
  std::memcpy(words, &vec, sizeof words);
  EXPECT_EQ(0, std::memcmp(words, "SKIV\0\0\0\0\0\0\0\0", 12));
  uint32_t info_word = 0;
  std::memcpy(&info_word, &vec.info, sizeof info_word);
  EXPECT_EQ(0x1010u, info_word);
  uint32_t execute_word = 0;
  std::memcpy(&execute_word, &vec.execute, sizeof execute_word);
  EXPECT_EQ(0x100Eu, execute_word);
  EXPECT_EQ(0x1019u, words[3 + RDIEntry_TargetIsDead]);
}

struct CodeCase {
  unsigned code;
  unsigned expected;
  const char *name;
};

// Codes are given in one place in hexadecimal and elsewhere in decimal; the
// expected values here are the numbers as the other side names them.
TEST(SharedInfoCodes, InfoCodesHaveTheNumbersBothSidesUse) {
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
  std::set<unsigned> seen;
  for (const CodeCase &c : codes) {
    EXPECT_EQ(c.code, c.expected) << c.name;
    EXPECT_TRUE(seen.insert(c.code).second) << c.name << " shares its number";
  }
  EXPECT_EQ(147u, RDISignal_Stop);
}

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

TEST(SharedInfoCodes, RegisterMaskBitsSelectTheRegistersTheCoreReadsTogether) {
  // r0-r14 with CPSR is the core's one-request refresh mask; PC alone is 0x10000.
  EXPECT_EQ(0x27FFFu, 0x7FFFu | RDIReg_CPSR);
  EXPECT_EQ(0x10000u, RDIReg_PC);
  EXPECT_EQ(0x40000u, RDIReg_SPSR);
  EXPECT_EQ(0x8000u, RDIReg_R15);
  EXPECT_EQ(255u, RDIMode_Current);
  EXPECT_EQ(0xFFFFFFFFu, RDI_NoPointHandle);
}

TEST(ModuleEntryLongName, AQuoteAloneMakesBytesTwelveToFifteenTheLongName) {
  static const char long_name[] = "A processor with a long name";
  RDIModuleEntry entry;
  std::memset(&entry, 0xAA, sizeof entry);
  std::memcpy(entry.type, "Qor\0\0\0\0\0", 8);
  entry.rdi = nullptr;
  entry.handle = &entry;
  RDIModuleEntry_SetLongName(&entry, long_name);
  EXPECT_EQ('\'', entry.name[0]);
  EXPECT_EQ('\0', entry.name[1]);
  EXPECT_EQ(long_name, RDIModuleEntry_LongName(&entry));
  uint32_t word3 = 0;
  std::memcpy(&word3, reinterpret_cast<const char *>(&entry) + 12, sizeof word3);
  EXPECT_EQ(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(long_name)), word3);
  EXPECT_EQ(nullptr, entry.rdi);          // the neighbouring words are left alone
  EXPECT_EQ(static_cast<void *>(&entry), entry.handle);
  EXPECT_EQ(0, std::memcmp(entry.type, "Qor", 4));
}

TEST(ModuleEntryLongName, OtherNameFieldsHaveNoLongName) {
  const char *const fields[] = {"Qor1", "'A7", "", "''"};
  for (const char *field : fields) {
    RDIModuleEntry entry;
    std::memset(&entry, 0, sizeof entry);
    std::memcpy(entry.name, field, std::strlen(field));
    entry.handle = &entry;  // a pointer in the neighbourhood must not be taken for a name
    EXPECT_EQ(nullptr, RDIModuleEntry_LongName(&entry)) << '"' << field << '"';
  }
}

TEST(CoprocessorInterface, TagsMatchAnyCoprocessorNumberOnceItsBitsAreCleared) {
  struct TagCase {
    uint32_t instruction_tag;  // the tag with a coprocessor number in bits 8-11
    uint32_t tag;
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
  for (int i = 0; i < CoprocessorKind_Count; ++i) {
    EXPECT_EQ(cases[i].tag, cases[i].instruction_tag & ~CoprocessorTag_NumberMask) << i;
    EXPECT_EQ(i, cases[i].kind);
  }
  EXPECT_EQ(4, CoprocessorResult_Busy);
  EXPECT_EQ(6, CoprocessorResult_Done);
  EXPECT_EQ(7, CoprocessorResult_Cannot);
  EXPECT_EQ(8, CoprocessorResult_MoreData);
  EXPECT_EQ(9, CoprocessorResult_LastData);
}

TEST(CoreBusRecord, CycleCountIsTheFirstTwoWordsLowWordFirst) {
  CoreBus bus;
  std::memset(&bus, 0, sizeof bus);
  CoreBus_SetCycles(&bus, 0x0000000100000002ull);
  uint32_t words[2];
  std::memcpy(words, &bus, sizeof words);
  EXPECT_EQ(2u, words[0]);
  EXPECT_EQ(1u, words[1]);
  words[0] = 0xFFFFFFFFu;  // a model moving the count forward by raw words
  std::memcpy(&bus, words, sizeof words);
  EXPECT_EQ(0x00000001FFFFFFFFull, CoreBus_Cycles(&bus));
}

}  // namespace
