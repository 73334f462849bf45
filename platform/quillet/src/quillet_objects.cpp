// Engine objects: construction with the model's initial values, and the
// members that do more than read or write one field.
#include "quillet_objects.h"

#include <algorithm>
#include <cstring>

#include "quillet_containers.h"

// ------------------------------------------------------------------ values
CDBE_Value::CDBE_Value() : CDBE_Value(QC_Value, nullptr) {}

CDBE_Value::CDBE_Value(const char *name) : CDBE_Value(QC_Value, name) {}

CDBE_Value::CDBE_Value(tagQuilletClass nClass, const char *name)
    : CDBE_External(nClass, name),
      m_nSize(0),
      m_nData(0),
      m_nAddress(0),
      m_pParent(nullptr),
      m_nType(VT_Unknown),
      m_nFlags(0),
      m_nElement(0),
      m_nLastElement(-1),
      m_nFirstElement(-1),
      m_bErrorString(0),
      m_pContext(nullptr) {}

// Deleting a value deletes its children, and their destructors do the same in turn, so the whole
// tree below it goes.
CDBE_Value::~CDBE_Value() { ChildRemoveAll(); }

// Hands the child over to this value, which will delete it. The child must therefore come from
// new, must not be null, and must not be deleted elsewhere or added to a second parent.
void CDBE_Value::ChildAdd(CDBE_Value *child) {
  child->SetParent(this);
  m_children.Add(child);
}

void CDBE_Value::ChildRemoveAll() {
  // The array holds void pointers, so the cast back to CDBE_Value is what makes delete run the
  // destructor.
  for (int i = 0; i < m_children.GetSize(); i++) delete static_cast<CDBE_Value *>(m_children.GetAt(i));
  // Without this the array would keep pointers to the deleted children, and the next call would
  // delete them again.
  m_children.Clear();
}

CDBE_Expression::CDBE_Expression() : CDBE_Value(QC_Expression, nullptr) {}

// The text of the expression is stored as the object's name. The base constructor leaves the
// context null, so it is set afterwards.
CDBE_Expression::CDBE_Expression(const char *text, CDBE_Context *context) : CDBE_Value(QC_Expression, text) {
  SetContext(context);
}

CDBE_DataFormat::CDBE_DataFormat() : CDBE_Value(QC_DataFormat, nullptr), m_nDataFormat(0) {}

// ------------------------------------------------------------------ positions and lines
CDBE_Line::CDBE_Line() : CDBE_External(QC_Line) {}

// The text goes into m_strLine and not into the name, which stays empty.
CDBE_Line::CDBE_Line(const char *text) : CDBE_External(QC_Line), m_strLine(text) {}

CDBE_Line::CDBE_Line(tagQuilletClass nClass) : CDBE_External(nClass) {}

CDBE_AsmLine::CDBE_AsmLine() : CDBE_AsmLine(QC_AsmLine) {}

CDBE_AsmLine::CDBE_AsmLine(unsigned long long address, unsigned long bytes) : CDBE_AsmLine(QC_AsmLine) {
  // A delegating constructor cannot also initialise members, so the values are assigned after the
  // other constructor has set the defaults.
  m_nAddress = address;
  m_nBytes = bytes;
}

CDBE_AsmLine::CDBE_AsmLine(tagQuilletClass nClass)
    : CDBE_Line(nClass), m_nAddress(0), m_nBytes(0), m_nInstructionSet(0), m_code() {}

// The parameter is really a plain pointer, so its array size is not checked: the caller must
// supply as many bytes as m_code holds.
void CDBE_AsmLine::SetCode(const unsigned char code[4]) { std::memcpy(m_code, code, sizeof m_code); }

CDBE_ExtendedAsmLine::CDBE_ExtendedAsmLine() : CDBE_AsmLine(QC_ExtendedAsmLine) {}

CDBE_SourceLine::CDBE_SourceLine() : CDBE_SourceLine(0) {}

CDBE_SourceLine::CDBE_SourceLine(unsigned long line, const char *text)
    : CDBE_Line(QC_SourceLine), m_nLine(line), m_bCodeStart(0), m_nCodeAddress(0) {
  if (text) SetLine(text);
}

CDBE_Position::CDBE_Position() : CDBE_Position(QC_Position) {}

// The image, file and lines are plain pointers to objects that belong to others. The derived
// classes and the request and breakpoint code all rely on a position not deleting them.
CDBE_Position::CDBE_Position(tagQuilletClass nClass, const char *name)
    : CDBE_External(nClass, name),
      m_pImage(nullptr),
      m_pFile(nullptr),
      m_pSourceLine(nullptr),
      m_nColumn(0),
      m_nLastColumn(0),
      m_bStatement(0),
      m_pAsmLine(nullptr) {}

