// How the target objects make the automation objects of the layers above
// them (contexts, stack entries, expressions, processor properties, memory
// blocks, symbol collections): through this one interface, which the
// automation library implements and installs at start-up (the program, and
// the test fixtures that need it).  Members are added per kind of object,
// each block marked with the files that implement it.
#ifndef VYX_ENGINE_AUTOMATION_BASE_AUTOMATION_OBJECTS_H
#define VYX_ENGINE_AUTOMATION_BASE_AUTOMATION_OBJECTS_H

class CDBE_Memory;
struct IDispatch;

class IAutomationObjects {
 public:
  virtual ~IAutomationObjects() = default;

  // -- memory block (memory.h, memory.cpp)
  // The automation object of an engine memory block the router made,
  // attached to it and handed out with its creation reference; the block
  // is given back to the router at the object's end.
  virtual IDispatch *NewMemory(CDBE_Memory *memory) = 0;
};

// The installed implementation (null until one is installed).
void SetAutomationObjects(IAutomationObjects *objects);
IAutomationObjects *GetAutomationObjects();

#endif
