// What the target objects ask of the program around them.  IObjectSite is
// the site manager as the objects see it (CSiteMan implements it): the table
// an object leaves when it is destroyed, the processor-view templates a unit
// copies, the bank and register objects made on demand, the current unit,
// and the stack frame selection with the requests to a unit's bars.
// ITargetObjectHost is the application object as the objects see it: the
// site manager, the router, the command availability object, the action
// point list and the application's one dump log.  The application installs itself as the host; a test installs
// a host of its own for the test's time.
#ifndef VYX_ENGINE_OBJECTS_OBJECT_HOST_H
#define VYX_ENGINE_OBJECTS_OBJECT_HOST_H

#include "framework.h"
#include "quillet.h"

class CDumpLog;
class CSiteDescriptor;
class CUnit;
class IActionPointList;
class ICommandAvailability;
class IEngineRequests;
class IViewBar;

class IObjectSite {
 public:
  virtual ~IObjectSite() = default;
  // Empties the slot of the id in the object table: SITEMAN_Ok, or
  // SITEMAN_BadId for an id that is not valid.
  virtual int UnregisterObject(int id) = 0;
  // The processor template of a kind 1-11; null outside or before the site
  // tables are made.
  virtual CSiteDescriptor *ProcessorTemplate(int index) const = 0;
  // The object of an engine bank or register made and registered without a
  // report (SITEMAN_Ok, or SITEMAN_NotMade); the engine object's user word
  // points to it.
  virtual int AddMemBankObject(CDBE_MemBank *bank) = 0;
  virtual int AddRegBankObject(CDBE_RegBank *bank) = 0;
  virtual int AddRegisterObject(CDBE_Reg *reg) = 0;
  // SITEMAN_Ok; the unit is null when there is none.
  virtual int GetCurrentUnit(CUnit *&unit) = 0;
  // The unit's text views moved to a stack frame (see CSiteMan).
  virtual int ShowStackFrame(CUnit *unit, int code, CDBE_Thread *thread, CDBE_Position *position, int extra) = 0;
  // A site event to one bar (CViewBar::SendRequest).
  virtual int NotifySite(IViewBar *bar, int code, CDBE_Param data, CDBE_Param arg, int force) = 0;
};

class ITargetObjectHost {
 public:
  virtual ~ITargetObjectHost() = default;
  // Each null when there is none (before it is made, after it went).
  virtual IObjectSite *GetSiteMan() = 0;
  virtual IEngineRequests *GetRouter() = 0;
  virtual ICommandAvailability *GetCommandState() = 0;
  virtual IActionPointList *GetActionPtList() = 0;
  // The dump log the application made first and keeps open until it ends;
  // every object writes its dump there.
  virtual CDumpLog *GetDumpLog() = 0;
};

// The host of the target objects (null: none, and the objects then reach
// nothing around them).
void SetTargetObjectHost(ITargetObjectHost *host);
ITargetObjectHost *GetTargetObjectHost();
// The host's dump log; null without a host or log (a dump then writes nothing).
CDumpLog *GetTargetObjectDumpLog();

#endif