CDBE_LowLevel::CDBE_LowLevel() : CDBE_Position(QC_LowLevel), m_nType(DBE_LL_Code), m_nAddress(0) {}

CDBE_LowLevel::CDBE_LowLevel(const char *name, unsigned long long address)
    : CDBE_Position(QC_LowLevel, name), m_nType(DBE_LL_Code), m_nAddress(address) {}

CDBE_Function::CDBE_Function() : CDBE_Position(QC_Function), m_nAttributes(0), m_nAddress(0) {}

CDBE_Function::CDBE_Function(const char *name) : CDBE_Position(QC_Function, name), m_nAttributes(0), m_nAddress(0) {}

CDBE_Variable::CDBE_Variable() : CDBE_Position(QC_Variable), m_nAttributes(0) {}

CDBE_Variable::CDBE_Variable(const char *name) : CDBE_Position(QC_Variable, name), m_nAttributes(0) {}

CDBE_Class::CDBE_Class() : CDBE_Position(QC_Class), m_nAttributes(0) {}

CDBE_Class::CDBE_Class(const char *name) : CDBE_Position(QC_Class, name), m_nAttributes(0) {}

CDBE_Class::~CDBE_Class() {}

CDBE_Interleave::CDBE_Interleave()
    : CDBE_External(QC_Interleave),
      m_pFile(nullptr),
      m_pImage(nullptr),
      m_nLines(0),
      m_pLines(nullptr),
      m_nRows(0) {}

CDBE_Interleave::~CDBE_Interleave() { delete[] m_pLines; }

// Keeps its own copy of the numbers, so the caller may free its array after the call. A count of 0
// leaves a null pointer and no lines, and then the source array is not read.
void CDBE_Interleave::SetLineNumbers(const unsigned long *lines, unsigned long count) {
  delete[] m_pLines;
  m_pLines = count ? new unsigned long[count] : nullptr;
  if (count) std::memcpy(m_pLines, lines, count * sizeof(unsigned long));
  m_nLines = count;
}

// ------------------------------------------------------------------ contexts and threads
CDBE_Context::CDBE_Context() : CDBE_Context(QC_Context) {}

CDBE_Context::CDBE_Context(tagQuilletClass nClass, const char *name)
    : CDBE_Position(nClass, name), m_pProcessor(nullptr) {}

CDBE_LocalOptions::CDBE_LocalOptions() : CDBE_LocalOptions(nullptr) {}

CDBE_LocalOptions::CDBE_LocalOptions(CDBE_Thread *thread)
    : CDBE_External(QC_LocalOptions), m_pThread(thread), m_bTraceOK(0), RT_AllowedWhileRunning() {}

CDBE_Thread::CDBE_Thread() : CDBE_Thread(nullptr) {}

CDBE_Thread::CDBE_Thread(const char *name)
    : CDBE_Context(QC_Thread, name),
      m_pCallStack(nullptr),
      m_pScope(nullptr),
      m_nId(0),
      m_pParent(nullptr),
      m_nRegBanks(0),
      m_nStepMode(DBE_STEP_Disassembly),
      m_nStatus(0),
      m_pLocalOptions(nullptr),
      m_nSemiHosting(DBE_SEMIHOSTING_Off),
      m_nCommsChannel(0),
      m_nSemiHostingVector(0),
      m_nDCCSemiHostingVector(0),
      m_nQorSWI(0),
      m_nLiskSWI(0),
      m_nBreakMode(DBE_BREAK_Software),
      m_nProcessorMode(DBE_PROCESSOR_Qor),
      m_nCatchVector(0) {}

CDBE_Thread::~CDBE_Thread() {}

// Links both ways: the thread lists the bank and the bank points back to the thread. The bank must
// not be null.
void CDBE_Thread::AddRegBank(CDBE_RegBank *bank) {
  m_banks.Add(bank);
  // The separate count is taken from the array after each addition so that the two agree; it has
  // 16 bits, so it holds up to 65535.
  m_nRegBanks = static_cast<unsigned short>(m_banks.GetSize());
  bank->SetThread(this);
}

// ------------------------------------------------------------------ processors and targets
CDBE_Processor::CDBE_Processor() : CDBE_Processor(nullptr) {}

CDBE_Processor::CDBE_Processor(const char *name)
    : CDBE_External(QC_Processor, name),
      m_nType(0),
      m_pTarget(nullptr),
      m_pParent(nullptr),
      m_pDefaultThread(nullptr),
      m_nMemBanks(0),
      m_bQor(0),
      m_bPrizm(0),
      m_bXStralTrace(0),
      m_bLoading(0) {}

