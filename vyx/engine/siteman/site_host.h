// ISiteManHost: the application object (CTEV3App) as the site manager sees
// it: the router, the action point list and the command availability
// object; the instance key name under which the bars' sizes and open states
// are kept; the automation root it holds for the Command Line Interface
// view, and a new one when it holds none; a new statistics table for the
// site manager to own; and the main frame, as the frame of the status bar
// and recent lists (ISiteFrame) and as the host of the bars and documents
// (IViewHost), with the dialogs the site manager opens over it.
#ifndef VYX_ENGINE_SITEMAN_SITE_HOST_H
#define VYX_ENGINE_SITEMAN_SITE_HOST_H

#include "framework.h"

class IActionPointList;
class ICommandAvailability;
class IEngineRequests;
class ISiteDialogs;
class ISiteFrame;
class IStatisticTable;
class IViewHost;

class ISiteManHost {
 public:
  virtual ~ISiteManHost() = default;
  // Each null when there is none.
  virtual IEngineRequests *GetRouter() = 0;
  virtual IActionPointList *GetActionPtList() = 0;
  virtual ICommandAvailability *GetCommandState() = 0;
  virtual CString GetInstanceName() const = 0;
  // The automation root held for the Command Line Interface view (the
  // application owns it: a different one replaces it and deletes it).
  virtual CCmdTarget *GetActiveObject() const = 0;
  virtual void SetActiveObject(CCmdTarget *pObject) = 0;
  // A new automation root (CTEV3AutoProxy), owned by the caller.
  virtual CCmdTarget *NewAutomationRoot() = 0;
  // A new statistics table, owned by the caller.
  virtual IStatisticTable *NewStatisticTable() = 0;
  virtual ISiteFrame *GetMainFrame() = 0;
  virtual IViewHost *GetViewHost() = 0;
  virtual ISiteDialogs *GetDialogs() = 0;
};

#endif
