// The shared services of the target objects' automation members.
#include "object_automation.h"

#include <new>

#include "automation_objects.h"
#include "col_object.h"
#include "command_availability.h"
#include "engine_requests.h"
#include "object_host.h"
#include "tev3err.h"

namespace objects_auto {

void ReportAutoError(unsigned long code) { CTEVError(code).ProcessAutoErrorCode(); }

LPDISPATCH NoCollection() {
  ReportAutoError(AUTO_NoCollection);
  return nullptr;
}

// Fills the collection inside the try so that a failure in the allocation or in a later Add takes
// the same cleanup path. A half-filled collection is dropped by ExternalRelease, which gives up
// its creation reference.
LPDISPATCH BorrowedCollection(const std::vector<CCmdTarget *> &items) {
  CColObject *collection = nullptr;
  bool made = false;
  try {
    collection = new CColObject(CColObject::kBorrowing);
    for (CCmdTarget *item : items) collection->Add(item);
    made = true;
  } catch (CException *e) {
    e->Delete();
  } catch (const std::bad_alloc &) {
  }
  if (!made) {
    if (collection) collection->ExternalRelease();
    return NoCollection();
  }
  // FALSE adds no reference: the creation reference itself passes to the client, whose release
  // then ends the collection.
  return collection->GetIDispatch(FALSE);
}

// TRUE adds a reference for the client to release; without it, that release would use up a
// reference the object's owner holds.
LPDISPATCH DispatchOf(CCmdTarget *object) { return object ? object->GetIDispatch(TRUE) : nullptr; }

BSTR TextResult(const char *text) { return CString(text ? text : "").AllocSysString(); }

IEngineRequests *Router() {
  ITargetObjectHost *host = GetTargetObjectHost();
  return host ? host->GetRouter() : nullptr;
}

IObjectSite *SiteMan() {
  ITargetObjectHost *host = GetTargetObjectHost();
  return host ? host->GetSiteMan() : nullptr;
}

// A missing host or command state counts as a refusal. Without a thread the availability check
// gets a null processor, and a refusal is then AUTO_ActionRefused.
bool ActionAllowed(int action, CTargetObj *object, CDBE_Thread *thread) {
  ITargetObjectHost *host = GetTargetObjectHost();
  ICommandAvailability *state = host ? host->GetCommandState() : nullptr;
  if (state && state->IsActionEnabled(action, object, thread ? thread->GetParent() : nullptr)) return true;
  ReportAutoError(RefusalStatus(thread));
  return false;
}

unsigned long RefusalStatus(const CDBE_Thread *thread) {
  return thread && thread->IsRunning() ? AUTO_TargetRunning : AUTO_ActionRefused;
}

// A client's long may be negative for a high handle: with 32-bit longs, -2147483647 becomes
// 0x80000001 again here. The tag test is what lets callers cast the result down to the class they
// asked for.
CQuillet *ResolveHandle(long handle, tagQuilletClass tag) {
  if (handle == 0) return nullptr;
  CQuillet *object = CQuillet::FromHandle(static_cast<unsigned long>(handle));
  return object && object->Type() == tag ? object : nullptr;
}

long HandleOf(const CQuillet *object) { return object ? static_cast<long>(object->Handle()) : 0; }

namespace {

// Gives the engine lines back to the router.
void GiveBack(const std::vector<CDBE_Line *> &lines) {
  IEngineRequests *router = Router();
  for (CDBE_Line *line : lines)
    if (router && line) router->DeleteItem(line);
}

// The member pointer selects the assembly or source maker, so both kinds share one set of
// ownership rules. Each return before the maker runs must first give the lines back.
LPDISPATCH LineCollectionOf(LPDISPATCH (ILineObjects::*make)(const std::vector<CDBE_Line *> &),
                            const std::vector<CDBE_Line *> &lines) {
  ILineObjects *maker = GetLineObjects();
  if (!maker) {
    GiveBack(lines);
    return NoCollection();
  }
  // A collection counts its items in 16 bits: more lines than that are
  // refused rather than counted wrong.
  if (lines.size() > static_cast<size_t>(AUTO_MaxCollection)) {
    GiveBack(lines);
    ReportAutoError(AUTO_BadRange);
    return nullptr;
  }
  // From this call on the lines belong to the maker, even when it answers null. Giving them back
  // afterwards would release them twice.
  LPDISPATCH collection = (maker->*make)(lines);
  return collection ? collection : NoCollection();
}

}  // namespace

LPDISPATCH AsmLineCollectionOf(const std::vector<CDBE_Line *> &lines) {
  return LineCollectionOf(&ILineObjects::AsmLineCollection, lines);
}

LPDISPATCH SourceLineCollectionOf(const std::vector<CDBE_Line *> &lines) {
  return LineCollectionOf(&ILineObjects::SourceLineCollection, lines);
}

// Splits the answer by ownership: lines pass to the caller in their original order, and other
// objects go back to the router. Null entries are skipped, and the caller must not release the
// input objects again.
std::vector<CDBE_Line *> LinesOf(const std::vector<CDBE_External *> &objects) {
  std::vector<CDBE_Line *> lines;
  IEngineRequests *router = Router();
  for (CDBE_External *object : objects) {
    if (CDBE_Line *line = dynamic_cast<CDBE_Line *>(object))
      lines.push_back(line);
    else if (object && router)
      router->DeleteItem(object);  // not a line: nothing to show it with
  }
  return lines;
}

}  // namespace objects_auto