// Works as AddRegBank does for a thread: list, count, then the pointer back from the bank to its
// processor.
void CDBE_Processor::AddMemBank(CDBE_MemBank *bank) {
  m_banks.Add(bank);
  m_nMemBanks = static_cast<unsigned short>(m_banks.GetSize());
  bank->SetProc(this);
}

CDBE_GlobalOptions::CDBE_GlobalOptions() : CDBE_External(QC_GlobalOptions) {}

CDBE_Target::CDBE_Target()
    : CDBE_External(QC_Target),
      m_nProcessors(0),
      m_nMainProcessors(0),
      m_pGlobalOptions(nullptr),
      m_nCompleteness(0),
      m_bACI(0),
      m_bACIChanged(0) {}

// Lists the processor and points it back to this target. Only m_nProcessors is brought up to date;
// m_nMainProcessors is not changed here.
void CDBE_Target::AddProcessor(CDBE_Processor *processor) {
  m_processors.Add(processor);
  m_nProcessors = static_cast<unsigned short>(m_processors.GetSize());
  processor->SetTarget(this);
}

CDBE_Environment::CDBE_Environment()
    : CDBE_External(QC_Environment),
      m_nFlags(0),
      m_nRDIVersion(0),
      m_nDataSize(0),
      m_pData(nullptr),
      m_nConnectMode(DBE_Connect_Normal) {}

// The copy gets its own block of data, so each object can free its own. The size and pointer start
// at 0 and null and change together only once the block is filled, so they stay matched when the
// source has no data.
CDBE_Environment::CDBE_Environment(const CDBE_Environment &other)
    : CDBE_External(QC_Environment, other.GetName()),
      m_nFlags(other.m_nFlags),
      m_nRDIVersion(other.m_nRDIVersion),
      m_nDataSize(0),
      m_pData(nullptr),
      m_nConnectMode(other.m_nConnectMode) {
  // The mask leaves out the top four bits of an unsigned long, so those keep the state that this
  // object's own construction gave them. With a 32-bit long the mask is 0x0FFFFFFF.
  SetOptions(~0UL >> 4, other.GetOptions(~0UL >> 4));
  if (other.m_pData && other.m_nDataSize) {
    char *copy = new char[other.m_nDataSize];
    std::memcpy(copy, other.m_pData, other.m_nDataSize);
    m_pData = copy;
    m_nDataSize = other.m_nDataSize;
  }
}

// The cast gives delete[] the type the block was allocated with; data stored in m_pData must
// therefore come from new char[].
CDBE_Environment::~CDBE_Environment() { delete[] static_cast<char *>(m_pData); }

// Replaces the stored data with a copy of the given bytes. Null data or a size of 0 or less leaves
// no data, but the version and the flag are set all the same.
void CDBE_Environment::Reinstate(short rdi_version, const char *data, int size) {
  delete[] static_cast<char *>(m_pData);
  m_pData = nullptr;
  m_nDataSize = 0;
  if (data && size > 0) {
    // The size field has 16 bits, so longer data is cut: 70000 bytes keep the first 65535. Without
    // the limit, a size of 65536 would narrow to 0.
    unsigned short kept = static_cast<unsigned short>(std::min(size, 0xFFFF));
    char *copy = new char[kept];
    std::memcpy(copy, data, kept);
    m_pData = copy;
    m_nDataSize = kept;
  }
  m_nRDIVersion = static_cast<unsigned short>(rdi_version);
  m_nFlags |= kReinstate;
}

// ------------------------------------------------------------------ memory and registers
CDBE_MemBank::CDBE_MemBank() : CDBE_External(QC_MemBank), m_pProcessor(nullptr), m_bBigEndian(0), m_bOpposite(0) {}

CDBE_Memory::CDBE_Memory()
    : CDBE_External(QC_Memory),
      m_pBank(nullptr),
      m_pThread(nullptr),
      m_nSize(0),
      m_nStart(0),
      m_pBuffer(nullptr),
      m_nFill(0),
      m_nMemOptions(DBE_MEM_Read),
      m_nTransferred(0),
      m_nWidth(TRANSFER_Default),
      m_bUserBuffer(0) {}

CDBE_Memory::~CDBE_Memory() { FreeBuffer(); }

// Each AskFor method calls this first. It forgets the buffer in either case, but deletes it only
// when this object allocated it.
void CDBE_Memory::FreeBuffer() {
  if (!m_bUserBuffer) delete[] m_pBuffer;
  m_pBuffer = nullptr;
  // The flag must be reset along with the pointer, or the next buffer allocated here would be
  // taken for the caller's and not be freed.
  m_bUserBuffer = 0;
}

