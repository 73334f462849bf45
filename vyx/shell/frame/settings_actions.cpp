// The plain form of the settings actions, which the program holds until the
// frame's commands and the sessions are built (the broadcasts and the
// display formats do nothing and no session is loaded), and the frame's
// road to the Configure Interface sheet, which the application runs.
#include "settings_actions.h"

#include "frame_host.h"
#include "main_frame.h"

namespace {

class CPlainSettingsActions : public ISettingsActions {
 public:
  void BroadcastViewFonts(CMainFrame *) override {}
  void BroadcastTabSize(CMainFrame *) override {}
  void ApplyDisplayFormats(CMainFrame *) override {}
  int LoadSession(CMainFrame *, LPCSTR, int) override { return 0; }
};

CPlainSettingsActions g_plainActions;
ISettingsActions *g_pActions = nullptr;

}  // namespace

ISettingsActions &GetSettingsActions() { return g_pActions ? *g_pActions : g_plainActions; }
void SetSettingsActions(ISettingsActions *pActions) { g_pActions = pActions; }

INT_PTR CMainFrame::ShowConfigureInterface() { return m_pApp ? m_pApp->ShowConfigureInterface(this) : -1; }
