// The automation root's image, memory file, session and display-format
// members (see auto_proxy.h).
#include <string>

#include "engine_requests.h"
#include "auto_proxy.h"
#include "automation_host.h"
#include "helpers.h"
#include "host_settings.h"
#include "image.h"
#include "object_automation.h"
#include "processor.h"
#include "router.h"
#include "site_man.h"
#include "status_words.h"
#include "target_objects.h"
#include "unit.h"
#include "vyx_strings.h"
#include "window_messages.h"

using namespace objects_auto;

namespace {

// The largest range a memory dump saves (the memory file dialog's limit).
const unsigned long kDumpLimit = AUTO_MaxMemoryRange;

// Null both when no host is installed and when the host has no site manager, so callers need only
// the one null test.
CSiteMan *FilesSiteManager() {
  IAutomationHost *host = GetAutomationHost();
  return host ? host->GetSiteMan() : nullptr;
}

// A client's path with "/" read as "\".
CString Backslashed(LPCSTR lpszPath) {
  CString path(lpszPath ? lpszPath : "");
  path.Replace('/', '\\');
  return path;
}

// The low 32 bits of a number's text.
unsigned long Low32(LPCSTR lpszText) {
  // The text is read as a 64-bit number and then cut, so a value too large for 32 bits wraps
  // instead of failing: 4294967301 gives 5, and -1 gives 0xFFFFFFFF.
  return static_cast<unsigned long>(static_cast<unsigned long long>(TEV3atoi64(lpszText ? lpszText : "")) &
                                    0xFFFFFFFFull);
}

// A session message box with the path in its text.
void SessionBox(UINT nId, const CString &path) {
  // The string resource is itself the format and receives one char pointer, so every id passed in
  // must name a text with a single string placeholder.
  CString format, text;
  format.LoadString(nId);
  text.Format(format, static_cast<const char *>(path));
  VYXMessageBox(text);
}

}  // namespace

// Handle 0 stands for the site manager's current processor; any other number must resolve to an
// object of class QC_Processor. The result can be null either way, so callers test it before use.
CProcessor *CTEV3AutoProxy::ProcessorOfHandle(long nProcessor) {
  if (nProcessor != 0)
    return ProcessorObjectOf(static_cast<CDBE_Processor *>(ResolveHandle(nProcessor, QC_Processor)));
  CProcessor *processor = nullptr;
  if (CSiteMan *site_man = FilesSiteManager()) site_man->GetCurrentProcessor(processor);
  return processor;
}

// Follows the same handle rule as ProcessorOfHandle but ends at the engine's object. A nonzero
// handle already names that object, so only handle 0 takes the way through the program's
// CProcessor.
CDBE_Processor *CTEV3AutoProxy::EngineProcessorOfHandle(long nProcessor) {
  if (nProcessor != 0) return static_cast<CDBE_Processor *>(ResolveHandle(nProcessor, QC_Processor));
  CProcessor *processor = ProcessorOfHandle(0);
  return processor ? processor->GetEngineProcessor() : nullptr;
}

// ------------------------------------------------------------------ images and symbols

BOOL CTEV3AutoProxy::LoadImage(LPCSTR lpszPath, long nProcessor) {
  CString path = Backslashed(lpszPath);
  if (path.IsEmpty() || !vyx_host::path_exists(path)) return FALSE;
  CProcessor *processor = ProcessorOfHandle(nProcessor);
  CSiteMan *site_man = FilesSiteManager();
  if (!processor || !site_man) return FALSE;
  // The site manager takes a list of processors with its length; a list of one confines the load
  // to the chosen processor.
  CProcessor *processors[1] = {processor};
  return site_man->LoadImage(path, processors, 1, 0, 0, TRUE, FALSE) == SITEMAN_Ok;
}

BOOL CTEV3AutoProxy::ReloadImage(long nImage) {
  CSiteMan *site_man = FilesSiteManager();
  if (!site_man) return FALSE;
  CImage *image = nullptr;
  // As with processors, 0 means the current one, here the image the site manager holds as current.
  if (nImage != 0) {
    image = ImageObjectOf(static_cast<CDBE_Image *>(ResolveHandle(nImage, QC_Image)));
  } else {
    site_man->GetCurrentImage(image);
  }
  if (!image) return FALSE;
  int status = site_man->ReloadImage(image);
  if (status == SITEMAN_Ok) return TRUE;
  // The site manager's own status becomes the error the client can read, since the return value
  // says only that the reload failed.
  ReportAutoError(static_cast<unsigned long>(status));
  return FALSE;
}

BOOL CTEV3AutoProxy::LoadSymbols(LPCSTR lpszPath, long nProcessor) {
  CProcessor *processor = ProcessorOfHandle(nProcessor);
  CSiteMan *site_man = FilesSiteManager();
  if (!processor || !site_man) return FALSE;
  CProcessor *processors[1] = {processor};
  // The path goes on as the client wrote it, with neither the slash change nor the existence test
  // of LoadImage.
  return site_man->LoadSymbols(lpszPath ? lpszPath : "", processors, 1, 0, 0) == SITEMAN_Ok;
}

// ------------------------------------------------------------------ memory files

