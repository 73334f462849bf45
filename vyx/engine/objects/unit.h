// CUnit: the target object of one execution thread of a processor (kind 4),
// the object the debugger works on: commands run on the current unit,
// processor views are opened per unit (its eleven site descriptors), text
// views are attached to it, and its step mode decides how a step is made.
// Also an automation object.  The engine thread's user word points back to
// it for the unit's whole life.
#ifndef VYX_ENGINE_OBJECTS_UNIT_H
#define VYX_ENGINE_OBJECTS_UNIT_H

#include <vector>

#include "tev3_object.h"

class CImage;
class CRegBank;
class CSiteDescriptor;
class IEngineRequests;
class IObjectSite;
class ITextView;

class CUnit : public CTargetObj {
  DECLARE_DYNCREATE(CUnit)
 public:
  enum { kDescriptors = 11 };
  // Site types of GetNextSite and RemoveSite.
  enum { kSiteBars = 1, kSiteViews = 2 };
  enum { kInitialViewSlots = 32 };

  CUnit();
  // The unit of an engine thread: its view list, its eleven descriptors
  // copied from the site manager's templates, the thread's user word, the
  // marks reset.
  explicit CUnit(CDBE_Thread *thread);
  ~CUnit() override;

 protected:
  void OnDispose() override;

 public:
  CDBE_Thread *GetEngineThread() const { return m_pEngineThread; }
  // The name of the unit's processor when it has one, else its own.
  CString GetName() const override;

  // ------------------------------------------------ sites and views
  // The descriptor of a processor-view kind 1-11; null outside.
  CSiteDescriptor *GetDescriptor(int kind) const;
  // Type 1: the first bar of each descriptor; type 2: the attached text
  // views.  Empty entries are passed over; 4 with a site, 773 at the end (a
  // position beyond the end is written to the dump log and also answers 773).
  int GetNextSite(int type, int &position, void *&site);
  // Stores the view in the next slot of the view list; answers the slot.
  int AddView(ITextView *view);
  // Type 2: empties the slot (4), 1542 when it is empty or outside.
  int RemoveSite(int type, int slot);
  // The unit's text view opened without a file.
  ITextView *GetMainView() const { return m_pMainView; }
  void SetMainView(ITextView *view) { m_pMainView = view; }
  // The text view that shows the execution markers of the last stop.
  ITextView *GetPreviousStopView() const { return m_pPreviousStopView; }
  void SetPreviousStopView(ITextView *view) { m_pPreviousStopView = view; }

  // The image object of the next engine image of the unit's processor from
  // an engine index (moved on); null at the end.
  CImage *FindImageObject(CDBE_Index &index) const;

  // ------------------------------------------------ marks
  // The stack frame chosen by the user; null when none.
  CDBE_Position *GetSelectedStackPosition() const { return m_pSelectedStackPosition; }
  void SetSelectedStackPosition(CDBE_Position *position) { m_pSelectedStackPosition = position; }
  void ClearSelectedStackPosition() { m_pSelectedStackPosition = nullptr; }
  bool IsShowingDisassembly() const { return m_bShowingDisassembly; }
  void SetShowingDisassembly(bool on) { m_bShowingDisassembly = on; }
  // 1: source stepping uses step mode 2; 0: step mode 1.
  int GetWeakSource() const { return m_nWeakSource; }
  void SetWeakSource(int on) { m_nWeakSource = on; }
  // Set while an execution request is outstanding or the unit runs.
  bool IsRunning() const { return m_bRunning; }
  void SetRunning(bool on) { m_bRunning = on; }
  // Set while a reload of the unit's image is outstanding.
  bool IsReloading() const { return m_bReloading; }
  void SetReloading(bool on) { m_bReloading = on; }
  // 1: the call stack is read from the engine again before use.
  int GetStackRefresh() const { return m_nStackRefresh; }
  void SetStackRefresh(int on) { m_nStackRefresh = on; }
  // Set when the unit stopped or changed; cleared once its views read it.
  bool IsStateChanged() const { return m_bStateChanged; }
  void SetStateChanged(bool on) { m_bStateChanged = on; }
  // Set when the running program was started by a flash download.
  bool IsFlashDownload() const { return m_bFlashDownload; }
  void SetFlashDownload(bool on) { m_bFlashDownload = on; }
  // Showing-disassembly 0, weak-source 1, previous-stop view none, running
  // 0, reloading 0, stack-refresh 1, state-changed 0.
  void ResetMarks();

