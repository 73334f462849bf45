// The plain form of the settings actions, which the program holds until the
// frame's commands and the sessions are built: the broadcasts and the
// display formats do nothing and no session is loaded.
#include "settings_actions.h"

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
