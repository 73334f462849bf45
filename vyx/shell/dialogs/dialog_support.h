// What the dialogs on windows share: showing a refused field's message
// through the debugger's one message box with the focus on the field, and
// the site manager's processor objects as the processor lists see them.
#ifndef VYX_SHELL_DIALOGS_DIALOG_SUPPORT_H
#define VYX_SHELL_DIALOGS_DIALOG_SUPPORT_H

#include <vector>

#include "field_check.h"
#include "file_dialog_rules.h"
#include "framework.h"

class CSiteMan;

void ShowFieldCheck(CWnd *pDialog, const vyx_dialogs::FieldCheck &check);
std::vector<vyx_dialogs::ProcessorCandidate> ProcessorCandidates(CSiteMan *pSiteMan);

#endif
