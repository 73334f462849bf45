// The console routing of the site manager: the target's console input and
// output reach the Console view of their unit, the comms channel requests
// its Comms Channel Viewer, and the Console view learns that the engine
// stopped the program.  Without a unit the events are dropped.
#include "banks.h"
#include "image.h"
#include "site_man.h"
#include "target_objects.h"
#include "tev3_file.h"
#include "view_bar_site.h"

namespace {

// The unit of the thread that raised a console request, or null.
CUnit *UnitOfRequest(CTEV3IORequest *request) {
  CDBEC_IORequest *io = request ? request->GetRequest() : nullptr;
  return io ? UnitOf(io->GetThread()) : nullptr;
}

}  // namespace

// The unit's bar of a processor view kind, opened (or shown) first when asked.
IViewBar *CSiteMan::UnitBar(CUnit *unit, int kind, bool open) {
  CSiteDescriptor *descriptor = unit ? unit->GetDescriptor(kind) : nullptr;
  if (!descriptor) return nullptr;
  if (open) OpenProcessorView(unit, kind);
  return descriptor->GetFirstBar();
}

int CSiteMan::NotifyUnitBar(CUnit *unit, int kind, int code, CDBE_Param data, CDBE_Param arg) {
  IViewBar *bar = UnitBar(unit, kind, false);
  return bar ? NotifySite(bar, code, data, arg, 0) : SITEMAN_Ok;
}

int CSiteMan::RouteIOToConsole(CTEV3IORequest *request) {
  CUnit *unit = UnitOfRequest(request);
  if (!unit) return SITEMAN_NoUnit;
  int code = 0;
  bool open = true;
  switch (request->GetRequest()->GetKind()) {
    case 2:
    case 4:
    case 8: code = SITE_Add; break;
    case 3:
    case 5:
    case 9:
    case 10:
    case 11: code = SITE_ConsoleInput; break;
    case 12:
      code = SITE_Update;
      open = false;
      break;
    default: return SITEMAN_Ok;
  }
  IViewBar *bar = UnitBar(unit, PROCVIEW_Console, open);
  if (bar) NotifySite(bar, code, request, 0, 0);
  return SITEMAN_Ok;
}

int CSiteMan::RouteIORequest(CTEV3IORequest *request) {
  CUnit *unit = UnitOfRequest(request);
  if (!unit) return SITEMAN_NoUnit;
  IViewBar *bar = UnitBar(unit, PROCVIEW_Comms, false);
  if (!bar) bar = UnitBar(unit, PROCVIEW_Comms, true);
  int kind = request->GetRequest()->GetKind();
  if (bar && (kind == 8 || kind == 9)) NotifySite(bar, kind == 8 ? SITE_Add : SITE_ConsoleInput, request, 0, 1);
  return SITEMAN_Ok;
}

int CSiteMan::NotifyConsoleStop(CDBE_Param object) {
  CQuillet *engine = object.GetObject();
  CDBE_Thread *thread = engine && engine->Type() == QC_Thread ? static_cast<CDBE_Thread *>(engine) : nullptr;
  CUnit *unit = UnitOf(thread);
  if (!unit) return SITEMAN_NoUnit;
  if (IViewBar *bar = UnitBar(unit, PROCVIEW_Console, true)) NotifySite(bar, SITE_ConsoleStopped, 0L, 0, 0);
  return SITEMAN_Ok;
}
