// What the automation members of the target objects share: the failure
// report to the client, the command availability check, handing an object
// out, and resolving an automation handle to a live engine object of one
// class.
#ifndef VYX_ENGINE_OBJECTS_OBJECT_AUTOMATION_H
#define VYX_ENGINE_OBJECTS_OBJECT_AUTOMATION_H

#include "framework.h"
#include "quillet.h"

class CRouter;
class CSiteMan;
class CTargetObj;

namespace objects_auto {

// Automation failure codes.
enum : unsigned long {
  kActionRefused = 334,  // the command availability check refused
  kNoPosition = 590,     // no position (or context) given
  kWrongObject = 846,    // no engine object, or one of the wrong class
  kNoCollection = 1102,  // a list request failed or a collection was not made
};

// Reports the code to the running automation call (CTEVError).
void ReportAutoError(unsigned long code);
// The collections and wrappers of the automation objects are not made yet:
// reports 1102 and answers the empty object.
LPDISPATCH NoCollection();
// The object's IDispatch with one added reference; null for none.
LPDISPATCH DispatchOf(CCmdTarget *object);
// A new BSTR of the text.
BSTR TextResult(const char *text);
// The application's router and site manager, or null.
CRouter *Router();
CSiteMan *SiteMan();
// CCommandState::IsActionEnabled for the object and the thread's processor;
// a refusal (or no command state) is reported as 334.
bool ActionAllowed(int action, CTargetObj *object, CDBE_Thread *thread);
// The live engine object of a handle number when it has the class tag; null
// for 0, a dead handle or another class.
CQuillet *ResolveHandle(long handle, tagQuilletClass tag);
// The handle number of an engine object (0 for none).
long HandleOf(const CQuillet *object);

}  // namespace objects_auto

#endif
