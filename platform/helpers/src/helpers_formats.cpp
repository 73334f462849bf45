// Display formats, the default styles, format enumerations and the display
// data of a shown value.
#include <cstring>

#include "helpers.h"

// ------------------------------------------------------------------ formats
CDisplayFormatVisitor::~CDisplayFormatVisitor() {}

CDisplayFormat::CDisplayFormat() : m_bUserStyle(0), m_bPaneDefault(0), m_nStatus(0) {}

CDisplayFormat::CDisplayFormat(const CString &definition)
    : m_strDefinition(definition), m_bUserStyle(0), m_bPaneDefault(0), m_nStatus(0) {}

CDisplayFormat::~CDisplayFormat() {}

CString CDisplayFormat::getDisplayDefinition() const { return m_strDefinition; }

void CDisplayFormat::setDisplayDefinition(const CString &definition) { m_strDefinition = definition; }

// The caption of a format of our own is its definition.
CString CDisplayFormat::getCaption() const { return m_strDefinition; }

// The size a format's editor wants; a plain format has none.
CSize CDisplayFormat::getDesignSize() const { return CSize(0, 0); }

// Returns a new object that the caller must delete; the virtual call lets a holder copy a format
// without knowing its class.
CDisplayFormat *CDisplayFormat::clone() const { return new CDisplayFormat(*this); }

// Here *this is a CDisplayFormat, so overload resolution picks the visitor's plain-format visit.
void CDisplayFormat::accept(CDisplayFormatVisitor &visitor) { visitor.visit(*this); }

// The name and parameters are kept apart from the base's definition, which starts empty and
// changes only through setDisplayDefinition.
CDisplayFormatExternal::CDisplayFormatExternal(const CString &name, const CString &parameters)
    : m_strName(name), m_strParameters(parameters) {}

CDisplayFormatExternal::~CDisplayFormatExternal() {}

CString CDisplayFormatExternal::getCaption() const { return m_strName; }

// Without this override, copying display data would cut an external format down to its base part
// and lose the name and parameters.
CDisplayFormat *CDisplayFormatExternal::clone() const { return new CDisplayFormatExternal(*this); }

// The body matches the base's but must be repeated: only here does *this have the external type
// that selects the other visit overload.
void CDisplayFormatExternal::accept(CDisplayFormatVisitor &visitor) { visitor.visit(*this); }

// The empty initialiser zeroes the flags, so no style counts as the user's until setStyle records
// one.
CDisplayDefaultStyle::CDisplayDefaultStyle() : m_bSet() {}

void CDisplayDefaultStyle::setStyle(int id, const CString &format) {
  if (id < 0 || id >= kStyles) return;
  m_strStyles[id] = format;
  // The flag is kept apart from the text, so a style set to an empty format still counts as set
  // although getStyle returns an empty text for it.
  m_bSet[id] = 1;
}

CString CDisplayDefaultStyle::getStyle(int id) const {
  return id >= 0 && id < kStyles ? m_strStyles[id] : CString();
}

bool CDisplayDefaultStyle::isUserStyle(int id) const { return id >= 0 && id < kStyles && m_bSet[id] != 0; }

// ------------------------------------------------------------------ enumerations
namespace {
// One heap-allocated entry of the enumeration. The pointer array holds it untyped, so add, get and
// the destructor must agree on this type.
struct EnumerationEntry {
  CString name, caption, parameters;
  int size, format_id;
};
}  // namespace

CDisplayEnumeration::CDisplayEnumeration() : m_nErrorReturn(0) {}

// The pointer array frees only its own storage, so each entry is deleted here.
CDisplayEnumeration::~CDisplayEnumeration() {
  for (int i = 0; i < m_entries.GetSize(); i++) delete static_cast<EnumerationEntry *>(m_entries[i]);
}

bool CDisplayEnumeration::get(int index, CString &name, CString &caption, CString &parameters, int &entrySize,
                              int &formatId) const {
  if (index < 0 || index >= m_entries.GetSize()) return false;
  const EnumerationEntry *entry = static_cast<const EnumerationEntry *>(m_entries[index]);
  name = entry->name;
  caption = entry->caption;
  parameters = entry->parameters;
  entrySize = entry->size;
  formatId = entry->format_id;
  return true;
}

void CDisplayEnumeration::add(const CString &name, const CString &caption, const CString &parameters, int entrySize,
                              int formatId) {
  // The entry belongs to the enumeration from here on, and its index is the number of entries
  // added before it.
  m_entries.Add(new EnumerationEntry{name, caption, parameters, entrySize, formatId});
}