// Sets up a read into a buffer that this object allocates and frees. The bytes start at zero, and
// a size of 0 gives a null buffer. The width is left as it was.
void CDBE_Memory::AskForArea(unsigned long long start, unsigned long size) {
  FreeBuffer();
  m_nStart = start;
  m_nSize = size;
  m_pBuffer = size ? new unsigned char[size]() : nullptr;
  m_nMemOptions = DBE_MEM_Read;
  m_nTransferred = 0;
}

// Uses the caller's buffer, which must hold size bytes and outlive its use here; this object does
// not delete it. The operation in m_nMemOptions and the width stay as they were.
void CDBE_Memory::AskForArea(unsigned long long start, unsigned long size, unsigned char *buffer) {
  FreeBuffer();
  m_nStart = start;
  m_nSize = size;
  m_pBuffer = buffer;
  m_bUserBuffer = 1;
  m_nTransferred = 0;
}

void CDBE_Memory::AskForAreaFill(unsigned long long start, unsigned long size, unsigned char fill) {
  // The cast selects the unsigned long overload; without it this method would call itself without
  // end. The value is widened with zeros, so 0xAB is stored as 0x000000AB.
  AskForAreaFill(start, size, static_cast<unsigned long>(fill));
  // Must follow the call, because the unsigned long overload sets the width to TRANSFER_Word.
  m_nWidth = TRANSFER_Byte;
}

void CDBE_Memory::AskForAreaFill(unsigned long long start, unsigned long size, unsigned short fill) {
  // As in the byte version, the cast picks the overload that does the work, and the width is
  // corrected after it.
  AskForAreaFill(start, size, static_cast<unsigned long>(fill));
  m_nWidth = TRANSFER_Half;
}

// The common part of the three fills. A fill carries its value in m_nFill and needs no buffer, so
// after FreeBuffer the pointer stays null.
void CDBE_Memory::AskForAreaFill(unsigned long long start, unsigned long size, unsigned long fill) {
  FreeBuffer();
  m_nStart = start;
  m_nSize = size;
  m_nFill = fill;
  m_nMemOptions = DBE_MEM_Fill;
  m_nWidth = TRANSFER_Word;
  m_nTransferred = 0;
}

CDBE_Reg::CDBE_Reg() : CDBE_Reg(nullptr, 32) {}

CDBE_Reg::CDBE_Reg(const char *name, unsigned short bits)
    : CDBE_External(QC_Reg, name),
      m_nData(0),
      m_nType(0),
      m_pBank(nullptr),
      m_nBits(bits),
      m_nRawBits(0),
      m_pRawData(nullptr),
      m_nRawType(RAW_REGISTER_None) {}

CDBE_Reg::~CDBE_Reg() { delete[] m_pRawData; }

// With copy set, the register keeps its own duplicate and the caller's data stays the caller's.
// Without it the register takes over the block and later frees it with delete[], so the block must
// come from new[].
void CDBE_Reg::SetRawData(tagRAW_REGISTER_TYPE type, unsigned char *data, unsigned bits, int copy) {
  unsigned char *kept = data;
  if (copy && data) {
    // Rounds up to whole bytes: 12 bits need (12 + 7) / 8 = 2 bytes, and 80 bits need 10. For 0
    // bits one byte is still allocated but none is copied.
    unsigned bytes = (bits + 7) / 8;
    kept = new unsigned char[bytes ? bytes : 1];
    std::memcpy(kept, data, bytes);
  }
  // Handing in the block that is already held must not free it. The old block goes only after the
  // copy is made, so the data may also be copied from it.
  if (kept != m_pRawData) delete[] m_pRawData;
  m_pRawData = kept;
  m_nRawBits = bits;
  m_nRawType = type;
  SetOptions(kUseRawData, kUseRawData);
}

CDBE_RegBank::CDBE_RegBank() : CDBE_RegBank(nullptr) {}

CDBE_RegBank::CDBE_RegBank(const char *name) : CDBE_External(QC_RegBank, name), m_nRegs(0), m_pThread(nullptr) {}

// The bank owns its registers and deletes them here, unlike a thread or a processor, whose
// destructors delete no banks.
CDBE_RegBank::~CDBE_RegBank() {
  for (int i = 0; i < m_regs.GetSize(); i++) delete static_cast<CDBE_Reg *>(m_regs.GetAt(i));
}

