// The main frame's file dialogs (Load Session, Save Session, Import
// Formats), run for the frame by the application.
#include "frame_file_dialogs.h"

#include <memory>

#include "file_dialogs.h"

INT_PTR RunFrameFileDialog(IFrameHost::FileDialogKind kind, CWnd *pParent, CString &rPath) {
  std::unique_ptr<CVyxFileDialog> dialog;
  switch (kind) {
    case IFrameHost::kLoadSessionFile: dialog.reset(new CLoadSessionDlg(pParent)); break;
    case IFrameHost::kSaveSessionFile: dialog.reset(new CSaveSessionDlg(pParent)); break;
    case IFrameHost::kImportFormatsFile: dialog.reset(new CImportFormatsDlg(pParent)); break;
  }
  if (!dialog) return IDCANCEL;
  INT_PTR answer = dialog->DoModal();
  if (answer == IDOK) rPath = dialog->GetPathName();
  return answer;
}
