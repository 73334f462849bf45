// The router's construction and destruction, its window and engine control,
// the EDM table (the default EDM and the registry's list) and the EDM
// forwards.
#include <new>

#include "helpers.h"
#include "list_requests.h"
#include "router.h"
#include "router_frame.h"
#include "router_host.h"
#include "tev3_reg.h"
#include "vyx_strings.h"

// Builds the router in stages and takes it down again: Attach caches the frame's interfaces,
// Create makes a hidden window with the engine control inside it, and CreateEDM appends
// display-format hosts to m_EDMs. The default EDM goes in first, so index 0 is its place; the
// registry's entries follow and add their format ids to m_EDMIdMap. The EDM forwards then pass
// view requests to a host from that table, so they need AddDefaultEDM to have succeeded. SetHost
// has to come before Attach or Initialise, because the site manager is fetched only there.
IMPLEMENT_DYNCREATE(CRouter, CWnd)

namespace {
// Hash tables of the router's maps: 17 buckets.
constexpr UINT kMapBuckets = 17;
// The sizes of the name buffers of the EDM list.
constexpr DWORD kSubkeyNameSize = 256;
// A CLSID in registry form, braces and terminator included, takes 39 bytes, so this leaves ample
// room.
constexpr DWORD kClsidSize = 128;

// A 32-bit word of a record the router only reads an answer from.
long RecordWord(LONG_PTR record, int index) { return reinterpret_cast<const long *>(record)[index]; }
}  // namespace

CRouter::CRouter()
    : m_inputLines(10), m_savedLoadRequests(10), m_loadModes(10), m_deferredStops(10), m_EDMIdMap(10) {
  // InitHashTable is allowed only while a map is empty, so the bucket counts are set here, before
  // anything can be inserted.
  m_savedLoadRequests.InitHashTable(kMapBuckets);
  m_loadModes.InitHashTable(kMapBuckets);
  m_deferredStops.InitHashTable(kMapBuckets);
  m_EDMIdMap.InitHashTable(kMapBuckets);
}

CRouter::~CRouter() {
  ClearRequests();            // the typed-ahead lines left are heap copies
  ForgetSavedLoadRequests();  // and so are the saved load requests
  for (int i = 0; i < m_EDMs.GetSize(); i++) {
    CActiveXHostWnd::ReleaseObject(static_cast<CActiveXHostWnd *>(m_EDMs.GetAt(i)));
  }
  // The array holds bare pointers and RemoveAll frees only its own storage, which is why each host
  // is released in the loop before.
  m_EDMs.RemoveAll();
  // The router window goes with the engine control inside it.
  if (m_bWindowCreated && m_hWnd != nullptr) DestroyWindow();
  // Console lines typed ahead and never read are copies of the router's.
  ClearRequests();
}

// A null frame is accepted and leaves all five frame pointers null, so code using them has to test
// first. The pointers are copies taken once: a site manager the host gains later is not seen until
// Attach runs again.
void CRouter::Attach(IRouterFrame *pFrame) {
  m_pSiteMan = m_pApp != nullptr ? m_pApp->GetSiteMan() : nullptr;
  m_pMainFrame = pFrame;
  m_pFrameSettings = m_pMainFrame ? m_pMainFrame->GetRouterSettings() : nullptr;
  m_pProgress = m_pMainFrame ? m_pMainFrame->GetRouterProgress() : nullptr;
  m_pConnection = m_pMainFrame ? m_pMainFrame->GetRouterConnection() : nullptr;
  m_pTracing = m_pMainFrame ? m_pMainFrame->GetRouterTracing() : nullptr;
  m_pSessions = m_pMainFrame ? m_pMainFrame->GetRouterSessions() : nullptr;
}

BOOL CRouter::CreateMessageWindow() {
  CString title;
  if (!title.LoadString(IDS_TEV3ERR_ROUTER_TITLE)) return FALSE;
  if (!CDBEX_EventSink::Create(m_nRouterId)) return FALSE;
  // HWND_MESSAGE as parent makes the window message-only: it can receive posted engine events but
  // is never visible or enumerated.
  m_bWindowCreated = CreateEx(0, nullptr, title, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr) ? 1 : 0;
  return m_bWindowCreated;
}

unsigned long CRouter::Initialise(CWnd *pParent) {
  // The cast goes sideways from CWnd to the interface; a parent that doesn't implement
  // IRouterFrame yields null and the router runs on without a frame.
  Attach(dynamic_cast<IRouterFrame *>(pParent));
  const RECT rect = {1, 1, 1, 1};
  m_strStartFailure.Empty();
  // The rectangle has equal edges, so width and height are 0, and WS_VISIBLE is absent: the window
  // exists only to receive messages and hold controls.
  m_bWindowCreated = Create(nullptr, nullptr, WS_CHILD, rect, pParent, VYX_ROUTER_CONTROL_ID, nullptr) ? 1 : 0;
  if (!m_bWindowCreated) {
    m_strStartFailure.LoadString(IDS_ROUTER_ENGINE_CONTROL);
    return ROUTER_WindowFailed;
  }
  // The default EDM must be created before the list is read; otherwise a listed EDM would take
  // index 0, the fallback of EDMForId.
  unsigned long status = AddDefaultEDM();
  if (status == ROUTER_Ok) status = LoadEDMList();
  return status;
}

