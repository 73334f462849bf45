// The fake main frame of the site manager (see fake_main_frame.h).
#include "fake_main_frame.h"

#include "site_descriptor.h"
#include "status_words.h"

namespace vyx_fakes {

namespace {
// The resource id of the fake document template (no resources: the
// framework's defaults serve; no document is ever opened through it).
constexpr UINT kTemplateId = 0x7E01;
}  // namespace

// The log is kept by reference and passed on to the bars and documents made here, so it must
// outlive the frame.
FakeMainFrame::FakeMainFrame(FakeViewLog &view_log)
    : log(view_log), template_(kTemplateId, nullptr, nullptr, nullptr) {}

FakeMainFrame::~FakeMainFrame() = default;

// A null name is stored as an empty string, so the two look alike in the list.
void FakeMainFrame::SetStatusImageName(LPCSTR lpszName) { status_image_names.push_back(lpszName ? lpszName : ""); }
void FakeMainFrame::SetStatusUnitName(LPCSTR lpszName) { status_unit_names.push_back(lpszName ? lpszName : ""); }

void FakeMainFrame::AddToRecentImages(LPCSTR lpszPath) {
  recent_images.push_back(lpszPath ? lpszPath : "");
  // Runs after the path is stored, so the callback already sees it as the last entry.
  if (on_recent_image) on_recent_image();
}

void FakeMainFrame::AddToRecentSymbols(LPCSTR lpszPath) { recent_symbols.push_back(lpszPath ? lpszPath : ""); }

long FakeMainFrame::GetViewSettingsWord(int nIndex) const {
  // The array has two words; any other index, negative ones included, answers 0 instead of reading
  // outside it.
  return nIndex == 0 || nIndex == 1 ? view_settings[nIndex] : 0;
}

void FakeMainFrame::ShowSearchMemoryDlg(CUnit *pUnit, unsigned long nStart, unsigned long nLength, LPCSTR lpszText) {
  search_memory.push_back({pUnit, nStart, nLength, lpszText ? lpszText : ""});
}

void FakeMainFrame::SendFrameMessage(UINT message) { messages.push_back({message, log.next_sequence()}); }

IViewBar *FakeMainFrame::NewViewBar(CSiteDescriptor *descriptor, DWORD dwStyleFlags) {
  return new FakeViewBar(log, descriptor, dwStyleFlags);
}

void FakeMainFrame::ShowViewBar(IViewBar *bar, BOOL bShow) {
  // A bar that is not a FakeViewBar, or a null one, is passed over.
  if (FakeViewBar *fake = dynamic_cast<FakeViewBar *>(bar)) fake->SetVisible(bShow != FALSE);
}

CSize FakeMainFrame::GetBarSize(UINT nControlId, DWORD dwDockStyle, int nViewState, LPCSTR lpszInstanceKey) {
  bar_size_queries.push_back({nControlId, dwDockStyle, nViewState, lpszInstanceKey ? lpszInstanceKey : ""});
  // Looked up with find, so a query for an unknown control does not add an entry to the sizes the
  // test set.
  auto found = bar_sizes.find(nControlId);
  return found == bar_sizes.end() ? CSize(0, 0) : found->second;
}

BOOL FakeMainFrame::IsWindowOpen(UINT nControlId, LPCSTR lpszInstanceKey) {
  open_state_keys.push_back(lpszInstanceKey ? lpszInstanceKey : "");
  // The answer depends on the control id alone; the instance key is only recorded, so two
  // instances of one control get the same answer.
  return open_windows.count(nControlId) != 0;
}

ITextDocument *FakeMainFrame::OpenTextDocument(CDocumentTemplate *doc_template) {
  // Only the frame's own template, the one GetFirstDocTemplate hands out, opens a document; for
  // another one nothing is made.
  if (doc_template != &template_) return nullptr;
  return NewDocument();
}

FakeTextDocument *FakeMainFrame::NewDocument() {
  // Each document is held by its own pointer, so addresses handed out stay good as the vector
  // grows. The frame frees them, and callers must not.
  documents_.emplace_back(new FakeTextDocument(log));
  return documents_.back().get();
}

FakeViewBar *FakeMainFrame::OpenBar(CSiteDescriptor *descriptor, CUnit *unit, bool shown) {
  FakeViewBar *bar = new FakeViewBar(log, descriptor, static_cast<DWORD>(descriptor->GetBarStyle()));
  // A bar whose window fails is deleted before the descriptor has heard of it, so no dead pointer
  // is left there; callers have to test for null.
  if (bar->CreateViewWindow(nullptr, 0, CRect(0, 0, 0, 0), descriptor->GetTitle()) != SITEMAN_Ok) {
    delete bar;
    return nullptr;
  }
  // The unit is set and the bar added to the descriptor before it is shown, so whatever showing
  // sets off finds both in place.
  bar->SetUnit(unit);
  descriptor->AddBar(bar);
  bar->SetVisible(shown);
  return bar;
}

}  // namespace vyx_fakes
