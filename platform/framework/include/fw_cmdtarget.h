// Command targets and their maps.  A message map is a plain table of entries
// chained from a class to its base; each entry names what it answers (a window
// message, a command or command-update id range, a notification code with a
// control id range, a reflected message, a registered message) and a small
// function made by the entry's macro that unpacks the message's words and
// calls the handler with its own parameter types.
#ifndef FW_CMDTARGET_H
#define FW_CMDTARGET_H

#include "fw_object.h"
#include "fw_string.h"

class CCmdTarget;
class CCmdUpdate;
class CWnd;
class CMenu;

// What one dispatched message carries to a map entry's call function.
struct AFX_MSGCALL {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  UINT nID;      // command, notification or event: the control id
  int nCode;     // command, notification or event: the code
  void *pExtra;  // CCmdUpdate*, NMHDR*, DISPPARAMS*...
  LRESULT lResult;
};

// Calls the handler; FALSE when the handler declined (the _EX forms), so that
// the search goes on.
typedef BOOL (*AFX_PMSGCALL)(CCmdTarget *pTarget, AFX_MSGCALL &call);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;             // window message; WM_COMMAND, WM_NOTIFY or a reflected form with codes and ids
  UINT nCode;                // command or notification code
  UINT nID;                  // first control id
  UINT nLastID;              // last control id
  const UINT *pnRegistered;  // a registered message: where its number is kept
  AFX_PMSGCALL pfn;          // null ends the table
};

struct AFX_MSGMAP {
  const AFX_MSGMAP *(*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY *lpEntries;
};

// Command codes of OnCmdMsg besides the notification codes.
#define CN_COMMAND           0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
#define CN_EVENT             ((UINT)(-2))

// Reflected messages: a control's own entries for messages its parent got.
#define WM_REFLECT_BASE 0xBC00
// Marker of control-event entries.
#define WM_FW_CONTROLEVENT 0xBE00

// What a notification routed through OnCmdMsg carries (nCode is
// MAKELONG(code, WM_NOTIFY)): the header and where the answer goes.
struct AFX_NOTIFY {
  LRESULT *pResult;
  NMHDR *pNMHDR;
};

// Automation: dispatch and interface maps (fw_ole.h).
struct AFX_DISPMAP;
struct AFX_INTERFACEMAP;

// What OnCmdMsg reports when asked whether a handler exists without calling it.
struct AFX_CMDHANDLERINFO {
  CCmdTarget *pTarget;
  AFX_PMSGCALL pfn;
};

class FW_API CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget();
  ~CCmdTarget() override;

  // Command routing: looks nID and nCode up in this object's message maps and
  // calls the handler.  pExtra carries the CCmdUpdate of an update, the NMHDR of a
  // notification; pHandlerInfo, when given, only reports the handler found.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo);

  // The wait cursor while a long command runs.
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

  // Searches the map chain for an entry answering (message, code, id) and
  // calls it; TRUE when a handler took the message.
  BOOL DispatchToMap(AFX_MSGCALL &call);
  static const AFX_MSGMAP_ENTRY *FindMessageEntry(const AFX_MSGMAP_ENTRY *lpEntry, UINT nMsg, UINT nCode, UINT nID);

  // ------------------------------------------------ automation
  // The object answers IDispatch through its dispatch map.
  void EnableAutomation();
  BOOL IsAutomationEnabled() const { return m_bAutomation; }
  // The object's IDispatch (with one added reference when bAddRef).
  LPDISPATCH GetIDispatch(BOOL bAddRef);
  // The object behind an IDispatch this framework made, or null.
  static CCmdTarget *FromIDispatch(LPDISPATCH lpDispatch);
  // External reference counting: the object is deleted (OnFinalRelease)
  // when the last reference goes.
  DWORD ExternalAddRef();
  DWORD ExternalRelease();
  HRESULT ExternalQueryInterface(const IID *iid, LPVOID *ppvObj);
  DWORD InternalAddRef() { return ExternalAddRef(); }
  DWORD InternalRelease() { return ExternalRelease(); }
  // The interface of the object for iid (no reference added), or null.
  LPUNKNOWN GetInterface(const IID *iid);
  virtual void OnFinalRelease();
  // The setter of a read-only property: refused with the set-not-supported
  // error.
  void SetNotSupported();
  // Reports a failure of the member being called to the automation client
  // (the member returns its empty result after it).
  static void SetPendingDispatchError(WORD wCode, LPCSTR lpszDescription, SCODE scError = 0);
  // Whether the calling thread is inside a member called by an automation
  // client, and the failure reported for that call so far (FALSE when none).
  static BOOL InDispatchCall();
  static BOOL GetPendingDispatchError(CString &description, SCODE &scError);

