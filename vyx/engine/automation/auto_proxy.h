// The automation root object as far as the site manager uses it: one is made
// for the Command Line Interface view when the application holds none, and
// handed to the application (CTEV3App::SetActiveObject), which owns it.
#ifndef VYX_ENGINE_AUTOMATION_AUTO_PROXY_H
#define VYX_ENGINE_AUTOMATION_AUTO_PROXY_H

#include "framework.h"

class CTEV3AutoProxy : public CCmdTarget {
 public:
  CTEV3AutoProxy();
  ~CTEV3AutoProxy() override;
};

#endif
