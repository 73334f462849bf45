// IRouterHost: the application object (CTEV3App) as the router sees it: the
// router it holds now (a handler that showed a box checks that it is still
// this one), the site manager, the action point list and the command
// availability object; and the two windows of the shell the router uses:
// the splash window, hidden before a box or a fatal error, and the Set PC
// dialog (CSetPCDlg, template 114), which shows a set-PC request for the
// user to confirm or change.
#ifndef VYX_ENGINE_ROUTER_ROUTER_HOST_H
#define VYX_ENGINE_ROUTER_ROUTER_HOST_H

#include "framework.h"
#include "quillet.h"

class CRouter;
class CSiteMan;
class IActionPointList;
class ICommandAvailability;

class IRouterHost {
 public:
  virtual ~IRouterHost() = default;
  // Each null when there is none.
  virtual CRouter *GetRouter() = 0;
  virtual CSiteMan *GetSiteMan() = 0;
  virtual IActionPointList *GetActionPtList() = 0;
  virtual ICommandAvailability *GetCommandState() = 0;
  // Hides the splash window when one exists.
  virtual void HideSplash() = 0;
  // The Set PC dialog run modally for the request: IDOK or IDCANCEL.
  virtual INT_PTR RunSetPCDlg(CDBEC_SetPCRequest *pRequest) = 0;
};

#endif
