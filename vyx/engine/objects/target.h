// CTarget: the target object of the target as a whole (kind 8).  One, made
// and held by the main frame when the target environment is applied; it is
// not entered in the site manager's object table.  The engine target's user
// word points back to it.
#ifndef VYX_ENGINE_OBJECTS_TARGET_H
#define VYX_ENGINE_OBJECTS_TARGET_H

#include "tev3_object.h"

class CTarget : public CTargetObj {
  DECLARE_DYNCREATE(CTarget)
 public:
  CTarget();
  explicit CTarget(CDBE_Target *target);
  // Empties the engine target's processor list and releases the engine
  // target through the router.
  ~CTarget() override;

 protected:
  void OnDispose() override;

 public:
  // Always 8.
  virtual int GetStatus() const;
  CDBE_Target *GetEngineTarget() const { return m_pEngineTarget; }

 private:
  CDBE_Target *m_pEngineTarget;
};

#endif
