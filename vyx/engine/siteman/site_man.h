// CSiteMan, the site manager: the registry of the target object tree (the
// object table and its ids), the current unit, image and processor, the
// descriptors of the view kinds (sites), the one path through which numbered
// events reach the view bars, the text views and the system views, and the
// views, image and file operations and the requests of the view controls.
// One object, owned by the application object; GUI thread only.  It reaches
// the router, the shell and the action points through its host
// (site_host.h), and the target objects reach it as their site
// (IObjectSite).
//
// Status words (status_words.h): (status & 3) == 0 is success, SITEMAN_Ok
// the usual success.
#ifndef VYX_ENGINE_SITEMAN_SITE_MAN_H
#define VYX_ENGINE_SITEMAN_SITE_MAN_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework.h"
#include "helpers.h"
#include "object_host.h"
#include "quillet.h"
#include "site_descriptor.h"
#include "site_events.h"
#include "site_tables.h"
#include "status_words.h"
#include "target_objects.h"
#include "view_records.h"

class CDocumentTemplate;
class CImage;
class CProcessor;
class CTargetObj;
class CTEV3File;
class CTEV3Object;
class CUnit;
class IActionPointList;
class IEngineRequests;
class ISiteDialogs;
class ISiteFrame;
class ISiteManHost;
class IStatisticTable;
class ITextView;
class IViewBar;
class IViewHost;

class CSiteMan : public IObjectSite {
 public:
  // The state bit of the current unit, image and processor in the Control
  // view's state reports.
  enum : uint32_t { kCurrentState = 0x10000000 };

  CSiteMan();
  ~CSiteMan() override;
  CSiteMan(const CSiteMan &) = delete;
  CSiteMan &operator=(const CSiteMan &) = delete;

  // ---- the host and the site tables
  // The application the site manager asks (made its own before the site
  // tables are made); the statistics table comes from it.
  void SetHost(ISiteManHost *host);
  // Creates every descriptor whose slot is empty and keeps the host's
  // router.
  void InitSiteTables();
  // The system descriptor of an index 0-8, the processor template of a kind
  // 1-11; null outside or before InitSiteTables.
  CSiteDescriptor *SystemDescriptor(int index) const;
  CSiteDescriptor *ProcessorTemplate(int index) const override;
  // Always 0: units are named after their processors.
  int GetNamingFlag() const { return m_nNamingFlag; }
  ISiteManHost *GetApp() const { return m_pApp; }
  IEngineRequests *GetRouter() const { return m_pRouter; }

  // ---- object table
  int RegisterObject(CTEV3Object *object);
  int UnregisterObject(int id) override;
  BOOL IsValidId(int id) const;
  BOOL HasKind(int id, int kind) const;
  // The object of an id; null for a bad id.
  CTEV3Object *GetObjectById(int id) const;
  int GetNextOfKind(int kind, int &position) const;
  int GetNextProcessor(int &position, CProcessor *&processor) const;
  int GetNextImage(int &position, CImage *&image) const;
  int GetNextUnit(int &position, CUnit *&unit) const;
  CProcessor *GetOnlyFlaggedProcessor() const;
  CProcessor *FindProcessorByName(const char *name) const;
  // By id: 4 on success.
  int SetObjectFlags(int id, unsigned long mask, unsigned long value);
  int GetObjectFlags(int id, unsigned long &flags) const;
  int DumpObject(int id) const;
  int GetProcessorType(int id, unsigned long &type) const;
  int LinkParentChildById(int parent_id, int child_id);
  int LinkContainedById(int container_id, int id);
  int LinkPeersById(int id_a, int id_b);

