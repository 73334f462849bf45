// CSiteMan, the site manager: the registry of the target object tree (the
// object table and its ids), the current unit, image and processor, the
// descriptors of the view kinds (sites), the one path through which numbered
// events reach the view bars, the text views and the system views, and the
// views, image and file operations and the requests of the view controls.
// One object, owned by the application object; GUI thread only.
//
// Status words: (status & 3) == 0 is success, 4 the usual success.
#ifndef VYX_ENGINE_SITEMAN_SITE_MAN_H
#define VYX_ENGINE_SITEMAN_SITE_MAN_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework.h"
#include "helpers.h"
#include "quillet.h"
#include "site_descriptor.h"

class CDocumentTemplate;
class CImage;
class CProcessor;
class CRouter;
class CStatisticTable;
class CTargetObj;
class CTEV3App;
class CTEV3File;
class CTEV3Object;
class CTEV3View;
class CUnit;
class CViewBar;

// The object record sent with requests 17, 19, 21 and 22 to the Control
// view: 304 bytes of 32-bit words in the 32-bit configuration; the engine
// objects are pointer-sized in the 64-bit one.
struct SiteObjectRecord {
  uint32_t size;           // 0: always sizeof the record (304 in 32 bits)
  CDBE_External *object;   // 4: engine object of the object concerned
  CDBE_External *related;  // 8: engine object of the related object, 0 when none
  int32_t kind;            // 12: kind of the object, 0 when none
  int32_t related_kind;    // 16: kind of the related object, 0 when none
  int32_t value;           // 20: caller's value (17, 21); extra word with a related object (22)
  uint32_t flags;          // 24: 0x10 has children, 0x08 contains objects (17, 21)
  uint32_t reserved;       // 28: 0
  uint32_t state;          // 32: new state bits (22)
  uint32_t state_mask;     // 36: state mask (22)
  char name[260];          // 40: name, NUL-terminated (not filled for 19)
  uint32_t unused;         // 300: to the record's 304 bytes
};
#if !defined(_WIN64)
static_assert(sizeof(SiteObjectRecord) == 304, "object record size");
static_assert(offsetof(SiteObjectRecord, related) == 8, "related object");
static_assert(offsetof(SiteObjectRecord, value) == 20, "value");
static_assert(offsetof(SiteObjectRecord, flags) == 24, "flags");
static_assert(offsetof(SiteObjectRecord, state) == 32, "state");
static_assert(offsetof(SiteObjectRecord, state_mask) == 36, "state mask");
static_assert(offsetof(SiteObjectRecord, name) == 40, "name");
#endif

class CSiteMan {
 public:
  // Status words of the site manager.
  enum : int {
    kSiteOk = 4,
    kSiteBadId = 262,            // bad id, or an object of the wrong kind
    kSiteBadChildId = 518,       // LinkParentChildById: bad or zero child id
    kSiteEndOfWalk = 773,        // end of an enumeration
    kSiteBadParentId = 774,      // LinkParentChildById: bad or zero parent id
    kSiteBadContainedId = 1030,  // LinkContainedById: bad or zero object id
    kSiteBadContainerId = 1286,  // LinkContainedById: bad or zero container id
    kSiteWrongProcessor = 1798,  // a processor that does not match the unit, or not a processor
    kSiteNotImage = 2054,        // not an image
    kSiteNoUnit = 2566,          // no unit, or not a unit
    kSiteNotMade = 7942,         // object not made
  };

  // Object kinds (CTEV3Object::GetType).
  enum : int {
    kKindBank = 0,  // memory bank, register bank or register
    kKindProcessor = 1,
    kKindImage = 2,
    kKindUnit = 4,
    kKindFile = 5,
    kKindTarget = 8,
  };

  enum { kSystemViews = 9, kProcessorViews = 11 };
  // System view indexes.
  enum {
    kViewControl = 0,
    kViewCommandLine = 1,
    kViewWatch = 2,
    kViewRegisters = 3,
    kViewOutput = 4,
    kViewMemory = 5,
    kViewInternals = 6,
    kViewBreakpoints = 7,
    kViewWatchpoints = 8,
  };
  // Processor view kinds (a unit's descriptors 1 to 11).
  enum {
    kProcWatch = 1,
    kProcRegisters = 2,
    kProcMemory = 3,
    kProcVariables = 4,
    kProcBacktrace = 5,
    kProcLowLevel = 6,
    kProcConsole = 7,
    kProcComms = 8,
    kProcTrace = 9,
    kProcRTOS = 10,
    kProcMemoryLocate = 11,
  };
  // The state bit of the current unit, image and processor in the Control
  // view's reports (request 22).
  enum : uint32_t { kCurrentState = 0x10000000 };

