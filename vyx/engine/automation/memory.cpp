// The automation object of a block of target memory (see memory.h).
#include "memory.h"

#include <cstdio>
#include <memory>

#include "auto_objects.h"
#include "banks.h"
#include "helpers.h"
#include "list_requests.h"
#include "object_automation.h"
#include "router.h"
#include "status_words.h"
#include "unit.h"

using namespace objects_auto;

namespace {

// The display record's row kind and the value descriptions' type and kind
// words of the value rows and the text rows.
enum { kRowKind = 8, kValueType = 4, kValueKind = 6, kTextType = 8, kTextKind = 0 };

// FindReport returns these texts as its result, so a client sees a bad pattern as the answer text
// and not as an automation error.
const char kEvenHexText[] = "You must enter an even number of hexadecimal characters.\r\n";
const char kIllegalHexText[] = "Illegal hex string.\r\n";
const char kNotFoundText[] = "Expression not found.\r\n";
// The address is padded to eight digits: 0x1F is shown as 0x0000001F.
const char kFoundFormat[] = "Expression has been found at address 0x%08X\r\n";

bool MemoryFailed(unsigned long status) { return (status & 3) != 0; }

// Takes both cases of letter, so 'b' and 'B' give 11. The -1 for any other character is what
// FindReport tests for an illegal string.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The router whose batch format call serves Format, or null.
CRouter *FormatRouter() { return dynamic_cast<CRouter *>(Router()); }

// The unsigned number of the u bytes at p, in the bank's byte order.
unsigned long long ReadUnit(const unsigned char *p, int u, bool big_endian) {
  // Needs u from 1 to 8, which Format checks, so that no shift reaches 64 bits. The bytes 12 34
  // (hex) with u = 2 give 0x1234 in big-endian order and 0x3412 in little-endian order.
  unsigned long long number = 0;
  for (int k = 0; k < u; ++k) {
    unsigned long long byte = p[k];
    number |= big_endian ? byte << (8 * (u - 1 - k)) : byte << (8 * k);
  }
  return number;
}

// The rows of one Format call: the numbers, their value descriptions and
// records with their output texts, owned together.
struct FormatRows {
  // Each element is allocated on its own, so its address stays the same when the vectors grow.
  // That matters because the descriptions, the records and the two pointer lists refer to the
  // elements by address.
  std::vector<std::unique_ptr<unsigned long long>> numbers;
  std::vector<std::unique_ptr<CDTBBaseData>> data;
  std::vector<std::unique_ptr<CDisplayData>> records;
  std::vector<std::unique_ptr<CString>> outputs;
  CPtrArray data_list;
  CPtrArray record_list;

  // Adds one row: a number, its description, its record and its output text. Each container gets
  // exactly one entry, so index i means the same row in all of them.
  void Add(unsigned long long number, int size, long type, long kind, const char *format_name,
           const char *definition, CTargetObj *unit, const char *annotation) {
    numbers.push_back(std::make_unique<unsigned long long>(number));
    data.push_back(std::make_unique<CDTBBaseData>(static_cast<unsigned>(-1), static_cast<tagVAR_SIZES>(size),
                                                  MOD_NeverRead, numbers.back().get()));
    CDTBBaseData &value = *data.back();
    value.SetType(static_cast<tagVAR_TYPE>(type));
    value.SetSubType(static_cast<unsigned long>(kind));
    // Each row gets a format object of its own, even though the rows of one pass share the same
    // format name and definition.
    value.SetDisplayFormat(new CDisplayFormatExternal(format_name, definition));
    outputs.push_back(std::make_unique<CString>());
    records.push_back(std::make_unique<CDisplayData>(CDisplayData::Make()));
    CDisplayData &record = *records.back();
    record.rowKind = kRowKind;
    record.list = nullptr;
    record.dc = nullptr;
    record.object = nullptr;
    record.unit = static_cast<CUnit *>(unit);
    record.word12 = 0;
    record.word14 = 0;
    record.text = "";
    record.annotation = annotation;
    record.output = outputs.back().get();
    // The lists hold plain addresses and own nothing, so the FormatRows object has to live until
    // the router's call has returned.
    data_list.Add(&value);
    record_list.Add(&record);
  }
};

}  // namespace

// {575517F9-61AF-11D2-BD8D-0060B0C2F8F1}
const IID IID_IMemory = {0x575517F9, 0x61AF, 0x11D2, {0xBD, 0x8D, 0x00, 0x60, 0xB0, 0xC2, 0xF8, 0xF1}};

IMPLEMENT_DYNCREATE(CMemory, CCmdTarget)

CMemory::CMemory() : m_pMemory(nullptr) { EnableAutomation(); }

