// The line maker the engine's automation members use (ILineObjects): line
// objects of the views handed out to automation clients, alone or in
// owning collections.
#ifndef VYX_SHELL_VIEWS_LINE_OBJECTS_H
#define VYX_SHELL_VIEWS_LINE_OBJECTS_H

#include "automation_objects.h"

class CLineObjects : public ILineObjects {
 public:
  LPDISPATCH AsmLineCollection(const std::vector<CDBE_Line *> &lines) override;
  LPDISPATCH SourceLineCollection(const std::vector<CDBE_Line *> &lines) override;
  LPDISPATCH AsmLineOf(CDBE_Line *line) override;
  LPDISPATCH SourceLineOf(CDBE_Line *line) override;
};

// Installs the one maker (the program at start-up, and test fixtures).
void InstallLineObjects();

#endif
