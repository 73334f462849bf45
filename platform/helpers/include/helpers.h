// The Helpers library (Helpers.dll): dialog and list bases of the windowed
// side, the display data of a shown value and its display formats, the user
// interface's wrapper of an engine value, the message box of the debugger,
// the console request that travels to the GUI thread, and text and number
// helpers.
#ifndef HELPERS_H
#define HELPERS_H

#include "framework.h"
#include "quillet.h"

#ifdef QOR_HELPERS_BUILD
#define HELPERS_API __declspec(dllexport)
#else
#define HELPERS_API __declspec(dllimport)
#endif

// Which dispatcher of the host serves a request.
enum tagTARGETS { TARGETS_SiteMan = 1, TARGETS_Router = 2 };

// The status a host hook answers for a request nobody serves.
enum { kHelpersUnknownRequest = 266 };

// Called once by the program at start-up: enters the library in the
// framework's chain of extension libraries (its resources and classes).
HELPERS_API void InitialiseHelpersDLL();

// ------------------------------------------------------------------ dialogs and lists
// A dialog of the debugger: the Help button shows the help of the dialog's
// template (there is no help file: the application only counts the call), and
// requests of the lists it hosts arrive through FireControlEvent.
class HELPERS_API CTEV3Dialog : public CDialog {
  DECLARE_DYNAMIC(CTEV3Dialog)
 public:
  explicit CTEV3Dialog(UINT nIDTemplate, CWnd *pParentWnd = nullptr);
  ~CTEV3Dialog() override;

  // The host hook: target, request code, the address of the request's block
  // and a reserved word (0).  Answers a status; the dialog itself serves no
  // request and answers 266 (unknown), which subclasses override.
  virtual unsigned long FireControlEvent(tagTARGETS target, long code, LONG_PTR block, long reserved);

  UINT GetTemplateId() const { return m_nTemplateId; }

 protected:
  void DoDataExchange(CDataExchangeRecord *pDX) override;
  afx_msg void OnHelpButton();
  DECLARE_MESSAGE_MAP()

 private:
  UINT m_nTemplateId;
};

// A property sheet of the debugger: caption from the string table.
class HELPERS_API CTEV3PropertySheet : public CPropertySheet {
  DECLARE_DYNAMIC(CTEV3PropertySheet)
 public:
  CTEV3PropertySheet(UINT nIDCaption, CWnd *pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CTEV3PropertySheet() override;
};

// A report-style list control whose whole row is selected; the argument is
// the number of columns the list shows (each gets an equal share of the
// width when the control is created through CreateList).
class HELPERS_API CTEV3ListCtrl : public CListCtrl {
  DECLARE_DYNAMIC(CTEV3ListCtrl)
 public:
  explicit CTEV3ListCtrl(int nColumns);
  ~CTEV3ListCtrl() override;
  int GetColumnCount() const { return m_nColumns; }
  BOOL CreateList(const RECT &rect, CWnd *pParentWnd, UINT nID);

 private:
  int m_nColumns;
};

// ------------------------------------------------------------------ display formats
class CDisplayFormat;
class CDisplayFormatExternal;

// Visits a display format by its kind.
class HELPERS_API CDisplayFormatVisitor {
 public:
  virtual ~CDisplayFormatVisitor();
  virtual void visit(CDisplayFormat &format) = 0;
  virtual void visit(CDisplayFormatExternal &format) = 0;
};

// A display format: its definition text, caption and design size, copied by
// clone.  Besides the virtual members (in this order), a format says whether
// it is a user style, may be the default of its pane, and keeps a status.
class HELPERS_API CDisplayFormat {
 public:
  CDisplayFormat();
  explicit CDisplayFormat(const CString &definition);
  virtual ~CDisplayFormat();
  virtual CString getDisplayDefinition() const;
  virtual void setDisplayDefinition(const CString &definition);
  virtual CString getCaption() const;
  virtual CSize getDesignSize() const;
  virtual CDisplayFormat *clone() const;
  virtual void accept(CDisplayFormatVisitor &visitor);

