// The seven processor properties of a unit's engine thread (vector catch,
// comms channel, semihosting and its vectors and SWI numbers): a table of
// what each needs and the text of a refused change, and the plain functions
// that read a property, check a change and apply it to the thread.
#ifndef VYX_ENGINE_OBJECTS_PROC_PROPERTIES_H
#define VYX_ENGINE_OBJECTS_PROC_PROPERTIES_H

#include "quillet.h"

// Capability flags of a thread (CDBE_Thread::GetCapabilities).
enum : unsigned long {
  PROCCAP_Semihosting = 0x100,
  PROCCAP_StandardSemihosting = 0x400,
  PROCCAP_SemihostingVector = 0x1000,
  PROCCAP_DCCSemihosting = 0x4000,
  PROCCAP_QorSWI = 0x10000,
  PROCCAP_LiskSWI = 0x40000,
  PROCCAP_CommsChannel = 0x100000,
  PROCCAP_VectorCatch = 0x400000,
};

enum {
  PROCPROP_VectorCatch = 0,
  PROCPROP_CommsChannel = 1,
  PROCPROP_Semihosting = 2,
  PROCPROP_SemihostingVector = 3,
  PROCPROP_DCCHandler = 4,
  PROCPROP_QorSWI = 5,
  PROCPROP_LiskSWI = 6,
  PROCPROP_Count = 7,
};

struct ProcPropertyRow {
  const char *name;
  // The capability flags that make the property available (all of them);
  // 0: never shown as available.  Properties 2 and 3 add their own rule.
  unsigned long available_flags;
  // The capability flag a change needs (property 2: by value, see
  // ProcPropertySetRefusal).
  unsigned long set_flag;
  const char *refusal;
};

// The row of a property number 0-6, or null.
const ProcPropertyRow *ProcPropertyRowOf(int number);

struct ProcPropertyValue {
  long value;
  bool available;
};
// What GetProcProperties shows of a property of the thread.
ProcPropertyValue ReadProcProperty(int number, const CDBE_Thread &thread);
// The refusal text of a change of a property to a value, or null when the
// thread's capabilities allow it (also null for other property numbers).
const char *ProcPropertySetRefusal(int number, long value, unsigned long capabilities);
// Sets the property's value in the thread (nothing for other numbers).
void ApplyProcProperty(int number, long value, CDBE_Thread &thread);

#endif
