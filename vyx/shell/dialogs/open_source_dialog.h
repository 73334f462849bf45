// The Open Source dialog as far as the site manager uses it: a list of the
// source files (kind 5) or units (kind 4) of an object for a unit; after OK
// the chosen objects, and the image the files are to be shown for (null
// when the dialog names none).
#ifndef VYX_SHELL_DIALOGS_OPEN_SOURCE_DIALOG_H
#define VYX_SHELL_DIALOGS_OPEN_SOURCE_DIALOG_H

#include "helpers.h"

class CImage;
class CTEV3Object;
class CUnit;

class COpenSourceDlg : public CTEV3Dialog {
 public:
  COpenSourceDlg(int nListKind, CTEV3Object *pObject, CUnit *pUnit, CWnd *pParent = nullptr);
  INT_PTR DoModal() override;
  // The chosen objects (CTEV3Object pointers), in list order.
  const CPtrArray &GetChosen() const { return m_chosen; }
  CImage *GetImage() const { return m_pImage; }

 protected:
  int m_nListKind;
  CTEV3Object *m_pObject;
  CUnit *m_pUnit;
  CPtrArray m_chosen;
  CImage *m_pImage = nullptr;
};

#endif
