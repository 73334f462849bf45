/* The layouts that the C compiler sees in the shared headers, asked for by
 * item from C++ tests. */
#ifndef QOR_LAYOUT_FROM_C_H
#define QOR_LAYOUT_FROM_C_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Names each layout fact a C++ test can ask the C compiler for, through one function with C
   linkage. The items count up from 0, so the closing enumerator equals the number of items before
   it, 26 here. */
enum CLayoutItem {
  CLayout_HostIFSize,
  CLayout_HostIFConsoleHandle,
  CLayout_ProcVecSize,
  CLayout_ProcVecInfo,
  CLayout_ModuleEntrySize,
  CLayout_ModuleEntryHandle,
  CLayout_SORDIVectorSize,
  CLayout_SORDICapabilities,
  CLayout_ModelOpenRecordSize,
  CLayout_CoreBusSize,
  CLayout_CoreEventSize,
  CLayout_RegisterDescriptionSize,
  CLayout_InstallRecordTable,
  CLayout_InfoGetCoreService,
  CLayout_ResultExecuting,
  CLayout_ModuleEntryRdi,
  CLayout_ModuleEntryLongName,
  CLayout_SORDIVectorSizeWord,
  CLayout_ModelOpenRecordSizeWord,
  CLayout_CoreBusCallbacks,
  CLayout_HookRecordSize,
  CLayout_HandlerPairSize,
  CLayout_InstallRecordSize,
  CLayout_ToolConfEntrySize,
  CLayout_ToolConfSize,
  CLayout_PointHandleSize,
  /* Must stay last, or it no longer counts the items. */
  CLayout_ItemCount
};

/* Gives 0 for CLayout_ItemCount, which names no layout. */
size_t c_layout_value(enum CLayoutItem item);

#ifdef __cplusplus
}
#endif

#endif
