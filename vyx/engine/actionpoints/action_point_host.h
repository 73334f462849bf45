// IActionPointHost: the application object (CTEV3App) as the action points
// see it: the site manager that carries their notifications, the router of
// their engine calls, the command availability object, the action point
// list, the per-instance settings that keep them in a session, the engine
// target the main frame keeps and the views' tab size.  The application
// installs itself as the host; a test installs one of its own for the
// test's time.
#ifndef VYX_ENGINE_ACTIONPOINTS_ACTION_POINT_HOST_H
#define VYX_ENGINE_ACTIONPOINTS_ACTION_POINT_HOST_H

#include "framework.h"
#include "quillet.h"

class CActionPtList;
class CInstanceSettings;
class CSiteMan;
class ICommandAvailability;
class IEngineRequests;

class IActionPointHost {
 public:
  virtual ~IActionPointHost() = default;
  // Each null when there is none (before it is made, after it went).
  virtual CSiteMan *GetSiteMan() = 0;
  virtual IEngineRequests *GetRouter() = 0;
  virtual ICommandAvailability *GetCommandState() = 0;
  virtual CActionPtList *GetActionPtList() = 0;
  // The typed access to the instance subtree.
  virtual CInstanceSettings *GetSettings() = 0;
  // The debug target: the engine target object the main frame keeps.
  virtual CDBE_Target *GetDebugTarget() = 0;
  // The tab size of the source views.
  virtual int GetTabSize() = 0;
};

// The host of the action points (null: none, and the points then reach
// nothing around them).
void SetActionPointHost(IActionPointHost *host);
IActionPointHost *GetActionPointHost();

#endif
