// The test extension library: classes and a string that only it holds.
#ifndef FW_TEST_EXTENSION_H
#define FW_TEST_EXTENSION_H

// String-table id of the text only the extension library holds.
#define IDS_EXTENSION_ONLY 40001
// A text the program holds as well (the program's is found first).
#define IDS_SHADOWED 40002

#ifndef RC_INVOKED
#include "framework.h"

class AFX_EXT_CLASS CExtensionWidget : public CObject {
  DECLARE_DYNCREATE(CExtensionWidget)
 public:
  CExtensionWidget();
  int m_nMagic;
};

class AFX_EXT_CLASS CExtensionError : public CException {
  DECLARE_DYNAMIC(CExtensionError)
 public:
  explicit CExtensionError(int nCode);
  int m_nCode;
};

// Throws a CExtensionError from inside the library.
AFX_EXT_CLASS void ThrowExtensionError(int nCode);

#endif

#endif
