// The watch-only list of a dialog: requests to the owner dialog, command
// availability from the command availability object of the target objects'
// host.
#include "watch_only_list_ex.h"

#include "command_availability.h"
#include "object_host.h"
#include "view_requests.h"

CWatchOnlyListEx::CWatchOnlyListEx() {
  // An edited row redraws at once.
  SetImmediateUpdate(true);
}

CWatchOnlyListEx::~CWatchOnlyListEx() = default;

unsigned long CWatchOnlyListEx::Initialise(IWatchListOwner *pOwner, int columns, long hostWord, int global) {
  unsigned long status = CWatchOnlyList::Initialise(columns, hostWord, global);
  m_pOwner = pOwner;
  return status;
}

BOOL CWatchOnlyListEx::IsCommandAllowed() {
  ITargetObjectHost *host = GetTargetObjectHost();
  ICommandAvailability *state = host != nullptr ? host->GetCommandState() : nullptr;
  if (state == nullptr) return FALSE;
  CTargetObj *unit = m_pOwner != nullptr ? m_pOwner->GetUnit() : nullptr;
  return state->IsActionEnabled(GUI_WriteValue, unit, nullptr) != 0;
}

unsigned long CWatchOnlyListEx::FireControlEvent(tagTARGETS target, long code, LONG_PTR block, long reserved) {
  if (m_pOwner != nullptr) m_pOwner->FireControlEvent(target, code, block, reserved);
  if (code == REQ_EditValue) {
    int selected = GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0) RedrawItems(selected, selected);
  }
  return LIST_Success;
}
