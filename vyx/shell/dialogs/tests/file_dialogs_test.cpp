// How each file dialog is made: open or save, flags, default extension,
// filter (NUL-separated for the system), title and template.  No window is
// made.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "file_dialogs.h"

namespace file_dialogs_test {

// The filter as the system gets it, with each NUL shown as '|'.
std::string Filter(const CFileDialog &dialog) {
  // The system's filter is a run of NUL-ended strings closed by an empty one. A name "A" with the
  // pattern "*.a" comes back as "A|*.a|", and a null filter gives an empty string.
  std::string out;
  // Each step of strlen + 1 passes one string and its NUL. Landing on a second NUL means the list
  // has ended, so an unclosed list would run past its buffer.
  for (const char *p = dialog.m_ofn.lpstrFilter; p && *p; p += std::strlen(p) + 1) out += std::string(p) + "|";
  return out;
}

TEST(FileDialogsTest, Constructions) {
  struct Case {
    std::unique_ptr<CFileDialog> dialog;
    BOOL open;
    DWORD flags;
    const char *ext;
    const char *filter;
    const char *title;
    // 0 stands for no template, since MAKEINTRESOURCEA(0) is a null pointer.
    int template_id;
  };
  const char *images = "ZOF Image (*.zof) |*.zof|All Files (*.*) |*.*|";
  Case cases[] = {
      {std::make_unique<CImportFormatsDlg>(), TRUE, 0x1804, ".sdm",
       "User Format Descriptions (*.sdm) |*.sdm|All Files (*.*) |*.*|", "Import Formats", 0},
      {std::make_unique<CLoadSessionDlg>(), TRUE, 0x1804, ".ses",
       "Debug Session Files (*.ses) |*.ses|All Files (*.*) |*.*|", "Load Session", 0},
      {std::make_unique<CSaveSessionDlg>(), FALSE, 0x806, ".ses",
       "Debug Session Files (*.ses) |*.ses|All Files (*.*) |*.*|", "Save Session", 0},
      {std::make_unique<CLoadImageDlg>(nullptr, nullptr, nullptr, TRUE), TRUE, 0x5844, "zof", images, "Load Image",
       102},
      {std::make_unique<CLoadImageDlg>(nullptr, nullptr, nullptr, FALSE), TRUE, 0x5844, "zof", images,
       "Load Debug Symbols", 211},
      {std::make_unique<CLoadSymbolsDlg>(nullptr, nullptr, nullptr), TRUE, 0x5844, "zof", images,
       "Load Debug Symbols", 211},
      {std::make_unique<CLoadMemoryDlg>(nullptr, nullptr, nullptr), TRUE, 0x1844, nullptr, "All Files (*.*) |*.*|",
       "Load Memory From File ", 103},
      {std::make_unique<CSaveMemoryDlg>(nullptr, nullptr, nullptr), FALSE, 0x1844, nullptr, "All Files (*.*) |*.*|",
       "Save Memory To File", 104},
  };
  // A row owns its dialog through a unique_ptr and can't be copied, so the loop takes it by
  // reference.
  for (const Case &c : cases) {
    const CFileDialog &d = *c.dialog;
    SCOPED_TRACE(c.title);
    EXPECT_EQ(c.open, d.m_bOpenFileDialog);
    // The hook and explorer bits are cleared from the dialog's flags before comparing, so a row
    // must leave them out and the test passes whether or not they are set.
    EXPECT_EQ(c.flags, d.m_ofn.Flags & ~DWORD(OFN_ENABLEHOOK | OFN_EXPLORER));
    if (c.ext)
      EXPECT_STREQ(c.ext, d.m_ofn.lpstrDefExt);
    else
      EXPECT_EQ(nullptr, d.m_ofn.lpstrDefExt);
    EXPECT_EQ(c.filter, Filter(d));
    EXPECT_STREQ(c.title, d.m_ofn.lpstrTitle);
    // A template named by number is an id packed into the pointer, so the pointers are compared
    // and nothing is read through them.
    EXPECT_EQ(MAKEINTRESOURCEA(c.template_id), d.m_ofn.lpTemplateName);
  }
}

}  // namespace file_dialogs_test