// Takes ownership of the register, so it must come from new and belong to one bank only. The count
// is refreshed from the array, as for the banks of a thread.
void CDBE_RegBank::AddReg(CDBE_Reg *reg) {
  m_regs.Add(reg);
  m_nRegs = static_cast<unsigned short>(m_regs.GetSize());
  reg->SetBank(this);
}

// ------------------------------------------------------------------ call stacks and scopes
CDBE_CallStackEntry::CDBE_CallStackEntry() : CDBE_CallStackEntry(nullptr) {}

CDBE_CallStackEntry::CDBE_CallStackEntry(const char *name)
    : CDBE_Context(QC_CallStackEntry, name), m_pStack(nullptr), m_nParams(0), m_nOffset(0) {}

// The text is the same for each entry and does not depend on m_nParams.
const char *CDBE_CallStackEntry::GetParams() const { return "(FUNCTION WILL BE RETIRED SOON)"; }

CDBE_CallStack::CDBE_CallStack()
    : CDBE_External(QC_CallStack), m_pThread(nullptr), m_nFirstInvalid(-1), m_bBroken(0) {}

// Entries passed to AddEntry belong to the stack from then on, so a pointer to one is good only as
// long as the stack lives.
CDBE_CallStack::~CDBE_CallStack() {
  for (int i = 0; i < m_entries.GetSize(); i++) delete static_cast<CDBE_CallStackEntry *>(m_entries.GetAt(i));
}

void CDBE_CallStack::AddEntry(CDBE_CallStackEntry *entry) {
  m_entries.Add(entry);
  entry->SetStack(this);
}

// The empty initialiser sets the list pointers to null, which GetValues reads as not yet made and
// the destructor can delete without a test.
CDBE_VariableScope::CDBE_VariableScope()
    : CDBE_External(QC_VariableScope), m_nSkip(0), m_pThread(nullptr), m_pEntry(nullptr), m_pValues() {}

CDBE_VariableScope::~CDBE_VariableScope() {
  for (CDBEC_List *list : m_pValues) delete list;
}

// Makes the list for a selection the first time it is asked for, so a valid option gives a list,
// though perhaps an empty one. The list belongs to the scope and must not be deleted by the
// caller. Options outside 0 to 2 give null.
CDBEC_List *CDBE_VariableScope::GetValues(tagDBE_VARIABLESCOPE_OPTION option) const {
  int slot = static_cast<int>(option);
  if (slot < 0 || slot > 2) return nullptr;
  // The method is const for its callers but has to store the new list, hence the cast; creating it
  // does not change which values the scope shows.
  CDBE_VariableScope *self = const_cast<CDBE_VariableScope *>(this);
  if (!self->m_pValues[slot]) self->m_pValues[slot] = new CDBEC_List;
  return self->m_pValues[slot];
}

// The index of a walk carries its selection in its high bits: selection s
// walks from s << 16, and the low 16 bits count the values (a list holds at
// most 65535).
CDBE_Index CDBE_VariableScope::CreateIndex(tagDBE_VARIABLESCOPE_OPTION option) const {
  return CDBE_Index(static_cast<int>(option) << 16);
}

// Splits the index into selection and position. Selection 2 starts at 0x20000; after three values
// the index is 0x20003, which splits into selection 2 and position 3. A selection without a list
// ends the walk with null.
CDBE_Value *CDBE_VariableScope::GetNextValue(CDBE_Index &index) const {
  int selection = static_cast<int>(index) >> 16;
  CDBEC_List *list = GetValues(static_cast<tagDBE_VARIABLESCOPE_OPTION>(selection));
  if (!list) return nullptr;
  // The list gets a separate index without the selection bits, as it would take those for part of
  // the position.
  CDBE_Index position(static_cast<int>(index) & 0xFFFF);
  CDBE_Value *value = list->GetNextValue(position);
  // The caller's index moves on only when a value was found, so calls after the end keep returning
  // null and the count does not run into the selection bits.
  if (value) ++index;
  return value;
}

// ------------------------------------------------------------------ images and files
CDBE_File::CDBE_File() : CDBE_External(QC_File), m_nSize(0), m_pImage(nullptr) {}

CDBE_File::CDBE_File(const char *name) : CDBE_External(QC_File, name), m_nSize(0), m_pImage(nullptr) {}

CDBE_Image::CDBE_Image() : CDBE_Image(nullptr) {}

CDBE_Image::CDBE_Image(const char *name)
    : CDBE_External(QC_Image, name), m_pProcessor(nullptr), m_bProfiling(0), m_bCallGraph(0), m_nInterval(0) {}

CDBE_Image::~CDBE_Image() {}

