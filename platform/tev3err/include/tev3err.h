// The error library (TEV3Err.dll): the texts of status and engine codes, the
// boxes that report them and the user's choices, the exception type of the
// engine call guard, the guard's scope and the report of processor faults met
// inside it.  Its string table holds the router window's title (string 518).
#ifndef TEV3ERR_H
#define TEV3ERR_H

#ifdef QOR_TEV3ERR_BUILD
#define TEV3ERR_API __declspec(dllexport)
#else
#define TEV3ERR_API __declspec(dllimport)
#endif

// The router window's title in the library's string table.
#define IDS_TEV3ERR_ROUTER_TITLE 518

#ifndef RC_INVOKED

#include "framework.h"
#include "quillet.h"

// Called once at start-up, before the other libraries: enters the library (and
// its string table) in the framework's chain.
TEV3ERR_API void InitialiseTEV3ErrDLL();

// Records the last platform error code met by a caller; 0 clears it.
TEV3ERR_API void SetLastInternalError(DWORD code);
TEV3ERR_API DWORD GetLastInternalError();

// Centres a window over its owner, or over the screen's work area when it has
// none; FALSE for a window that does not exist.
TEV3ERR_API BOOL TEV3CenterWindow(HWND hWnd);

// The user's answer to a reported error.
enum tagTEV_ERROR_RETURN { TEV_ERROR_Stop = 0, TEV_ERROR_GoOn = 1 };

// An error of one 32-bit code: a status of the debugger or an engine code
// (whose two low bits are the severity).
class TEV3ERR_API CTEVError {
 public:
  // What to do after a fatal engine error.
  enum DBE_Action { DBE_HoldAndReconfigure = 0, DBE_Reconfigure = 1, DBE_Close = 2 };

  explicit CTEVError(unsigned long code);
  ~CTEVError();
  unsigned long GetCode() const { return m_nCode; }

  // The code's short text; "Error 0x%08X" for a code without one.
  static CString TextOf(unsigned long code);
  // The text a report of the code shows: the engine's words for the code as
  // the last trace of it composed them ("text (0xXXXXXXXX)"), else TextOf.
  static CString ReportText(unsigned long code);

  // Reports the code in an error box owned by the window the user works in.
  // Without a context text: its report text and OK (answers TEV_ERROR_Stop);
  // nothing is shown when the engine's box of the same code was the last
  // error box shown (the caller reports the failure the box has just
  // reported).  With a context: the context, then the text, with OK (go on)
  // and Cancel; answers TEV_ERROR_GoOn for OK, else TEV_ERROR_Stop.
  // Inside a member called by an automation client no box is shown (nobody
  // could answer it): the code goes to the client (ProcessAutoErrorCode) and
  // the answer is TEV_ERROR_Stop.
  tagTEV_ERROR_RETURN ProcessErrorCode(const char *context);
  // Reports the code to the running automation call: the call answers
  // DISP_E_EXCEPTION with the code (AutoErrorScode) and its text.  When the
  // call met an engine error of the same code on its way, the engine's text
  // stays; the text of another failure met on the way follows the code's own
  // text.  Outside a call the code is only recorded (LastAutoErrorCode).
  void ProcessAutoErrorCode();
  static unsigned long LastAutoErrorCode();
  // Whether the calling thread is inside a member called by an automation
  // client.
  static bool InAutomationCall();
  // The status an automation client sees for a code: the code with its top
  // bit set (a failure, which every script language raises as such; the code
  // is the status's low 31 bits); a code whose top bit is set already stays.
  static long AutoErrorScode(unsigned long code);
  // Reports an engine error to the running automation call: its text as
  // Trace composes it, and its highest code (AutoErrorScode).
  void ProcessAutoDBEError(CDBE_Error *error);
  // The text of every code of the engine error, in order: "text (0xXXXXXXXX)"
  // per code, joined by "; ".  Without codes, the text of this error's code.
  // Each code's text is kept for ReportText.
  void Trace(CDBE_Error *error, CString &text);
  // Shows the engine error's text in an error box; answers the button.
  int ProcessDBEError(CDBE_Error *error);
  // Shows a fatal engine error and its three choices: Yes holds the
  // environment and reconfigures the target (0), No reconfigures it (1), Cancel
  // closes the debugger (2).  Fills action and answers it.
  int ProcessDBEFatal(CDBE_Error *error, DBE_Action &action);

 private:
  unsigned long m_nCode;
};

// The exception of the engine call guard: made empty, or around a framework
// exception (whose text it keeps; the cause is deleted).  The report names the
// module, the line and the cause.
class TEV3ERR_API CTEV3Excep : public CException {
  DECLARE_DYNAMIC(CTEV3Excep)
 public:
  enum PROCESS_TYPE { PROCESS_Report = 0, PROCESS_Trace = 1 };
  CTEV3Excep();
  explicit CTEV3Excep(CException *cause);
  ~CTEV3Excep() override;

  void SetFileLineInfo(const char *module, int line);
  void SetCause(const char *text) { m_strCause = text; }
  const CString &GetCause() const { return m_strCause; }
  // "An exception occurred in MODULE at line N.\nCause: TEXT".
  CString GetReportText() const;
  // 0 shows the report in a box (answers the button); 1 writes it to the
  // debugger output only (answers 0).
  int Process(PROCESS_TYPE type);
  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;

 private:
  CString m_strModule;
  int m_nLine;
  CString m_strCause;
};

// The guard's scope: while an object lives, the thread is inside a router call
// guard of this module and line (scopes nest; the innermost names the fault).
class TEV3ERR_API CTEV3GuardScope {
 public:
  CTEV3GuardScope(const char *module, int line);
  ~CTEV3GuardScope();
  // The depth of the calling thread's guards, and its innermost scope (null
  // outside every guard).
  static int Depth();
  static const CTEV3GuardScope *Innermost();
  const char *Module() const { return m_pModule; }
  int Line() const { return m_nLine; }

 private:
  CTEV3GuardScope(const CTEV3GuardScope &) = delete;
  CTEV3GuardScope &operator=(const CTEV3GuardScope &) = delete;
  const char *m_pModule;
  int m_nLine;
  CTEV3GuardScope *m_pOuter;
};

// Installs (once) the handler of processor faults: a fault met while the
// thread is inside a guard scope is reported (the CTEV3Excep report with the
// scope's module and line, on the standard error stream and the debugger
// output; no box) and passed on, so that the process ends as it would without
// a guard.  Faults outside a guard and C++ exceptions are left alone.
TEV3ERR_API void SeTranslationFunction();

#endif

#endif