  bool isUserStyle() const { return m_bUserStyle != 0; }
  void setUserStyle(bool on) { m_bUserStyle = on ? 1 : 0; }
  bool isPaneDefault() const { return m_bPaneDefault != 0; }
  void setPaneDefault(bool on) { m_bPaneDefault = on ? 1 : 0; }
  long getStatus() const { return m_nStatus; }
  void setStatus(long status) { m_nStatus = status; }

 protected:
  CDisplayFormat(const CDisplayFormat &other) = default;
  CDisplayFormat &operator=(const CDisplayFormat &other) = default;

 private:
  CString m_strDefinition;
  int m_bUserStyle;
  int m_bPaneDefault;
  long m_nStatus;
};

// A format served by a display-format control: the format's name (also its
// caption) and its parameters.
class HELPERS_API CDisplayFormatExternal : public CDisplayFormat {
 public:
  CDisplayFormatExternal(const CString &name, const CString &parameters);
  ~CDisplayFormatExternal() override;
  CString getCaption() const override;
  CDisplayFormat *clone() const override;
  void accept(CDisplayFormatVisitor &visitor) override;
  const CString &getFormat() const { return m_strName; }
  const CString &getFormatParams() const { return m_strParameters; }

 private:
  CDisplayFormatExternal(const CDisplayFormatExternal &other) = default;

  CString m_strName;
  CString m_strParameters;
};

// The default display styles the user chose (ids 0 double, 1 float, 2 Q15,
// 3 Q31, 4 hexadecimal, 5 decimal), handed to the display-format controls.
class HELPERS_API CDisplayDefaultStyle {
 public:
  enum { kStyles = 6 };
  CDisplayDefaultStyle();
  // Records the format text of a style id; ids outside 0 to 5 are ignored.
  void setStyle(int id, const CString &format);
  // The format of a style, empty when not set.
  CString getStyle(int id) const;
  bool isUserStyle(int id) const;

 private:
  CString m_strStyles[kStyles];
  int m_bSet[kStyles];
};

// The formats a display-format control offers for a value: per entry three
// texts (name, caption, parameters), a size and a format id.
class HELPERS_API CDisplayEnumeration {
 public:
  CDisplayEnumeration();
  ~CDisplayEnumeration();
  int size() const { return m_entries.GetSize(); }
  // The entry at the index; false (outputs untouched) when there is none.
  bool get(int index, CString &name, CString &caption, CString &parameters, int &entrySize, int &formatId) const;
  void add(const CString &name, const CString &caption, const CString &parameters, int entrySize, int formatId);
  // The error return of the control that filled the enumeration.
  long getTevErrorReturn() const { return m_nErrorReturn; }
  void setTevErrorReturn(long value) { m_nErrorReturn = value; }

 private:
  CDisplayEnumeration(const CDisplayEnumeration &) = delete;
  CDisplayEnumeration &operator=(const CDisplayEnumeration &) = delete;
  CPtrArray m_entries;
  long m_nErrorReturn;
};

// ------------------------------------------------------------------ display data
enum tagVAR_SIZES { VS_Unknown = 0, VS_1 = 1, VS_2 = 2, VS_4 = 4, VS_8 = 8, VS_16 = 16 };
// The modified state of a shown value.
enum tagMODIFIED { MOD_NeverRead = 0, MOD_Unchanged = 1, MOD_Changed = 2 };

// The display data of a value.  The display format belongs to the data; raw
// data and reference raw data are copies the data keeps; the data pointer is
// the caller's.
class HELPERS_API CDTBBaseData {
 public:
  enum Kind { kBase = 0, kWatch = 1, kRegister = 2 };
  CDTBBaseData(unsigned menuOption, tagVAR_SIZES size, tagMODIFIED state, void *data);
  CDTBBaseData(const CDTBBaseData &other);
  CDTBBaseData &operator=(const CDTBBaseData &other);
  virtual ~CDTBBaseData();
  virtual Kind GetKind() const { return kBase; }

