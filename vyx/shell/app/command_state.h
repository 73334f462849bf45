// CCommandState: the command availability of the debugger.  Every command
// (menus, toolbars, keys, views, lists, automation, view controls) is put
// to it as an action (command_actions.h) with the target object or engine
// processor it is meant for; the answer both enables the command and lets
// it run.  Three layers decide: what may be done while the router connects
// a target or no target is connected (the restricted set); while a
// processor runs, its capability words (the requirement table) or, in the
// polled mode, a fixed per-action default; and a per-action test of the
// debugger's state.  The tables are data (command_tables.cpp).
//
// An engine processor is read through its engine thread (the processor's
// default thread when a processor is given): the thread's state flags (0x08
// running, 0x20 polled mode, 0x04 terminated), the processor's kind word and
// the thread's capability record (its local options' capability words).
#ifndef VYX_SHELL_APP_COMMAND_STATE_H
#define VYX_SHELL_APP_COMMAND_STATE_H

#include "command_actions.h"
#include "command_availability.h"
#include "framework.h"
#include "quillet.h"

class CMainFrame;
class IRouterHost;

class CCommandState : public ICommandAvailability {
 public:
  enum { kActions = GUI_ActionCount, kRequirementBytes = 5, kEndOfRow = 82 };

  // The application: its router and site manager are read through it.
  explicit CCommandState(IRouterHost *pApp);
  ~CCommandState() override;

  void ResetDefaults();
  // The main frame, before its window is made; null until then.  Without a
  // frame no target is connected.
  void SetMainFrame(CMainFrame *pMainFrame) { m_pMainFrame = pMainFrame; }
  CMainFrame *GetMainFrame() const { return m_pMainFrame; }

  int IsActionEnabled(int action, CTargetObj *object, CDBE_Processor *processor) override;
  int HasAnyCapabilitySet(CDBE_Processor *processor) override;
  // The same for an engine object of either kind (thread or processor).
  int IsActionEnabledFor(int action, CTargetObj *object, CQuillet *engine);
  int IsEnabledFor(int action, CQuillet *engine);
  int CheckRequirements(int action, CQuillet *engine);
  static int IsAllowedWhileRestricted(int action, int bRouterIdle);
  int IsAllowedWhileRestricted(int action) { return IsAllowedWhileRestricted(action, RouterIdle()); }
  int RouterIdle();
  int HaveProcessor();
  int HaveCurrentImage();
  int HaveCurrentUnit();
  int TargetFlag4();
  int HaveActiveView();

  unsigned char GetDefaultEnable(int action) const { return m_defaultEnables[action]; }

  // The tables.
  static const unsigned char kRequirements[kActions][kRequirementBytes];
  static const unsigned char kDefaultEnabledActions[];
  static const int kDefaultEnabledCount;

 private:
  // Whether a target is connected (a frame with a connected target object).
  bool TargetConnected() const;
  int PerActionTest(int action, CQuillet *engine);

  unsigned char m_defaultEnables[kActions];
  IRouterHost *m_pApp;
  CMainFrame *m_pMainFrame = nullptr;
};

#endif
