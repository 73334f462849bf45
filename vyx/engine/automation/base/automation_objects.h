// How the target objects make the automation objects of the layers above
// them (contexts, stack entries, expressions, processor properties, memory
// blocks, symbol collections): through this one interface, which the
// automation library implements and installs at start-up (the program, and
// the test fixtures that need it).  Members are added per kind of object,
// each block marked with the files that implement it.
#ifndef VYX_ENGINE_AUTOMATION_BASE_AUTOMATION_OBJECTS_H
#define VYX_ENGINE_AUTOMATION_BASE_AUTOMATION_OBJECTS_H

#include <utility>
#include <vector>

#include "framework.h"

class CDBE_CallStackEntry;
class CDBE_Class;
class CDBE_Function;
class CDBE_Line;
class CDBE_LowLevel;
class CDBE_Memory;
class CDBE_Thread;
class CDBE_Value;
class CDBE_Variable;
class CDBE_VariableScope;

class IAutomationObjects {
 public:
  virtual ~IAutomationObjects() = default;

  // -- symbols, contexts and values (symbols.cpp, contexts.cpp,
  // expression.cpp, proc_property.cpp; made in auto_objects_symbols.cpp).
  // Each answers null when there is nothing to wrap or the object cannot
  // be made; the collections are owning ones of new wrappers (an attached
  // stack entry's object is listed with a reference of the collection's).
  // A unit's context object over its thread; the unit keeps the creation
  // reference and releases it when it goes.
  virtual CCmdTarget *NewContext(CDBE_Thread *thread) = 0;
  // A new context-variable object over a scope, with its creation
  // reference for the client.
  virtual LPDISPATCH NewContextVariable(CDBE_VariableScope *scope) = 0;
  // The object of a call-stack entry: its attached object with a reference
  // added, else a new one with its creation reference.
  virtual LPDISPATCH StackEntryOf(CDBE_CallStackEntry *entry) = 0;
  virtual LPDISPATCH StackEntryCollection(const std::vector<CDBE_CallStackEntry *> &entries) = 0;
  // Processor-property objects of (availability flag, value) each.
  virtual LPDISPATCH ProcPropertyCollection(const std::vector<std::pair<bool, unsigned long>> &properties) = 0;
  // A new expression object attached to a value it owns (given back to the
  // engine at its last release), with its creation reference.
  virtual LPDISPATCH NewExpression(CDBE_Value *value) = 0;
  // An image's symbols.
  virtual LPDISPATCH LowLevelCollection(const std::vector<CDBE_LowLevel *> &symbols) = 0;
  virtual LPDISPATCH FunctionCollection(const std::vector<CDBE_Function *> &functions) = 0;
  virtual LPDISPATCH VariableCollection(const std::vector<CDBE_Variable *> &variables) = 0;
  virtual LPDISPATCH ClassCollection(const std::vector<CDBE_Class *> &classes) = 0;
  // -- memory block (memory.h, memory.cpp)
  // The automation object of an engine memory block the router made,
  // attached to it and handed out with its creation reference; the block
  // is given back to the router at the object's end.
  virtual IDispatch *NewMemory(CDBE_Memory *memory) = 0;
};

// The installed implementation (null until one is installed).
void SetAutomationObjects(IAutomationObjects *objects);
IAutomationObjects *GetAutomationObjects();

// How the target objects and positions make the line objects of the text
// views (made above the engine): through this interface, which the views
// implement and the program installs at start-up.  Without one installed
// the members that hand out lines give the engine lines back and report
// that no collection could be made.
class ILineObjects {
 public:
  virtual ~ILineObjects() = default;
  // An owning collection of new assembly (source) line objects, one per
  // engine line, in order, handed out with its creation reference.  Each
  // line object takes its engine line and gives it back at its end; when
  // the collection cannot be made the engine lines are given back and null
  // is answered.
  virtual LPDISPATCH AsmLineCollection(const std::vector<CDBE_Line *> &lines) = 0;
  virtual LPDISPATCH SourceLineCollection(const std::vector<CDBE_Line *> &lines) = 0;
  // The line object of an engine line that another engine object owns (a
  // position's assembly or source line): the object attached to it with a
  // reference added, else a new line object that borrows the engine line
  // (never gives it back and counts it as none once it is gone), with its
  // creation reference.  Null for no line.
  virtual LPDISPATCH AsmLineOf(CDBE_Line *line) = 0;
  virtual LPDISPATCH SourceLineOf(CDBE_Line *line) = 0;
};

// The installed line maker (null until one is installed).
void SetLineObjects(ILineObjects *lines);
ILineObjects *GetLineObjects();

#endif