BOOL CTEV3AutoProxy::LoadFileToMem(LPCSTR lpszPath, LPCSTR lpszAddress, long nProcessor) {
  CString path = Backslashed(lpszPath);
  unsigned long address = Low32(lpszAddress);
  CDBE_Processor *processor = EngineProcessorOfHandle(nProcessor);
  CSiteMan *site_man = FilesSiteManager();
  if (!processor || !site_man) return FALSE;
  int status = site_man->LoadMemoryFromFile(path, processor, address);
  if (status == SITEMAN_Ok) return TRUE;
  ReportAutoError(static_cast<unsigned long>(status));
  return FALSE;
}

BOOL CTEV3AutoProxy::DumpMemToFile(LPCSTR lpszPath, LPCSTR lpszStart, LPCSTR lpszEnd, long nProcessor) {
  CString path = Backslashed(lpszPath);
  // Both are unsigned, so the order of the two tests below matters: with an end below the start,
  // end - start would wrap to a huge number instead of going negative.
  unsigned long start = Low32(lpszStart), end = Low32(lpszEnd);
  // An end below the start, or a range beyond the limit, saves nothing, and
  // the client is told.
  if (end < start || end - start >= kDumpLimit) {
    ReportAutoError(AUTO_BadRange);
    return FALSE;
  }
  // The end address is itself saved, hence the + 1: 0x100 to 0x10F is 0x10 bytes. The test above
  // keeps end - start below kDumpLimit, so the length is at most kDumpLimit and the addition
  // cannot wrap to 0.
  unsigned long length = end - start + 1;
  CDBE_Processor *processor = EngineProcessorOfHandle(nProcessor);
  CSiteMan *site_man = FilesSiteManager();
  if (!processor || !site_man) return FALSE;
  if (site_man->SaveMemoryToFile(path, processor, start, length) == SITEMAN_Ok) return TRUE;
  // Whatever status the save gave, the client sees this one code, whereas LoadFileToMem passes the
  // status through.
  ReportAutoError(AUTO_ActionRefused);
  return FALSE;
}

// ------------------------------------------------------------------ sessions

BOOL CTEV3AutoProxy::LoadSession(LPCSTR lpszPath) {
  CString path = Backslashed(lpszPath);
  IAutomationFrame *frame = Frame();
  if (!frame) return FALSE;
  // The probe comes before the permission check, so an unusable file is answered by its message
  // box even when loading would not be allowed.
  int probe = frame->ProbeSessionFile(path);
  if (probe == 0) {
    // The load itself runs when the frame takes the message.
    CUnit *unit = CurrentUnit();
    if (!ActionAllowed(GUI_LoadSession, unit, unit ? unit->GetEngineThread() : nullptr)) return FALSE;
    // The posted message carries no parameters, so the path must be stored before it is posted.
    // TRUE from here means only that the message was queued, not that the session was loaded.
    frame->SetPendingSessionFile(path);
    return frame->PostFrameMessage(WM_MAINFRAME_LOAD_SESSION);
  }
  if (probe == 2) {
    // A missing default session file is no news to anyone.
    IAutomationHost *host = GetAutomationHost();
    // Without a host there is no default path to compare with, so the box is shown.
    if (!host || path != host->GetDefaultSessionPath()) SessionBox(IDS_SESSION_NOT_FOUND, path);
    return FALSE;
  }
  SessionBox(probe == 1017 ? IDS_SESSION_INVALID : IDS_SESSION_NOT_LOADED, path);
  return FALSE;
}

// The answer has three values: 0 when the save was never tried (not allowed, file not writable or
// no frame), 1 when the frame wrote the file, and 2 when the frame tried and failed.
short CTEV3AutoProxy::SaveSession(LPCSTR lpszPath) {
  CString path = Backslashed(lpszPath);
  CUnit *unit = CurrentUnit();
  if (!ActionAllowed(GUI_SaveSession, unit, unit ? unit->GetEngineThread() : nullptr)) return 0;
  // The file is only tried: an existing one is left whole for the save.
  if (!vyx_host::can_open_for_writing(path)) return 0;
  IAutomationFrame *frame = Frame();
  if (!frame) return 0;
  return frame->SaveSession(path) ? 1 : 2;
}

// ------------------------------------------------------------------ display formats

BSTR CTEV3AutoProxy::ImportFormat(LPCSTR lpszFile, LPCSTR lpszSecond) {
  CString file = Backslashed(lpszFile);
  char result[512] = "";
  IAutomationHost *host = GetAutomationHost();
  CRouter *router = host ? host->GetRouter() : nullptr;
  if (router && router->GetEDMCount() > 0) {
    // The record's file list ends each name with a line end.
    const CString files = file + "\n";
    CFormatImportRecord record{files, lpszSecond ? lpszSecond : "", result, 0, 32};
    // The record is a local passed by address and result is read straight afterwards, so the
    // import has to be finished with both when this call returns.
    router->EDMImportFormats(reinterpret_cast<LONG_PTR>(&record));
    result[sizeof result - 1] = '\0';
  }
  // With no router or no EDM the buffer is still empty, and the client gets the line end alone.
  return TextResult(CString(result) + "\r\n");
}
