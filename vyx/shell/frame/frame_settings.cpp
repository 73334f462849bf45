// The main frame's settings (CFrameSettings): their defaults, the view
// controls' settings words and the source directories as a ";"-separated
// list.
#include "frame_settings.h"

#include "main_frame.h"
#include "vyx_resources.h"

namespace {

const char kGeneralFontFace[] = "MS Sans Serif";
const char kFixedFontFace[] = "Courier New";

// Clearing the structure first leaves every field not set here at zero. The copy cuts a long face
// name to LF_FACESIZE - 1 characters and still ends it with a null.
void InitFont(LOGFONTA &font, const char *face, BYTE pitch, LONG height) {
  font = LOGFONTA();
  font.lfHeight = height;
  font.lfPitchAndFamily = pitch;
  lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
}

// The pieces of a ";"-separated text: the text before each ";", then the
// rest when it is not empty.
void SplitAtSemicolons(const CString &text, bool bKeepEmpty, CStringArray &pieces) {
  int start = 0;
  const int length = text.GetLength();
  while (start < length) {
    // With empty pieces kept, "a;;b;" gives "a", "" and "b": the last ";" ends "b" and starts no
    // further piece. An empty text gives none.
    int end = text.Find(';', start);
    if (end < 0) end = length;
    CString piece = text.Mid(start, end - start);
    if (bKeepEmpty || !piece.IsEmpty()) pieces.Add(piece);
    start = end + 1;
  }
}

}  // namespace

CFrameSettings::CFrameSettings() {
  int height = 0;
  // A negative lfHeight asks for a character height rather than a cell height. The height filled
  // in by the call is not used, just its answer.
  LONG font_height = CMainFrame::GetDesktopTextMetrics(height) == 1 ? -16 : -12;
  InitFont(m_lfGeneral, kGeneralFontFace, DEFAULT_PITCH, font_height);
  InitFont(m_lfFixed, kFixedFontFace, FIXED_PITCH, font_height);
  // The order must match the kFormat enumerators, because the same index addresses m_strFormats.
  static const UINT kFormatIds[kFormats] = {IDS_FORMAT_DECIMAL, IDS_FORMAT_HEX, IDS_FORMAT_DOUBLE,
                                            IDS_FORMAT_SINGLE,  IDS_FORMAT_Q15, IDS_FORMAT_Q31};
  for (int i = 0; i < kFormats; i++) m_strFormats[i].LoadString(kFormatIds[i]);
}

long CFrameSettings::GetViewSettingsWord(int nIndex) const {
  switch (nIndex) {
    case kViewWordTooltips: return m_bShowTooltips;
    case kViewWordInitialState: return m_nInitViewState;
    default: return 0;
  }
}

// ------------------------------------------------------------------ source directories
void CFrameSettings::SetSourcePaths(const CString &strText) {
  // The old list is replaced. Pieces are stored as they stand, while InsertSourcePaths trims their
  // leading blanks.
  m_sourceDirectories.RemoveAll();
  SplitAtSemicolons(strText, true, m_sourceDirectories);
}

int CFrameSettings::InsertSourcePaths(LPCSTR lpszText, int nPosition) {
  CStringArray pieces;
  SplitAtSemicolons(lpszText ? lpszText : "", true, pieces);
  // The position is clamped to the list, so a negative one inserts at the front and one too large
  // appends. Inserting "a; b" at 1 into x, y gives x, a, b, y, since the position moves on with
  // each piece. Null text inserts nothing and still returns 1.
  int position = nPosition < 0                               ? 0
                 : nPosition > m_sourceDirectories.GetSize() ? int(m_sourceDirectories.GetSize())
                                                             : nPosition;
  for (int i = 0; i < pieces.GetSize(); i++) {
    CString piece = pieces.GetAt(i);
    piece.TrimLeft();
    m_sourceDirectories.InsertAt(position++, piece);
  }
  return 1;
}

void CFrameSettings::GetSourcePaths(CString &rText) const {
  rText.Empty();
  for (int i = 0; i < m_sourceDirectories.GetSize(); i++) {
    const CString &entry = m_sourceDirectories.GetAt(i);
    // Empty entries are skipped, so a, "", b becomes "a;b"; reading that text back gives two
    // entries, not three.
    if (entry.IsEmpty()) continue;
    if (!rText.IsEmpty()) rText += ";";
    rText += entry;
  }
}
