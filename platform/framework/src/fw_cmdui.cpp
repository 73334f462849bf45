// The command-update record of menu items; bars derive their own.
#include "fw_internal.h"

CCmdUpdate::CCmdUpdate()
    : m_nID(0),
      m_nIndex(0),
      m_pMenu(nullptr),
      m_pSubMenu(nullptr),
      m_pParentMenu(nullptr),
      m_nIndexMax(0),
      m_pOther(nullptr),
      m_bEnableChanged(FALSE),
      m_bContinueRouting(FALSE) {}
CCmdUpdate::~CCmdUpdate() {}

void CCmdUpdate::Enable(BOOL bOn) {
  if (m_pMenu) {
    if (m_pSubMenu) return;  // a popup's own item stays as it is
    m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  } else if (m_pOther) {
    // A dialog's or bar's control: moving the focus off a control being
    // disabled, as the dialog manager would not.
    if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
      HWND hParent = ::GetParent(m_pOther->m_hWnd);
      ::SendMessageA(hParent, WM_NEXTDLGCTL, 0, FALSE);
    }
    m_pOther->EnableWindow(bOn);
  }
  m_bEnableChanged = TRUE;
}

void CCmdUpdate::SetCheck(int nCheck) {
  if (m_pMenu) {
    if (m_pSubMenu) return;
    m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther && (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)) {
    m_pOther->SendMessage(BM_SETCHECK, WPARAM(nCheck));
  }
}

void CCmdUpdate::SetRadio(BOOL bOn) {
  if (m_pMenu) {
    if (m_pSubMenu) return;
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE;
    ::GetMenuItemInfoA(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
    info.fType |= MFT_RADIOCHECK;
    info.fState = bOn ? (info.fState | MFS_CHECKED) : (info.fState & ~UINT(MFS_CHECKED));
    ::SetMenuItemInfoA(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
  } else {
    SetCheck(bOn ? 1 : 0);
  }
}

void CCmdUpdate::SetText(LPCSTR lpszText) {
  if (m_pMenu) {
    if (m_pSubMenu) return;
    UINT nState = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | nState, m_nID, lpszText);
  } else if (m_pOther) {
    m_pOther->SetWindowText(lpszText);
  }
}

BOOL CCmdUpdate::DoUpdate(CCmdTarget *pTarget, BOOL bDisableIfNoHndler) {
  if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;  // separators and popups
  m_bEnableChanged = FALSE;
  BOOL bResult = pTarget->OnCmdMsg(m_nID, int(CN_UPDATE_COMMAND_UI), this, nullptr);
  if (bDisableIfNoHndler && !m_bEnableChanged) {
    // No update handler said anything: the item is enabled exactly when a
    // command handler is there.
    AFX_CMDHANDLERINFO info = {nullptr, nullptr};
    BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
    Enable(bHandler);
  }
  return bResult;
}

void CWnd::UpdateDialogControls(CCmdTarget *pTarget, BOOL bDisableIfNoHndler) {
  CCmdUpdate state;
  CWnd wndTemp;
  for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
    wndTemp.m_hWnd = hWndChild;
    state.m_nID = UINT(::GetDlgCtrlID(hWndChild));
    state.m_pOther = &wndTemp;
    // Ordinary dialog controls (ids below the command range) are left alone.
    if (state.m_nID < 0x8000 && state.m_nID != IDOK && state.m_nID != IDCANCEL) continue;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
  wndTemp.m_hWnd = nullptr;
}
