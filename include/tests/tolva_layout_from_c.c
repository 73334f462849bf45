/* Compiles tolva's public headers as C (their static asserts of both layouts
 * are checked by the C compiler too) and reports the layouts and codes that C
 * sees, so that the C++ tests can check both languages agree.  Every export of
 * tolva.def is named here as well: an export without a C prototype in the
 * public headers does not compile. */
#include <stddef.h>

#include "tolva/tolva.h"

#include "tolva_layout_from_c.h"

/* One term per export of tolva.def (the list is made from the file by the
 * build); the system's COM entries are declared by the system's headers. */
#define QOR_TOLVA_EXPORT(name) +(sizeof(&name) != 0)
#define QOR_TOLVA_SYSTEM_EXPORT(name)
static const size_t kExportsDeclared = 0
#include "tolva_def_exports.inc"
    ;
#undef QOR_TOLVA_EXPORT
#undef QOR_TOLVA_SYSTEM_EXPORT

size_t tolva_c_layout_value(enum TolvaCLayoutItem item) {
  switch (item) {
    case TolvaC_BufSize: return sizeof(Dbg_Buf);
    case TolvaC_TypeSpecSize: return sizeof(Dbg_TypeSpec);
    case TolvaC_ValueSize: return sizeof(Dbg_Value);
    case TolvaC_ValueLocation: return offsetof(Dbg_Value, location);
    case TolvaC_ImmediateValueSize: return sizeof(Dbg_ImmediateValue);
    case TolvaC_WrittenObjectSize: return sizeof(Dbg_WrittenObject);
    case TolvaC_SourcePosSize: return sizeof(Dbg_SourcePos);
    case TolvaC_EnvironmentSize: return sizeof(Dbg_Environment);
    case TolvaC_EnvironmentPosition: return offsetof(Dbg_Environment, position);
    case TolvaC_ProcPosSize: return sizeof(Dbg_ProcPos);
    case TolvaC_LLPosSize: return sizeof(Dbg_LLPos);
    case TolvaC_BreakPositionSize: return sizeof(DbgBreakPosition);
    case TolvaC_SDMRegisterDescriptionSize: return sizeof(Dbg_SDMRegisterDescription);
    case TolvaC_ImageAreaSize: return sizeof(Dbg_ImageArea);
    case TolvaC_ImageAreaInfoSize: return sizeof(Dbg_ImageAreaInfo);
    case TolvaC_LLSymKindSize: return sizeof(Dbg_LLSymKind);
    case TolvaC_FileRequestSize: return sizeof(Dbg_FileRequest);
    case TolvaC_FileDetailsSize: return sizeof(Dbg_FileDetails);
    case TolvaC_LineBufferSize: return sizeof(Dbg_LineBuffer);
    case TolvaC_DeclSpecSize: return sizeof(Dbg_DeclSpec);
    case TolvaC_LinePosSize: return sizeof(Dbg_LinePos);
    case TolvaC_FilePosSize: return sizeof(Dbg_FilePos);
    case TolvaC_PosSize: return sizeof(Dbg_Pos);
    case TolvaC_PosUnion: return offsetof(Dbg_Pos, u);
    case TolvaC_AddressRangeSize: return sizeof(Dbg_AddressRange);
    case TolvaC_BreakStatusSize: return sizeof(Dbg_BreakStatus);
    case TolvaC_BreakStatusCondition: return offsetof(Dbg_BreakStatus, condition);
    case TolvaC_WatchStatusSize: return sizeof(Dbg_WatchStatus);
    case TolvaC_WatchStatusWaitText: return offsetof(Dbg_WatchStatus, wait_text);
    case TolvaC_RegFormatItemSize: return sizeof(Dbg_RegFormatItem);
    case TolvaC_RegisterDescriptorSize: return sizeof(RegisterDescriptor);
    case TolvaC_ModeDescSize: return sizeof(Dbg_ModeDesc);
    case TolvaC_FnamePartsSize: return sizeof(fname_parts);
    case TolvaC_StateDeselected: return (size_t)DbgState_Deselected;
    case TolvaC_ErrorWatchTooLarge: return (size_t)ErrMess_WatchTooLarge;
    case TolvaC_DeviceXsTrace: return (size_t)DbgDevice_XsTrace;
    case TolvaC_ExportsDeclared: return kExportsDeclared;
    case TolvaC_ItemCount: break;
  }
  return 0;
}
