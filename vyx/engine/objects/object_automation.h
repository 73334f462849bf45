// What the automation members of the target objects share: the failure
// report to the client, the command availability check, handing an object
// out, resolving an automation handle to a live engine object of one class,
// and the router and site manager of the objects' host.
#ifndef VYX_ENGINE_OBJECTS_OBJECT_AUTOMATION_H
#define VYX_ENGINE_OBJECTS_OBJECT_AUTOMATION_H

#include <vector>

#include "command_actions.h"
#include "framework.h"
#include "quillet.h"
#include "status_words.h"

class CTargetObj;
class IEngineRequests;
class IObjectSite;

namespace objects_auto {

// Reports the code to the running automation call (CTEVError).
void ReportAutoError(unsigned long code);
// A collection or wrapper that cannot be made (or whose objects are not
// built): reports AUTO_NoCollection and answers the empty object.
LPDISPATCH NoCollection();
// A borrowing collection of the objects, handed out with its creation
// reference; AUTO_NoCollection and null when it cannot be made.
LPDISPATCH BorrowedCollection(const std::vector<CCmdTarget *> &items);
template <class T>
LPDISPATCH BorrowedCollectionOf(const std::vector<T *> &items) {
  return BorrowedCollection(std::vector<CCmdTarget *>(items.begin(), items.end()));
}
// The object's IDispatch with one added reference; null for none.
LPDISPATCH DispatchOf(CCmdTarget *object);
// A new BSTR of the text.
BSTR TextResult(const char *text);
// The host's router and site manager, or null.
IEngineRequests *Router();
IObjectSite *SiteMan();
// The command availability for the object and the thread's processor; a
// refusal (or no command availability object) is reported with
// RefusalStatus.
bool ActionAllowed(int action, CTargetObj *object, CDBE_Thread *thread);
// The status of a refused action: AUTO_TargetRunning while the thread
// runs (the refusal's reason), else AUTO_ActionRefused.
unsigned long RefusalStatus(const CDBE_Thread *thread);
// The live engine object of a handle number when it has the class tag; null
// for 0, a dead handle or another class.
CQuillet *ResolveHandle(long handle, tagQuilletClass tag);
// The handle number of an engine object (0 for none).
long HandleOf(const CQuillet *object);
// Owning collections of line objects over engine lines the router handed
// out (the installed line maker's): the lines are taken in every case.
// Without a line maker, or when the collection cannot be made, the engine
// lines are given back and AUTO_NoCollection is reported.
LPDISPATCH AsmLineCollectionOf(const std::vector<CDBE_Line *> &lines);
LPDISPATCH SourceLineCollectionOf(const std::vector<CDBE_Line *> &lines);
// The engine lines among engine objects a line request answered.
std::vector<CDBE_Line *> LinesOf(const std::vector<CDBE_External *> &objects);

}  // namespace objects_auto

#endif