// The caller's class name, window name, style and context reach only the engine control; the
// router window uses its own. nID serves just to bind the sink, while both windows get
// m_nRouterId, so callers should pass that same id, as Initialise does.
BOOL CRouter::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
                     UINT nID, CCreateContext *pContext) {
  CString title;
  if (!title.LoadString(IDS_TEV3ERR_ROUTER_TITLE)) return FALSE;
  if (!CDBEX_EventSink::Create(nID)) return FALSE;
  if (!CWnd::Create(nullptr, title, WS_CHILD, rect, pParentWnd, m_nRouterId, nullptr)) return FALSE;
  return m_dbe.Create(lpszClassName, lpszWindowName, dwStyle, rect, this, m_nRouterId, pContext);
}

// ------------------------------------------------------------------ the EDM table
unsigned long CRouter::AddDefaultEDM() {
  CString name, clsid;
  if (!name.LoadString(IDS_DEFAULT_EDM_NAME) || !clsid.LoadString(IDS_DEFAULT_EDM_CLSID)) {
    // Saved at once, since a further API call could overwrite the thread's last error.
    SetLastInternalError(::GetLastError());
    return ROUTER_DefaultEDMFailed;
  }
  BYTE index = 0;
  unsigned long status = CreateEDM(name, clsid, ROUTER_DefaultEDMFailed, index);
  if (status == ROUTER_Ok) m_EDMIdMap.SetAt(0, index);
  return status;
}

// On failure nIndex is untouched and the table unchanged.
unsigned long CRouter::CreateEDM(LPCSTR lpszName, LPCSTR lpszClsid, unsigned long nFailure, BYTE &nIndex) {
  SetLastInternalError(0);
  CActiveXHostWnd *host = new (std::nothrow) CActiveXHostWnd;
  if (host == nullptr) {
    SetLastInternalError(::GetLastError());
    return ROUTER_NoMemory;
  }
  // The control id is used up only on success. The default EDM gets 4000 and index 0; if the next
  // host fails with 4001, the one after it tries 4001 again.
  if (host->CreateFromCLSID(lpszClsid, m_nNextEDMId, this, lpszName) != kHostOk) {
    CActiveXHostWnd::ReleaseObject(host);
    m_strStartFailure.Format(IDS_ROUTER_EDM_CONTROL, lpszName ? lpszName : "");
    return nFailure;
  }
  nIndex = static_cast<BYTE>(m_EDMs.Add(host));
  m_nNextEDMId++;
  host->SetId(nIndex);
  return ROUTER_Ok;
}

unsigned long CRouter::LoadEDMList() {
  CTEV3Reg list;
  // Without the key there are no further EDMs.
  if (list.OpenProductKey(0, IDS_EDM_LIST_KEY, 0) != kRegOk) return ROUTER_Ok;
  // An enumeration error ends the list at once, without the choice to go on that a single bad
  // entry gets.
  for (DWORD i = 0;; i++) {
    CTEV3Reg entry;
    char name[kSubkeyNameSize] = "";
    DWORD size = kSubkeyNameSize;
    unsigned long status = list.EnumSubkey(i, &entry, name, &size, 0);
    if (status == kRegNoMoreSubkeys) return ROUTER_Ok;
    if (status != kRegOk) return ROUTER_EDMListFailed;
    status = LoadEDMEntry(entry, name);
    if (status != ROUTER_Ok) return status;
  }
}

unsigned long CRouter::LoadEDMEntry(CTEV3Reg &entry, LPCSTR lpszName) {
  char clsid[kClsidSize] = "";
  DWORD size = kClsidSize;
  unsigned long status = entry.GetString(clsid, IDS_EDM_CLSID_VALUE, &size) == kRegOk
                             ? AddListedEDM(entry, lpszName, clsid)
                             : ROUTER_EDMListFailed;
  // The message names ROUTER_EDMListFailed whatever went wrong, but a user who stops gets the
  // original status returned, for example ROUTER_NoMemory. Going on removes nothing: an EDM
  // created before its ids failed to load stays in the table.
  if (status != ROUTER_Ok) {
    CTEVError error(ROUTER_EDMListFailed);
    if (error.ProcessErrorCode(lpszName) == TEV_ERROR_GoOn) status = ROUTER_Ok;
  }
  return status;
}