  // ---- creation and linking (4, or 7942 when the object was not made); the
  // new object is the engine object's user word.
  int AddProcessorObject(CDBE_Processor *processor);
  int AddImageObject(CDBE_Image *image);
  int AddUnitObject(CDBE_Thread *thread);
  int AddFileObject(CDBE_File *file, BOOL notify);
  int AddMemBankObject(CDBE_MemBank *bank) override;
  int AddRegBankObject(CDBE_RegBank *bank) override;
  int AddRegisterObject(CDBE_Reg *reg) override;
  int LinkParentChild(CTargetObj *parent, CTargetObj *child);
  int LinkContained(CTargetObj *container, CTargetObj *object);
  int LinkPeers(CTargetObj *a, CTargetObj *b);
  // An image loaded or reloaded by the engine (the router's image-loaded
  // handler).
  int LoadedImage(CDBE_Image *image, CDBEC_Event *event, BOOL symbols_only);
  int ReloadedImage(CDBE_Image *image, CDBEC_Event *event);

  // ---- current objects
  int SetCurrentUnit(CUnit *unit, CProcessor *processor);
  int SelectUnit(CUnit *unit);
  int SelectProcessor(CProcessor *processor);
  int SetCurrentImage(CImage *image);
  // Answer 4; the object is null when there is none.
  int GetCurrentUnit(CUnit *&unit) override;
  int GetCurrentProcessor(CProcessor *&processor);
  // Nonzero when there is a current image.
  int GetCurrentImage(CImage *&image);

  // ---- notifications
  // A site event to a unit's bars, its text views and the system views
  // (SITE_ExecutionState bracketed by WM_MAINFRAME_BROADCAST_BEGIN and
  // WM_MAINFRAME_BROADCAST_END to the main frame).
  int Notify(CUnit *unit, int code, CDBE_Param data, long arg, int force);
  // A site event to every unit's bars and text views, then the system views.
  int NotifyAllUnits(int code, CDBE_Param data, long arg, int force);
  int NotifyUnitSites(CUnit *unit, int code, CDBE_Param data, CDBE_Param arg, int force);
  int NotifyUnitViews(CUnit *unit, int code, CDBE_Param data, long arg);
  int NotifySystemViews(int code, CDBE_Param data, CDBE_Param arg, int force);
  int NotifySite(IViewBar *bar, int code, CDBE_Param data, CDBE_Param arg, int force) override;
  // A site event to the unit's Registers bar and the Registers system view.
  int NotifyRegisterViews(CUnit *unit, int code, CDBE_Param data);
  // A register or memory write: refreshes the views that show the item.
  int OnRegisterChanged(CDBE_Param item);
  // Control view reports.
  int ReportObjectAdded(CTargetObj *object, CTargetObj *related, long value);
  int ReportObjectLinked(CTargetObj *object, CTargetObj *related, long value);
  int ReportObjectState(CTargetObj *object, CTargetObj *related, unsigned long bits, unsigned long mask, long extra);
  // SITE_ObjectRemoved: the object is being removed.
  int ReportObjectRemoved(CTargetObj *object);

  // ---- reset
  // The debug state is reset: every object, the sites and the current
  // objects go; ids start at 1 again.
  void Reset();
  // Deletes every object and every descriptor.
  void ClearSites();

  // ---- requests, views and files
  // The requests of the view controls (target 1): 1 for a code it serves,
  // else 0; the work goes through the table of site_requests.cpp.
  int HandleRequest(long first, int code, void *block);
  int LocatePositionRequest(void *block, int flag_a, int flag_b);
  int ShowAddressRequest(void *block, int type, int flag);
  int ShowInMainView(CUnit *unit, CDBE_Position *position, int flag_a, int flag_b);

  // Views and bars.
  int OpenSystemView(int index);
  int OpenProcessorView(CUnit *unit, int kind);
  int OpenMemoryView(CUnit *unit, unsigned long start, unsigned long length);
  // Writes a line to the Output view: kind 1 engine messages, 2 target
  // console output.
  int WriteToOutput(int kind, const char *text, int value);
  int ShowSystemViewShown(int index);
  int QuerySystemView(int index);
  int RestoreViews();
  int RestoreDockedViews();
  int SaveViewStates();
  // A watch of a Watch view: its unit, expression and tab, and whether it
  // is in the system view.
  struct ShownWatch {
    CUnit *unit;
    CString expression;
    int tab;
    bool system_view;
  };
  // The watches of the system Watch view, then of every unit's Watch view,
  // in each view's tab and row order (VIEW_ListWatches).
  std::vector<ShownWatch> ListWatches();
  // A watch added to the unit's Watch view (or the system view) through the
  // Add Watch dialog not shown, when its expression can be evaluated in the
  // unit's context; one that cannot (a local out of its scope) is left out
  // without a message.  False when it was not added.
  bool AddWatchQuietly(CUnit *unit, LPCSTR expression, int tab, bool system_view);
  void RestoreBarSize(IViewBar *bar, CSiteDescriptor *descriptor);

