// The exports of tolva.dll the debug controllers use, found by name when the
// library is loaded; an export the library lacks stays empty, and what needs
// it says so instead of running.
#ifndef DEBUG_SESSION_TOOLBOX_ENTRIES_H
#define DEBUG_SESSION_TOOLBOX_ENTRIES_H

#include <stddef.h>

#include <functional>

#include "tolva/tolva.h"

namespace debug_session {

// Every export, by its name.  Its procedure type is that of its prototype in
// tolva's public headers, so a changed prototype changes the calls here.
#define DEBUG_SESSION_TOOLBOX_EXPORTS(X)  \
  X(ToolConf_New)                         \
  X(ToolConf_Reset)                       \
  X(ToolConf_Read)                        \
  X(ToolConf_ReadFromFile)                \
  X(ToolConf_Lookup)                      \
  X(ToolConf_UpdateTagged)                \
  X(Dbg_Initialise)                       \
  X(Dbg_Finalise)                         \
  X(Dbg_DeviceName)                       \
  X(Dbg_RDIInfo)                          \
  X(Dbg_ErrorToChars)                     \
  X(Dbg_ProgramStateToChars)              \
  X(Dbg_NewBuf)                           \
  X(Dbg_FreeBuf)                          \
  X(Dbg_Stop)                             \
  X(Dbg_LoadFile)                         \
  X(Dbg_LastImage)                        \
  X(Dbg_NewSymTable)                      \
  X(Dbg_ReadWords)                        \
  X(Dbg_ReadBytes)                        \
  X(Dbg_ReadRegisters)                    \
  X(Dbg_RegistersOfMode)                  \
  X(Dbg_ReadFPRegisters)                  \
  X(Dbg_FPRegisters)                      \
  X(Dbg_CurrentMode)                      \
  X(Dbg_CurrentInstructionSize)           \
  X(Dbg_InstructionAt)                    \
  X(Dbg_AddressToProcPos)                 \
  X(Dbg_AddressToLLPos)                   \
  X(Dbg_ProcPosToAddress)                 \
  X(Dbgcpp_FilePosToAddress)              \
  X(Dbg_StringToBreakPos)                 \
  X(Dbgcpp_SetBreakPoint)                 \
  X(Dbgcpp_SetBreakPointAtAddresses)      \
  X(Dbgcpp_RemoveBreakPointAtAddresses)   \
  X(Dbgcpp_RemoveBreakPoint)              \
  X(Dbg_SetWatchPoint)                    \
  X(Dbgcpp_SetWatchPoint_H)               \
  X(Dbgcpp_Register_Ask_SetBPinLitPool)   \
  X(Dbgcpp_InstallMultipleImageCallbacks) \
  X(Dbg_Go)                               \
  X(Dbg_Step)                             \
  X(Dbg_StepOut)                          \
  X(Dbg_CurrentEnvironment)               \
  X(Dbg_PrevFrame)                        \
  X(Dbg_EnvironmentToPos)                 \
  X(Dbg_EvalExpr)                         \
  X(Dbg_EvalExpr_ep)                      \
  X(Dbg_ValToChars)                       \
  X(Dbg_Assign)                           \
  X(Dbg_DereferenceValue)                 \
  X(Dbg_GetFileDetails)                   \
  X(Dbg_GetFileLine_fr)                   \
  X(Dbg_FileLineLength)                   \
  X(Dbg_FinishedWithFile)                 \
  X(Dbg_ProfileStart)                     \
  X(Dbg_ProfileStop)                      \
  X(Dbg_ProfileClear)                     \
  X(Dbg_WriteProfile)                     \
  X(Dbg_CallGLoadFile)                    \
  X(RDIASyncConv_WINRDI_151ToASync)       \
  X(RDIASyncConv_WINRDI_Register_YC)      \
  X(RDIASyncConv_Free)                    \
  X(RDIConv_150To100)                     \
  X(RDIConv_Free)                         \
  X(Dbg_GetDeviceType)                    \
  X(Dbg_EnumerateDevices)                 \
  X(Dbg_RDIGetCapability)                 \
  X(Dbgcpp_GetEndianness)                 \
  X(Dbg_Modes)                            \
  X(Dbg_WriteRegister)                    \
  X(Dbg_WriteFPRegister)                  \
  X(Dbg_CurrentPC)                        \
  X(Dbgcpp_SetCurrentContext)             \
  X(Dbgcpp_SetACICommand)                 \
  X(Dbg_ReadSymbols)                      \
  X(Dbg_Reload)                           \
  X(Dbg_DeleteSymbols)                    \
  X(Dbg_ImageAreas)                       \
  X(Dbg_EnumerateFiles)                   \
  X(Dbg_EnumerateSources)                 \
  X(Dbg_GetImagePath)                     \
  X(Dbg_MapAddressRangesForFileRange)     \
  X(Dbg_AsmSym)                           \
  X(Dbg_LLNSyms)                          \
  X(Dbg_GetLLSymbolInfo)                  \
  X(Dbg_WriteBytes)                       \
  X(Dbg_TypeToChars)                      \
  X(Dbg_TypeSize)                         \
  X(Dbg_PruneType)                        \
  X(Dbg_TypeSortOfValue)                  \
  X(Dbg_NthElementEx)                     \
  X(Dbgcpp_VarTypeOfTypeSpec)             \
  X(Dbgcpp_GetEnumerationName)            \
  X(Dbgcpp_GetCharString)                 \
  X(Dbg_StringToEnv)                      \
  X(Dbg_StringToEnvEx)                    \
  X(Dbgcpp_TypeToChars)                   \
  X(Dbg_EnumerateDeclarationsEx)          \
  X(Dbg_NameOfDeclSpec)                   \
  X(Dbg_SortOfDeclSpec)                   \
  X(Dbg_StgClassOfDeclSpec)               \
  X(Dbgcpp_AttrOfDeclSpec)                \
  X(Dbgcpp_EntriesOfDeclSpec)             \
  X(Dbg_ValueOfVar)                       \
  X(Dbg_DeleteWatchPoint_V)               \
  X(Dbgcpp_DeleteWatchPoint_VH)           \
  X(Dbg_SuspendBreakPoint)                \
  X(Dbg_ReinstateBreakPoint)              \
  X(Dbgcpp_GetBreakPointStatus)           \
  X(Dbgcpp_DeclSpecOfEnvironment)         \
  X(Dbg_ContainingEnvironment)            \
  X(Dbg_CanGo)

// Turns the export list into one enumerator per name, numbered from 0 in list order: ToolConf_New
// is 0, ToolConf_Reset is 1. The same list produces the name table that resolve walks and the
// procedure types below, so one new X(...) entry extends all of them together. An enumerator's
// number is the index that ties a name to its address slot. The enumeration is scoped, so its
// names do not clash with the global procedures they are copied from.
enum class Export : size_t {
#define DEBUG_SESSION_EXPORT_ID(name) name,
  DEBUG_SESSION_TOOLBOX_EXPORTS(DEBUG_SESSION_EXPORT_ID)
#undef DEBUG_SESSION_EXPORT_ID
      Count
};

// Count follows the last listed name, so its number equals the number of exports; it has to stay
// last, because this constant sizes both the name table and the address array.
constexpr size_t kExportCount = size_t(Export::Count);

// Declared without a body on purpose of type checking: only listed exports get a specialisation,
// so asking for the type of Export::Count does not compile.
template <Export E>
struct ExportProc;
// The leading :: picks the global procedure and not the enumerator of the same name. decltype only
// inspects the declaration, so the library need not be linked for it. The result is a function
// type, not a pointer, which is why get adds the asterisk.
#define DEBUG_SESSION_EXPORT_TYPE(name) \
  template <>                           \
  struct ExportProc<Export::name> {     \
    using type = decltype(::name);      \
  };
// A listed name that the tolva headers do not declare stops the build here.
DEBUG_SESSION_TOOLBOX_EXPORTS(DEBUG_SESSION_EXPORT_TYPE)
#undef DEBUG_SESSION_EXPORT_TYPE

// The name tolva.dll exports an entry under.
const char *export_name(Export which);

// A procedure address as a library hands it out.
using AnyProc = void (*)();

// Holds plain addresses and does not keep the library loaded. Call resolve once the library is in
// memory, and clear or resolve again when it is unloaded, since the old addresses then lead
// nowhere.
class ToolboxEntries {
 public:
  // Looks every export up by name; a null answer leaves it empty.
  void resolve(const std::function<AnyProc(const char *name)> &lookup);
  // Returns the table to its initial state, in which has answers false for every export.
  void clear();

  // The index is not range checked, so pass a real export: Export::Count would lie one past the
  // end of the array.
  bool has(Export which) const { return addresses_[size_t(which)] != nullptr; }

  // The export is a template argument because the return type depends on it, so arguments are
  // checked against the prototype at each call. The pointer is null for an export the library
  // lacks; ask has first, as ToolboxText does before it calls Dbg_NewBuf or Dbg_FreeBuf.
  template <Export E>
  typename ExportProc<E>::type *get() const {
    // A function pointer may be stored as another function pointer type, but must be cast back to
    // its real type before the call. The cast itself checks nothing: the headers have to match the
    // library that was loaded.
    return reinterpret_cast<typename ExportProc<E>::type *>(addresses_[size_t(E)]);
  }

 private:
  // The empty braces set every slot to null, so has is already meaningful before the first
  // resolve.
  AnyProc addresses_[kExportCount] = {};
};

}  // namespace debug_session

#endif