// ------------------------------------------------------------------ action points
CDBE_ActionPoint::CDBE_ActionPoint() : CDBE_ActionPoint(QC_ActionPoint) {}

CDBE_ActionPoint::CDBE_ActionPoint(tagQuilletClass nClass)
    : CDBE_External(nClass),
      m_nTargetCount(0),
      m_nCurrentCount(0),
      m_pThread(nullptr),
      m_pImage(nullptr),
      m_nState(0),
      m_bHardware(0),
      m_nResource(0) {}

// Derives the image from where the action point sits: a breakpoint's position or a watchpoint's
// context, which is itself a position. The class tag decides the cast, so the tag must match the
// real class. Other kinds, or a missing place, give a null image.
void CDBE_ActionPoint::SetParentImage() {
  CDBE_Position *where = nullptr;
  if (Type() == QC_BreakPoint)
    where = static_cast<CDBE_BreakPoint *>(this)->GetPosition();
  else if (Type() == QC_WatchPoint)
    where = static_cast<CDBE_WatchPoint *>(this)->GetContext();
  m_pImage = where ? where->GetImage() : nullptr;
}

// Copies the fields common to the kinds of action point. The thread and image are copied as
// pointers and so shared with the source.
void CDBE_ActionPoint::CopyAttributes(const CDBE_ActionPoint &other) {
  SetName(other.GetName());
  m_nTargetCount = other.m_nTargetCount;
  m_nCurrentCount = other.m_nCurrentCount;
  m_strCondition = other.m_strCondition;
  m_pThread = other.m_pThread;
  m_pImage = other.m_pImage;
  m_nState = other.m_nState;
  m_bHardware = other.m_bHardware;
  m_nResource = other.m_nResource;
}

// Returns a new object that the caller must delete. The tag selects the class to build, because
// copying through the base alone would lose the breakpoint's or watchpoint's own fields. The copy
// has its own handle number.
CDBE_ActionPoint *CDBE_ActionPoint::MakeCopy() const {
  if (Type() == QC_BreakPoint) {
    CDBE_BreakPoint *copy = new CDBE_BreakPoint;
    copy->CopyAttributes(*static_cast<const CDBE_BreakPoint *>(this));
    return copy;
  }
  if (Type() == QC_WatchPoint) {
    CDBE_WatchPoint *copy = new CDBE_WatchPoint;
    copy->CopyAttributes(*static_cast<const CDBE_WatchPoint *>(this));
    return copy;
  }
  CDBE_ActionPoint *copy = new CDBE_ActionPoint;
  copy->CDBE_ActionPoint::CopyAttributes(*this);
  return copy;
}

CDBE_BreakPoint::CDBE_BreakPoint()
    : CDBE_ActionPoint(QC_BreakPoint),
      m_pPosition(nullptr),
      m_nSize(0),
      m_bOwnsPosition(0),
      m_nSourceFlag(0),
      m_pOwnedSourceLine(nullptr),
      m_pOwnedAsmLine(nullptr) {}

CDBE_BreakPoint::~CDBE_BreakPoint() { DropPosition(); }

// Leaves the breakpoint without a position. A position set by the caller is only forgotten; one
// built here is deleted. The owned lines exist only after CopyAttributes made them, and deleting
// null does nothing otherwise.
void CDBE_BreakPoint::DropPosition() {
  if (m_bOwnsPosition) delete m_pPosition;
  m_pPosition = nullptr;
  m_bOwnsPosition = 0;
  delete m_pOwnedSourceLine;
  m_pOwnedSourceLine = nullptr;
  delete m_pOwnedAsmLine;
  m_pOwnedAsmLine = nullptr;
}

