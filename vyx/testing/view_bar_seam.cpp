// The recording view bar: a real docking bar window of the main frame whose
// "view control" is the request log of view_seams.h.  It takes its instance
// from its site descriptor, answers with the answers a test sets, and passes
// a request on only when the bar is shown or the request is forced.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "helpers.h"
#include "shell/frame/view_bar.h"
#include "site_descriptor.h"
#include "view_seams.h"

namespace seams {
namespace {
ViewBarState bar_state;
long sequence_counter = 0;

// The largest sized record copied.
constexpr uint32_t kRecordLimit = 4096;

void CopySizedRecord(BarRequest &request) {
  const void *address = request.data;
  if (address == nullptr) return;
  uint32_t size = 0;
  std::memcpy(&size, address, sizeof size);
  size = std::min(size, kRecordLimit);
  const unsigned char *bytes = static_cast<const unsigned char *>(address);
  request.record.assign(bytes, bytes + size);
}

// Takes what the request's data points to while it is still alive.
void Snapshot(BarRequest &request) {
  const void *address = request.data;
  if (request.code == CViewBar::kRequestTitle) {
    if (address) request.text = static_cast<const char *>(address);
    return;
  }
  if (request.processor_view) {
    bool console = request.view == 7 || request.view == 8;
    if (console && address && (request.code == 17 || request.code == 31 || request.code == 22)) {
      CDBEC_IORequest *io = static_cast<const CTEV3IORequest *>(address)->GetRequest();
      if (io) {
        request.kind = io->GetKind();
        if (io->GetBuffer()) request.text.assign(io->GetBuffer(), io->GetLength());
      }
    } else if (request.view == 3 && request.code == 26) {
      CopySizedRecord(request);
    }
    return;
  }
  if (request.view == 0 && (request.code == 17 || request.code == 19 || request.code == 21 || request.code == 22)) {
    CopySizedRecord(request);
  } else if (request.view == 4 && request.code == 17 && address) {
    const OutputRecordHead *line = static_cast<const OutputRecordHead *>(address);
    request.kind = line->kind;
    request.text = line->text ? line->text : "";
  }
}
}  // namespace

ViewBarState &view_bars() { return bar_state; }
long next_sequence() { return ++sequence_counter; }

std::vector<BarRequest> system_requests(int index, int code) {
  std::vector<BarRequest> found;
  for (const BarRequest &request : bar_state.requests)
    if (!request.processor_view && request.view == index && (code == -1 || request.code == code))
      found.push_back(request);
  return found;
}

std::vector<BarRequest> unit_requests(CUnit *unit, int kind, int code) {
  std::vector<BarRequest> found;
  for (const BarRequest &request : bar_state.requests)
    if (request.processor_view && request.unit == unit && request.view == kind &&
        (code == -1 || request.code == code))
      found.push_back(request);
  return found;
}

std::vector<std::string> output_lines(int kind) {
  std::vector<std::string> lines;
  for (const BarRequest &request : system_requests(4, 17))
    if (request.kind == kind) lines.push_back(request.text);
  return lines;
}

void show_bar(CViewBar *bar, bool shown) { bar->ShowWindow(shown ? SW_SHOWNA : SW_HIDE); }

void reset_view_seams() {
  bar_state = ViewBarState();
  text_views() = TextViewState();
}

// A request of a bar, recorded and answered as its control would.
struct BarAccess {
  static BarRequest Make(CViewBar *bar, int code, CDBE_Param data, CDBE_Param arg, int force) {
    CSiteDescriptor *descriptor = bar->GetSiteDescriptor();
    BarRequest request{bar,
                       descriptor && descriptor->IsProcessorView() != 0,
                       descriptor ? descriptor->GetKindIndex() : -1,
                       bar->GetUnit(),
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
  static int Deliver(BarRequest request) {
    request.sequence = next_sequence();
    Snapshot(request);
    bar_state.requests.push_back(request);
    if (bar_state.on_request) bar_state.on_request(request);
    auto answer = bar_state.answers.find(request.code);
    return answer == bar_state.answers.end() ? 4 : answer->second;
  }
};

}  // namespace seams

// A derived view of the bar that reaches its protected nesting count.
namespace {
class NestingAccess : public CViewBar {
 public:
  static void Set(CViewBar *bar, int count) { static_cast<NestingAccess *>(bar)->m_nRequestNesting = count; }
};
}  // namespace

void seams::set_request_nesting(CViewBar *bar, int count) { NestingAccess::Set(bar, count); }

CViewBar::CViewBar(CSiteDescriptor *pDescriptor, int, DWORD dwStyleFlags)
    : CTEVSizeControlBar(20), m_pDescriptor(pDescriptor) {
  m_dwStyle |= dwStyleFlags;
  m_bAutoDelete = FALSE;
}

CViewBar::~CViewBar() {
  if (m_bHasControl) {
    seams::BarAccess::Deliver(seams::BarAccess::Make(this, kRequestClosing, 0, 0, 1));
    m_bHasControl = FALSE;
  }
  if (m_pDescriptor) m_pDescriptor->RemoveBar(this);
  if (m_hWnd) DestroyWindow();
  seams::bar_state.deleted++;
}

int CViewBar::CreateViewWindow(CFrameWnd *pFrame, DWORD dwStyle, const RECT &rect, LPCSTR lpszTitle) {
  int id = m_pDescriptor ? m_pDescriptor->AllocInstance() : -1;
  if (id == -1) {
    VYXMessageBox("Failed to create a window for the requested view.\nInternal limit exceeded.");
    return kCreateFailed;
  }
  CRect area(rect);
  if (area.IsRectNull() && pFrame) {
    CRect client;
    pFrame->GetClientRect(&client);
    area = CRect(client.left, client.top, client.left + client.Width() / 4, client.top + client.Height() / 6);
  }
  if (seams::bar_state.fail_create ||
      !Create(nullptr, lpszTitle, (dwStyle | m_dwStyle | WS_VISIBLE) & ~DWORD(WS_POPUP), area, pFrame, UINT(id))) {
    VYXMessageBox("Failed to create a window for the requested view.\nEnsure all OCXs are registered correctly.");
    return kCreateFailed;
  }
  m_nControlId = id;
  m_bHasControl = TRUE;
  seams::bar_state.created++;
  return 4;
}

int CViewBar::InitView(CTargetObj *pTarget, int nViewNumber, int nScope) {
  seams::BarRequest request =
      seams::BarAccess::Make(this, kRequestInit, static_cast<const void *>(pTarget), CDBE_Param(nViewNumber), 1);
  request.scope = nScope;
  return seams::BarAccess::Deliver(request);
}

int CViewBar::InitCommandLineView(CUnit *pUnit) {
  if (pUnit == nullptr) return 2566;
  return SendRequest(kRequestCommandLine, static_cast<const void *>(pUnit), 0, 0);
}

int CViewBar::SetViewTitle(LPCSTR lpszTitle) {
  return SendRequest(kRequestTitle, static_cast<const void *>(lpszTitle), 0, 0);
}

// The bar's own notices of being shown and hidden reach the control whatever
// its visibility.
int CViewBar::NotifyShown() { return SendRequest(kRequestShown, 0, 0, 1); }
int CViewBar::NotifyHidden() { return SendRequest(kRequestHidden, 0, 0, 1); }

int CViewBar::SendRequest(int nCode, CDBE_Param data, CDBE_Param arg, int nForce) {
  seams::BarRequest request = seams::BarAccess::Make(this, nCode, data, arg, nForce);
  if (!IsBarVisible() && nForce != 1) {
    request.sequence = seams::next_sequence();
    seams::bar_state.withheld.push_back(request);
    return 4;
  }
  return seams::BarAccess::Deliver(request);
}

BOOL CViewBar::IsBarVisible() const { return m_hWnd != nullptr && (GetStyle() & WS_VISIBLE) != 0; }
