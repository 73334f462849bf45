// Command targets: map search, command routing, the wait cursor.
#include "fw_internal.h"

// Finds the handler for a message or command in an object's tables and runs it. A search walks
// GetMessageMap from the object's own class towards its bases, and FindMessageEntry picks the next
// fitting row of each table. OnCmdMsg first turns a command, update request, notification or
// control event into one AFX_MSGCALL, then either reports the handler or calls it and passes its
// result back. The wait cursor at the end is a nesting count kept per thread, apart from the
// objects.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() : m_dwRef(1), m_bAutomation(FALSE) { m_xDispatch.m_pOwner = this; }
CCmdTarget::~CCmdTarget() {}

// The chain ends here: the base link is null, and the single row with a null pfn stops
// FindMessageEntry at once.
const AFX_MSGMAP *CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}
const AFX_MSGMAP *CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

namespace {

bool entry_matches(const AFX_MSGMAP_ENTRY &e, UINT nMsg, UINT nCode, UINT nID) {
  // A registered message gets its number at run time, so the row points to it; a zero there
  // matches nothing.
  if (e.pnRegistered) return nMsg == *e.pnRegistered && *e.pnRegistered != 0;
  if (e.nMessage != nMsg || nID < e.nID || nID > e.nLastID) return false;
  // Notification codes travel in 16 bits (as the header's code is an int, a
  // negative one compares by its low word).
  if (nMsg == WM_NOTIFY || nMsg == WM_REFLECT_BASE + WM_NOTIFY) return WORD(e.nCode) == WORD(nCode);
  return e.nCode == nCode;
}

}  // namespace

// Stops at the row whose pfn is null, so a table without that row would be read past its end. A
// caller goes on after a match by passing the row that follows it.
const AFX_MSGMAP_ENTRY *CCmdTarget::FindMessageEntry(const AFX_MSGMAP_ENTRY *lpEntry, UINT nMsg, UINT nCode,
                                                     UINT nID) {
  for (; lpEntry->pfn != nullptr; lpEntry++)
    if (entry_matches(*lpEntry, nMsg, nCode, nID)) return lpEntry;
  return nullptr;
}

BOOL CCmdTarget::DispatchToMap(AFX_MSGCALL &call) {
  for (const AFX_MSGMAP *pMap = GetMessageMap(); pMap;
       pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
    const AFX_MSGMAP_ENTRY *lpEntry = pMap->lpEntries;
    while ((lpEntry = FindMessageEntry(lpEntry, call.message, UINT(call.nCode), call.nID)) != nullptr) {
      if (lpEntry->pfn(this, call)) return TRUE;
      lpEntry++;  // declined (an _EX handler): the search goes on
    }
  }
  return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  AFX_MSGCALL call = {};
  call.nID = nID;
  call.pExtra = pExtra;
  if (UINT(nCode) == CN_UPDATE_COMMAND_UI) {
    call.message = WM_COMMAND;
    call.nCode = nCode;
  } else if (UINT(nCode) == CN_EVENT) {
    call.message = WM_FW_CONTROLEVENT;
    call.nCode = int(static_cast<AFX_MSGCALL *>(pExtra)->nCode);
    call.pExtra = static_cast<AFX_MSGCALL *>(pExtra)->pExtra;
  } else {
    // A nonzero high word is the message itself. For 0x004EFFFE the message is 0x004E (WM_NOTIFY)
    // and the code 0xFFFE, widened through short to -2.
    UINT nMsg = HIWORD(UINT(nCode));
    call.message = nMsg ? nMsg : WM_COMMAND;
    call.nCode = nMsg ? int(short(LOWORD(UINT(nCode)))) : nCode;
    if (nMsg == WM_NOTIFY && pExtra) call.pExtra = static_cast<AFX_NOTIFY *>(pExtra)->pNMHDR;
  }
  // With pHandlerInfo given this is only a question: the first match is reported and no handler
  // runs.
  if (pHandlerInfo) {
    for (const AFX_MSGMAP *pMap = GetMessageMap(); pMap;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
      const AFX_MSGMAP_ENTRY *lpEntry = FindMessageEntry(pMap->lpEntries, call.message, UINT(call.nCode), nID);
      if (lpEntry) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pfn = lpEntry->pfn;
        return TRUE;
      }
    }
    return FALSE;
  }
  BOOL bHandled = FALSE;
  CCmdUpdate *pUpdate = UINT(nCode) == CN_UPDATE_COMMAND_UI ? static_cast<CCmdUpdate *>(pExtra) : nullptr;
  // Cleared for this target, so that a request left by an earlier one on the route does not count
  // here.
  if (pUpdate) pUpdate->m_bContinueRouting = FALSE;
  if (UINT(nCode) == CN_EVENT) {
    // Control events: the control-event maps.
    for (const AFX_MSGMAP *pMap = GetEventSinkMap(); pMap && !bHandled;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
      const AFX_MSGMAP_ENTRY *lpEntry = pMap->lpEntries;
      while (!bHandled && (lpEntry = FindMessageEntry(lpEntry, call.message, UINT(call.nCode), nID)) != nullptr) {
        bHandled = lpEntry->pfn(this, call);
        lpEntry++;
      }
    }
  } else {
    bHandled = DispatchToMap(call);
  }
  // An update handler that asks for it lets the next target of the route
  // answer as well.
  if (bHandled && pUpdate && pUpdate->m_bContinueRouting) bHandled = FALSE;
  if (bHandled && UINT(nCode) == CN_EVENT) static_cast<AFX_MSGCALL *>(pExtra)->lResult = call.lResult;
  if (bHandled && call.message == WM_NOTIFY && pExtra && static_cast<AFX_NOTIFY *>(pExtra)->pResult)
    *static_cast<AFX_NOTIFY *>(pExtra)->pResult = call.lResult;
  return bHandled;
}

// ---------------------------------------------------------------- wait cursor

namespace {
thread_local int wait_cursor_count = 0;
thread_local HCURSOR cursor_before_wait = nullptr;
}  // namespace

void CCmdTarget::BeginWaitCursor() {
  // Only the outermost call saves the cursor; a nested one would save the wait cursor itself.
  if (wait_cursor_count++ == 0) cursor_before_wait = SetCursor(LoadCursor(nullptr, IDC_WAIT));
}
void CCmdTarget::EndWaitCursor() {
  // A surplus call leaves the count at zero and the cursor alone.
  if (wait_cursor_count > 0 && --wait_cursor_count == 0)
    SetCursor(cursor_before_wait ? cursor_before_wait : LoadCursor(nullptr, IDC_ARROW));
}
void CCmdTarget::RestoreWaitCursor() {
  if (wait_cursor_count > 0) SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

// The temporary target only gives access to the member functions. The count is per thread, so the
// object must be destroyed on the thread that made it.
CWaitCursor::CWaitCursor() { CCmdTarget().BeginWaitCursor(); }
CWaitCursor::~CWaitCursor() { CCmdTarget().EndWaitCursor(); }
void CWaitCursor::Restore() { CCmdTarget().RestoreWaitCursor(); }