  // The menu option of the format; -1 when an external format applies.
  unsigned GetMenuOption() const { return m_nMenuOption; }
  void SetMenuOption(unsigned option) { m_nMenuOption = option; }
  tagVAR_TYPE GetType() const { return m_nType; }
  void SetType(tagVAR_TYPE type) { m_nType = type; }
  unsigned long GetSubType() const { return m_nSubType; }
  void SetSubType(unsigned long type) { m_nSubType = type; }
  tagVAR_SIZES GetSize() const { return m_nSize; }
  void SetSize(tagVAR_SIZES size) { m_nSize = size; }
  unsigned long GetFlags() const { return m_nFlags; }
  void SetFlags(unsigned long flags) { m_nFlags = flags; }

  // 2 only when the value changed; 1 otherwise (never read counts as unchanged).
  tagMODIFIED GetModified() const { return m_nModified == MOD_Changed ? MOD_Changed : MOD_Unchanged; }
  // A value never read becomes unchanged at its first reading, whatever m;
  // afterwards the state is m.
  void SetModified(tagMODIFIED m) { m_nModified = m_nModified == MOD_NeverRead ? MOD_Unchanged : m; }
  tagMODIFIED GetModifiedState() const { return m_nModified; }

  void *GetDataPtr() const { return m_pData; }
  void SetDataPtr(void *data) { m_pData = data; }
  const unsigned char *GetRawDataPtr() const { return m_pRawData; }
  unsigned GetRawSize() const { return m_nRawSize; }
  void SetRawDataPtr(const unsigned char *bytes, unsigned length);
  unsigned long long GetRefData() const { return m_nRefData; }
  void SetRefData(unsigned long long data) { m_nRefData = data; }
  const unsigned char *GetRefRawDataPtr() const { return m_pRefRawData; }
  unsigned GetRefRawSize() const { return m_nRefRawSize; }
  void SetRefRawDataPtr(const unsigned char *bytes, unsigned length);
  const CString &GetRefString() const { return m_strRef; }
  void SetRefString(const CString &text) { m_strRef = text; }
  CDisplayFormat *GetDisplayFormat() const { return m_pFormat; }
  // Takes the format (the one held before is destroyed).
  void SetDisplayFormat(CDisplayFormat *format);
  const CString &GetFormatTypeName() const { return m_strFormatTypeName; }
  void SetFormatTypeName(const CString &name) { m_strFormatTypeName = name; }

 private:
  void CopyFrom(const CDTBBaseData &other);
  void FreeOwned();

  unsigned m_nMenuOption;
  tagVAR_TYPE m_nType;
  unsigned long m_nSubType;
  tagVAR_SIZES m_nSize;
  unsigned long m_nFlags;
  tagMODIFIED m_nModified;
  void *m_pData;
  unsigned char *m_pRawData;
  unsigned m_nRawSize;
  unsigned long long m_nRefData;
  unsigned char *m_pRefRawData;
  unsigned m_nRefRawSize;
  CString m_strRef;
  CDisplayFormat *m_pFormat;
  CString m_strFormatTypeName;
};

class HELPERS_API CDTBWatchData : public CDTBBaseData {
 public:
  CDTBWatchData(unsigned menuOption, tagVAR_SIZES size, tagMODIFIED state, void *data);
  CDTBWatchData(const CDTBWatchData &other) = default;
  Kind GetKind() const override { return kWatch; }
};

class HELPERS_API CDTBRegisterData : public CDTBBaseData {
 public:
  CDTBRegisterData(unsigned menuOption, tagVAR_SIZES size, tagMODIFIED state, void *data);
  CDTBRegisterData(const CDTBRegisterData &other) = default;
  Kind GetKind() const override { return kRegister; }
};

// ------------------------------------------------------------------ engine values
// The user interface's wrapper of an engine value, kept in the value's GUI
// handle.  The use count starts at 1 (the maker's use); DecUseCount answers
// the uses left, and the last user deletes the wrapper.
class HELPERS_API CGUIExpression {
 public:
  explicit CGUIExpression(CDBE_Value *value);
  virtual ~CGUIExpression();
  CDBE_Value *GetExt() const { return m_pValue; }
  int IncUseCount() { return ++m_nUses; }
  int DecUseCount() { return m_nUses > 0 ? --m_nUses : 0; }
  int GetUseCount() const { return m_nUses; }

