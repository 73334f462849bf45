// Fakes of the engine's neighbours in the shell: the command availability
// object, the statistics table, the dialogs, and the application object as
// the target objects, the site manager, the router and the action points
// see it.  Each records what it was asked and
// answers what a test sets; a test reads them through the objects it made.
// GUI thread only.
#ifndef VYX_ENGINE_TESTING_FAKE_SHELL_H
#define VYX_ENGINE_TESTING_FAKE_SHELL_H

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "action_point_host.h"
#include "action_points.h"
#include "command_availability.h"
#include "object_host.h"
#include "router_host.h"
#include "site_dialogs.h"
#include "site_host.h"
#include "statistic_store.h"
#include "status_words.h"

namespace vyx_fakes {

class FakeMainFrame;

// ------------------------------------------------------------------ command availability
class FakeCommandState : public ICommandAvailability {
 public:
  struct Call {
    int action;
    CTargetObj *object;
    CDBE_Processor *processor;
  };
  int IsActionEnabled(int action, CTargetObj *object, CDBE_Processor *processor) override {
    calls.push_back({action, object, processor});
    return answer;
  }
  int HasAnyCapabilitySet(CDBE_Processor *) override { return capability_answer; }

  std::vector<Call> calls;
  int answer = 1;
  int capability_answer = 0;
};

// ------------------------------------------------------------------ action points
// The application as the action points see it: the neighbours are the
// test's (null where a test gives none).
class FakeActionPointHost : public IActionPointHost {
 public:
  CSiteMan *GetSiteMan() override { return site_man; }
  IEngineRequests *GetRouter() override { return router; }
  ICommandAvailability *GetCommandState() override { return command_state; }
  CActionPtList *GetActionPtList() override { return list; }
  CInstanceSettings *GetSettings() override { return settings; }
  CDBE_Target *GetDebugTarget() override { return debug_target; }
  int GetTabSize() override { return tab_size; }

  CSiteMan *site_man = nullptr;
  IEngineRequests *router = nullptr;
  ICommandAvailability *command_state = nullptr;
  CActionPtList *list = nullptr;
  CInstanceSettings *settings = nullptr;
  CDBE_Target *debug_target = nullptr;
  int tab_size = 8;
};

// Installs a host of the action points for its lifetime (the one before
// comes back at its end).
class ActionPointHostScope {
 public:
  explicit ActionPointHostScope(IActionPointHost *host) : before_(GetActionPointHost()) { SetActionPointHost(host); }
  ~ActionPointHostScope() { SetActionPointHost(before_); }
  ActionPointHostScope(const ActionPointHostScope &) = delete;
  ActionPointHostScope &operator=(const ActionPointHostScope &) = delete;

 private:
  IActionPointHost *before_;
};

// ------------------------------------------------------------------ statistics
// What the statistics tables made by a host were asked (every table of the
// host records here).
struct FakeStatistics {
  std::vector<CDBE_Value *> refreshed;
  std::vector<std::string> added;
  std::vector<std::string> deleted;
  std::vector<IStatisticTable *> copied_to;
  std::vector<tagSTATISTIC_TABLE *> copied_to_records;
  int trimmed = 0;
  int answer = 1;
  int made = 0;
  int deleted_tables = 0;
};

class FakeStatisticTable : public IStatisticTable {
 public:
  explicit FakeStatisticTable(FakeStatistics &record) : record_(record) {}
  ~FakeStatisticTable() override { record_.deleted_tables++; }
  void Refresh(CDBE_Value *value) override { record_.refreshed.push_back(value); }
  int AddSnapshot(const char *name) override;
  int DeleteSnapshot(const char *name) override;
  int CopyTo(IStatisticTable *table) override;
  int CopyToRecord(tagSTATISTIC_TABLE *table) override;
  int RefreshAndCopy(CDBE_Value *value, tagSTATISTIC_TABLE *table) override;
  void TrimToLive() override { record_.trimmed++; }

 private:
  FakeStatistics &record_;
};

// ------------------------------------------------------------------ dialogs
class FakeDialogs : public ISiteDialogs {
 public:
  // A modal or hidden run of a dialog: which one and what it was given.
  struct Run {
    std::string dialog;  // the class name
    const void *object;  // the block, the engine processor or the object given
    const void *other;   // the site manager, the unit, or the words' address
    long word;           // the load-image flag, the list kind, the view flag (System 1)
    LONG_PTR value = 0;  // AddWatches: the value word
  };
  INT_PTR RunAddRegisterDlg(void *pBlock, CSiteMan *pSiteMan) override;
  INT_PTR RunAddWatchDlg(void *pBlock) override;
  int AddWatches(LPCSTR lpszExpression, LONG_PTR nValue, CUnit *pUnit, int bSystem, LONG_PTR *pWord2,
                 LONG_PTR *pWord3) override;
  INT_PTR RunOpenSourceDlg(int nListKind, CTEV3Object *pObject, CUnit *pUnit, CPtrArray &chosen,
                           CImage *&pImage) override;
  INT_PTR RunLoadImageDlg(CDBE_Processor *pProcessor, int bLoadImage) override;
  INT_PTR RunLoadSymbolsDlg(CDBE_Processor *pProcessor) override;
  INT_PTR RunLoadMemoryDlg(CDBE_Processor *pProcessor) override;
  INT_PTR RunSaveMemoryDlg(CDBE_Processor *pProcessor) override;
  BOOL RunSaveFileDlg(LPCSTR lpszDefExt, DWORD dwFlags, LPCSTR lpszFilter, CString &strPath) override;
  // The Set PC dialog and the splash window of the router's host.
  INT_PTR RunSetPCDlg(CDBEC_SetPCRequest *pRequest);
  void HideSplash() { splash_hidden++; }

