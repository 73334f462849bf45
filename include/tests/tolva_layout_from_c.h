/* The layouts and codes that the C compiler sees in tolva's public headers
 * (include/tolva/), asked for by item from C++ tests. */
#ifndef QOR_TOLVA_LAYOUT_FROM_C_H
#define QOR_TOLVA_LAYOUT_FROM_C_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Lets C++ tests ask a C translation unit what it sees: each item before the last selects one
   sizeof, offsetof, code or export count, answered by tolva_c_layout_value. Values follow position
   from 0, so TolvaC_ItemCount, kept last, equals the number of real items. */
enum TolvaCLayoutItem {
  TolvaC_BufSize,
  TolvaC_TypeSpecSize,
  TolvaC_ValueSize,
  TolvaC_ValueLocation,
  TolvaC_ImmediateValueSize,
  TolvaC_WrittenObjectSize,
  TolvaC_SourcePosSize,
  TolvaC_EnvironmentSize,
  TolvaC_EnvironmentPosition,
  TolvaC_ProcPosSize,
  TolvaC_LLPosSize,
  TolvaC_BreakPositionSize,
  TolvaC_SDMRegisterDescriptionSize,
  TolvaC_ImageAreaSize,
  TolvaC_ImageAreaInfoSize,
  TolvaC_LLSymKindSize,
  TolvaC_FileRequestSize,
  TolvaC_FileDetailsSize,
  TolvaC_LineBufferSize,
  TolvaC_DeclSpecSize,
  TolvaC_LinePosSize,
  TolvaC_FilePosSize,
  TolvaC_PosSize,
  TolvaC_PosUnion,
  TolvaC_AddressRangeSize,
  TolvaC_BreakStatusSize,
  TolvaC_BreakStatusCondition,
  TolvaC_WatchStatusSize,
  TolvaC_WatchStatusWaitText,
  TolvaC_RegFormatItemSize,
  TolvaC_RegisterDescriptorSize,
  TolvaC_ModeDescSize,
  TolvaC_FnamePartsSize,
  TolvaC_StateDeselected,
  TolvaC_ErrorWatchTooLarge,
  TolvaC_DeviceXsTrace,
  TolvaC_ExportsDeclared,
  TolvaC_ItemCount
};

/* The answer comes from a switch with one case per item; TolvaC_ItemCount, or a value without a
   case, yields 0. */
size_t tolva_c_layout_value(enum TolvaCLayoutItem item);

#ifdef __cplusplus
}
#endif

#endif
