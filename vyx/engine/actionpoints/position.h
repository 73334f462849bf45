// CPosition: the automation wrapper of one engine object that carries a
// position: its handle, the assembly line, source file, image and source
// line of the position, and which of them it has.  The base of the action
// points, whose engine object is their engine breakpoint or watchpoint (a
// breakpoint's position is the one it is set at; a watchpoint has none).
#ifndef VYX_ENGINE_ACTIONPOINTS_POSITION_H
#define VYX_ENGINE_ACTIONPOINTS_POSITION_H

#include "framework.h"
#include "quillet.h"

class CPosition : public CCmdTarget {
  DECLARE_DYNCREATE(CPosition)
 public:
  // Wraps nothing.
  CPosition();
  // Over an engine object; attaches itself (the object's user word) only
  // when the word is empty.
  explicit CPosition(CDBE_External *pEngine);
  // Detaches itself when it attached itself.
  ~CPosition() override;

  // The engine position the members read: the engine object when it is a
  // position, a breakpoint's position, else null.
  CDBE_Position *GetEnginePosition() const;
  // The wrapped engine object while the model still has it; null for none
  // or once the engine freed it (a client may hold the wrapper longer).
  // Built over an object, the check is by its handle number, so a new
  // object at the same address is not taken for it.
  CDBE_External *GetLiveEngineObject() const;

  // ------------------------------------------------ automation members (ids 1 to 6)
  long GetHandle();
  // The line objects of the position are not made yet: AUTO_NoCollection
  // is reported when the position has such a line.
  LPDISPATCH GetAsmLine();
  LPDISPATCH GetFile();
  LPDISPATCH GetImage();
  LPDISPATCH GetSourceLine();
  // 0 image, 1 source file, 2 source line, 3 assembly line; 4 always (with
  // an engine object).
  BOOL PosObjectStatus(short nPart);

 protected:
  CDBE_External *m_pEngineObject;  // the wrapped engine object, or null
  unsigned long m_nEngineHandle;   // its handle number when built over it, else 0
  bool m_bAttached;                // this object set the engine object's user word

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

#endif