  CSiteMan();
  ~CSiteMan();
  CSiteMan(const CSiteMan &) = delete;
  CSiteMan &operator=(const CSiteMan &) = delete;

  // ---- site tables
  // Creates every descriptor whose slot is empty and keeps the application
  // object and its router.
  void InitSiteTables();
  // The system descriptor of an index 0-8, the processor template of a kind
  // 1-11; null outside or before InitSiteTables.
  CSiteDescriptor *SystemDescriptor(int index) const;
  CSiteDescriptor *ProcessorTemplate(int index) const;
  // Always 0: units are named after their processors.
  int GetNamingFlag() const { return m_nNamingFlag; }
  CTEV3App *GetApp() const { return m_pApp; }
  CRouter *GetRouter() const { return m_pRouter; }

  // ---- object table
  int RegisterObject(CTEV3Object *object);
  int UnregisterObject(int id);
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
  int AddMemBankObject(CDBE_MemBank *bank);
  int AddRegBankObject(CDBE_RegBank *bank);
  int AddRegisterObject(CDBE_Reg *reg);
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
  int GetCurrentUnit(CUnit *&unit);
  int GetCurrentProcessor(CProcessor *&processor);
  // Nonzero when there is a current image.
  int GetCurrentImage(CImage *&image);

  // ---- notifications
  // A site event to a unit's bars, its text views and the system views
  // (code 32 bracketed by 0x2B6E and 0x2B6F to the main window).
  int Notify(CUnit *unit, int code, CDBE_Param data, long arg, int force);
  // A site event to every unit's bars and text views, then the system views.
  int NotifyAllUnits(int code, CDBE_Param data, long arg, int force);
  int NotifyUnitSites(CUnit *unit, int code, CDBE_Param data, CDBE_Param arg, int force);
  int NotifyUnitViews(CUnit *unit, int code, CDBE_Param data, long arg);
  int NotifySystemViews(int code, CDBE_Param data, CDBE_Param arg, int force);
  int NotifySite(CViewBar *bar, int code, CDBE_Param data, CDBE_Param arg, int force);
  // A site event to the unit's Registers bar and the Registers system view.
  int NotifyRegisterViews(CUnit *unit, int code, CDBE_Param data);
  // A register or memory write: refreshes the views that show the item.
  int OnRegisterChanged(CDBE_Param item);
  // Control view reports.
  int ReportObjectAdded(CTargetObj *object, CTargetObj *related, long value);
  int ReportObjectLinked(CTargetObj *object, CTargetObj *related, long value);
  int ReportObjectState(CTargetObj *object, CTargetObj *related, unsigned long bits, unsigned long mask, long extra);
  // Request 19: the object is being removed.
  int ReportObjectRemoved(CTargetObj *object);

  // ---- reset
  // The debug state is reset: every object, the sites and the current
  // objects go; ids start at 1 again.
  void Reset();
  // Deletes every object and every descriptor.
  void ClearSites();

  // ---- requests, views and files
  // The requests of the view controls (target 1): 1 for a listed code, else 0.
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
  void RestoreBarSize(CViewBar *bar, CSiteDescriptor *descriptor);

  // Text views.
  int AttachView(CUnit *unit, CTEV3View *view, CTEV3File *file);
  int RemoveView(CUnit *unit, CTEV3View *view);
  int GetNextAttachedView(CUnit *unit, int &position, CTEV3View *&view);
  int OpenDocument(CUnit *unit, CTEV3File *file, CDocumentTemplate *doc_template, CTEV3View *&view);
  int OpenDocumentDefault(CUnit *unit, CTEV3View *&view, CTEV3File *file);
  CTEV3View *LocatePosition(CUnit *unit, int mode, BOOL create);
  CTEV3View *FindViewForPosition(CUnit *unit, CDBE_Position *position, int flags, BOOL create);
  int ShowStackFrame(CUnit *unit, int code, CDBE_Thread *thread, CDBE_Position *position, int extra);
  int SelectSourceFiles(CTEV3Object *object, CImage *image);

  // Image and file operations (4, or the router's failing status).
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