  // Text views.
  int AttachView(CUnit *unit, ITextView *view, CTEV3File *file);
  int RemoveView(CUnit *unit, ITextView *view);
  int GetNextAttachedView(CUnit *unit, int &position, ITextView *&view);
  // The text views registered with no unit, in the order they were registered.
  int GetNextViewWithoutUnit(int &position, ITextView *&view) const;
  int OpenDocument(CUnit *unit, CTEV3File *file, CDocumentTemplate *doc_template, ITextView *&view);
  int OpenDocumentDefault(CUnit *unit, ITextView *&view, CTEV3File *file);
  ITextView *LocatePosition(CUnit *unit, int mode, BOOL create);
  ITextView *FindViewForPosition(CUnit *unit, CDBE_Position *position, int flags, BOOL create);
  int ShowStackFrame(CUnit *unit, int code, CDBE_Thread *thread, CDBE_Position *position, int extra) override;
  int SelectSourceFiles(CTEV3Object *object, CImage *image);

  // Image and file operations (SITEMAN_Ok, or the router's failing status).
  int LoadImage(const char *path, CProcessor **processors, int count, unsigned long options, unsigned long interval,
                BOOL look_for_main, BOOL wait);
  int LoadSymbols(const char *path, CProcessor **processors, int count, unsigned long options,
                  unsigned long interval);
  int ReloadImage(CImage *image);
  int ReloadAsNew(CDBE_Image *image);
  int UnloadImage(CImage *image);
  int LoadMemoryFromFile(const char *path, CDBE_Processor *processor, unsigned long address);
  int SaveMemoryToFile(const char *path, CDBE_Processor *processor, unsigned long start, unsigned long length);
  int ProfileCommand(int type);
  int ImportProcessorFormats(CDBE_Processor *processor);

  // Statistics requests of the router's dispatcher (ROUTER_Ok done,
  // ROUTER_StatisticsFailed failed).
  unsigned long AddStatistic(LONG_PTR word1);
  unsigned long DeleteStatistic(LONG_PTR word1);
  unsigned long CopyStatistics(LONG_PTR word1);
  unsigned long RefreshStatistics(LONG_PTR word1, LONG_PTR word2);
  IStatisticTable *GetStatisticTable();

  // Console requests of the target: to the comms channel view, to the
  // console view, and the console view told that the program was stopped.
  int RouteIORequest(CTEV3IORequest *request);
  int RouteIOToConsole(CTEV3IORequest *request);
  int NotifyConsoleStop(CDBE_Param object);

  // The Write Profile dialog's filter.
  static const char kProfileFilter[];

 private:
  // The handlers of the request dispatcher's table (site_requests.cpp).
  friend class CSiteRequests;

