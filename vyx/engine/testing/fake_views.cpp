// The fake view bars, text views and documents (see fake_views.h).
#include "fake_views.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "helpers.h"
#include "site_descriptor.h"
#include "site_events.h"
#include "site_tables.h"
#include "status_words.h"
#include "view_control_requests.h"

namespace vyx_fakes {

namespace {

// The largest sized record copied.
constexpr uint32_t kRecordLimit = 4096;

// The first four bytes of the record are read as its length in bytes, and that length includes the
// word itself. A null address leaves request.record empty, so callers need not test for it.
void CopySizedRecord(BarRequest &request) {
  const void *address = request.data;
  if (address == nullptr) return;
  uint32_t size = 0;
  // Copied out byte by byte because the address comes as an untyped pointer and may not be aligned
  // for a uint32_t.
  std::memcpy(&size, address, sizeof size);
  // A length word of 24 copies 24 bytes, one of 10000 copies only 4096, and zero leaves the record
  // empty.
  size = std::min(size, kRecordLimit);
  const unsigned char *bytes = static_cast<const unsigned char *>(address);
  request.record.assign(bytes, bytes + size);
}

}  // namespace

// Takes what the request's data points to while it is still alive: the
// title text, a console event's kind and text, the Memory view's range, the
// Control view's object records, the Output view's lines and the name of a
// Debugger Internals snapshot.
void TakeRequestSnapshot(BarRequest &request) {
  const void *address = request.data;
  // The title code is tested first because it applies to both bar families; a null title leaves
  // the text empty.
  if (request.code == VIEW_Title) {
    if (address) request.text = static_cast<const char *>(address);
    return;
  }
  // The family must be settled before the view number is compared: processor view kinds and system
  // view indexes overlap, so the same number can mean a view in either.
  if (request.processor_view) {
    bool console = request.view == PROCVIEW_Console || request.view == PROCVIEW_Comms;
    bool io = request.code == SITE_Add || request.code == SITE_ConsoleInput || request.code == SITE_Update;
    if (console && address && io) {
      CDBEC_IORequest *io_request = static_cast<const CTEV3IORequest *>(address)->GetRequest();
      if (io_request) {
        request.kind = io_request->GetKind();
        // The length is passed explicitly, so the text keeps embedded zero bytes and does not
        // depend on a terminator.
        if (io_request->GetBuffer()) request.text.assign(io_request->GetBuffer(), io_request->GetLength());
      }
    } else if (request.view == PROCVIEW_Memory && request.code == SITE_MemoryRange) {
      CopySizedRecord(request);
    }
    return;
  }
  bool object_report = request.code == SITE_Add || request.code == SITE_ObjectRemoved ||
                       request.code == SITE_ObjectLinked || request.code == SITE_Update;
  if (request.view == SYSVIEW_Control && object_report) {
    CopySizedRecord(request);
  } else if (request.view == SYSVIEW_Internals && (request.code == SITE_Add || request.code == SITE_ObjectRemoved) &&
             address) {
    // A statistics snapshot record: its name is the first word, a string.
    const char *name = *static_cast<const char *const *>(address);
    request.text = name ? name : "";
  } else if (request.view == SYSVIEW_Output && request.code == SITE_Add && address) {
    // Only the leading kind and text pointer are read, so the real record must begin with these
    // two in the layout of OutputRecordHead.
    const OutputRecordHead *line = static_cast<const OutputRecordHead *>(address);
    request.kind = line->kind;
    request.text = line->text ? line->text : "";
  }
}

// ------------------------------------------------------------------ the log

std::vector<BarRequest> FakeViewLog::system_requests(int index, int code) const {
  // Searches only the delivered requests, not withheld, and returns copies, so the result stays
  // valid while the log grows.
  std::vector<BarRequest> found;
  for (const BarRequest &request : requests)
    if (!request.processor_view && request.view == index && (code == -1 || request.code == code))
      found.push_back(request);
  return found;
}

// Units are compared by pointer; a null unit finds the requests of processor bars that had no unit
// set when the request was made.
std::vector<BarRequest> FakeViewLog::unit_requests(CUnit *unit, int kind, int code) const {
  std::vector<BarRequest> found;
  for (const BarRequest &request : requests)
    if (request.processor_view && request.unit == unit && request.view == kind &&
        (code == -1 || request.code == code))
      found.push_back(request);
  return found;
}

std::vector<std::string> FakeViewLog::output_lines(int kind) const {
  std::vector<std::string> lines;
  for (const BarRequest &request : system_requests(SYSVIEW_Output, SITE_Add))
    if (request.kind == kind) lines.push_back(request.text);
  return lines;
}

// The two filters combine: a null view with "SetMode" gives that action from every view, and a
// view with an empty action gives everything recorded for it.
std::vector<ViewAction> FakeViewLog::view_actions(FakeTextView *view, const std::string &action) const {
  std::vector<ViewAction> found;
  for (const ViewAction &entry : actions)
    if ((view == nullptr || entry.view == view) && (action.empty() || entry.action == action))
      found.push_back(entry);
  return found;
}

std::vector<std::string> FakeViewLog::action_names(FakeTextView *view) const {
  std::vector<std::string> names;
  for (const ViewAction &entry : view_actions(view)) names.push_back(entry.action);
  return names;
}

// ------------------------------------------------------------------ bars

FakeViewBar::FakeViewBar(FakeViewLog &log, CSiteDescriptor *descriptor, DWORD)
    : log_(log), descriptor_(descriptor) {}

// The log is written to here, so it must outlive its bars. A bar whose window was never made sends
// no VIEW_Closing but still counts as deleted.
FakeViewBar::~FakeViewBar() {
  if (has_control_) {
    // Delivered directly, so a hidden bar reports its closing too. This comes before RemoveBar, so
    // an on_request handler runs while the bar has not yet taken itself off its descriptor.
    Deliver(Make(VIEW_Closing, 0, 0, 1));
    has_control_ = false;
  }
  if (descriptor_) descriptor_->RemoveBar(this);
  log_.deleted++;
}

// A bar without a descriptor fails as if no instance number were left. The number is allocated
// before fail_create is looked at, so a simulated failure has already called AllocInstance.
int FakeViewBar::CreateViewWindow(CFrameWnd *, DWORD, const RECT &rect, LPCSTR lpszTitle) {
  int id = descriptor_ ? descriptor_->AllocInstance() : -1;
  if (id == -1) {
    VYXMessageBox("Failed to create a window for the requested view.\nInternal limit exceeded.");
    return VIEWBAR_CreateFailed;
  }
  if (log_.fail_create) {
    VYXMessageBox("Failed to create a window for the requested view.\nEnsure all OCXs are registered correctly.");
    return VIEWBAR_CreateFailed;
  }
  // State changes only once both failure checks have passed; after a failure the id is still -1
  // and the destructor has no control to close.
  control_id_ = id;
  has_control_ = true;
  visible_ = true;
  rect_ = rect;
  title_ = lpszTitle ? lpszTitle : "";
  log_.created++;
  return SITEMAN_Ok;
}

// The initialiser is positional and must follow the member order of BarRequest. Without a
// descriptor the request counts as a system one with view -1. Scope, sequence and the snapshot
// fields are placeholders that InitView and Deliver fill in where they apply.
BarRequest FakeViewBar::Make(int code, CDBE_Param data, CDBE_Param arg, int force) const {
  BarRequest request{const_cast<FakeViewBar *>(this),
                     descriptor_ && descriptor_->IsProcessorView() != 0,
                     descriptor_ ? descriptor_->GetKindIndex() : -1,
                     unit_,
                     code,
                     data,
                     arg,
                     force,
                     0,
                     {},
                     {},
                     -1,
                     0,
                     ::GetCurrentThreadId()};
  return request;
}

// The order matters: the request gets its number and snapshot before it is stored, so the log and
// the handler both see the complete copy.
int FakeViewBar::Deliver(BarRequest request) {
  request.sequence = log_.next_sequence();
  TakeRequestSnapshot(request);
  log_.requests.push_back(request);
  // The handler gets the local copy, not the element in the log, so it may cause further requests
  // that make the vector reallocate.
  if (log_.on_request) log_.on_request(request);
  // Looked up after the handler has run, so a handler can still choose the answer to the request
  // it was just shown.
  auto answer = log_.answers.find(request.code);
  return answer == log_.answers.end() ? SITEMAN_Ok : answer->second;
}

// Skips the visibility test of SendRequest, so a hidden bar's control is initialised too.
int FakeViewBar::InitView(CTargetObj *pTarget, int nViewNumber, int nScope) {
  BarRequest request = Make(VIEW_Init, static_cast<const void *>(pTarget), CDBE_Param(nViewNumber), 1);
  request.scope = nScope;
  return Deliver(request);
}

// A null unit is refused before anything is recorded. Otherwise the request is unforced, so a
// hidden bar withholds it.
int FakeViewBar::InitCommandLineView(CUnit *pUnit) {
  if (pUnit == nullptr) return SITEMAN_NoUnit;
  return SendRequest(VIEW_CommandLine, static_cast<const void *>(pUnit), 0, 0);
}

// Only the request carries the new title; GetTitle goes on returning the one given to
// CreateViewWindow.
int FakeViewBar::SetViewTitle(LPCSTR lpszTitle) {
  return SendRequest(VIEW_Title, static_cast<const void *>(lpszTitle), 0, 0);
}

// The bar's own notices of being shown and hidden reach the control whatever
// its visibility.
int FakeViewBar::NotifyShown() { return SendRequest(VIEW_Shown, 0, 0, 1); }
int FakeViewBar::NotifyHidden() { return SendRequest(VIEW_Hidden, 0, 0, 1); }

// Only a force flag of exactly 1 gets past a hidden bar. A withheld request takes a sequence
// number but no snapshot, so its text and record stay empty; the handler is not run, and
// SITEMAN_Ok is returned whatever answers holds.
int FakeViewBar::SendRequest(int nCode, CDBE_Param data, CDBE_Param arg, int nForce) {
  BarRequest request = Make(nCode, data, arg, nForce);
  if (!visible_ && nForce != 1) {
    request.sequence = log_.next_sequence();
    log_.withheld.push_back(request);
    return SITEMAN_Ok;
  }
  return Deliver(request);
}

// ------------------------------------------------------------------ text views

void FakeTextView::Record(const char *action, CDBE_Param p, CDBE_Param q, int flag) {
  log_.actions.push_back({this, action, p, q, flag, log_.next_sequence()});
}

int FakeTextView::Answer(const char *action) const {
  auto found = log_.view_answers.find(action);
  return found == log_.view_answers.end() ? 0 : found->second;
}

ITextDocument *FakeTextView::GetTEV3Document() const { return document_; }

void FakeTextView::SetTimeStampText(LPCSTR lpszText) {
  time_stamp_ = lpszText ? lpszText : "";
  Record("SetTimeStampText");
}

void FakeTextView::SetMode(int nMode) {
  mode_ = nMode;
  Record("SetMode", nMode);
}

void FakeTextView::UpdateFrameTitle() { Record("UpdateFrameTitle"); }
// Records the pointer, not the font, so a test may read through it only while the caller's
// LOGFONTA is alive.
void FakeTextView::SetViewFont(const LOGFONTA *pFont) { Record("SetViewFont", static_cast<const void *>(pFont)); }
void FakeTextView::SetTabSize(int nTabSize) { Record("SetTabSize", nTabSize); }
void FakeTextView::SetExecutionContext(CDBE_Param p, CDBE_Param q, int nRepaint) {
  Record("SetExecutionContext", p, q, nRepaint);
}
void FakeTextView::OnRefresh() { Record("OnRefresh"); }
void FakeTextView::OnImageRemoved(CDBE_Image *pImage) { Record("OnImageRemoved", pImage); }
void FakeTextView::OnImageUnloadedEvent() { Record("OnImageUnloadedEvent"); }
void FakeTextView::OnImageReloadedEvent() { Record("OnImageReloadedEvent"); }

// The extra word is narrowed to int to fit the flag, so on 64-bit Windows its upper half is not
// kept.
void FakeTextView::UpdateActionPoint(CActionPt *pPoint, int nChange, LPARAM lExtra) {
  Record("UpdateActionPoint", static_cast<const void *>(pPoint), nChange, static_cast<int>(lExtra));
}

int FakeTextView::ShowPosition(CDBE_Position *pPosition, int nScroll, int nSelect) {
  Record("ShowPosition", pPosition, nScroll, nSelect);
  return Answer("ShowPosition");
}

// The address is recorded as a long, which has 32 bits on Windows, so 0x80000000 and above are
// passed on as negative numbers.
int FakeTextView::ShowAddress(unsigned long nAddress, int nScroll, int nSelect) {
  Record("ShowAddress", static_cast<long>(nAddress), nScroll, nSelect);
  return Answer("ShowAddress");
}

void FakeTextView::ClearExecutionMarkers() { Record("ClearExecutionMarkers"); }

void FakeTextView::ToggleInterleave() {
  // Source becomes interleaved and interleaved becomes source, while disassembly stays as it is.
  // The action is recorded in each case with the resulting mode; the document's own mode is not
  // touched.
  if (mode_ != kModeDisassembly) mode_ = mode_ == kModeSource ? kModeInterleaved : kModeSource;
  Record("ToggleInterleave", mode_);
}

// Recorded only; the mode that GetMode returns does not change.
void FakeTextView::SetDisassemblyMode(unsigned long nMode) {
  Record("SetDisassemblyMode", static_cast<long>(nMode));
}

void FakeTextView::SetReloadingImage(CImage *pImage) {
  Record("SetReloadingImage", static_cast<const void *>(pImage));
}
void FakeTextView::ClearReloadingImage() { Record("ClearReloadingImage"); }
void FakeTextView::OnImageReloaded() { Record("OnImageReloaded"); }
// The frame operations are counted apart from the view's actions.
void FakeTextView::ActivateViewFrame() { activated++; }
void FakeTextView::BringViewToFront() { brought_to_front++; }
void FakeTextView::InvalidateView() { invalidated++; }

// ------------------------------------------------------------------ documents

FakeTextDocument::FakeTextDocument(FakeViewLog &log) : log_(log), view_(log) { view_.SetDocument(this); }

// Leaves two entries in the log, SetContents and then the view's SetMode, with rising sequence
// numbers. The processor is stored but does not appear in the action.
void FakeTextDocument::SetContents(CImage *pImage, CProcessor *pProcessor, CTEV3File *pFile, int nMode) {
  image_ = pImage;
  processor_ = pProcessor;
  file_ = pFile;
  mode_ = nMode;
  log_.actions.push_back({&view_, "SetContents", static_cast<const void *>(pFile), static_cast<const void *>(pImage),
                          nMode, log_.next_sequence()});
  view_.SetMode(nMode);
}

// Replaces the image alone; file, processor and mode keep their values, and the view is not
// called.
void FakeTextDocument::SetImage(CImage *pImage) {
  image_ = pImage;
  log_.actions.push_back({&view_, "SetImage", static_cast<const void *>(pImage), 0, 0, log_.next_sequence()});
}

void FakeTextDocument::RefreshDisassembly() {
  log_.actions.push_back({&view_, "RefreshDisassembly", 0, 0, 0, log_.next_sequence()});
}

}  // namespace vyx_fakes
