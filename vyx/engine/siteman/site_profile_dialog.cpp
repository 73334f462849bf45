// The Write Profile dialog of the profiling command: a save-file dialog for
// a .prf file that hides the read-only box and asks before overwriting.
#include "site_dialogs.h"
#include "site_man.h"

// The pattern keeps its leading blank: the dialog ignores it and still lists
// the .prf files of the folder.
const char CSiteMan::kProfileFilter[] = "Profile Files(*.prf)| *.prf|All Files (*.*)|*.*||";

BOOL CSiteMan::ChooseProfileFile(CString &path) {
  ISiteDialogs *dialogs = Dialogs();
  return dialogs && dialogs->RunSaveFileDlg(".prf", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kProfileFilter, path);
}