void CDBE_BreakPoint::CopyAttributes(const CDBE_BreakPoint &other) {
  // Copying onto itself must stop here, since DropPosition would free the position that is about
  // to be read.
  if (&other == this) return;
  CDBE_ActionPoint::CopyAttributes(other);
  DropPosition();
  // An owned position would vanish with the source breakpoint, so the copy builds its own. A
  // borrowed one belongs to someone else, and both breakpoints can point to it.
  if (other.m_pPosition && other.m_bOwnsPosition) {
    const CDBE_Position &from = *other.m_pPosition;
    CDBE_Position *position = new CDBE_Position;
    position->SetName(from.GetName());
    position->SetImage(from.GetImage());
    position->SetFile(from.GetFile());
    // The lines by value (a line already gone is not named).
    if (const CDBE_SourceLine *line = from.GetSourceLine(); line && CQuillet::IsLiveObject(line)) {
      // Position objects do not delete their lines, so this breakpoint keeps the new line in a
      // member of its own and DropPosition frees it. The image and file remain shared pointers.
      m_pOwnedSourceLine = new CDBE_SourceLine(line->GetLineNumber(), line->GetLine());
      m_pOwnedSourceLine->SetCodeStart(line->IsCodeStart(), line->GetCodeAddress());
      position->SetSourceLine(m_pOwnedSourceLine);
    }
    position->SetColumn(from.GetColumn());
    position->SetLastColumn(from.GetLastColumn());
    position->SetStatement(from.IsStatement());
    if (const CDBE_AsmLine *line = from.GetAsmLine(); line && CQuillet::IsLiveObject(line)) {
      m_pOwnedAsmLine = new CDBE_AsmLine(line->GetAddress(), line->GetByteCount());
      m_pOwnedAsmLine->SetLine(line->GetLine());
      m_pOwnedAsmLine->SetFunctionName(line->GetFunctionName());
      m_pOwnedAsmLine->SetInstructionSet(line->GetInstructionSet());
      m_pOwnedAsmLine->SetCode(line->GetCode());
      // A mask of all ones takes the whole option word of the line across.
      m_pOwnedAsmLine->SetOptions(~0ul, line->GetOptions(~0ul));
      position->SetAsmLine(m_pOwnedAsmLine);
    }
    position->SetPositionType(from.GetPositionType());
    m_pPosition = position;
    m_bOwnsPosition = 1;
  } else {
    m_pPosition = other.m_pPosition;
    m_bOwnsPosition = 0;
  }
  m_nSize = other.m_nSize;
  m_nSourceFlag = other.m_nSourceFlag;
}

// Borrows the position: the caller keeps ownership and must keep it alive while the breakpoint
// refers to it. The parent image is not changed here; SetParentImage without arguments derives it
// from the position.
void CDBE_BreakPoint::SetPosition(CDBE_Position *position, int source_flag) {
  DropPosition();
  m_pPosition = position;
  m_nSourceFlag = source_flag;
}

// Builds a position that this breakpoint owns, but the image and line in it stay the caller's. An
// assembly position has no source flag, so that is reset.
void CDBE_BreakPoint::SetPosition(CDBE_Image *image, CDBE_AsmLine *line) {
  DropPosition();
  CDBE_Position *position = new CDBE_Position;
  position->SetImage(image);
  position->SetAsmLine(line);
  position->SetPositionType(DBE_POSITION_Asm);
  m_pPosition = position;
  m_bOwnsPosition = 1;
  m_nSourceFlag = 0;
  // Keeps the breakpoint's own image in step with the image in its new position.
  SetParentImage(image);
}

// The source-line counterpart: the position is owned here too, while the image, file and line it
// points to are not.
void CDBE_BreakPoint::SetPosition(CDBE_Image *image, CDBE_File *file, CDBE_SourceLine *line, int source_flag) {
  DropPosition();
  CDBE_Position *position = new CDBE_Position;
  position->SetImage(image);
  position->SetFile(file);
  position->SetSourceLine(line);
  position->SetPositionType(DBE_POSITION_Source);
  m_pPosition = position;
  m_bOwnsPosition = 1;
  m_nSourceFlag = source_flag;
  SetParentImage(image);
}

CDBE_WatchPoint::CDBE_WatchPoint()
    : CDBE_ActionPoint(QC_WatchPoint),
      m_pContext(nullptr),
      m_bGlobal(0),
      m_bOuter(0),
      m_bHidden(0),
      m_bForcedSize(0),
      m_nForcedSize(0),
      m_bNaturalSize(0),
      m_nNaturalSize(0),
      m_nLocation(0),
      m_nRegister(0),
      m_nAddress(0),
      m_bInitialised(0),
      m_bUpdated(0),
      m_bUnknownOK(0),
      m_nScope(),
      m_nPersistFlags() {}

// Copies field by field, so a field added to the class must be added here as well, or MakeCopy
// will lose it. The context stays a shared pointer.
void CDBE_WatchPoint::CopyAttributes(const CDBE_WatchPoint &other) {
  if (&other == this) return;
  CDBE_ActionPoint::CopyAttributes(other);
  m_strExpr1 = other.m_strExpr1;
  m_strExpr2 = other.m_strExpr2;
  m_pContext = other.m_pContext;
  m_bGlobal = other.m_bGlobal;
  m_bOuter = other.m_bOuter;
  m_bHidden = other.m_bHidden;
  m_bForcedSize = other.m_bForcedSize;
  m_nForcedSize = other.m_nForcedSize;
  m_bNaturalSize = other.m_bNaturalSize;
  m_nNaturalSize = other.m_nNaturalSize;
  m_nLocation = other.m_nLocation;
  m_nRegister = other.m_nRegister;
  m_nAddress = other.m_nAddress;
  m_bInitialised = other.m_bInitialised;
  m_bUpdated = other.m_bUpdated;
  m_bUnknownOK = other.m_bUnknownOK;
  m_nScope[0] = other.m_nScope[0];
  m_nScope[1] = other.m_nScope[1];
  m_nPersistFlags[0] = other.m_nPersistFlags[0];
  m_nPersistFlags[1] = other.m_nPersistFlags[1];
  m_strPersist = other.m_strPersist;
}