unsigned long CRouter::AddListedEDM(CTEV3Reg &entry, LPCSTR lpszName, LPCSTR lpszClsid) {
  BYTE index = 0;
  unsigned long status = CreateEDM(lpszName, lpszClsid, ROUTER_EDMListFailed, index);
  if (status == ROUTER_Ok) status = ReadEDMEntry(entry, index);
  return status;
}

// Failures come back as registry status codes, not ROUTER_ ones, and a missing ids key counts as a
// failure. Ids mapped before an error stay mapped.
unsigned long CRouter::ReadEDMEntry(CTEV3Reg &entry, BYTE nIndex) {
  CTEV3Reg ids;
  unsigned long status = ids.OpenSubkey(entry, IDS_EDM_IDS_KEY, 0);
  if (status != kRegOk) return status;
  for (DWORD i = 0;; i++) {
    CTEV3Reg idKey;
    char name[kSubkeyNameSize] = "";
    DWORD size = kSubkeyNameSize;
    status = ids.EnumSubkey(i, &idKey, name, &size, 0);
    if (status == kRegNoMoreSubkeys) return ROUTER_Ok;
    if (status != kRegOk) return status;
    DWORD id = 0;
    status = idKey.GetDWORD(id, IDS_EDM_ID_VALUE);
    if (status != kRegOk) return status;
    // If the EDMs at index 1 and 2 both list id 300, EDMForId(300) returns the one at index 2.
    m_EDMIdMap.SetAt(id, nIndex);  // a later entry naming the same id wins
  }
}

CActiveXHostWnd *CRouter::EDMForId(DWORD nFormatId) const {
  DWORD index = 0;
  if (!m_EDMIdMap.Lookup(nFormatId, index)) index = 0;
  return GetEDM(static_cast<int>(index));
}

void CRouter::DiscardParams(CDBE_Param, CDBE_Param) {}

// ------------------------------------------------------------------ EDM forwards
// The EDM receives the view request's second word first.
unsigned long CRouter::EDMFormatValue(LONG_PTR first, LONG_PTR second) {
  GetEDM(0)->FormatValue(second, first);
  return ROUTER_Ok;
}

unsigned long CRouter::EDMRequest96(LONG_PTR first, LONG_PTR second) {
  GetEDM(0)->Request96(second, first);
  return ROUTER_Ok;
}

unsigned long CRouter::EDMEditValue(LONG_PTR first, LONG_PTR second) {
  GetEDM(0)->EditValue(second, first);
  // The EDM reports its outcome inside the caller's record, so the status is read only after the
  // call, and second must be a valid record address.
  return static_cast<unsigned long>(reinterpret_cast<const CDisplayData *>(second)->status);
}

unsigned long CRouter::EDMQueryFormat(LONG_PTR first, LONG_PTR second) {
  GetEDM(0)->QueryFormat(second, first);
  return ROUTER_Ok;
}

unsigned long CRouter::EDMQueryDefFormat(LONG_PTR first, LONG_PTR second) {
  // Looks up key 0 instead of taking index 0 directly, so a list entry that names id 0 redirects
  // this request, while the other forwards stay with the default EDM.
  EDMForId(0)->QueryDefFormat(second, first);
  return ROUTER_Ok;
}

unsigned long CRouter::EDMEnumDisplayFormats(LONG_PTR record) {
  GetEDM(0)->EnumDisplayFormats(record);
  return static_cast<unsigned long>(reinterpret_cast<const CDisplayEnumeration *>(record)->getTevErrorReturn());
}

unsigned long CRouter::EDMSetDefaultStyle(LONG_PTR record) {
  GetEDM(0)->SetDefaultStyle(record);
  // Word 1 is the record's bytes 4 to 7.
  return static_cast<unsigned long>(RecordWord(record, 1));
}

unsigned long CRouter::EDMRequest104(LONG_PTR record) {
  GetEDM(0)->Request104(record);
  // Word 6 starts at byte 24 of the record.
  return static_cast<unsigned long>(RecordWord(record, 6));
}

unsigned long CRouter::EDMImportFormats(LONG_PTR record) {
  GetEDM(0)->ImportFormats(record);
  return static_cast<unsigned long>(reinterpret_cast<const CFormatImportRecord *>(record)->status);
}

unsigned long CRouter::EDMGetExternalFormat(LONG_PTR record) {
  GetEDM(0)->GetExternalFormat(record);
  return static_cast<unsigned long>(reinterpret_cast<const tagEXTERNAL_FORMAT *>(record)->status);
}

unsigned long CRouter::GetArrayThreshold(int *pValue) {
  // Without frame settings the value stays as the caller left it and the status is still
  // ROUTER_Ok, so callers should preset a default.
  if (pValue != nullptr && m_pFrameSettings != nullptr) *pValue = m_pFrameSettings->GetArrayThreshold();
  return ROUTER_Ok;
}