// Attaches itself to the memory and, unlike CExpression, has no borrowing mode: the destructor
// gives the memory back to the engine. A caller therefore hands the memory over.
CMemory::CMemory(CDBE_Memory *memory) : m_pMemory(memory) {
  EnableAutomation();
  if (m_pMemory) m_pMemory->SetGUIHandle(this);
}

// The memory is looked up before m_pMemory is cleared, and nothing is done if the engine has
// already dropped it. The user word is cleared before DeleteItem, since the memory must not be
// used after that.
CMemory::~CMemory() {
  CDBE_Memory *memory = GetEngineMemory();
  m_pMemory = nullptr;
  if (!memory) return;
  if (memory->GetGUIHandle() == this) memory->SetGUIHandle(nullptr);
  if (IEngineRequests *router = Router()) router->DeleteItem(memory);
}

// The pointer is kept raw and may outlive its object, so the members call this at their start
// instead of using m_pMemory directly.
CDBE_Memory *CMemory::GetEngineMemory() const {
  return m_pMemory && CQuillet::IsLiveObject(m_pMemory) ? m_pMemory : nullptr;
}

// The cast relies on a thread's user word holding a CUnit. The result is null for no memory, no
// thread or a thread that is gone.
CTargetObj *CMemory::Unit(CDBE_Memory *memory) const {
  CDBE_Thread *thread = memory ? memory->GetThread() : nullptr;
  return thread && CQuillet::IsLiveObject(thread) ? static_cast<CUnit *>(thread->GetGUIHandle()) : nullptr;
}

BEGIN_DISPATCH_MAP(CMemory, CCmdTarget)
DISP_PROPERTY_EX(CMemory, "Handle", GetHandle, SetNotSupported, VT_I4)
DISP_PROPERTY_EX(CMemory, "Bank", GetBank, SetNotSupported, VT_DISPATCH)
DISP_PROPERTY_EX(CMemory, "Thread", GetThread, SetNotSupported, VT_DISPATCH)
DISP_FUNCTION(CMemory, "Format", Format, VT_BSTR, VTS_BSTR VTS_BSTR VTS_I2 VTS_I4 VTS_I2)
DISP_FUNCTION(CMemory, "SetRange", SetRange, VT_EMPTY, VTS_BSTR VTS_I4)
DISP_FUNCTION(CMemory, "GetSizeInBytes", GetSizeInBytes, VT_I4, VTS_NONE)
DISP_FUNCTION(CMemory, "GetStartAddr", GetStartAddr, VT_BSTR, VTS_NONE)
DISP_FUNCTION(CMemory, "SetInBuffer", SetInBuffer, VT_EMPTY, VTS_I4 VTS_I4 VTS_I2)
DISP_FUNCTION(CMemory, "GetFromBuffer", GetFromBuffer, VT_I4, VTS_I4 VTS_I2)
DISP_FUNCTION(CMemory, "SetToTarget", SetToTarget, VT_EMPTY, VTS_NONE)
DISP_FUNCTION(CMemory, "GetFromTarget", GetFromTarget, VT_EMPTY, VTS_NONE)
DISP_FUNCTION(CMemory, "FindInMemory", FindInMemory, VT_BSTR, VTS_BSTR VTS_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CMemory, CCmdTarget)
INTERFACE_DISPATCH(CMemory, IID_IMemory)
END_INTERFACE_MAP()

// ------------------------------------------------------------------ properties

long CMemory::GetHandle() {
  CDBE_Memory *memory = GetEngineMemory();
  if (!memory) ReportAutoError(AUTO_WrongObject);
  return HandleOf(memory);
}

// A missing memory is reported, while a memory whose bank is absent or gone gives null without a
// report. The cast relies on a bank's user word holding a CMemBank.
LPDISPATCH CMemory::GetBank() {
  CDBE_Memory *memory = GetEngineMemory();
  if (!memory) return ReportAutoError(AUTO_WrongObject), nullptr;
  CDBE_MemBank *bank = memory->GetBank();
  if (!bank || !CQuillet::IsLiveObject(bank)) return nullptr;
  return DispatchOf(static_cast<CMemBank *>(bank->GetGUIHandle()));
}

LPDISPATCH CMemory::GetThread() {
  CDBE_Memory *memory = GetEngineMemory();
  if (!memory) return ReportAutoError(AUTO_WrongObject), nullptr;
  return DispatchOf(Unit(memory));
}

// ------------------------------------------------------------------ the range and the buffer