  // ------------------------------------------------ step modes
  // 0 disassembly, 1 strong source, 2 weak source.
  int GetStepMode() const { return m_nStepMode; }
  // The unit's copy and the engine thread's mode word.
  void SetStepMode(int mode);
  // Keeps the engine thread's mode word and sets the new one in the thread;
  // while a word is kept (a step before the stop) the kept one stays.
  void OverrideStepMode(int mode);
  // Puts the kept word back (when execution stops); nothing is kept after.
  void RestoreStepMode();

  // CTargetObj::Dump, then the unit's own lines.
  void Dump() override;

  // The unit's automation context object (made by the automation objects).
  CCmdTarget *GetContext() const { return m_pContext; }

  // ------------------------------------------------ automation members
  // (dispatch ids 1 to 25 in this order)
  BSTR GetNameText();
  short GetID();
  LPDISPATCH GetParentObject();
  LPDISPATCH RegBanks();
  long GetHandle();
  LPDISPATCH ContextVariable();
  LPDISPATCH Context();
  void Break();
  LPDISPATCH GetStackEntries(short count);
  void RunToPos(long position);
  void Step(BOOL source, short count);
  void Run(BOOL unused);
  void StepIn(BOOL source, short count);
  LPDISPATCH CreateMemory(LPCSTR address, long size);
  LPDISPATCH CreateExpression(LPCSTR text);
  void StepOut(BOOL source, short count);
  void RunToLine(long image, long file, long line, long column);
  void RunToAddress(long image, long line);
  void CallStackLocate(long entry);
  LPDISPATCH GetProcProperties();
  BSTR SetProcProperties(short property, long value);
  // "FillMemory" (the system headers take that name for a macro).
  void FillMemoryUnits(LPCSTR address, long length, long value, short unit_size);
  LPDISPATCH CurrentStackEntry();
  void SetPC(long address);
  LPDISPATCH AsmLines(LPCSTR address, long length, short mode);

  DECLARE_DISPATCH_MAP()

 private:
  // The automation step members: the override, then the router's step.
  void AutomationStep(int action, BOOL source, unsigned long (IEngineRequests::*step)(CDBE_Thread *));

  CDBE_Thread *m_pEngineThread;
  CSiteDescriptor *m_pDescriptors[kDescriptors + 1];  // slot 0 unused
  std::vector<ITextView *> m_views;                   // slot 0 unused
  int m_nNextViewSlot;
  ITextView *m_pMainView;
  CDBE_Position *m_pSelectedStackPosition;
  ITextView *m_pPreviousStopView;
  bool m_bShowingDisassembly;
  int m_nWeakSource;
  bool m_bRunning;
  bool m_bReloading;
  int m_nStackRefresh;
  bool m_bStateChanged;
  bool m_bFlashDownload;
  int m_nStepMode;
  int m_nKeptStepMode;
  bool m_bStepModeKept;
  CCmdTarget *m_pContext;
  CEvent *m_pEvent;
};

// ------------------------------------------------ the items and requests of the automation members
// The register bank objects of the unit's engine thread in order, leaving out
// the bank named "System"; a bank without an object gets one from the site
// manager, and a bank whose object cannot be made is left out.
std::vector<CRegBank *> UnitRegBankItems(const CUnit *unit, IObjectSite *site_man);
// The entries of a call stack in order; a positive count keeps only the last
// count entries.
std::vector<CDBE_CallStackEntry *> StackEntryItems(const CDBE_CallStack *stack, short count);

// A fill of memory by unit size: the number of units, the value and the
// engine's mode word; valid only for unit sizes 1, 2 and 4.
struct FillMemoryPlan {
  bool valid;
  unsigned long count;
  unsigned long value;
  int mode_word;
};
FillMemoryPlan PlanFillMemory(long length, long value, short unit_size);

// The line request of AsmLines: the mode word of a mode (0x1000 for 0,
// 0x2000 for 1, 0x4000 for 3, else 0x8000) and the request kind; by image
// when the processor has an image and the mode word is 0x8000 (kind 0x8008),
// else by processor with the mode word + 0x10 (0x8000 becoming 0x2000
// without an image).
struct AsmLinesPlan {
  unsigned long mode_word;
  unsigned long kind;
  bool by_image;
};
AsmLinesPlan PlanAsmLines(short mode, bool processor_has_image);

// The address of an address text: the low 32 bits of the text read as a
// 64-bit number.
unsigned long AddressOfText(const char *text);

#endif
