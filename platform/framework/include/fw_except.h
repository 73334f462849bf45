// Exceptions: thrown by pointer (throw new CSomeException), caught as
// CException* (or the thrower's class) and ended with Delete().
#ifndef FW_EXCEPT_H
#define FW_EXCEPT_H

#include "fw_object.h"
#include "fw_string.h"

class FW_API CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  CException();
  explicit CException(BOOL bAutoDelete);
  ~CException() override;
  // Frees an exception made on the heap; a static one stays.
  void Delete();
  // The exception's text; FALSE when it has none.
  virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr);
  // Shows the text in a message box (through the framework's message-box
  // function); nIDPrompt is shown when the exception has no text.
  virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

  BOOL m_bAutoDelete;
};

class FW_API CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  CMemoryException();
  explicit CMemoryException(BOOL bAutoDelete);
  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;
};

class FW_API CResourceException : public CException {
  DECLARE_DYNAMIC(CResourceException)
 public:
  CResourceException();
  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;
};

class FW_API CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)
 public:
  CNotSupportedException();
  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;
};

// Thrown where the user has already been told (a failed data-exchange check).
class FW_API CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
 public:
  CUserException();
};

// A failed OLE or automation call: its status code.
class FW_API COleException : public CException {
  DECLARE_DYNAMIC(COleException)
 public:
  COleException();
  explicit COleException(SCODE sc);
  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;
  static SCODE Process(const CException *pAnyException);

  SCODE m_sc;
};

// An automation member's failure as its client sees it: a code and a
// description (DISP_E_EXCEPTION with an EXCEPINFO).
class FW_API COleDispatchException : public CException {
  DECLARE_DYNAMIC(COleDispatchException)
 public:
  COleDispatchException(LPCSTR lpszDescription, UINT nHelpID, WORD wCode);
  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;

  WORD m_wCode;
  DWORD m_dwHelpContext;
  CString m_strHelpFile;
  CString m_strDescription;
  CString m_strSource;
  SCODE m_scError;
};

[[noreturn]] FW_API void AfxThrowMemoryException();
[[noreturn]] FW_API void AfxThrowResourceException();
[[noreturn]] FW_API void AfxThrowNotSupportedException();
[[noreturn]] FW_API void AfxThrowUserException();
[[noreturn]] FW_API void AfxThrowOleException(SCODE sc);
[[noreturn]] FW_API void AfxThrowOleDispatchException(WORD wCode, LPCSTR lpszDescription, UINT nHelpID = 0);
[[noreturn]] FW_API void AfxThrowOleDispatchException(WORD wCode, UINT nDescriptionID, UINT nHelpID = UINT(-1));

#define TRY                      try
#define CATCH(class_name, e)     catch (class_name * e)
#define AND_CATCH(class_name, e) catch (class_name * e)
#define END_CATCH
#define CATCH_ALL(e)     catch (CException * e)
#define AND_CATCH_ALL(e) catch (CException * e)
#define END_CATCH_ALL
#define THROW(e)     throw e
#define THROW_LAST() throw

#endif
