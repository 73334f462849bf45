// The window classes that host the two kinds of outside controls the router
// drives: the debug engine (CDBE) and the display-format controls (CDefEDM,
// and CActiveXHostWnd for any of them named by a CLSID text).  Each creates
// its control as a child window and calls the control's methods by dispatch
// id.
//
// Engine methods carry engine objects as the model's 32-bit handle numbers
// (CQuillet::Handle) and answer 0 (accepted) or the handle of a CDBE_Error the
// engine made; the wrappers take and give objects, so the number never leaves
// this file.  Display-format methods carry the addresses of the router's
// records, pointer-sized.  A failed dispatch call throws the framework's
// exception; the router's call guard catches it.
#ifndef VYX_ENGINE_ROUTER_CONTROL_WRAPPERS_H
#define VYX_ENGINE_ROUTER_CONTROL_WRAPPERS_H

#include "debug_engine.h"
#include "engine_methods.h"
#include "framework.h"
#include "quillet.h"

// The CLSID texts of the engine and of the default display-format control.
#define VYX_ENGINE_CLSID      "{11E47FC5-48BB-11D2-94DC-006097DFF35E}"
#define VYX_DEFAULT_EDM_CLSID "{AAFF9B46-D675-11D0-8F1E-000021814717}"

// Creation results of the display-format hosts.
enum : unsigned long {
  kHostOk = 32,          // success
  kHostNotCreated = 34,  // the control was not created
  kHostNoMemory = 35,    // no memory for the name
};

// The debug engine control: the router's engine (IDebugEngine) over the
// control's dispatch.
class CDBE : public CWnd, public IDebugEngine {
  DECLARE_DYNCREATE(CDBE)
 public:
  CDBE() = default;
  // The class name is ignored: the control always comes from the engine's
  // CLSID, with no persisted state.
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
              UINT nID, CCreateContext *pContext = nullptr) override;

  // The control has been made.
  bool IsAvailable() const override { return GetControlDispatch() != nullptr; }

  // The 36 methods, each by its dispatch id (engine_methods.h); each
  // answers null (accepted) or the engine's error, which the caller hands
  // back through DeleteItem.
  CDBE_Error *GetData(CDBE_Param container) override;
  CDBE_Error *SetData(CDBE_Param container) override;
  CDBE_Error *CreateItem(CDBE_Param item, CDBE_Param single) override;
  CDBE_Error *ModifyItem(CDBE_Param item, CDBE_Param single) override;
  CDBE_Error *DeleteItem(CDBE_Param item) override;
  CDBE_Error *Connect(CDBE_Param environment, CDBE_Param single) override;
  CDBE_Error *LoadTarget(CDBE_Param connection, CDBE_Param zero) override;
  CDBE_Error *GetItemList(CDBE_Param owner, CDBE_Param list) override;
  CDBE_Error *LoadImage(CDBE_Param request) override;
  CDBE_Error *ReloadImage(CDBE_Param image) override;
  CDBE_Error *LoadSymbols(CDBE_Param request) override;
  CDBE_Error *LoadMemory(CDBE_Param request) override;
  CDBE_Error *DumpMemory(CDBE_Param request) override;
  CDBE_Error *StepIn(CDBE_Param thread) override;
  CDBE_Error *Step(CDBE_Param thread) override;
  CDBE_Error *StepOut(CDBE_Param thread) override;
  CDBE_Error *Go(CDBE_Param thread) override;
  CDBE_Error *RunTo(CDBE_Param request) override;
  CDBE_Error *Stop(CDBE_Param thread) override;
  CDBE_Error *SetPC(CDBE_Param request, CDBE_Param zero) override;
  CDBE_Error *ExpandList(CDBE_Param item, CDBE_Param list) override;
  CDBE_Error *GetInternalList(CDBE_Param owner, CDBE_Param list) override;
  CDBE_Error *OpenFile(CDBE_Param request, CDBE_Param single) override;
  CDBE_Error *GetLines(CDBE_Param request, CDBE_Param list) override;
  CDBE_Error *InterleaveFile(CDBE_Param input, CDBE_Param single) override;
  CDBE_Error *Method26(CDBE_Param first, CDBE_Param second) override;
  CDBE_Error *Method27(CDBE_Param first, CDBE_Param second) override;
  CDBE_Error *Method28(CDBE_Param first, CDBE_Param second) override;
  CDBE_Error *Method29(CDBE_Param value) override;
  CDBE_Error *Profile(CDBE_Param request, CDBE_Param zero) override;
  CDBE_Error *Method31(CDBE_Param first, CDBE_Param second) override;
  CDBE_Error *SetEnvironment(CDBE_Param zero, CDBE_Param environment) override;
  CDBE_Error *PollExecution(CDBE_Param thread, CDBE_Param zero) override;
  CDBE_Error *GetFormatFiles(CDBE_Param processor, CDBE_Param list) override;
  CDBE_Error *TraceRequest(CDBE_Param processor, CDBE_Param request) override;
  CDBE_Error *LoadTraceData(CDBE_Param request) override;

  // The number an engine argument travels as: the object's handle number,
  // or the plain value of a parameter that names no object (0 for none).
  static long WireValue(CDBE_Param param);

 private:
  CDBE_Error *Call1(DISPID id, CDBE_Param first);
  CDBE_Error *Call2(DISPID id, CDBE_Param first, CDBE_Param second);
};

// The default display-format control and the base of every EDM host.
class CDefEDM : public CWnd {
  DECLARE_DYNCREATE(CDefEDM)
 public:
  CDefEDM() = default;
  // The class name is ignored: the control comes from the default EDM's
  // CLSID.
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
              UINT nID, CCreateContext *pContext = nullptr) override;

  // The ten methods (display_format_methods.h).  The two-word methods take
  // the view request's second word first; the record-only methods take the
  // record (the second word travels as 0).
  void FormatValue(LONG_PTR record, LONG_PTR data);
  void QueryFormat(LONG_PTR record, LONG_PTR data);
  void QueryDefFormat(LONG_PTR record, LONG_PTR data);
  void EditValue(LONG_PTR record, LONG_PTR data);
  void Request96(LONG_PTR first, LONG_PTR second);
  void EnumDisplayFormats(LONG_PTR record);
  void SetDefaultStyle(LONG_PTR record);
  void Request104(LONG_PTR record);
  void ImportFormats(LONG_PTR record);
  void GetExternalFormat(LONG_PTR record);

 private:
  void Call(DISPID id, LONG_PTR first, LONG_PTR second);
};

// A display-format control named by a CLSID text, with the EDM's name and
// its index in the router's EDM array.
class CActiveXHostWnd : public CDefEDM {
 public:
  CActiveXHostWnd() = default;
  ~CActiveXHostWnd() override;

  // Creates the control hidden (style 0, empty rectangle, no window name)
  // as a child of the parent with this control id, then keeps the name:
  // 34 when the control was not created, else SetName's result.
  unsigned long CreateFromCLSID(LPCSTR lpszClsid, UINT nID, CWnd *pParent, LPCSTR lpszName);
  // Keeps an owned copy of the name: 32, or 35 without memory for it.
  unsigned long SetName(LPCSTR lpszName);
  unsigned long SetId(short nIndex);
  // Deletes the host (its window goes with it); a null host is accepted.
  static unsigned long ReleaseObject(CActiveXHostWnd *pHost);

  const char *GetName() const { return m_pszName; }
  short GetId() const { return m_nIndex; }

 private:
  char *m_pszName = nullptr;  // absent until set
  short m_nIndex = -1;        // -1 until set
};

#endif