  // The registered object of an engine object named in a request block: the
  // address must be a live engine object whose user word is in the table.
  CTargetObj *SiteObjectOf(const void *engine) const;
  // The unit of a block's unit word (its engine thread, or the unit itself);
  // the current unit for a null word when asked.
  CUnit *UnitOfWord(const void *word, bool current_when_null);
  // The unit when it is registered, else null.
  CUnit *RegisteredUnit(const void *unit) const;
  void NextUnitRequest(struct tagSITE_OBJECT_BLOCK &block, bool children);
  void ShowPositionRequest(struct tagSITE_UNIT_BLOCK &block);
  void AddRegistersRequest(struct tagSITE_ITEMS_BLOCK &block);
  void AddWatchRequest(struct tagSITE_ITEMS_BLOCK &block, bool unit_view);
  void AddWatchesByName(struct tagSITE_WATCH_BY_NAME_BLOCK &block, bool system_view);
  void SelectFrameRequest(struct tagSITE_FRAME_BLOCK &block);
  void TogglePointRequest(struct tagSITE_TOGGLE_BLOCK &block);
  void RunFileDialog(int code, LONG_PTR word);
  void ListProcessorsRequest(struct tagSITE_PROCESSORS_BLOCK &block);
  void ListFilesRequest(struct tagSITE_FILES_BLOCK &block);
  void ActionPointRequest(int code, void *block);
  void ShowActionPointRequest(struct tagSITE_WORDS_BLOCK &block);
  void LoadOptionsRequest(struct tagSITE_LOAD_OPTIONS_BLOCK &block, bool write);
  void RegisterByNameRequest(struct tagSITE_REGISTER_BLOCK &block, bool write);
  // The unit's Memory Locate view (opened when missing) sent SITE_MemoryLocate.
  void MemoryLocate(CUnit *unit, void *data);
  ISiteFrame *MainFrame() const;
  IViewHost *ViewHost() const;
  ISiteDialogs *Dialogs() const;
  IActionPointList *ActionPoints() const;
  // A system view's bar, shown (or opened) first; null when none is made.
  IViewBar *ShowSystemBar(int index);
  // Shows a bar that is hidden, and tells it so.
  void ShowHiddenBar(IViewBar *bar);
  // A bar for a descriptor, created in the main frame; null on failure.
  IViewBar *MakeBar(CSiteDescriptor *descriptor);
  void ReportCommsState(CUnit *unit, int kind);
  template <class Visit>
  void ForEveryBar(Visit visit);
  // The unit's attached view (not its main view) whose document shows the
  // engine file (of the image, when given).
  ITextView *FindFileView(CUnit *unit, CDBE_File *file, CDBE_Image *image);
  CDocumentTemplate *FirstDocTemplate() const;
  // The unit's bar of a processor view kind, opened first when asked.
  IViewBar *UnitBar(CUnit *unit, int kind, bool open);
  int NotifyUnitBar(CUnit *unit, int kind, int code, CDBE_Param data, CDBE_Param arg);
  BOOL ChooseProfileFile(CString &path);

 public:
  // ---- end of requests, views and files

 private:
  // Fills the Control view's record of an object.
  void FillObjectRecord(tagVIEW_OBJECT_RECORD &record, CTargetObj *object, CTargetObj *related) const;
  int SendToControl(int code, tagVIEW_OBJECT_RECORD &record);
  // An object added (SITE_Add) or linked (SITE_ObjectLinked), reported to the
  // Control view.
  int ReportObjectRelation(int code, CTargetObj *object, CTargetObj *related, long value);
  // The bar of a system view, or null.
  IViewBar *SystemBar(int index) const;
  // SITE_Update to a unit's bars of a kind (skipping bars inside a request of
  // their own when skip_nested is set).
  void RefreshUnitBars(CUnit *unit, int kind, CDBE_Param data, bool skip_nested);
  void RefreshSystemBar(int index, CDBE_Param data, bool skip_nested);
  // The execution-context update of a unit's text views (SITE_ExecutionState).
  void UpdateExecutionContext(CUnit *unit, CDBE_Param data, long arg);
  void DeleteDescriptors();
  void ResetTable();

  std::vector<CTEV3Object *> m_objects;  // slot n holds the object of id n
  int m_nNextId = 1;
  CSiteDescriptor *m_pSystem[SYSVIEW_Count] = {};
  CSiteDescriptor *m_pTemplates[PROCVIEW_Count + 1] = {};
  IStatisticTable *m_pStatistics = nullptr;
  CPtrArray m_viewsWithoutUnit;  // text views registered with no unit
  CUnit *m_pCurrentUnit = nullptr;
  CImage *m_pCurrentImage = nullptr;
  CProcessor *m_pCurrentProcessor = nullptr;
  IEngineRequests *m_pRouter = nullptr;
  ISiteManHost *m_pApp = nullptr;
  int m_nNamingFlag = 0;
};

#endif
