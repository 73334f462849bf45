// The console routing of the site manager: the target's console input and
// output reach the Console view of their unit, the comms channel requests
// its Comms Channel Viewer, and the Console view learns that the engine
// stopped the program.  Without a unit the events are dropped.
#include "engine/objects/banks.h"
#include "engine/objects/image.h"
#include "engine/objects/target_objects.h"
#include "engine/objects/tev3_file.h"
#include "shell/frame/view_bar.h"
#include "site_man.h"

namespace {

// The unit of the thread that raised a console request, or null.
CUnit *UnitOfRequest(CTEV3IORequest *request) {
  CDBEC_IORequest *io = request ? request->GetRequest() : nullptr;
  return io ? UnitOf(io->GetThread()) : nullptr;
}

}  // namespace

// The unit's bar of a processor view kind, opened (or shown) first when asked.
CViewBar *CSiteMan::UnitBar(CUnit *unit, int kind, bool open) {
  CSiteDescriptor *descriptor = unit ? unit->GetDescriptor(kind) : nullptr;
  if (!descriptor) return nullptr;
  if (open) OpenProcessorView(unit, kind);
  return descriptor->GetFirstBar();
}

int CSiteMan::NotifyUnitBar(CUnit *unit, int kind, int code, CDBE_Param data, CDBE_Param arg) {
  CViewBar *bar = UnitBar(unit, kind, false);
  return bar ? NotifySite(bar, code, data, arg, 0) : kSiteOk;
}

int CSiteMan::RouteIOToConsole(CTEV3IORequest *request) {
  CUnit *unit = UnitOfRequest(request);
  if (!unit) return kSiteNoUnit;
  int code = 0;
  bool open = true;
  switch (request->GetRequest()->GetKind()) {
    case 2:
    case 4:
    case 8: code = 17; break;
    case 3:
    case 5:
    case 9:
    case 10:
    case 11: code = 31; break;
    case 12:
      code = 22;
      open = false;
      break;
    default: return kSiteOk;
  }
  CViewBar *bar = UnitBar(unit, kProcConsole, open);
  if (bar) NotifySite(bar, code, request, 0, 0);
  return kSiteOk;
}

int CSiteMan::RouteIORequest(CTEV3IORequest *request) {
  CUnit *unit = UnitOfRequest(request);
  if (!unit) return kSiteNoUnit;
  CViewBar *bar = UnitBar(unit, kProcComms, false);
  if (!bar) bar = UnitBar(unit, kProcComms, true);
  int kind = request->GetRequest()->GetKind();
  if (bar && (kind == 8 || kind == 9)) NotifySite(bar, kind == 8 ? 17 : 31, request, 0, 1);
  return kSiteOk;
}

int CSiteMan::NotifyConsoleStop(CDBE_Param object) {
  CQuillet *engine = object.GetObject();
  CDBE_Thread *thread = engine && engine->Type() == QC_Thread ? static_cast<CDBE_Thread *>(engine) : nullptr;
  CUnit *unit = UnitOf(thread);
  if (!unit) return kSiteNoUnit;
  if (CViewBar *bar = UnitBar(unit, kProcConsole, true)) NotifySite(bar, 59, 0L, 0, 0);
  return kSiteOk;
}
