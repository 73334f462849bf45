// The command line of the debugger: the option table, the tokeniser and the
// parser of CAppCommandLineInfo.
#include "command_line.h"

#include <cstdlib>
#include <cstring>

#include "helpers.h"
#include "shell_host.h"

// Turns the process's argument vector into the flags and strings the getters report.
// ParseCommandLine draws words through NextToken, which moves a shared index and sorts each word
// by looking it up in this table. Known options ahead of the image go to ActOn, which may draw one
// more word as the option's argument from the same index. The first plain word becomes the image,
// and the words after it are joined into its arguments. An error raises m_bFailed, which ends the
// loop, so HasFailed has to be asked before the other getters are relied on.
const CommandLineOption kCommandLineOptions[16] = {
    {9, "embedding", 0, OPTION_Embedding},
    {10, "automation", 0, OPTION_Automation},
    {6, "nologo", 0, OPTION_NoLogo},
    {4, "logo", 0, OPTION_Logo},
    {4, "exec", 0, OPTION_Exec},
    {5, "debug", 0, OPTION_Debug},
    {6, "script", 1, OPTION_Script},
    {6, "nohalt", 0, OPTION_NoHalt},
    {4, "halt", 0, OPTION_Halt},
    {6, "attach", 0, OPTION_Attach},
    {14, "clear-registry", 0, OPTION_ClearRegistry},
    {14, "clear_registry", 0, OPTION_ClearRegistry},
    {15, "restore_default", 0, OPTION_RestoreDefault},
    {7, "session", 1, OPTION_Session},
    {4, "help", 0, OPTION_Help},
    {0, "", 0, 0},
};

const char kCommandLineUsage[] =
    "Usage: vyx [ -nologo ] [ -logo ] \n"
    "[ -restore_default ] [ -clear_registry ] \n"
    "[ -session <session-filename> ] \n"
    "[ -halt ] [ -nohalt ] [ -attach ] \n"
    "[ [ -exec ] | [ -debug ] | [ -script <filename> ] ] \n"
    "[ <image filename> [ [ parm1] ... [parmN] ] ]\n"
    "\n"
    "-nologo - Turn off splash screen.\n"
    "-logo - Turn on splash screen.\n"
    "\n"
    "-restore_default - See printed documentation.\n"
    "-clear_registry - See printed documentation.\n"
    "\n"
    "-halt - Stop target when connecting.\n"
    "-nohalt - Do not stop target when connecting.\n"
    "-attach - Do not stop target when connecting, if possible.\n"
    "\n"
    "-exec - Execute primary image after everything has loaded.\n"
    "-debug - Run to breakpoint on main() after everything has loaded.\n"
    "-script <filename> - Execute script after everything has loaded.\n"
    "\n"
    "<image filename> - Name of image to load.\n"
    "parm1 .. parmN - Command line parameters for image.\n";

namespace {
const char kInvalidOption[] = "Invalid option found: %s";
const char kExecWithDebug[] = "ERROR: -exec and -debug cannot be specified at the same time";
const char kExecWithScript[] = "ERROR: -exec and -script cannot be specified at the same time";
const char kDebugWithExec[] = "ERROR: -debug and -exec cannot be specified at the same time";
const char kDebugWithScript[] = "ERROR: -debug and -script cannot be specified at the same time";
const char kScriptWithExec[] = "ERROR: -script and -exec cannot be specified at the same time";
const char kScriptWithDebug[] = "ERROR: -script and -debug cannot be specified at the same time";
const char kScriptNameMissing[] = "ERROR: A script filename must follow -script";
const char kRestoreWithSession[] = "ERROR: -restore_default and -session cannot be specified at the same time";
const char kSessionNameMissing[] = "ERROR: A session filename must follow -session";
}  // namespace

// The splash window starts on and the other flags start off. ParseCommandLine resets the image
// strings and the word index but not these flags, so each parse expects a newly built object.
CAppCommandLineInfo::CAppCommandLineInfo()
    : m_bAttach(0),
      m_bHalt(0),
      m_bNoHalt(0),
      m_bLogo(1),
      m_bFailed(0),
      m_bScript(0),
      m_bDebug(0),
      m_bExec(0),
      m_bClearRegistry(0),
      m_bRestoreDefault(0),
      m_bSession(0),
      m_nArgIndex(0),
      m_nArgCount(0),
      m_ppArgs(nullptr) {}

