// The application: the one CWinApp object of the program, its message loop,
// profile (settings) functions, document templates, help and the command line.
#ifndef FW_APP_H
#define FW_APP_H

#include "fw_thread.h"
#include "fw_wnd.h"

class CDocumentTemplate;
class CDocument;
class CRecentFileList;

// What the command line asks for: flags, the file to open and the action.
class FW_API CCommandLineInfo : public CObject {
 public:
  CCommandLineInfo();
  ~CCommandLineInfo() override;
  // Called for each argument in turn: bFlag when it began with '-' or '/'
  // (which is then removed), bLast for the last one.
  virtual void ParseParam(LPCSTR lpszParam, BOOL bFlag, BOOL bLast);

  BOOL m_bShowSplash;
  BOOL m_bRunEmbedded;   // "-Embedding": started by the system for an automation client
  BOOL m_bRunAutomated;  // "-Automation"
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 } m_nShellCommand;
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;
};

class FW_API CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
 public:
  explicit CWinApp(LPCSTR lpszAppName = nullptr);
  ~CWinApp() override;

  LPCSTR m_pszAppName;  // the application's name (its title string or module name)
  LPCSTR m_pszExeName;  // the program's file name without extension
  LPCSTR m_pszHelpFilePath;
  LPCSTR m_pszProfileName;  // the key below the registry key (or the .INI file)
  LPCSTR m_pszRegistryKey;  // null: settings in an .INI file
  HINSTANCE m_hInstance;
  LPSTR m_lpCmdLine;
  int m_nCmdShow;

  // ------------------------------------------------ start and end
  BOOL InitInstance() override;
  int ExitInstance() override;
  int Run() override;
  BOOL OnIdle(LONG lCount) override;
  BOOL PreTranslateMessage(MSG *pMsg) override;
  // Runs the framework's start-up for a program whose entry is its own (tests):
  // records the instance and command line and calls InitInstance.
  BOOL InitApplication();

  // ------------------------------------------------ profile
  // Settings go below HKEY_CURRENT_USER\Software\<key>\<profile name>; a
  // section with "\" in it names nested keys.
  void SetRegistryKey(LPCSTR lpszRegistryKey);
  void SetRegistryKey(UINT nIDRegistryKey);
  HKEY GetAppRegistryKey();
  HKEY GetSectionKey(LPCSTR lpszSection);
  UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
  CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
  // The value's bytes in a block made with new[] (the caller frees it with
  // delete[]); FALSE and null when there is no such value.
  BOOL GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE *ppData, UINT *pBytes);
  BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
  // A null entry deletes the whole section; a null value deletes the entry.
  BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
  BOOL WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes);

  // ------------------------------------------------ resources
  HICON LoadIcon(LPCSTR lpszResourceName) const;
  HICON LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCEA(nIDResource)); }
  HICON LoadStandardIcon(LPCSTR lpszIconName) const { return ::LoadIconA(nullptr, lpszIconName); }
  HCURSOR LoadCursor(LPCSTR lpszResourceName) const;
  HCURSOR LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCEA(nIDResource)); }
  HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const { return ::LoadCursorA(nullptr, lpszCursorName); }

  // ------------------------------------------------ documents
  void AddDocTemplate(CDocumentTemplate *pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocumentTemplate *GetNextDocTemplate(POSITION &pos) const;
  virtual CDocument *OpenDocumentFile(LPCSTR lpszFileName);
  virtual void AddToRecentFileList(LPCSTR lpszPathName);
  void CloseAllDocuments(BOOL bEndSession);
  BOOL SaveAllModified();
  // Reads the recent-file list (nMaxMRU entries, 0 for none) from the
  // profile; SaveStdProfileSettings writes it back.
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  void SaveStdProfileSettings();
  // The shell opens the program's documents; the file types are registered
  // for the current user only.
  void EnableShellOpen();
  void RegisterShellFileTypes(BOOL bCompat = FALSE);
  void UnregisterShellFileTypes();
  void ParseCommandLine(CCommandLineInfo &rCmdInfo);
  BOOL ProcessShellCommand(CCommandLineInfo &rCmdInfo);

  // ------------------------------------------------ help and boxes
  // No help file exists: a help call shows nothing; it is counted and its
  // last arguments kept, so that tests can see that it was made.
  virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
  virtual int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt);
  int m_nHelpCalls;
  DWORD_PTR m_dwLastHelpData;
  UINT m_nLastHelpCommand;

  // ------------------------------------------------ standard command handlers
  afx_msg void OnAppExit();
  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg void OnFilePrintSetup();
  afx_msg void OnHelp();
  afx_msg void OnHelpIndex();
  afx_msg void OnHelpFinder();
  afx_msg void OnHelpUsing();
  afx_msg void OnContextHelp();
  afx_msg void OnUpdateRecentFileMenu(CCmdUpdate *pCmdUI);
  afx_msg BOOL OnOpenRecentFile(UINT nID);

  CRecentFileList *m_pRecentFileList;
  CPtrList m_templateList;
  BOOL m_bShellOpen;

 protected:
  DECLARE_MESSAGE_MAP()
  CString m_strAppName, m_strExeName, m_strProfileName, m_strRegistryKey, m_strHelpFilePath;
};

// The application lock that automation objects take: while it is held the
// program does not end when its last window closes.
FW_API void AfxOleLockApp();
FW_API void AfxOleUnlockApp();
FW_API LONG AfxOleGetLockCount();
// Whether the program was started for automation and no user took it over.
FW_API BOOL AfxOleGetUserCtrl();
FW_API void AfxOleSetUserCtrl(BOOL bUserCtrl);

// The framework's WinMain body: InitInstance, Run, and the exit code.
FW_API int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

#endif