// ------------------------------------------------------------------ errors and exceptions
CDBE_Error::CDBE_Error() : CQuillet(QC_Error), m_nReason(0) {}

// Each error fills one slot in three parallel arrays: reason, text and code. Both overloads must
// add to all three, or the numbers would stop matching. The result counts from 1, so the first
// error gives 1.
int CDBE_Error::AddError(unsigned long code, CDBE_Param reason) {
  m_entryReasons.Add(const_cast<void *>(static_cast<const void *>(reason)));
  m_texts.Add("");
  return static_cast<int>(m_codes.Add(code)) + 1;
}

int CDBE_Error::AddError(unsigned long code, const char *text) {
  // This kind of error has a text but no reason object; the null entry holds its place so that the
  // arrays stay in step.
  m_entryReasons.Add(nullptr);
  m_texts.Add(text ? text : "");
  return static_cast<int>(m_codes.Add(code)) + 1;
}

CDBE_Param CDBE_Error::GetEntryReason(int index) const {
  // Entry numbers run from 1 as AddError returns them, while the array counts from 0. Number 0 and
  // numbers past the end give an empty CDBE_Param.
  return index >= 1 && index <= m_entryReasons.GetSize() ? CDBE_Param(m_entryReasons[index - 1]) : CDBE_Param();
}

CString CDBE_Error::GetText(int index) const {
  return index >= 1 && index <= m_texts.GetSize() ? m_texts[index - 1] : CString();
}

// Here the index counts from 0, unlike the entry numbers. It moves on only when a code is
// returned, and 0 marks the end of the walk.
unsigned long CDBE_Error::GetNextError(CDBE_Index &index) const {
  int i = index;
  if (i < 0 || i >= m_codes.GetSize()) return 0;
  ++index;
  return m_codes[i];
}

// Finds the first entry with the code and returns its number from 1, fit for GetCode, GetText and
// GetEntryReason. With codes 7, 9, 9, asking for 9 gives 2; an unknown code gives 0.
int CDBE_Error::TrueIndex(unsigned long code) const {
  for (int i = 0; i < m_codes.GetSize(); i++) {
    if (m_codes[i] == code) return i + 1;
  }
  return 0;
}

unsigned long CDBE_Error::GetCode(int index) const {
  return index >= 1 && index <= m_codes.GetSize() ? m_codes[index - 1] : 0;
}

CDBE_Exception::CDBE_Exception() : CDBE_External(QC_Exception), m_nCode(0), m_pThread(nullptr) {}

CDBE_Exception::CDBE_Exception(unsigned long code, CDBE_Thread *thread)
    : CDBE_External(QC_Exception), m_nCode(code), m_pThread(thread) {}

// ------------------------------------------------------------------ trace
CDBE_TraceBufferControl::CDBE_TraceBufferControl() : CDBE_External(QC_TraceBufferControl), m_nWords() {}

CDBE_TraceRunControl::CDBE_TraceRunControl()
    : CDBE_External(QC_TraceRunControl),
      m_nWords(),
      m_pBuffer(nullptr),
      m_nCount(0),
      m_nStarted(0),
      m_pThread(nullptr) {}

CDBE_TracePacket::CDBE_TracePacket() : CDBE_TracePacket(QC_TracePacket) {}

CDBE_TracePacket::CDBE_TracePacket(tagQuilletClass nClass) : CDBE_External(nClass), m_nTime(0) {}

CDBE_TraceErrorPacket::CDBE_TraceErrorPacket() : CDBE_TracePacket(QC_TraceErrorPacket), m_nCode(0) {}

CDBE_TraceInstructionPacket::CDBE_TraceInstructionPacket()
    : CDBE_TracePacket(QC_TraceInstructionPacket), m_nAddress(0) {}

CDBE_TraceMemoryPacket::CDBE_TraceMemoryPacket()
    : CDBE_TracePacket(QC_TraceMemoryPacket), m_nAddress(0), m_nData(0) {}