  // Invoke of the object's dispatch interface, and the name lookup behind
  // GetIDsOfNames (DISPID_UNKNOWN when no map holds the name).
  HRESULT InvokeDispatch(DISPID dispid, WORD wFlags, DISPPARAMS *pDispParams, VARIANT *pVarResult,
                         EXCEPINFO *pExcepInfo, UINT *puArgErr);
  DISPID FindDispatchName(LPCSTR lpszName) const;

  LONG m_dwRef;

 protected:
  static const AFX_MSGMAP *GetThisMessageMap();
  virtual const AFX_MSGMAP *GetMessageMap() const;
  static const AFX_DISPMAP *GetThisDispatchMap();
  virtual const AFX_DISPMAP *GetDispatchMap() const;
  static const AFX_INTERFACEMAP *GetThisInterfaceMap();
  virtual const AFX_INTERFACEMAP *GetInterfaceMap() const;
  // The control-event map of a window that hosts controls.
  static const AFX_MSGMAP *GetThisEventSinkMap();
  virtual const AFX_MSGMAP *GetEventSinkMap() const;

  // The object's IDispatch: a small part of the object that forwards to it.
  struct XDispatch : public IDispatch {
    CCmdTarget *m_pOwner;
    STDMETHOD(QueryInterface)(REFIID riid, void **ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(GetTypeInfoCount)(UINT *pctinfo) override;
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo **ppTInfo) override;
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR *rgszNames, UINT cNames, LCID lcid, DISPID *rgDispId) override;
    STDMETHOD(Invoke)
    (DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS *pDispParams, VARIANT *pVarResult,
     EXCEPINFO *pExcepInfo, UINT *puArgErr) override;
  } m_xDispatch;
  BOOL m_bAutomation;
  friend struct XDispatch;
};

// While it lives the calling thread runs no automation call: a message
// that reaches a window meanwhile from outside the running call (sent by
// another thread or program, or taken from the queue by a loop that waits
// inside the call) is handled as it would be outside any call, its boxes
// shown and its failures its own.  The call comes back, with the failure it
// reported so far, when the pause ends.
class FW_API CDispatchCallPause {
 public:
  CDispatchCallPause();
  ~CDispatchCallPause();
  CDispatchCallPause(const CDispatchCallPause &) = delete;
  CDispatchCallPause &operator=(const CDispatchCallPause &) = delete;

 private:
  void *m_pCall;
};

// The wait cursor for as long as the object lives.
class FW_API CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  void Restore();
};

// The command-update record: what a menu item, toolbar button or status pane
// offers to its command's update handler.
class FW_API CCmdUpdate {
 public:
  CCmdUpdate();
  virtual ~CCmdUpdate();
  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);  // 0 off, 1 checked, 2 indeterminate
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCSTR lpszText);
  // Routes the update to pTarget (and its chain); an item nothing handles is
  // disabled when bDisableIfNoHndler (menu items of commands: yes).
  BOOL DoUpdate(CCmdTarget *pTarget, BOOL bDisableIfNoHndler);

  UINT m_nID;
  UINT m_nIndex;          // the item's index in its menu or bar
  CMenu *m_pMenu;         // a menu item: its menu
  CMenu *m_pSubMenu;      // a popup item: the popup
  CMenu *m_pParentMenu;   // the menu that holds a popup's item
  UINT m_nIndexMax;       // the number of items of the menu or bar
  CWnd *m_pOther;         // a bar item: the bar
  BOOL m_bEnableChanged;  // Enable was called
  BOOL m_bContinueRouting;
};

// ---------------------------------------------------------------- map macros

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP *GetThisMessageMap(); \
  const AFX_MSGMAP *GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP *theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP *theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    typedef baseClass TheBaseClass;                                                 \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                       \
  { 0, 0, 0, 0, nullptr, nullptr }                                                              \
  }                                                                                             \
  ;                                                                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                           \
  }

