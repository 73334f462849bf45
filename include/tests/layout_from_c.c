/* Compiles every shared header as C and reports the layouts that C sees, so
 * that the C++ tests can check both languages agree. */
#include <stddef.h>

#include "coprocessor.h"
#include "core_bus.h"
#include "hostif.h"
#include "rdi.h"
#include "rdi_info.h"
#include "sordi.h"
#include "toolconf.h"

#include "layout_from_c.h"

/* Each selector is answered with a size, a field offset or a code number as the C compiler works
   it out from the shared headers, converted to size_t so that one function can return them all.
   The switch has no default, so a compiler that warns about unhandled enumerators can point at an
   item added to the enumeration but not answered here. A selector without an answer leaves the
   switch and takes the final return. */
size_t c_layout_value(enum CLayoutItem item) {
  switch (item) {
    case CLayout_HostIFSize: return sizeof(HostIF);
    case CLayout_HostIFConsoleHandle: return offsetof(HostIF, console_handle);
    case CLayout_ProcVecSize: return sizeof(RDI_ProcVec);
    case CLayout_ProcVecInfo: return offsetof(RDI_ProcVec, info);
    case CLayout_ModuleEntrySize: return sizeof(RDIModuleEntry);
    case CLayout_ModuleEntryHandle: return offsetof(RDIModuleEntry, handle);
    case CLayout_SORDIVectorSize: return sizeof(SORDIVector);
    case CLayout_SORDICapabilities: return offsetof(SORDIVector, Capabilities);
    case CLayout_ModelOpenRecordSize: return sizeof(ModelOpenRecord);
    case CLayout_CoreBusSize: return sizeof(CoreBus);
    case CLayout_CoreEventSize: return sizeof(CoreEvent);
    case CLayout_RegisterDescriptionSize: return sizeof(CoprocessorRegisterDescription);
    case CLayout_InstallRecordTable: return offsetof(CoprocessorInstallRecord, table);
    /* A code number travels like a size: the constant 1900 becomes a size_t, so the tests can keep
       it in the same table columns. */
    case CLayout_InfoGetCoreService: return (size_t)RDIInfo_GetCoreService;
    case CLayout_ResultExecuting: return (size_t)RDIError_Executing;
    case CLayout_ModuleEntryRdi: return offsetof(RDIModuleEntry, rdi);
    case CLayout_ModuleEntryLongName: return offsetof(RDIModuleEntry, long_name.text);
    case CLayout_SORDIVectorSizeWord: return (size_t)SORDIVector_Size;
    case CLayout_ModelOpenRecordSizeWord: return (size_t)ModelOpenRecord_Size;
    case CLayout_CoreBusCallbacks: return offsetof(CoreBus, callbacks);
    case CLayout_HookRecordSize: return sizeof(CoreHookRecord);
    case CLayout_HandlerPairSize: return sizeof(CoprocessorHandlerPair);
    case CLayout_InstallRecordSize: return sizeof(CoprocessorInstallRecord);
    case CLayout_ToolConfEntrySize: return sizeof(ToolConfEntry);
    case CLayout_ToolConfSize: return sizeof(ToolConf);
    case CLayout_PointHandleSize: return sizeof(RDI_PointHandle);
    case CLayout_ItemCount: break;
  }
  /* Reached by CLayout_ItemCount and by numbers outside the enumeration. The tests expect no
     layout value of 0, so an item that ends here fails its comparison. */
  return 0;
}
