// The program's settings actions, the frame's own members (the broadcasts,
// the display formats and the session load), and the frame's road to the
// Configure Interface sheet, which the application runs.
#include "settings_actions.h"

#include "frame_host.h"
#include "main_frame.h"

namespace {

class CFrameSettingsActions : public ISettingsActions {
 public:
  void BroadcastViewFonts(CMainFrame *pFrame) override { pFrame->BroadcastViewFonts(); }
  void BroadcastTabSize(CMainFrame *pFrame) override { pFrame->BroadcastTabSize(); }
  void ApplyDisplayFormats(CMainFrame *pFrame) override { pFrame->ApplyDisplayFormats(); }
  int LoadSession(CMainFrame *pFrame, LPCSTR lpszPath, int bAddToRecent) override {
    return pFrame->LoadSession(lpszPath, bAddToRecent);
  }
};

CFrameSettingsActions g_frameActions;
ISettingsActions *g_pActions = nullptr;

}  // namespace

ISettingsActions &GetSettingsActions() { return g_pActions ? *g_pActions : g_frameActions; }
void SetSettingsActions(ISettingsActions *pActions) { g_pActions = pActions; }

INT_PTR CMainFrame::ShowConfigureInterface() { return m_pApp ? m_pApp->ShowConfigureInterface(this) : -1; }

void CMainFrame::OnConfigureInterface() { ShowConfigureInterface(); }
