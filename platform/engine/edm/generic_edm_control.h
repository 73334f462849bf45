// The default display-format control, "Generic": a control of the
// framework's control host, made from its CLSID, whose ten methods
// (display_format_methods.h) format, edit and describe values over the records of the
// value lists (display records, format queries, default-format records,
// format enumerations, default styles and external-format records).
#ifndef ENGINE_EDM_GENERIC_EDM_CONTROL_H
#define ENGINE_EDM_GENERIC_EDM_CONTROL_H

#include <string>

#include "display_formats.h"
#include "framework.h"

#define GENERIC_EDM_CLSID "{AAFF9B46-D675-11D0-8F1E-000021814717}"

class CDTBBaseData;
struct CDisplayData;

class CGenericEDM : public COleControl {
  DECLARE_DYNCREATE(CGenericEDM)
 public:
  CGenericEDM();
  ~CGenericEDM() override;

  // Formats the display data's value into the record (drawn into its
  // device context and rectangle, or written into its output text).
  void FormatValue(LONG_PTR record, LONG_PTR data);
  // The number of formats that apply to the value, into the query record.
  void QueryFormat(LONG_PTR record, LONG_PTR data);
  // The value's default format, into its display data.
  void QueryDefFormat(LONG_PTR record, LONG_PTR data);
  // The in-place editor over the record's cell; the typed text read back
  // into the display data's value, or refused with a message.
  void EditValue(LONG_PTR record, LONG_PTR data);
  // Formats a batch: an array of display records and an array of their
  // display data (two CPtrArray), each record's output text filled.
  void Request96(LONG_PTR records, LONG_PTR data);
  // Every format the control offers, into a format enumeration.
  void EnumDisplayFormats(LONG_PTR record, LONG_PTR unused);
  // The user's default styles (a CDisplayDefaultStyle).
  void SetDefaultStyle(LONG_PTR record, LONG_PTR unused);
  // How many formats the control offers for a value size: a record of
  // seven words {its size, the value size in bytes, the count (out), four
  // words of which the last is the status (32)}.
  void Request104(LONG_PTR record, LONG_PTR unused);
  // Imports format descriptions: the control has none of its own, so an
  // import of no files answers 0 and one of files answers 1 with the reason
  // in the record's result text (at most 256 bytes).
  void ImportFormats(LONG_PTR record, LONG_PTR unused);
  // The external name and parameters of a format id: the control's own
  // formats are not external, so both are empty; status 32.
  void GetExternalFormat(LONG_PTR record, LONG_PTR unused);

  // The text FormatValue gives a record and its display data.
  std::string TextOf(const CDisplayData &record, const CDTBBaseData &data) const;

 private:
  display_formats::DefaultStyles m_styles;
  DECLARE_DISPATCH_MAP()
};

// The in-place editor: an edit field over the rectangle of the parent
// window, holding the text, until Enter (the typed text) or Escape or the
// focus leaving (nothing): true with the text when one was typed.
bool RunValueEditor(HWND parent, const RECT &cell, const std::string &text, std::string &typed);

#endif