  // Statistics requests of the router's dispatcher (8 done, 14342 failed).
  unsigned long AddStatistic(LONG_PTR word1);
  unsigned long DeleteStatistic(LONG_PTR word1);
  unsigned long CopyStatistics(LONG_PTR word1);
  unsigned long RefreshStatistics(LONG_PTR word1, LONG_PTR word2);
  CStatisticTable *GetStatisticTable();

  // Console requests of the target: to the comms channel view, to the
  // console view, and the console view told that the program was stopped.
  int RouteIORequest(CTEV3IORequest *request);
  int RouteIOToConsole(CTEV3IORequest *request);
  int NotifyConsoleStop(CDBE_Param object);

  // The Write Profile dialog's filter.
  static const char kProfileFilter[];

 private:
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
  void AddWatchesByName(struct tagSITE_WATCH_BY_NAME_BLOCK &block, bool to_processor_view);
  void SelectFrameRequest(struct tagSITE_FRAME_BLOCK &block);
  void TogglePointRequest(struct tagSITE_TOGGLE_BLOCK &block);
  void RunFileDialog(int code, LONG_PTR word);
  void ListProcessorsRequest(struct tagSITE_PROCESSORS_BLOCK &block);
  void ListFilesRequest(struct tagSITE_FILES_BLOCK &block);
  void ActionPointRequest(int code, void *block);
  void ShowActionPointRequest(struct tagSITE_WORDS_BLOCK &block);
  void LoadOptionsRequest(struct tagSITE_LOAD_OPTIONS_BLOCK &block, bool write);
  void RegisterByNameRequest(struct tagSITE_REGISTER_BLOCK &block, bool write);
  // The unit's Memory Locate view (opened when missing) sent request 58.
  void MemoryLocate(CUnit *unit, void *data);
  class CMainFrame *MainFrame() const;
  class CActionPtList *ActionPoints() const;
  // A system view's bar, shown (or opened) first; null when none is made.
  CViewBar *ShowSystemBar(int index);
  // Shows a bar that is hidden, and tells it so.
  void ShowHiddenBar(CViewBar *bar);
  // A bar for a descriptor, created in the main frame; null on failure.
  CViewBar *MakeBar(CSiteDescriptor *descriptor);
  void ReportCommsState(CUnit *unit, int kind);
  template <class Visit>
  void ForEveryBar(Visit visit);
  // The unit's attached view (not its main view) whose document shows the
  // engine file (of the image, when given).
  CTEV3View *FindFileView(CUnit *unit, CDBE_File *file, CDBE_Image *image);
  CDocumentTemplate *FirstDocTemplate() const;
  // The unit's bar of a processor view kind, opened first when asked.
  CViewBar *UnitBar(CUnit *unit, int kind, bool open);
  int NotifyUnitBar(CUnit *unit, int kind, int code, CDBE_Param data, CDBE_Param arg);
  BOOL ChooseProfileFile(CString &path);

 public:
  // ---- end of requests, views and files

 private:
  // Fills the Control view's record of an object.
  void FillObjectRecord(SiteObjectRecord &record, CTargetObj *object, CTargetObj *related) const;
  int SendToControl(int code, SiteObjectRecord &record);
  // An object added (17) or linked (21), reported to the Control view.
  int ReportObjectRelation(int code, CTargetObj *object, CTargetObj *related, long value);
  // The bar of a system view, or null.
  CViewBar *SystemBar(int index) const;
  // Request 22 to a unit's bars of a kind (skipping bars inside a request of
  // their own when skip_nested is set).
  void RefreshUnitBars(CUnit *unit, int kind, CDBE_Param data, bool skip_nested);
  void RefreshSystemBar(int index, CDBE_Param data, bool skip_nested);
  // The execution-context update of a unit's text views (code 32).
  void UpdateExecutionContext(CUnit *unit, CDBE_Param data, long arg);
  void DeleteDescriptors();
  void ResetTable();

  std::vector<CTEV3Object *> m_objects;  // slot n holds the object of id n
  int m_nNextId = 1;
  CSiteDescriptor *m_pSystem[kSystemViews] = {};
  CSiteDescriptor *m_pTemplates[kProcessorViews + 1] = {};
  CStatisticTable *m_pStatistics = nullptr;
  CPtrArray m_viewsWithoutUnit;  // text views registered with no unit
  CUnit *m_pCurrentUnit = nullptr;
  CImage *m_pCurrentImage = nullptr;
  CProcessor *m_pCurrentProcessor = nullptr;
  CRouter *m_pRouter = nullptr;
  CTEV3App *m_pApp = nullptr;
  int m_nNamingFlag = 0;
};

#endif
