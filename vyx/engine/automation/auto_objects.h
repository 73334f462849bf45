// The automation library's maker of the automation objects that the target
// objects hand out (IAutomationObjects), and its installation.
#ifndef VYX_ENGINE_AUTOMATION_AUTO_OBJECTS_H
#define VYX_ENGINE_AUTOMATION_AUTO_OBJECTS_H

#include "automation_objects.h"

class CAutomationObjects : public IAutomationObjects {
 public:
  // -- symbols, contexts and values (auto_objects_symbols.cpp)
  CCmdTarget *NewContext(CDBE_Thread *thread) override;
  LPDISPATCH NewContextVariable(CDBE_VariableScope *scope) override;
  LPDISPATCH StackEntryOf(CDBE_CallStackEntry *entry) override;
  LPDISPATCH StackEntryCollection(const std::vector<CDBE_CallStackEntry *> &entries) override;
  LPDISPATCH ProcPropertyCollection(const std::vector<std::pair<bool, unsigned long>> &properties) override;
  LPDISPATCH NewExpression(CDBE_Value *value) override;
  LPDISPATCH LowLevelCollection(const std::vector<CDBE_LowLevel *> &symbols) override;
  LPDISPATCH FunctionCollection(const std::vector<CDBE_Function *> &functions) override;
  LPDISPATCH VariableCollection(const std::vector<CDBE_Variable *> &variables) override;
  LPDISPATCH ClassCollection(const std::vector<CDBE_Class *> &classes) override;
  // -- memory block (memory.h, memory.cpp)
  IDispatch *NewMemory(CDBE_Memory *memory) override;
};

// Installs the one maker (SetAutomationObjects); the program's start-up and
// the test fixtures that need the automation objects call it.
void InstallAutomationObjects();

#endif