  // The runs of one dialog class.
  std::vector<Run> RunsOf(const std::string &dialog) const;

  std::vector<Run> runs;
  std::deque<INT_PTR> answers;  // IDCANCEL when none is left
  // What the Open Source dialog answers after IDOK.
  std::vector<CTEV3Object *> chosen;
  CImage *chosen_image = nullptr;
  int add_watches_answer = SITEMAN_Ok;
  std::vector<std::string> add_watches_expressions;  // AddWatches: the expressions, in order
  // The save-file dialog: the path it answers, and the filters it was shown.
  std::string save_file_path;
  std::vector<std::string> save_file_filters;
  // The Set PC dialog: the requests shown, its answers (IDCANCEL when none
  // is left); the times the splash window was hidden.
  std::vector<CDBEC_SetPCRequest *> set_pc_shown;
  std::deque<INT_PTR> set_pc_answers;
  int splash_hidden = 0;

 private:
  INT_PTR Answer(const char *dialog, const void *object, const void *other, long word);
};

// ------------------------------------------------------------------ the application
// An automation root that counts itself into its host.
class FakeAutomationRoot : public CCmdTarget {
 public:
  explicit FakeAutomationRoot(int &deleted) : deleted_(deleted) {}
  ~FakeAutomationRoot() override { deleted_++; }

 private:
  int &deleted_;
};

// The application as the target objects and the site manager see it: the
// neighbours it hands out are the test's (null where a test gives none); it
// owns the automation root it holds.
class FakeSiteHost : public ITargetObjectHost, public ISiteManHost {
 public:
  FakeSiteHost() = default;
  ~FakeSiteHost() override;
  FakeSiteHost(const FakeSiteHost &) = delete;
  FakeSiteHost &operator=(const FakeSiteHost &) = delete;

  IObjectSite *GetSiteMan() override { return site_man; }
  IEngineRequests *GetRouter() override { return router; }
  ICommandAvailability *GetCommandState() override { return command_state; }
  IActionPointList *GetActionPtList() override { return action_points; }
  CDumpLog *GetDumpLog() override { return dump_log; }
  CString GetInstanceName() const override { return instance_name.c_str(); }
  CCmdTarget *GetActiveObject() const override { return active_object_; }
  void SetActiveObject(CCmdTarget *pObject) override;
  CCmdTarget *NewAutomationRoot() override;
  IStatisticTable *NewStatisticTable() override;
  ISiteFrame *GetMainFrame() override;
  IViewHost *GetViewHost() override;
  ISiteDialogs *GetDialogs() override { return dialogs; }

  IObjectSite *site_man = nullptr;
  IEngineRequests *router = nullptr;
  ICommandAvailability *command_state = nullptr;
  IActionPointList *action_points = nullptr;
  CDumpLog *dump_log = nullptr;
  FakeMainFrame *frame = nullptr;
  ISiteDialogs *dialogs = nullptr;
  std::string instance_name = "20240101-0000-00000-thr0x00000001";
  int roots_made = 0;
  int roots_deleted = 0;
  FakeStatistics statistics;
  // Makes the statistics tables in place of the recording ones when set
  // (a test of the program's own table).
  std::function<IStatisticTable *()> make_statistic_table;

 private:
  CCmdTarget *active_object_ = nullptr;
};

// The application as the router sees it.
class FakeRouterHost : public IRouterHost {
 public:
  CRouter *GetRouter() override { return router; }
  CSiteMan *GetSiteMan() override { return site_man; }
  IActionPointList *GetActionPtList() override { return action_points; }
  ICommandAvailability *GetCommandState() override { return command_state; }
  void HideSplash() override {
    if (dialogs) dialogs->HideSplash();
  }
  INT_PTR RunSetPCDlg(CDBEC_SetPCRequest *pRequest) override {
    return dialogs ? dialogs->RunSetPCDlg(pRequest) : IDCANCEL;
  }

  CRouter *router = nullptr;
  CSiteMan *site_man = nullptr;
  IActionPointList *action_points = nullptr;
  ICommandAvailability *command_state = nullptr;
  FakeDialogs *dialogs = nullptr;
};

// Installs a host of the target objects for its lifetime (the one before
// comes back at its end).
class TargetObjectHostScope {
 public:
  explicit TargetObjectHostScope(ITargetObjectHost *host) : before_(GetTargetObjectHost()) {
    SetTargetObjectHost(host);
  }
  ~TargetObjectHostScope() { SetTargetObjectHost(before_); }
  TargetObjectHostScope(const TargetObjectHostScope &) = delete;
  TargetObjectHostScope &operator=(const TargetObjectHostScope &) = delete;

 private:
  ITargetObjectHost *before_;
};

}  // namespace vyx_fakes

#endif
