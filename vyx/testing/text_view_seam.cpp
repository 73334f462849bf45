// The recording text views and documents: real framework views and
// documents (made by a document template in MDI child frames) that keep
// what the site manager gave them and log every action asked of them.
#include "shell/views/tev3_doc.h"
#include "shell/views/tev3_view.h"
#include "view_seams.h"

namespace seams {
namespace {
TextViewState view_state;
CDocumentTemplate *the_template = nullptr;
// The resource id of the recording template (no resources: the framework's
// defaults serve).
constexpr UINT kTemplateId = 0x7E01;

void Record(CTEV3View *view, const char *action, CDBE_Param p = 0, CDBE_Param q = 0, int flag = 0) {
  view_state.actions.push_back({view, action, p, q, flag, next_sequence()});
}
int Answer(const char *action) {
  auto found = view_state.answers.find(action);
  return found == view_state.answers.end() ? 0 : found->second;
}
}  // namespace

TextViewState &text_views() { return view_state; }

std::vector<ViewAction> view_actions(CTEV3View *view, const std::string &action) {
  std::vector<ViewAction> found;
  for (const ViewAction &entry : view_state.actions)
    if ((view == nullptr || entry.view == view) && (action.empty() || entry.action == action))
      found.push_back(entry);
  return found;
}

CDocumentTemplate *text_view_template() {
  if (the_template == nullptr) {
    the_template = new CMultiDocumentTemplate(kTemplateId, RUNTIME_CLASS(CTEV3Doc), RUNTIME_CLASS(CMDIChildWnd),
                                              RUNTIME_CLASS(CTEV3View));
  }
  return the_template;
}

void install_text_view_template() {
  static bool installed = false;
  if (installed || AfxGetApp() == nullptr) return;
  AfxGetApp()->AddDocTemplate(text_view_template());
  installed = true;
}

}  // namespace seams

using seams::Answer;
using seams::Record;

// ------------------------------------------------------------------ the view
IMPLEMENT_DYNCREATE(CTEV3View, CView)

CTEV3View::CTEV3View() {}
CTEV3View::~CTEV3View() {}
void CTEV3View::OnDraw(CDC *) {}

CTEV3Doc *CTEV3View::GetTEV3Document() const { return static_cast<CTEV3Doc *>(m_pDocument); }

void CTEV3View::SetTimeStampText(LPCSTR lpszText) {
  m_strTimeStamp = lpszText ? lpszText : "";
  Record(this, "SetTimeStampText");
}

void CTEV3View::SetMode(int nMode) {
  m_nMode = nMode;
  Record(this, "SetMode", nMode);
}

void CTEV3View::UpdateFrameTitle() { Record(this, "UpdateFrameTitle"); }
void CTEV3View::SetViewFont(const LOGFONTA *pFont) { Record(this, "SetViewFont", static_cast<const void *>(pFont)); }
void CTEV3View::SetTabSize(int nTabSize) { Record(this, "SetTabSize", nTabSize); }
void CTEV3View::SetExecutionContext(CDBE_Param p, CDBE_Param q, int nRepaint) {
  Record(this, "SetExecutionContext", p, q, nRepaint);
}
void CTEV3View::OnRefresh() { Record(this, "OnRefresh"); }
void CTEV3View::OnImageRemoved(CDBE_Image *pImage) { Record(this, "OnImageRemoved", pImage); }
void CTEV3View::OnImageUnloadedEvent() { Record(this, "OnImageUnloadedEvent"); }
void CTEV3View::OnImageReloadedEvent() { Record(this, "OnImageReloadedEvent"); }

int CTEV3View::ShowPosition(CDBE_Position *pPosition, int nScroll, int nSelect) {
  Record(this, "ShowPosition", pPosition, nScroll, nSelect);
  return Answer("ShowPosition");
}

int CTEV3View::ShowAddress(unsigned long nAddress, int nScroll, int nSelect) {
  Record(this, "ShowAddress", static_cast<long>(nAddress), nScroll, nSelect);
  return Answer("ShowAddress");
}

void CTEV3View::ClearExecutionMarkers() { Record(this, "ClearExecutionMarkers"); }

void CTEV3View::ToggleInterleave() {
  if (m_nMode != kModeDisassembly) m_nMode = m_nMode == kModeSource ? kModeInterleaved : kModeSource;
  Record(this, "ToggleInterleave", m_nMode);
}

void CTEV3View::SetReloadingImage(CImage *pImage) {
  Record(this, "SetReloadingImage", static_cast<const void *>(pImage));
}
void CTEV3View::ClearReloadingImage() { Record(this, "ClearReloadingImage"); }
void CTEV3View::OnImageReloaded() { Record(this, "OnImageReloaded"); }

void CTEV3View::GetFrameTitle(CString &strTitle) const {
  CFrameWnd *frame = GetParentFrame();
  if (frame)
    frame->GetWindowText(strTitle);
  else
    strTitle.Empty();
}

// ------------------------------------------------------------------ the document
IMPLEMENT_DYNCREATE(CTEV3Doc, CDocument)

CTEV3Doc::CTEV3Doc() {}
CTEV3Doc::~CTEV3Doc() {}

void CTEV3Doc::SetContents(CImage *pImage, CProcessor *pProcessor, CTEV3File *pFile, int nMode) {
  m_pImage = pImage;
  m_pProcessor = pProcessor;
  m_pFile = pFile;
  m_nMode = nMode;
  CTEV3View *view = GetView();
  Record(view, "SetContents", static_cast<const void *>(pFile), static_cast<const void *>(pImage), nMode);
  if (view) view->SetMode(nMode);
}

CTEV3View *CTEV3Doc::GetView() const {
  POSITION position = GetFirstViewPosition();
  return position ? static_cast<CTEV3View *>(GetNextView(position)) : nullptr;
}

void CTEV3Doc::SetImage(CImage *pImage) {
  m_pImage = pImage;
  Record(GetView(), "SetImage", static_cast<const void *>(pImage));
}

void CTEV3Doc::RefreshDisassembly() { Record(GetView(), "RefreshDisassembly"); }