CAppCommandLineInfo::~CAppCommandLineInfo() {}

void CAppCommandLineInfo::ParseCommandLine() {
  int argc = 0;
  const char *const *argv = vyx_shell_host::process_arguments(argc);
  ParseCommandLine(argc, argv);
}

// Looks at argv[1] and no later word, so "-RegServer" as the first word gives kRegister, while the
// same word in second place gives kNoRegistration. A null vector, a missing first word or another
// leading character also gives kNoRegistration.
CAppCommandLineInfo::RegistrationRequest CAppCommandLineInfo::RegistrationRequestOf(int argc,
                                                                                    const char *const *argv) {
  if (!argv || argc < 2 || !argv[1]) return kNoRegistration;
  const char *word = argv[1];
  if (word[0] != '/' && word[0] != '-') return kNoRegistration;
  if (lstrcmpiA(word + 1, "regserver") == 0) return kRegister;
  if (lstrcmpiA(word + 1, "unregserver") == 0) return kUnregister;
  return kNoRegistration;
}

// Needs no object and changes no parse state. It has to be asked before ParseCommandLine, which
// has no such option: there "/regserver" would be taken as the image file and "-regserver" refused
// as an invalid option.
CAppCommandLineInfo::RegistrationRequest CAppCommandLineInfo::ProcessRegistrationRequest() {
  int argc = 0;
  const char *const *argv = vyx_shell_host::process_arguments(argc);
  return RegistrationRequestOf(argc, argv);
}

// The loop stops at the record whose length is 0, and a record matches when both length and text
// agree. A new record's nNameLength must therefore equal the exact length of its name, or the
// option is never found. "NOLOGO" has length 6, passes over the records of length 9 and 10 and
// matches "nologo". A lone "-" arrives here as an empty name and is not found.
int CAppCommandLineInfo::FindOption(const CommandLineOption *&pOption, LPCSTR lpszName) {
  pOption = nullptr;
  int length = lpszName ? static_cast<int>(std::strlen(lpszName)) : 0;
  if (length == 0) return 0;
  for (const CommandLineOption *option = kCommandLineOptions; option->nNameLength != 0; option++) {
    if (option->nNameLength == length && lstrcmpiA(option->szName, lpszName) == 0) {
      pOption = option;
      return 1;
    }
  }
  return 0;
}

// The index is raised before it is used, so starting from 0 the first call reads argv[1] and skips
// the program name. When the words run out, nKind and strText keep their former values and must
// not be read.
int CAppCommandLineInfo::NextToken(const CommandLineOption *&pOption, int &nKind, CString &strText) {
  pOption = nullptr;
  if (++m_nArgIndex >= m_nArgCount) return 0;
  // A null entry counts as an empty word, which is then a plain word.
  const char *word = m_ppArgs[m_nArgIndex] ? m_ppArgs[m_nArgIndex] : "";
  strText = word;
  if (word[0] == '-')
    nKind = FindOption(pOption, word + 1) ? kKnownOption : kUnknownOption;
  else
    nKind = kPlainWord;
  return 1;
}

void CAppCommandLineInfo::Fail(LPCSTR lpszText) {
  m_bFailed = 1;
  VYXMessageBox(lpszText, 0, 0);
}

void CAppCommandLineInfo::ShowUsage() { VYXMessageBox(kCommandLineUsage, 0, 0); }

void CAppCommandLineInfo::MakeAbsolutePath(CString &strPath) {
  strPath = vyx_shell_host::full_path(strPath).c_str();
}

