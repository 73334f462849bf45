// The exports of tolva.dll the controller uses, found by name when the
// library is loaded; an export the library lacks stays empty, and the
// commands that need it say so instead of running.
#ifndef DBGCTL_TOOLBOX_ENTRIES_H
#define DBGCTL_TOOLBOX_ENTRIES_H

#include <stddef.h>

#include <functional>

#include "tolva/tolva.h"

namespace dbgctl {

// Every export, by its name.  Its procedure type is that of its prototype in
// tolva's public headers, so a changed prototype changes the calls here.
#define DBGCTL_TOOLBOX_EXPORTS(X)       \
  X(ToolConf_New)                       \
  X(ToolConf_Reset)                     \
  X(ToolConf_Read)                      \
  X(ToolConf_ReadFromFile)              \
  X(ToolConf_Lookup)                    \
  X(ToolConf_UpdateTagged)              \
  X(Dbg_Initialise)                     \
  X(Dbg_Finalise)                       \
  X(Dbg_DeviceName)                     \
  X(Dbg_RDIInfo)                        \
  X(Dbg_ErrorToChars)                   \
  X(Dbg_ProgramStateToChars)            \
  X(Dbg_NewBuf)                         \
  X(Dbg_FreeBuf)                        \
  X(Dbg_Stop)                           \
  X(Dbg_LoadFile)                       \
  X(Dbg_LastImage)                      \
  X(Dbg_NewSymTable)                    \
  X(Dbg_ReadWords)                      \
  X(Dbg_ReadBytes)                      \
  X(Dbg_ReadRegisters)                  \
  X(Dbg_RegistersOfMode)                \
  X(Dbg_ReadFPRegisters)                \
  X(Dbg_FPRegisters)                    \
  X(Dbg_CurrentMode)                    \
  X(Dbg_CurrentInstructionSize)         \
  X(Dbg_InstructionAt)                  \
  X(Dbg_AsmSym)                         \
  X(Dbg_AddressToProcPos)               \
  X(Dbg_AddressToLLPos)                 \
  X(Dbg_ProcPosToAddress)               \
  X(Dbg_StringToBreakPos)               \
  X(Dbgcpp_SetBreakPoint)               \
  X(Dbgcpp_RemoveBreakPoint)            \
  X(Dbg_SetWatchPoint)                  \
  X(Dbgcpp_SetWatchPoint_H)             \
  X(Dbgcpp_Register_Ask_SetBPinLitPool) \
  X(Dbg_Go)                             \
  X(Dbg_Step)                           \
  X(Dbg_StepOut)                        \
  X(Dbg_CurrentEnvironment)             \
  X(Dbg_PrevFrame)                      \
  X(Dbg_EnvironmentToPos)               \
  X(Dbg_EvalExpr)                       \
  X(Dbg_EvalExpr_ep)                    \
  X(Dbg_ValToChars)                     \
  X(Dbg_Assign)                         \
  X(Dbg_DereferenceValue)               \
  X(Dbg_GetFileDetails)                 \
  X(Dbg_GetFileLine_fr)                 \
  X(Dbg_FinishedWithFile)               \
  X(Dbg_ProfileStart)                   \
  X(Dbg_ProfileStop)                    \
  X(Dbg_ProfileClear)                   \
  X(Dbg_WriteProfile)                   \
  X(Dbg_CallGLoadFile)                  \
  X(RDIASyncConv_WINRDI_151ToASync)     \
  X(RDIASyncConv_WINRDI_Register_YC)    \
  X(RDIASyncConv_Free)

enum class Export : size_t {
#define DBGCTL_EXPORT_ID(name) name,
  DBGCTL_TOOLBOX_EXPORTS(DBGCTL_EXPORT_ID)
#undef DBGCTL_EXPORT_ID
      Count
};

constexpr size_t kExportCount = size_t(Export::Count);

template <Export E>
struct ExportProc;
#define DBGCTL_EXPORT_TYPE(name)    \
  template <>                       \
  struct ExportProc<Export::name> { \
    using type = decltype(::name);  \
  };
DBGCTL_TOOLBOX_EXPORTS(DBGCTL_EXPORT_TYPE)
#undef DBGCTL_EXPORT_TYPE

// The name tolva.dll exports an entry under.
const char *export_name(Export which);

// A procedure address as a library hands it out.
using AnyProc = void (*)();

class ToolboxEntries {
 public:
  // Looks every export up by name; a null answer leaves it empty.
  void resolve(const std::function<AnyProc(const char *name)> &lookup);
  void clear();

  bool has(Export which) const { return addresses_[size_t(which)] != nullptr; }

  template <Export E>
  typename ExportProc<E>::type *get() const {
    return reinterpret_cast<typename ExportProc<E>::type *>(addresses_[size_t(E)]);
  }

 private:
  AnyProc addresses_[kExportCount] = {};
};

}  // namespace dbgctl

#endif
