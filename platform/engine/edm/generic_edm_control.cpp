// The Generic display-format control: its dispatch map, its ten methods and
// its library's self-registration.
#include "generic_edm_control.h"

#include <string.h>

#include "display_format_methods.h"
#include "helpers.h"
#include "quillet.h"
#include "list_requests.h"

using namespace display_formats;

// Serves the value lists' formatting requests: each dispatch method receives two addresses as
// numbers, casts them to the caller's records, works on them in place and returns at once when a
// record it needs is null. Formatting and editing share one path: shown_value gathers number,
// type, size and format from the display data and the engine object, and format_value makes the
// text. Editing goes on through RunValueEditor and read_typed_value and stores the result in the
// display data's buffer. SetDefaultStyle fills m_styles, which later formatting reads, so styles
// must arrive before the values they should affect.
IMPLEMENT_DYNCREATE(CGenericEDM, COleControl)
IMPLEMENT_CONTROL_CLASS(CGenericEDM, GENERIC_EDM_CLSID)

#define GENERIC_EDM_METHOD(name) \
  DISP_FUNCTION_ID(CGenericEDM, #name, EDM_##name, name, VT_EMPTY, VTS_ADDRESS VTS_ADDRESS)
BEGIN_DISPATCH_MAP(CGenericEDM, COleControl)
GENERIC_EDM_METHOD(FormatValue)
GENERIC_EDM_METHOD(QueryFormat)
GENERIC_EDM_METHOD(QueryDefFormat)
GENERIC_EDM_METHOD(EditValue)
GENERIC_EDM_METHOD(Request96)
GENERIC_EDM_METHOD(EnumDisplayFormats)
GENERIC_EDM_METHOD(SetDefaultStyle)
GENERIC_EDM_METHOD(Request104)
GENERIC_EDM_METHOD(ImportFormats)
GENERIC_EDM_METHOD(GetExternalFormat)
END_DISPATCH_MAP()
#undef GENERIC_EDM_METHOD

namespace {

// The status of a record the control served, and the edit results.
constexpr long kServed = 32;
// Differs from kServed so that the caller can tell a stored value from an edit that was cancelled
// or refused.
constexpr long kEntered = 533;
// The request record of a format import, as its senders lay it out: the
// file names (each followed by a line end), a second text, the result text
// (a buffer of the sender's), a flag word and the status.
struct FormatImportRecord {
  // May be null or hold nothing but line ends; both count as an import of no files.
  const char *files;
  const char *second;
  // May be null; otherwise it must have room for kResultRoom bytes, the ending zero included.
  char *result;
  long flag;
  long status;
};
#if !defined(_WIN64)
// The sender fills this record by layout alone, so a field added, dropped or widened here would
// shift the ones after it.
static_assert(sizeof(FormatImportRecord) == 20, "the import record has five 32-bit words");
#endif
// The longest result text written into an import record's buffer.
constexpr size_t kResultRoom = 256;
// The record of request 104: seven words.
struct FormatCountRecord {
  long size;
  // Read from the caller and compared with the sizes of the format table, in bytes.
  long value_size;
  long count;
  long reserved[3];
  long status;
};
// The colour a changed value is drawn in.
constexpr COLORREF kChangedColour = RGB(255, 0, 0);

// What is shown of a value: the record's engine object (a value or a
// register) and the display data's type, size and number.
struct ShownValue {
  ValueToShow value;
  FormatId format = Format_Default;
  bool register_text = false;  // a register in its default format shows the toolbox's text
  std::string toolbox_text;
};

// Finds the width to format with. The display data's size wins when it is 1, 2, 4 or 8; any other
// size, such as 3, gives way to the engine object's, and 4 is the last resort.
uint32_t size_of(const CDTBBaseData &data, CQuillet *object) {
  uint32_t size = static_cast<uint32_t>(data.GetSize());
  if (size == 1 || size == 2 || size == 4 || size == 8) return size;
  if (CDBE_Value *value = dynamic_cast<CDBE_Value *>(object)) {
    int bytes = value->GetSize();
    if (bytes == 1 || bytes == 2 || bytes == 4 || bytes == 8) return static_cast<uint32_t>(bytes);
  }
  // A register has two widths here: a 16-bit one is shown as 4 bytes, a 64-bit one as 8.
  if (CDBE_Reg *reg = dynamic_cast<CDBE_Reg *>(object)) return reg->GetBitSize() > 32 ? 8u : 4u;
  return 4;
}

// Collects what FormatValue and EditValue both need. The number comes from the display data's
// buffer when there is one, else from the value object, else from the register. The format is
// chosen last, because a floating register changes the type first.
ShownValue shown_value(const CDisplayData &record, const CDTBBaseData &data) {
  ShownValue shown;
  // A pointer to an object that is no longer live is treated as none. The casts below then give
  // null and their branches are skipped.
  CQuillet *object = CQuillet::IsLiveObject(record.object) ? record.object : nullptr;
  shown.value.size = size_of(data, object);
  shown.value.type = static_cast<int32_t>(data.GetType());
  if (const void *pointer = data.GetDataPtr()) {
    unsigned long long number = 0;
    // Eight bytes are copied whatever the value's size, so the buffer must be at least that long;
    // format_value masks off what lies beyond the size.
    memcpy(&number, pointer, sizeof number);
    shown.value.data = number;
  } else if (CDBE_Value *value = dynamic_cast<CDBE_Value *>(object)) {
    shown.value.data = value->GetData();
  } else if (CDBE_Reg *reg = dynamic_cast<CDBE_Reg *>(object)) {
    shown.value.data = reg->GetData();
  }
  // Taken even when the number came from the buffer, since the enumeration format shows this text
  // instead of the number.
  if (CDBE_Value *value = dynamic_cast<CDBE_Value *>(object))
    shown.value.text = static_cast<const char *>(value->GetString());
  std::string external;
  if (CDisplayFormatExternal *format = dynamic_cast<CDisplayFormatExternal *>(data.GetDisplayFormat()))
    external = static_cast<const char *>(format->getFormat());
  if (CDBE_Reg *reg = dynamic_cast<CDBE_Reg *>(object)) {
    // A register is shown as the toolbox formats it unless a format is chosen.
    bool floating = data.GetFormatTypeName() == "float";
    // Must come before chosen_format, which picks the default format from the type: an eight-byte
    // floating register becomes type 512, a double.
    if (floating) shown.value.type = shown.value.size == 8 ? 512 : 256;
    shown.toolbox_text = static_cast<const char *>(reg->GetDescription());
    // An empty toolbox text also falls back to format_value, so that the register is not shown
    // blank.
    shown.register_text = external.empty() && data.GetMenuOption() == 0 && !shown.toolbox_text.empty();
  }
  shown.format = chosen_format(data.GetMenuOption(), external, shown.value.type, shown.value.size);
  return shown;
}

}  // namespace

CGenericEDM::CGenericEDM() {}

CGenericEDM::~CGenericEDM() {}

// The annotation is added to the shown text alone. EditValue formats the value itself, so an
// annotation does not get into the text being edited.
std::string CGenericEDM::TextOf(const CDisplayData &record, const CDTBBaseData &data) const {
  ShownValue shown = shown_value(record, data);
  std::string text = shown.register_text ? shown.toolbox_text : format_value(shown.value, shown.format, m_styles);
  if (record.annotation) text += record.annotation;
  return text;
}

// An output text takes precedence over a device context; with neither, nothing is produced but the
// status is still set.
void CGenericEDM::FormatValue(LONG_PTR record_address, LONG_PTR data_address) {
  CDisplayData *record = reinterpret_cast<CDisplayData *>(record_address);
  const CDTBBaseData *data = reinterpret_cast<const CDTBBaseData *>(data_address);
  if (!record || !data) return;
  std::string text = TextOf(*record, *data);
  if (record->output) {
    *record->output = text.c_str();
  } else if (record->dc) {
    // A copy, because DrawText takes a rectangle it may change and the record's cell belongs to
    // the caller.
    RECT cell = record->cell;
    // The device context is the caller's, so the background mode, and the text colour if it was
    // changed, are put back after drawing.
    int mode = ::SetBkMode(record->dc, TRANSPARENT);
    COLORREF colour = 0;
    bool changed = data->GetModified() == MOD_Changed;
    if (changed) colour = ::SetTextColor(record->dc, kChangedColour);
    ::DrawTextA(record->dc, text.c_str(), -1, &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    if (changed) ::SetTextColor(record->dc, colour);
    ::SetBkMode(record->dc, mode);
  }
  record->status = kServed;
}

// The display data may be null here: the size is then 0 and just the three formats without a size
// are counted. A four-byte value gets its seven own formats and those three, 10 in all.
void CGenericEDM::QueryFormat(LONG_PTR record_address, LONG_PTR data_address) {
  tagDM_QUERY *query = reinterpret_cast<tagDM_QUERY *>(record_address);
  const CDTBBaseData *data = reinterpret_cast<const CDTBBaseData *>(data_address);
  if (!query) return;
  uint32_t size = data ? static_cast<uint32_t>(data->GetSize()) : 0;
  long count = 0;
  for (size_t i = 0; i < kFormatEntryCount; ++i)
    if (kFormatEntries[i].size == 0 || kFormatEntries[i].size == size) ++count;
  query->word4 = count;
  query->status = kServed;
}

void CGenericEDM::QueryDefFormat(LONG_PTR record_address, LONG_PTR data_address) {
  tagDM_DEFAULT *request = reinterpret_cast<tagDM_DEFAULT *>(record_address);
  CDTBBaseData *data = reinterpret_cast<CDTBBaseData *>(data_address);
  if (!request || !data) return;
  // The list's own format when it names one of the control's; else the
  // natural format of the value.
  uint32_t size = static_cast<uint32_t>(data->GetSize());
  // A request format of -1 becomes 0xFFFFFFFF, outside the menu range, so the type decides: a
  // double gets the double format. A request of 2 is taken as it is.
  FormatId format =
      chosen_format(static_cast<uint32_t>(request->format), "", static_cast<int32_t>(data->GetType()), size);
  data->SetMenuOption(format);
  request->status = kServed;
}

void CGenericEDM::EditValue(LONG_PTR record_address, LONG_PTR data_address) {
  CDisplayData *record = reinterpret_cast<CDisplayData *>(record_address);
  CDTBBaseData *data = reinterpret_cast<CDTBBaseData *>(data_address);
  if (!record || !data) return;
  // Set before anything can fail, so that a missing window, a cancelled edit and a refused text
  // all leave this status; kEntered replaces it after the value is stored.
  record->status = kServed;
  // The list is used as a plain window. The cast does not adjust the pointer, so CWnd must lie at
  // the start of the list object.
  CWnd *list = reinterpret_cast<CWnd *>(record->list);
  HWND parent = list ? list->GetSafeHwnd() : nullptr;
  if (!parent || !data->GetDataPtr()) return;
  // For these types the buffer holds the characters themselves, so they are edited directly and
  // without the quotes format_value would add.
  bool text_edit = data->GetType() == VT_Text || data->GetFormatTypeName() == "string_array";
  ShownValue shown = shown_value(*record, *data);
  FormatId format = text_edit ? Format_String : shown.format;
  std::string current = text_edit ? std::string(static_cast<const char *>(data->GetDataPtr()))
                                  : format_value(shown.value, format, m_styles);
  std::string typed;
  if (!RunValueEditor(parent, record->cell, current, typed)) return;
  // The format that made the starting text also decides how the typed text is read.
  TypedValue value = read_typed_value(typed, format, shown.value.type, shown.value.size);
  if (!value.accepted) {
    AfxShowMessageBox(parent, value.message.c_str(), "Edit Value", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (text_edit) {
    // The text goes into the value's characters: as many as it holds.
    size_t room = static_cast<size_t>(data->GetSize());
    char *buffer = static_cast<char *>(data->GetDataPtr());
    size_t length = value.text.size() < room ? value.text.size() : room;
    memcpy(buffer, value.text.data(), length);
    buffer[length] = '\0';
  } else {
    // All eight bytes are written. An integer comes back masked to its size, so -1 typed for a
    // two-byte value is stored as 0xFFFF with the upper bytes zero.
    unsigned long long number = value.data;
    memcpy(data->GetDataPtr(), &number, sizeof number);
  }
  record->status = kEntered;
}

// Pairs the arrays by index and stops at the end of the shorter one. FormatValue skips a pair with
// a null entry.
void CGenericEDM::Request96(LONG_PTR records_address, LONG_PTR data_address) {
  const CPtrArray *records = reinterpret_cast<const CPtrArray *>(records_address);
  const CPtrArray *data = reinterpret_cast<const CPtrArray *>(data_address);
  if (!records || !data) return;
  for (int i = 0; i < records->GetSize() && i < data->GetSize(); ++i)
    FormatValue(reinterpret_cast<LONG_PTR>(records->GetAt(i)), reinterpret_cast<LONG_PTR>(data->GetAt(i)));
}

// Adds one entry per table row, so a format offered for several sizes appears once for each: "hex"
// comes four times, for 1, 2, 4 and 8 bytes.
void CGenericEDM::EnumDisplayFormats(LONG_PTR record_address, LONG_PTR) {
  CDisplayEnumeration *enumeration = reinterpret_cast<CDisplayEnumeration *>(record_address);
  if (!enumeration) return;
  for (size_t i = 0; i < kFormatEntryCount; ++i) {
    const FormatEntry &entry = kFormatEntries[i];
    enumeration->add(entry.key, entry.caption, entry.group, static_cast<int>(entry.size),
                     static_cast<int>(entry.id));
  }
  enumeration->setTevErrorReturn(kServed);
}

// Replaces the whole set of styles. The texts are copied, so the caller's object need not outlive
// the call, and a style the user has not set is cleared, which brings back the built-in format.
void CGenericEDM::SetDefaultStyle(LONG_PTR record_address, LONG_PTR) {
  const CDisplayDefaultStyle *style = reinterpret_cast<const CDisplayDefaultStyle *>(record_address);
  if (!style) return;
  for (int id = 0; id < DefaultStyles::kCount; ++id) {
    m_styles.set[id] = style->isUserStyle(id);
    m_styles.text[id] = m_styles.set[id] ? static_cast<const char *>(style->getStyle(id)) : "";
  }
}

// Counts as QueryFormat does, but takes the size from the record: 8 gives six formats of that size
// and the three without one, 9 in all.
void CGenericEDM::Request104(LONG_PTR record_address, LONG_PTR) {
  FormatCountRecord *record = reinterpret_cast<FormatCountRecord *>(record_address);
  if (!record) return;
  long count = 0;
  for (size_t i = 0; i < kFormatEntryCount; ++i)
    if (kFormatEntries[i].size == 0 || long(kFormatEntries[i].size) == record->value_size) ++count;
  record->count = count;
  record->status = kServed;
}

void CGenericEDM::ImportFormats(LONG_PTR record_address, LONG_PTR) {
  FormatImportRecord *record = reinterpret_cast<FormatImportRecord *>(record_address);
  if (!record) return;
  std::string files = record->files ? record->files : "";
  size_t first = files.find_first_not_of("\r\n");
  if (first == std::string::npos) {
    record->status = 0;  // nothing to import: done
    return;
  }
  // Just the first name is reported. Without a line end the length becomes very large, and substr
  // stops at the end of the text.
  std::string name = files.substr(first, files.find_first_of("\r\n", first) - first);
  std::string reason = "The Generic display format control has no user formats: " + name + " was not imported";
  if (record->result) {
    // The reason is cut to 255 characters, leaving one byte for the ending zero.
    size_t length = reason.size() < kResultRoom - 1 ? reason.size() : kResultRoom - 1;
    memcpy(record->result, reason.data(), length);
    record->result[length] = '\0';
  }
  record->status = 1;
}

// Either text pointer may be null and is then skipped.
void CGenericEDM::GetExternalFormat(LONG_PTR record_address, LONG_PTR) {
  tagEXTERNAL_FORMAT *record = reinterpret_cast<tagEXTERNAL_FORMAT *>(record_address);
  if (!record) return;
  if (record->name) record->name->Empty();
  if (record->parameters) record->parameters->Empty();
  record->status = kServed;
}

// ------------------------------------------------------------------ the library's registration

// The control's class is registered for the current user.
IMPLEMENT_CONTROL_LIBRARY_REGISTRATION()