// For the words vyx -nologo -exec a.zof -x 5 the result is no splash, m_bExec set, the full path
// of a.zof as image and "-x 5" as its arguments. The vector is not copied, so it must stay valid
// during the parse; a null one counts as having no words.
void CAppCommandLineInfo::ParseCommandLine(int argc, const char *const *argv) {
  m_ppArgs = argv;
  m_nArgCount = argv ? argc : 0;
  m_strImageFile.Empty();
  m_strImageArguments.Empty();
  m_nArgIndex = 0;
  const CommandLineOption *option = nullptr;
  int kind = kPlainWord;
  CString word;
  bool have_image = false;
  while (!m_bFailed && NextToken(option, kind, word)) {
    // Once the image is known the kind of a word no longer matters: "-halt" behind the image
    // belongs to the image and does not set m_bHalt.
    if (have_image) {
      if (m_strImageArguments.IsEmpty())
        m_strImageArguments = word;
      else
        m_strImageArguments += " " + word;
      continue;
    }
    if (kind == kUnknownOption) {
      CString text;
      // Format takes variable arguments, so the string is cast to a plain character pointer first.
      text.Format(kInvalidOption, static_cast<LPCSTR>(word));
      Fail(text);
    } else if (kind == kKnownOption) {
      ActOn(*option);
    } else {
      m_strImageFile = word;
      MakeAbsolutePath(m_strImageFile);
      have_image = true;
    }
  }
}

// -exec, -debug and -script exclude one another. Each case tests the other two flags, so the clash
// is found in either order, and the message names the later option first: "-debug -exec" shows
// kExecWithDebug.
void CAppCommandLineInfo::ActOn(const CommandLineOption &option) {
  const CommandLineOption *next = nullptr;
  int kind = kPlainWord;
  CString word;
  switch (option.nOptionId) {
    case OPTION_Embedding:
      m_bRunEmbedded = TRUE;
      m_bLogo = 0;
      break;
    case OPTION_Automation:
      m_bRunAutomated = TRUE;
      m_bLogo = 0;
      break;
    // The last word on the splash wins: "-exec -logo" shows it, "-logo -exec" does not.
    case OPTION_NoLogo: m_bLogo = 0; break;
    case OPTION_Logo: m_bLogo = 1; break;
    case OPTION_Exec:
      if (m_bDebug) {
        Fail(kExecWithDebug);
      } else if (m_bScript) {
        Fail(kExecWithScript);
      } else {
        m_bLogo = 0;
        m_bExec = 1;
      }
      break;
    case OPTION_Debug:
      if (m_bExec) {
        Fail(kDebugWithExec);
      } else if (m_bScript) {
        Fail(kDebugWithScript);
      } else {
        m_bLogo = 0;
        m_bDebug = 1;
      }
      break;
    case OPTION_Script:
      if (m_bExec) {
        Fail(kScriptWithExec);
      } else if (m_bDebug) {
        Fail(kScriptWithDebug);
      } else {
        m_bScript = 1;
        // The next word is the file, unless it is a known option; a word
        // that begins with "-" but names no option is a file name.
        if (!NextToken(next, kind, word) || kind == kKnownOption) {
          Fail(kScriptNameMissing);
        } else {
          m_bLogo = 0;
          m_strScriptFile = word;
          MakeAbsolutePath(m_strScriptFile);
        }
      }
      break;
    // These three flags are not checked against one another; more than one can be set, and the
    // reader of the getters has to rank them.
    case OPTION_NoHalt: m_bNoHalt = 1; break;
    case OPTION_Halt: m_bHalt = 1; break;
    case OPTION_Attach: m_bAttach = 1; break;
    case OPTION_ClearRegistry: m_bClearRegistry = 1; break;
    case OPTION_RestoreDefault:
      if (m_bSession)
        Fail(kRestoreWithSession);
      else
        m_bRestoreDefault = 1;
      break;
    case OPTION_Session:
      // Set before the checks, so IsSession answers 1 even when the option is then refused.
      m_bSession = 1;
      if (m_bRestoreDefault) {
        Fail(kRestoreWithSession);
      } else if (!NextToken(next, kind, word) || kind == kKnownOption) {
        Fail(kSessionNameMissing);
      } else {
        // The session name is kept as typed, unlike the script and image names, which are made
        // absolute.
        m_strSessionFile = word;
      }
      break;
    case OPTION_Help:
      // Help is no error, yet it raises the same flag to end the parse. It does so directly
      // because Fail would show a box of its own.
      m_bFailed = 1;
      ShowUsage();
      break;
    default: break;
  }
}
