// The methods of a display-format control by dispatch id: one name for every
// id, shared by the controls that offer them (the Generic control, the test
// double), the router's wrapper that calls them (CDefEDM) and the tests.
// Every method takes two address-sized words and answers nothing: the
// answers are written into the records passed.  The two-record methods take
// a record and its display data; the one-record methods a record and 0.
#ifndef QOR_WINDOWED_DISPLAY_FORMAT_METHODS_H
#define QOR_WINDOWED_DISPLAY_FORMAT_METHODS_H

enum tagEDM_METHOD : int {
  EDM_FormatValue = 1,         // display record, display data: the value's text
  EDM_QueryFormat = 2,         // query record, display data: the formats that apply
  EDM_QueryDefFormat = 3,      // default-format record, display data
  EDM_EditValue = 4,           // display record, display data: the in-place editor
  EDM_Request96 = 5,           // a batch of display records and their display data
  EDM_EnumDisplayFormats = 6,  // the display-format enumeration
  EDM_SetDefaultStyle = 7,     // the default-style record
  EDM_Request104 = 8,          // the formats offered for a value size
  EDM_ImportFormats = 9,       // the format-file request
  EDM_GetExternalFormat = 10   // the external-format record
};

#endif