void CMemory::SetRange(LPCSTR start, long size) {
  CDBE_Memory *memory = GetEngineMemory();
  if (!memory) return ReportAutoError(AUTO_WrongObject);
  // A size outside the bound changes nothing, and the client is told.
  if (size < 1 || size > kMaxRange) return ReportAutoError(AUTO_BadRange);
  // The start is given as text because an address may need more than the 32 bits of a VT_I4; a
  // null text is read as an empty one. No request is sent to the router here.
  memory->AskForArea(static_cast<unsigned long long>(TEV3atoi64(start ? start : "")),
                     static_cast<unsigned long>(size));
  memory->SetMemOptions(DBE_MEM_Write);
}

long CMemory::GetSizeInBytes() {
  CDBE_Memory *memory = GetEngineMemory();
  if (!memory) return ReportAutoError(AUTO_WrongObject), 0;
  return static_cast<long>(memory->GetSize());
}

// The address goes out as decimal text, so a start of 0x1000 is returned as "4096".
BSTR CMemory::GetStartAddr() {
  CDBE_Memory *memory = GetEngineMemory();
  if (!memory) return ReportAutoError(AUTO_WrongObject), TextResult("");
  char text[80];
  return TextResult(TEV3i64toa(static_cast<long long>(memory->GetStart()), text, 10));
}

// Changes the local buffer only; the target sees the byte once SetToTarget is called. The low byte
// of the value is stored, so 0x1FF is stored as 0xFF. An offset outside the buffer is ignored
// without a report.
void CMemory::SetInBuffer(long offset, long value, short) {
  CDBE_Memory *memory = GetEngineMemory();
  if (!memory) return ReportAutoError(AUTO_WrongObject);
  if (!memory->GetBuffer() || offset < 0 || static_cast<unsigned long>(offset) >= memory->GetSize()) return;
  memory->GetBuffer()[offset] = static_cast<unsigned char>(value & 0xFF);
}

// Reads the local buffer as it stands, without asking the target. With a size of 16 the offsets 0
// to 15 are accepted; any other offset, or a memory without a buffer, gives 0 without a report.
long CMemory::GetFromBuffer(long offset, short) {
  CDBE_Memory *memory = GetEngineMemory();
  if (!memory) return ReportAutoError(AUTO_WrongObject), 0;
  if (!memory->GetBuffer() || offset < 0 || static_cast<unsigned long>(offset) >= memory->GetSize()) return 0;
  return memory->GetBuffer()[offset];
}

// ------------------------------------------------------------------ the target

void CMemory::GetFromTarget() {
  CDBE_Memory *memory = GetEngineMemory();
  if (!memory) return ReportAutoError(AUTO_WrongObject);
  // Permission is asked before the router is used, so a refusal leaves the buffer as it was.
  if (!ActionAllowed(GUI_ReadMemory, Unit(memory), memory->GetThread())) return;
  IEngineRequests *router = Router();
  unsigned long status = router ? router->GetData(memory) : static_cast<unsigned long>(AUTO_WrongObject);
  if (MemoryFailed(status)) ReportAutoError(status);
}

void CMemory::SetToTarget() {
  CDBE_Memory *memory = GetEngineMemory();
  if (!memory) return ReportAutoError(AUTO_WrongObject);
  if (!ActionAllowed(GUI_WriteMemory, Unit(memory), memory->GetThread())) return;
  // The write option is set before SetData, so that the request goes out with it in place.
  memory->SetMemOptions(DBE_MEM_Write);
  IEngineRequests *router = Router();
  unsigned long status = router ? router->SetData(memory) : static_cast<unsigned long>(AUTO_WrongObject);
  if (MemoryFailed(status)) ReportAutoError(status);
}

// ------------------------------------------------------------------ formatting and searching

