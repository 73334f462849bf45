// The file dialogs of the main frame's session and format commands (Load
// Session, Save Session, Import Formats), run by the application for the
// frame (IFrameHost::RunFileDialog).
#ifndef VYX_SHELL_APP_FRAME_FILE_DIALOGS_H
#define VYX_SHELL_APP_FRAME_FILE_DIALOGS_H

#include "frame_host.h"
#include "framework.h"

// Runs the dialog of a kind modally over a parent: its answer, and with
// IDOK the chosen path in rPath.
INT_PTR RunFrameFileDialog(IFrameHost::FileDialogKind kind, CWnd *pParent, CString &rPath);

#endif