// One entry whose call function runs `body` with `self` the object (of the
// map's class) and `c` the AFX_MSGCALL; the body ends with its own return.
#define FW_MSG_ENTRY(msg, code, id, lastId, body)                                                       \
  {UINT(msg), UINT(code), UINT(id), UINT(lastId), nullptr, [](CCmdTarget *_t, AFX_MSGCALL &c) -> BOOL { \
     ThisClass *self = static_cast<ThisClass *>(_t);                                                    \
     (void)self;                                                                                        \
     (void)c;                                                                                           \
     body                                                                                               \
   }},

// Window messages by number, and registered messages.
#define ON_MESSAGE(message, memberFxn) \
  FW_MSG_ENTRY(message, 0, 0, 0, c.lResult = self->memberFxn(c.wParam, c.lParam); return TRUE;)
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                          \
  {0xC000, 0, 0, 0, &nMessageVariable, [](CCmdTarget *_t, AFX_MSGCALL &c) -> BOOL { \
     c.lResult = static_cast<ThisClass *>(_t)->memberFxn(c.wParam, c.lParam);       \
     return TRUE;                                                                   \
   }},
#define ON_THREAD_MESSAGE(message, memberFxn) \
  FW_MSG_ENTRY(message, 0, 0, 0, self->memberFxn(c.wParam, c.lParam); return TRUE;)

// Commands and their updates.
#define ON_COMMAND(id, memberFxn)    FW_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, id, self->memberFxn(); return TRUE;)
#define ON_COMMAND_EX(id, memberFxn) FW_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, id, return self->memberFxn(c.nID);)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  FW_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, self->memberFxn(c.nID); return TRUE;)
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
  FW_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, return self->memberFxn(c.nID);)
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                    \
  FW_MSG_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, self->memberFxn(static_cast<CCmdUpdate *>(c.pExtra)); \
               return TRUE;)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                          \
  FW_MSG_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast, self->memberFxn(static_cast<CCmdUpdate *>(c.pExtra)); \
               return TRUE;)

// Control notifications through WM_COMMAND.
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
  FW_MSG_ENTRY(WM_COMMAND, wNotifyCode, id, id, self->memberFxn(); return TRUE;)
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
  FW_MSG_ENTRY(WM_COMMAND, wNotifyCode, id, idLast, self->memberFxn(c.nID); return TRUE;)
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
  FW_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, wNotifyCode, 0, 0, self->memberFxn(); return TRUE;)
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
  FW_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, wNotifyCode, 0, 0, return self->memberFxn();)
#define ON_BN_CLICKED(id, memberFxn)       ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn)        ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn)        ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn)     ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn)      ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn)    ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn)   ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn)     ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn)    ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn)    ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn)       ON_CONTROL(LBN_DBLCLK, id, memberFxn)

// Notifications through WM_NOTIFY; the handler sets *pResult.
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                               \
  FW_MSG_ENTRY(WM_NOTIFY, wNotifyCode, id, id, self->memberFxn(static_cast<NMHDR *>(c.pExtra), &c.lResult); \
               return TRUE;)
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                        \
  FW_MSG_ENTRY(WM_NOTIFY, wNotifyCode, id, idLast,                                 \
               self->memberFxn(c.nID, static_cast<NMHDR *>(c.pExtra), &c.lResult); \
               return TRUE;)
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) \
  FW_MSG_ENTRY(WM_NOTIFY, wNotifyCode, id, id,   \
               return self->memberFxn(c.nID, static_cast<NMHDR *>(c.pExtra), &c.lResult);)
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) \
  FW_MSG_ENTRY(WM_NOTIFY, wNotifyCode, id, idLast,             \
               return self->memberFxn(c.nID, static_cast<NMHDR *>(c.pExtra), &c.lResult);)
// Any control id.
#define ON_NOTIFY_ANY(wNotifyCode, memberFxn)                                                                       \
  FW_MSG_ENTRY(WM_NOTIFY, wNotifyCode, 0, 0xFFFFFFFFu, self->memberFxn(static_cast<NMHDR *>(c.pExtra), &c.lResult); \
               return TRUE;)
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                           \
  FW_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, wNotifyCode, 0, 0,              \
               self->memberFxn(static_cast<NMHDR *>(c.pExtra), &c.lResult); \
               return TRUE;)
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)           \
  FW_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, wNotifyCode, 0, 0, \
               return self->memberFxn(static_cast<NMHDR *>(c.pExtra), &c.lResult);)

#endif
