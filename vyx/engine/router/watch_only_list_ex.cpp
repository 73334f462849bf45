// The watch-only list of a dialog: requests to the owner dialog, command
// availability from the command state.
#include "watch_only_list_ex.h"

#include "engine/actionpoints/add_watch_dlg.h"
#include "shell/app/command_state.h"
#include "shell/app/tev3_app.h"

namespace {
constexpr long kEditValueRequest = 97;
constexpr unsigned long kListOk = 28;
}  // namespace

CWatchOnlyListEx::CWatchOnlyListEx() {
  // An edited row redraws at once.
  SetImmediateUpdate(true);
}

CWatchOnlyListEx::~CWatchOnlyListEx() = default;

unsigned long CWatchOnlyListEx::Initialise(CAddWatchDlg *pOwner, int columns, long hostWord, int global) {
  unsigned long status = CWatchOnlyList::Initialise(columns, hostWord, global);
  m_pOwner = pOwner;
  return status;
}

BOOL CWatchOnlyListEx::IsCommandAllowed() {
  CTEV3App *app = GetTEV3App();
  CCommandState *state = app != nullptr ? app->GetCommandState() : nullptr;
  if (state == nullptr) return FALSE;
  CTargetObj *unit = m_pOwner != nullptr ? m_pOwner->GetUnit() : nullptr;
  return state->IsActionEnabled(kWriteValueAction, unit, nullptr) != 0;
}

unsigned long CWatchOnlyListEx::FireControlEvent(tagTARGETS target, long code, LONG_PTR block, long reserved) {
  if (m_pOwner != nullptr) m_pOwner->FireControlEvent(target, code, block, reserved);
  if (code == kEditValueRequest) {
    int selected = GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0) RedrawItems(selected, selected);
  }
  return kListOk;
}