 private:
  CGUIExpression(const CGUIExpression &) = delete;
  CGUIExpression &operator=(const CGUIExpression &) = delete;
  CDBE_Value *m_pValue;
  int m_nUses;
};

// A console request of the target on its way to the GUI thread, with the
// event (or null) that releases the engine thread.  The router deletes its
// subclass through the virtual destructor.
class HELPERS_API CTEV3IORequest {
 public:
  CTEV3IORequest(CDBEC_IORequest *request, CEvent *release);
  virtual ~CTEV3IORequest();
  CDBEC_IORequest *GetRequest() const { return m_pRequest; }
  CEvent *GetEvent() const { return m_pEvent; }
  // Signals the release event, when there is one.
  void Release();

 private:
  CDBEC_IORequest *m_pRequest;
  CEvent *m_pEvent;
};

// ------------------------------------------------------------------ message box
// The debugger's message box, by text or by string id (through the resource
// chain), with the box type and a help id; answers the button pressed.  Shown
// through the framework's one message-box function.  Inside a member called
// by an automation client no box is shown: the text goes to the client as
// the call's failure and the refusing button (OK, Cancel, No or Abort) is
// answered.
HELPERS_API int VYXMessageBox(const char *text, UINT type = MB_OK, UINT helpId = 0);
HELPERS_API int VYXMessageBox(unsigned stringId, UINT type = MB_OK, UINT helpId = UINT(-1));

// ------------------------------------------------------------------ numbers and texts
// A 64-bit number from text: leading blanks, an optional sign, then "0x" (or
// "0X") and hexadecimal digits, or decimal digits; reading stops at the first
// character that is not a digit.  Values beyond 64 bits wrap (so
// "18446744073709551615" and "0xFFFFFFFFFFFFFFFF" both read as -1).
HELPERS_API long long TEV3atoi64(const char *text);
// A 64-bit number as text in a radix (2 to 36; another radix is taken as 10):
// radix 10 writes the signed value, any other radix the unsigned 64-bit value
// in lower-case digits, without prefix.  The buffer holds at least 66
// characters; answers the buffer.
HELPERS_API char *TEV3i64toa(long long value, char *buffer, int radix);
// A 64-bit value for display: "0x" and upper-case hexadecimal digits of the
// unsigned value when hex is set, else signed decimal.
HELPERS_API CString FormatI64(long long value, bool hex);
// A text cut to at most length characters.  Mode 0 keeps the end and starts
// with "..." (file names and paths); mode 1 keeps the start and ends with
// "...".  A text that fits is unchanged; below 4 characters the text is cut
// without dots.
HELPERS_API CString CompactString(const char *text, int length, int mode = 0);
// The file name of a path (after the last '\\', '/' or ':') copied into a
// buffer of size characters (cut to fit); answers the buffer.
HELPERS_API char *HelpersGetFilename(const char *path, char *buffer, int size);
// Whether the message asks for help (F1 pressed without Shift, Ctrl or Alt);
// the help is then shown through the application (there is no help file: the
// call is counted) and the message is taken.
HELPERS_API BOOL IsHelpKey(const MSG *message);
// Columns of a line whose tabs expand to the next multiple of tabSize.
// MapColumnToExpanded: the 0-based expanded column of the character at the
// 1-based column (columns 0 and 1 are expanded column 0; a column past the end
// continues one column per character).
HELPERS_API int MapColumnToExpanded(int column, const char *text, int tabSize);
// MapColumnFromExpanded: 0 for expanded column 0; otherwise the 1-based column
// of the character that starts at the expanded column; -1 when no character
// starts there (inside a tab's expansion, or at or past the line's end).
HELPERS_API int MapColumnFromExpanded(int expanded, const char *text, int tabSize);
// An address typed by the user: blanks around it, then "0x" (or "0X") and
// hexadecimal digits, or decimal digits; nothing else.  FALSE (value
// untouched) for an empty text, another character or more than 64 bits.
HELPERS_API BOOL ScanAddress(const char *text, unsigned long long &value);
// The time stamp of a view: "hh:mm:ss" (24 hours) of the given time, or of the
// local time now.
HELPERS_API CString TimeStampText(const SYSTEMTIME &time);
HELPERS_API CString TimeStampText();

#endif