BSTR CMemory::Format(LPCSTR format_name, LPCSTR definition, short unit_size, long offset, short length) {
  // Cuts the buffer into units of unit_size bytes, makes a row for each, has the router format all
  // rows in one call and joins their texts. Only a missing memory is reported; unsuitable
  // arguments give an empty text.
  CDBE_Memory *memory = GetEngineMemory();
  if (!memory) return ReportAutoError(AUTO_WrongObject), TextResult("");
  const unsigned char *buffer = memory->GetBuffer();
  int u = unit_size;
  if (!buffer || u < 1 || u > 8 || offset < 0 || length < 0) return TextResult("");
  // Only whole units are shown: a length of 10 with units of 4 gives 2 units, and the last 2 bytes
  // are left out.
  int units = length / u;
  // The end lies just past the last whole unit: offset 4 with 2 units of 4 gives 12, so the memory
  // must hold at least 12 bytes. The sum cannot wrap, as the offset is a non-negative long and
  // units * u is at most 32767.
  unsigned long end = static_cast<unsigned long>(offset) + static_cast<unsigned long>(units) * u;
  CRouter *router = FormatRouter();
  if (units == 0 || end > memory->GetSize() || !router) return TextResult("");

  const char *name = format_name ? format_name : "";
  const char *parameters = definition ? definition : "";
  CDBE_MemBank *bank = memory->GetBank();
  // Without a live bank the units are read in little-endian order.
  bool big_endian = bank && CQuillet::IsLiveObject(bank) && bank->IsBigEndian();
  CTargetObj *unit = Unit(memory);
  FormatRows rows;
  const unsigned char *p = buffer + offset;
  for (int i = 0; i < units; ++i, p += u)
    rows.Add(ReadUnit(p, u, big_endian), u, kValueType, kValueKind, name, parameters, unit, u == 1 ? "" : " ");
  // Single bytes get a second pass of "ASCII" text rows after all the value rows, as in a memory
  // dump: 4 bytes make 8 rows, first the 4 values and then the 4 characters.
  if (u == 1)
    for (int i = 0; i < units; ++i)
      rows.Add(buffer[offset + i], 1, kTextType, kTextKind, "ASCII", parameters, unit, "");
  // One call formats the whole batch. The two lists must match entry by entry, and the texts
  // arrive in rows.outputs through the records.
  router->EDMRequest96(reinterpret_cast<LONG_PTR>(&rows.data_list), reinterpret_cast<LONG_PTR>(&rows.record_list));
  CString answer;
  // The texts are joined in the order the rows were added, and no separator is put in here.
  for (const std::unique_ptr<CString> &output : rows.outputs) answer += *output;
  return TextResult(answer);
}

// Works on its arguments alone, without the engine. It turns the pattern into bytes, compares them
// at each offset and returns one line for each match, or a message when the pattern is malformed
// or nothing matches.
std::string CMemory::FindReport(const std::string &pattern, const unsigned char *buffer, unsigned long size,
                                unsigned long base_address) {
  std::string bytes;
  // The prefix is matched in lower case only, so "&h4142" searches for the two bytes of "AB",
  // while "&H4142" is searched for as plain text.
  if (pattern.compare(0, 2, "&h") == 0) {
    std::string digits = pattern.substr(2);
    // Two digits make one byte, so an odd count is refused here, which also keeps digits[i + 1]
    // within the string.
    if (digits.size() % 2 != 0) return kEvenHexText;
    for (size_t i = 0; i < digits.size(); i += 2) {
      int high = HexDigit(digits[i]), low = HexDigit(digits[i + 1]);
      if (high < 0 || low < 0) return kIllegalHexText;
      bytes += static_cast<char>(high * 16 + low);
    }
  } else {
    bytes = pattern;
  }
  std::string report;
  // A pattern longer than the buffer is ruled out at once. A null buffer is let through only with
  // size 0.
  if (bytes.size() <= size && (buffer || size == 0)) {
    // The offset moves by one byte, so overlapping matches are all listed: "AA" in "AAA" is found
    // at 0 and at 1. In 16 bytes a pattern of 3 is last tried at offset 13.
    for (unsigned long offset = 0; offset + bytes.size() <= size; ++offset) {
      // The empty test comes first, so an empty pattern never reads the buffer, which may be null
      // at this point.
      if (!bytes.empty() &&
          bytes.compare(0, bytes.size(), reinterpret_cast<const char *>(buffer) + offset, bytes.size()) != 0)
        continue;
      char line[80];
      // The sum is kept to 32 bits to fit the format: base 0xFFFFFFF0 with offset 0x20 is shown as
      // 0x00000010. The finished line takes 49 characters, well within the 80.
      std::snprintf(line, sizeof line, kFoundFormat, static_cast<unsigned>((base_address + offset) & 0xFFFFFFFFul));
      report += line;
    }
  }
  return report.empty() ? kNotFoundText : report;
}

// Searches the local buffer, so the target's present contents are seen only after GetFromTarget.
BSTR CMemory::FindInMemory(LPCSTR pattern, long base_address) {
  CDBE_Memory *memory = GetEngineMemory();
  if (!memory) return ReportAutoError(AUTO_WrongObject), TextResult("");
  // The addresses in the report count from the client's base_address and not from the memory's own
  // start, so a client that wants target addresses passes the start itself. Without a buffer the
  // size is given as 0.
  std::string report =
      FindReport(pattern ? pattern : "", memory->GetBuffer(), memory->GetBuffer() ? memory->GetSize() : 0,
                 static_cast<unsigned long>(base_address));
  return TextResult(report.c_str());
}

// ------------------------------------------------------------------ made for a unit

IDispatch *CAutomationObjects::NewMemory(CDBE_Memory *memory) {
  // The new object's first reference passes to the caller. Its last release destroys the wrapper,
  // which in turn gives the memory back to the engine.
  return memory ? (new CMemory(memory))->GetIDispatch(FALSE) : nullptr;
}
