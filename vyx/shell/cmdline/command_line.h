// The debugger's command line: the fixed table of its options and
// CAppCommandLineInfo, which parses the process's argument vector over that
// table and holds what it found (the splash window, the target connection,
// what runs after start-up, the start-up session, the image and its
// arguments).  Every error shows one box and marks the parse failed; the
// program then ends.  The framework's own command-line parsing is not used.
#ifndef VYX_SHELL_APP_COMMAND_LINE_H
#define VYX_SHELL_APP_COMMAND_LINE_H

#include "framework.h"

// One option: its name's length (0 ends the table), its name, whether it
// takes the next word as its argument, and its id.
struct CommandLineOption {
  int nNameLength;
  char szName[32];
  int bTakesArgument;
  int nOptionId;
};

// The option ids (12 and 13 are not used).
enum tagCOMMAND_OPTION {
  OPTION_Embedding = 1,
  OPTION_Automation = 2,
  OPTION_NoLogo = 3,
  OPTION_Logo = 4,
  OPTION_Exec = 5,
  OPTION_Debug = 6,
  OPTION_Script = 7,
  OPTION_NoHalt = 8,
  OPTION_Halt = 9,
  OPTION_Attach = 10,
  OPTION_ClearRegistry = 11,
  OPTION_RestoreDefault = 14,
  OPTION_Session = 15,
  OPTION_Help = 16
};

// The option table: 16 records in their order, the last the empty end record.
extern const CommandLineOption kCommandLineOptions[16];

// The usage text of -help.
extern const char kCommandLineUsage[];

class CAppCommandLineInfo : public CCommandLineInfo {
 public:
  // The kinds of word NextToken finds.
  enum { kPlainWord = 0, kKnownOption = 1, kUnknownOption = 2 };

  CAppCommandLineInfo();
  ~CAppCommandLineInfo() override;

  // Parses the process's argument vector (the program name skipped).
  void ParseCommandLine();
  // Parses an argument vector of this form (its first word the program).
  void ParseCommandLine(int argc, const char *const *argv);

  // The next word: 1 with its kind, its text (the whole word) and, for a
  // known option, its record; 0 when no word is left.
  int NextToken(const CommandLineOption *&pOption, int &nKind, CString &strText);
  // The record of an option name (without its "-"), compared without
  // regard to case: 1 when found.
  static int FindOption(const CommandLineOption *&pOption, LPCSTR lpszName);
  void ShowUsage();
  // Replaces the text by its full path.
  static void MakeAbsolutePath(CString &strPath);

  // What a first word "/regserver" or "/unregserver" (also with "-", in any
  // case) asks for: the automation registration written or removed, and
  // nothing else.  Either stands alone, apart from the options above.
  enum RegistrationRequest { kNoRegistration = 0, kRegister = 1, kUnregister = 2 };
  static RegistrationRequest RegistrationRequestOf(int argc, const char *const *argv);
  static RegistrationRequest ProcessRegistrationRequest();

  BOOL IsEmbedding() const { return m_bRunEmbedded; }
  BOOL IsAutomation() const { return m_bRunAutomated; }
  int ShowLogo() const { return m_bLogo; }
  int IsExec() const { return m_bExec; }
  int IsDebug() const { return m_bDebug; }
  int IsScript() const { return m_bScript; }
  int IsHalt() const { return m_bHalt; }
  int IsNoHalt() const { return m_bNoHalt; }
  int IsAttach() const { return m_bAttach; }
  int IsClearRegistry() const { return m_bClearRegistry; }
  int IsRestoreDefault() const { return m_bRestoreDefault; }
  int IsSession() const { return m_bSession; }
  int HasFailed() const { return m_bFailed; }
  CString GetImageFileName() const { return m_strImageFile; }
  CString GetImageArguments() const { return m_strImageArguments; }
  CString GetScriptFileName() const { return m_strScriptFile; }
  CString GetSessionFileName() const { return m_strSessionFile; }

 private:
  // Acts on a known option before the image file.
  void ActOn(const CommandLineOption &option);
  // Shows an error of the command line and marks the parse failed.
  void Fail(LPCSTR lpszText);

  int m_bAttach;
  int m_bHalt;
  int m_bNoHalt;
  int m_bLogo;
  int m_bFailed;
  int m_bScript;
  int m_bDebug;
  int m_bExec;
  int m_bClearRegistry;
  int m_bRestoreDefault;
  int m_bSession;
  CString m_strScriptFile;
  CString m_strSessionFile;
  CString m_strImageArguments;
  CString m_strImageFile;
  int m_nArgIndex;
  // The argument vector being parsed.
  int m_nArgCount;
  const char *const *m_ppArgs;
};

#endif
