// Exceptions.
#include <cstring>

#include "fw_internal.h"
#include "fw_resource.h"

namespace {

// A missing or zero-sized buffer gives FALSE and nothing is written. Otherwise lstrcpynA cuts the
// text to nMaxError - 1 characters plus the terminator, and a cut text still counts as success:
// "Hello" with nMaxError 5 arrives as "Hell".
BOOL copy_text(LPCSTR text, LPSTR lpszError, UINT nMaxError) {
  if (lpszError == nullptr || nMaxError == 0) return FALSE;
  lstrcpynA(lpszError, text, int(nMaxError));
  return TRUE;
}

BOOL copy_string(UINT nID, LPSTR lpszError, UINT nMaxError) {
  CString text;
  text.LoadString(nID);
  return copy_text(text, lpszError, nMaxError);
}

}  // namespace

IMPLEMENT_DYNAMIC(CException, CObject)
CException::CException() : m_bAutoDelete(TRUE) {}
CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {}
CException::~CException() {}
// Catching code ends an exception through this call instead of a plain delete, because the static
// memory exception must survive it. With m_bAutoDelete set the object is gone on return.
void CException::Delete() {
  if (m_bAutoDelete) delete this;
}
// The base class has no text of its own, so it empties the buffer and returns FALSE, which sends
// ReportError to its fallback message.
BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
  if (pnHelpContext) *pnHelpContext = 0;
  if (lpszError && nMaxError) *lpszError = '\0';
  return FALSE;
}
int CException::ReportError(UINT nType, UINT nMessageID) {
  char text[512];
  // The virtual call lets the exception's own class supply the text. On FALSE the caller's
  // nMessageID is shown, or the general message when that is 0.
  if (GetErrorMessage(text, sizeof text)) return AfxMessageBox(text, nType);
  if (nMessageID == 0) nMessageID = AFX_IDP_NO_ERROR_AVAILABLE;
  return AfxMessageBox(nMessageID, nType);
}

IMPLEMENT_DYNAMIC(CMemoryException, CException)
CMemoryException::CMemoryException() {}
CMemoryException::CMemoryException(BOOL bAutoDelete) : CException(bAutoDelete) {}
BOOL CMemoryException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
  if (pnHelpContext) *pnHelpContext = 0;
  return copy_string(AFX_IDP_FAILED_MEMORY_ALLOC, lpszError, nMaxError);
}

IMPLEMENT_DYNAMIC(CResourceException, CException)
CResourceException::CResourceException() {}
BOOL CResourceException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
  if (pnHelpContext) *pnHelpContext = 0;
  return copy_string(AFX_IDP_RESOURCE_FAILED, lpszError, nMaxError);
}

IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
CNotSupportedException::CNotSupportedException() {}
BOOL CNotSupportedException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
  if (pnHelpContext) *pnHelpContext = 0;
  return copy_string(AFX_IDP_NOT_SUPPORTED, lpszError, nMaxError);
}

IMPLEMENT_DYNAMIC(CUserException, CException)
CUserException::CUserException() {}

IMPLEMENT_DYNAMIC(COleException, CException)
COleException::COleException() : m_sc(S_OK) {}
COleException::COleException(SCODE sc) : m_sc(sc) {}
BOOL COleException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
  if (pnHelpContext) *pnHelpContext = 0;
  LPSTR text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
  // the pointer, hence the cast of &text. No insert arguments are passed, so inserts must be
  // ignored.
  DWORD n =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, DWORD(m_sc), 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  if (n == 0) return copy_string(AFX_IDP_FAILED_OLE_CALL, lpszError, nMaxError);
  BOOL ok = copy_text(text, lpszError, nMaxError);
  // The system's buffer is released whether or not the copy succeeded.
  LocalFree(text);
  return ok;
}
// Turns an exception into a status code: a COleException gives its own m_sc, two other classes
// have fixed codes, and the rest, such as a CUserException, become E_UNEXPECTED.
SCODE COleException::Process(const CException *pAnyException) {
  if (pAnyException->IsKindOf(RUNTIME_CLASS(COleException)))
    return static_cast<const COleException *>(pAnyException)->m_sc;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(CMemoryException))) return E_OUTOFMEMORY;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(CNotSupportedException))) return E_NOTIMPL;
  return E_UNEXPECTED;
}

IMPLEMENT_DYNAMIC(COleDispatchException, CException)
COleDispatchException::COleDispatchException(LPCSTR lpszDescription, UINT nHelpID, WORD wCode)
    : m_wCode(wCode), m_dwHelpContext(nHelpID), m_strDescription(lpszDescription), m_scError(0) {}
BOOL COleDispatchException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
  if (pnHelpContext) *pnHelpContext = 0;
  // Without a description the buffer is left untouched and FALSE makes ReportError use its
  // fallback.
  if (m_strDescription.IsEmpty()) return FALSE;
  return copy_text(m_strDescription, lpszError, nMaxError);
}

void AfxThrowMemoryException() {
  // Memory may be what is missing: the one static exception, never deleted.
  static CMemoryException the_exception(FALSE);
  throw &the_exception;
}
// These functions throw heap objects whose default constructor sets m_bAutoDelete, so the
// catcher's Delete() frees them.
void AfxThrowResourceException() { throw new CResourceException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowUserException() { throw new CUserException; }
void AfxThrowOleException(SCODE sc) { throw new COleException(sc); }
void AfxThrowOleDispatchException(WORD wCode, LPCSTR lpszDescription, UINT nHelpID) {
  throw new COleDispatchException(lpszDescription, nHelpID, wCode);
}
void AfxThrowOleDispatchException(WORD wCode, UINT nDescriptionID, UINT nHelpID) {
  CString text;
  text.LoadString(nDescriptionID);
  // A help id of -1 means that the description's id serves for both: description 200 with -1 gives
  // help context 200.
  if (nHelpID == UINT(-1)) nHelpID = nDescriptionID;
  throw new COleDispatchException(text, nHelpID, wCode);
}