// ------------------------------------------------------------------ display data
namespace {
// Returns a new[] buffer that the caller must release with delete[], or null when there is nothing
// to copy.
unsigned char *copy_bytes(const unsigned char *bytes, unsigned length) {
  if (!bytes || length == 0) return nullptr;
  unsigned char *copy = new unsigned char[length];
  std::memcpy(copy, bytes, length);
  return copy;
}
}  // namespace

CDTBBaseData::CDTBBaseData(unsigned menuOption, tagVAR_SIZES size, tagMODIFIED state, void *data)
    : m_nMenuOption(menuOption),
      m_nType(VT_Unknown),
      m_nSubType(0),
      m_nSize(size),
      m_nFlags(0),
      m_nModified(state),
      m_pData(data),
      m_pRawData(nullptr),
      m_nRawSize(0),
      m_nRefData(0),
      m_pRefRawData(nullptr),
      m_nRefRawSize(0),
      m_pFormat(nullptr) {}

// The owned members start out null because CopyFrom overwrites them without freeing anything.
CDTBBaseData::CDTBBaseData(const CDTBBaseData &other)
    : m_pRawData(nullptr), m_nRawSize(0), m_pRefRawData(nullptr), m_nRefRawSize(0), m_pFormat(nullptr) {
  CopyFrom(other);
}

CDTBBaseData &CDTBBaseData::operator=(const CDTBBaseData &other) {
  // Self-assignment has to be skipped, since FreeOwned would destroy the very buffers and format
  // about to be copied.
  if (this != &other) {
    FreeOwned();
    CopyFrom(other);
  }
  return *this;
}

CDTBBaseData::~CDTBBaseData() { FreeOwned(); }

// Expects the owned buffers and format to be already released or null. The raw buffers and the
// format are duplicated, while the data pointer is shared with the source.
void CDTBBaseData::CopyFrom(const CDTBBaseData &other) {
  m_nMenuOption = other.m_nMenuOption;
  m_nType = other.m_nType;
  m_nSubType = other.m_nSubType;
  m_nSize = other.m_nSize;
  m_nFlags = other.m_nFlags;
  m_nModified = other.m_nModified;
  m_pData = other.m_pData;
  m_pRawData = copy_bytes(other.m_pRawData, other.m_nRawSize);
  // The size follows the buffer actually made, so a null buffer always goes with size 0.
  m_nRawSize = m_pRawData ? other.m_nRawSize : 0;
  m_nRefData = other.m_nRefData;
  m_pRefRawData = copy_bytes(other.m_pRefRawData, other.m_nRefRawSize);
  m_nRefRawSize = m_pRefRawData ? other.m_nRefRawSize : 0;
  m_strRef = other.m_strRef;
  m_pFormat = other.m_pFormat ? other.m_pFormat->clone() : nullptr;
  m_strFormatTypeName = other.m_strFormatTypeName;
}

void CDTBBaseData::FreeOwned() {
  delete[] m_pRawData;
  delete[] m_pRefRawData;
  delete m_pFormat;
  // Clearing the pointers keeps the destructor from freeing them again should an allocation in the
  // following CopyFrom throw.
  m_pRawData = m_pRefRawData = nullptr;
  m_nRawSize = m_nRefRawSize = 0;
  m_pFormat = nullptr;
}

void CDTBBaseData::SetRawDataPtr(const unsigned char *bytes, unsigned length) {
  // The copy is made before the old buffer goes, so the bytes may lie inside that buffer. Passing
  // GetRawDataPtr() with length 2 on a 4-byte value copies the first two bytes, frees the four and
  // leaves size 2. Null bytes or length 0 clear the value.
  unsigned char *copy = copy_bytes(bytes, length);
  delete[] m_pRawData;
  m_pRawData = copy;
  m_nRawSize = copy ? length : 0;
}

void CDTBBaseData::SetRefRawDataPtr(const unsigned char *bytes, unsigned length) {
  // Same order as in SetRawDataPtr, so the current reference bytes may be passed back in.
  unsigned char *copy = copy_bytes(bytes, length);
  delete[] m_pRefRawData;
  m_pRefRawData = copy;
  m_nRefRawSize = copy ? length : 0;
}

void CDTBBaseData::SetDisplayFormat(CDisplayFormat *format) {
  // Setting the format already held must do nothing, or it would be deleted and then kept as a
  // dangling pointer. A null format simply drops the current one.
  if (format == m_pFormat) return;
  delete m_pFormat;
  m_pFormat = format;
}

CDTBWatchData::CDTBWatchData(unsigned menuOption, tagVAR_SIZES size, tagMODIFIED state, void *data)
    : CDTBBaseData(menuOption, size, state, data) {}

CDTBRegisterData::CDTBRegisterData(unsigned menuOption, tagVAR_SIZES size, tagMODIFIED state, void *data)
    : CDTBBaseData(menuOption, size, state, data) {}
