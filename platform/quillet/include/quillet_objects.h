// Engine objects of the model: values and expressions, contexts and threads,
// processors, targets, memory and registers, call stacks, images and their
// symbols, positions and lines, action points, errors and trace objects.
// Fields keep the order in which the engine model lists them.
#ifndef QUILLET_OBJECTS_H
#define QUILLET_OBJECTS_H

#include "quillet_base.h"

// Type codes of values (those the lists act on are fixed; the rest are ours).
enum tagVAR_TYPE {
  VT_Unknown = 0,
  VT_Integer = 1,
  VT_Unsigned = 2,
  VT_Float = 4,
  VT_Char = 8,
  VT_Pointer = 16,
  VT_Struct = 32,
  VT_Union = 64,
  VT_Array = 128,
  VT_Enum = 256,
  VT_Bool = 512,
  VT_Text = 1024,
  VT_DerefPointer = 1040,
  VT_Reference = 2048,
  VT_Class = 4096,
  VT_ReferenceToMembers = 8192,
};

enum tagDBE_STEP_MODE { DBE_STEP_Disassembly = 0, DBE_STEP_StrongSource = 1, DBE_STEP_WeakSource = 2 };
// One-hot thread options; bit v << 8 of the status word holds the option, v << 9
// whether it changed.
enum tagDBE_THREAD_OPTIONS {
  DBE_THREAD_VectorCatch = 0x1,
  DBE_THREAD_Semihosting = 0x4,
  DBE_THREAD_CommsChannel = 0x10,
  DBE_THREAD_TraceEnabled = 0x40,
  DBE_THREAD_Rtos = 0x100,
  DBE_THREAD_Profiling = 0x400,
  DBE_THREAD_HaltOnStart = 0x1000,
  DBE_THREAD_CacheEnabled = 0x4000,
};
enum tagDBE_SEMIHOSTING_MODE { DBE_SEMIHOSTING_Off = 0, DBE_SEMIHOSTING_Standard = 1, DBE_SEMIHOSTING_DCC = 2 };
enum tagDBE_BREAK_MODE { DBE_BREAK_Software = 0, DBE_BREAK_Hardware = 1, DBE_BREAK_Auto = 2 };
enum tagDBE_PROCESSOR_MODE { DBE_PROCESSOR_Qor = 0, DBE_PROCESSOR_Lisk = 1, DBE_PROCESSOR_Bytecode = 2 };
enum tagDBE_Connect_Flags { DBE_Connect_Normal = 0, DBE_Connect_Attach = 1, DBE_Connect_Reset = 2 };
enum tagDBE_MEM_Options { DBE_MEM_Read = 0, DBE_MEM_Write = 1, DBE_MEM_Fill = 2, DBE_MEM_Verify = 4 };
enum tagTRANSFER_WIDTH { TRANSFER_Default = 0, TRANSFER_Byte = 1, TRANSFER_Half = 2, TRANSFER_Word = 4 };
enum tagRAW_REGISTER_TYPE {
  RAW_REGISTER_None = 0,
  RAW_REGISTER_Integer = 1,
  RAW_REGISTER_Float = 2,
  RAW_REGISTER_Vector = 3
};
enum DBE_POSITION_TYPE {
  DBE_POSITION_None = 0,
  DBE_POSITION_Source = 1,
  DBE_POSITION_Asm = 2,
  DBE_POSITION_Both = 3
};
enum DBE_LL_TYPE { DBE_LL_Code = 0, DBE_LL_Data = 1, DBE_LL_Absolute = 2 };
enum tagDBE_VARIABLESCOPE_OPTION { DBE_VARSCOPE_Globals = 0, DBE_VARSCOPE_Locals = 1, DBE_VARSCOPE_Members = 2 };
enum tagPROFILE_OPERATION { PROFILE_None = 0, PROFILE_Clear = 1, PROFILE_Write = 2, PROFILE_Read = 3 };
// How a set-PC request names the new PC: by address, by source position or
// by assembly line (of its position); or by address keeping the stack as it
// is, or by address with the stack pointer set to the request's frame
// pointer.
enum DBE_SETPC_MODES {
  DBE_SETPC_Address = 0,
  DBE_SETPC_Source = 1,
  DBE_SETPC_Asm = 2,
  DBE_SETPC_RetainStack = 3,
  DBE_SETPC_UserStack = 4
};

// ------------------------------------------------------------------ values
class QUILLET_API CDBE_Value : public CDBE_External {
 public:
  // Flag word bits.
  enum {
    kValid = 0x1,
    kDereferenciable = 0x2,
    kScopeChanged = 0x4,
    kGlobal = 0x8,
    kChanged = 0x10,
    kHidden = 0x20,
    kChildrenInvalidated = 0x40,
    kOneShot = 0x80,
    kAddressValid = 0x100,
    kCharString = 0x200,
  };
  CDBE_Value();
  explicit CDBE_Value(const char *name);
  ~CDBE_Value() override;

  int GetSize() const { return m_nSize; }
  void SetSize(int size) { m_nSize = size; }
  unsigned long long GetData() const { return m_nData; }
  void SetData(unsigned long long data) { m_nData = data; }
  unsigned long long *GetDataR() { return &m_nData; }
  // The address; true when it is valid (flag bit 8).
  bool GetAddress(unsigned long long &address) const {
    address = m_nAddress;
    return (m_nFlags & kAddressValid) != 0;
  }
  void SetAddress(bool valid, unsigned long long address) {
    m_nAddress = address;
    SetFlag(kAddressValid, valid);
  }
  const CString &GetString() const { return m_strValue; }
  void SetString(const char *text) { m_strValue = text; }
  // What a pointer designates or why the value is not valid; null when empty.
  const char *GetTarget() const { return m_strTarget.IsEmpty() ? nullptr : static_cast<const char *>(m_strTarget); }
  void SetTarget(const char *text) { m_strTarget = text; }
  CDBE_Value *GetParent() const { return m_pParent; }
  void SetParent(CDBE_Value *parent) { m_pParent = parent; }
  tagVAR_TYPE GetType() const { return m_nType; }
  void SetType(tagVAR_TYPE type) { m_nType = type; }
  const CString &GetExprString() const { return m_strExpr; }
  void SetExprString(const char *text) { m_strExpr = text; }
  // Children: the value owns them.
  void ChildAdd(CDBE_Value *child);
  void ChildRemoveAll();
  int GetChildCount() const { return m_children.GetSize(); }
  CDBE_Value *GetNextChild(CDBE_Index &index) const { return static_cast<CDBE_Value *>(m_children.GetNext(index)); }

  unsigned long GetFlags() const { return m_nFlags; }
  bool IsValid() const { return (m_nFlags & kValid) != 0; }
  bool IsDereferenciable() const { return (m_nFlags & kDereferenciable) != 0; }
  bool IsChanged() const { return (m_nFlags & kChanged) != 0; }
  bool IsHidden() const { return (m_nFlags & kHidden) != 0; }
  bool ChildrenInvalidated() const { return (m_nFlags & kChildrenInvalidated) != 0; }
  bool IsOneShot() const { return (m_nFlags & kOneShot) != 0; }
  bool IsCharString() const { return (m_nFlags & kCharString) != 0; }
  void SetValid(bool on) { SetFlag(kValid, on); }
  void SetDereferenciable(bool on) { SetFlag(kDereferenciable, on); }
  void SetChanged(bool on) { SetFlag(kChanged, on); }
  void SetHidden(bool on) { SetFlag(kHidden, on); }
  void SetChildrenInvalidated(bool on) { SetFlag(kChildrenInvalidated, on); }
  void SetOneShot(bool on) { SetFlag(kOneShot, on); }
  void SetCharString(bool on) { SetFlag(kCharString, on); }

  int GetElementNumber() const { return m_nElement; }
  void SetElementNumber(int element) { m_nElement = element; }
  // The expansion bounds: the last element in the first argument, the first
  // element in the second; -1 for both when never set.
  void GetExpansionBounds(int &last, int &first) const {
    last = m_nLastElement;
    first = m_nFirstElement;
  }
  void SetExpansionBounds(int last, int first) {
    m_nLastElement = last;
    m_nFirstElement = first;
  }
  bool HasErrorString() const { return m_bErrorString != 0; }
  void SetErrorString(bool on) { m_bErrorString = on ? 1 : 0; }
  // The context (a CDBE_Context or a thread) the value is evaluated in.
  CDBE_Context *GetContext() const { return m_pContext; }
  void SetContext(CDBE_Context *context) { m_pContext = context; }

 protected:
  CDBE_Value(tagQuilletClass nClass, const char *name);
  void SetFlag(unsigned long bit, bool on) { m_nFlags = on ? (m_nFlags | bit) : (m_nFlags & ~bit); }

 private:
  int m_nSize;
  unsigned long long m_nData;
  unsigned long long m_nAddress;
  CString m_strValue;
  CString m_strTarget;
  CDBE_Value *m_pParent;
  tagVAR_TYPE m_nType;
  CString m_strExpr;
  CDBE_Array m_children;
  unsigned long m_nFlags;
  int m_nElement;
  int m_nLastElement;
  int m_nFirstElement;
  int m_bErrorString;
  CDBE_Context *m_pContext;
};

// An expression: a value whose name is the expression's text.
class QUILLET_API CDBE_Expression : public CDBE_Value {
 public:
  CDBE_Expression();
  explicit CDBE_Expression(const char *text, CDBE_Context *context = nullptr);
  bool IsChangedScope() const { return (GetFlags() & kScopeChanged) != 0; }
  void SetChangedScope(bool on) { SetFlag(kScopeChanged, on); }
  bool IsGlobal() const { return (GetFlags() & kGlobal) != 0; }
  void SetGlobal(bool on) { SetFlag(kGlobal, on); }
};

// A value shown in a data format of the engine's own.
class QUILLET_API CDBE_DataFormat : public CDBE_Value {
 public:
  CDBE_DataFormat();
  unsigned long GetDataFormat() const { return m_nDataFormat; }
  void SetDataFormat(unsigned long format) { m_nDataFormat = format; }

 private:
  unsigned long m_nDataFormat;
};

// ------------------------------------------------------------------ positions and lines
// A line of text; source and assembly lines are lines too, and carry their
// text here.
class QUILLET_API CDBE_Line : public CDBE_External {
 public:
  CDBE_Line();
  explicit CDBE_Line(const char *text);
  const CString &GetLine() const { return m_strLine; }
  void SetLine(const char *text) { m_strLine = text; }

 protected:
  explicit CDBE_Line(tagQuilletClass nClass);

 private:
  CString m_strLine;
};

// An item of code: its address, size, the procedure it lies in, the
// instruction set it was read in (4 Qor, 2 Lisk, 1 bytecode) and its bytes
// in target order; its text is the disassembler's.
class QUILLET_API CDBE_AsmLine : public CDBE_Line {
 public:
  enum { kNotAddress = 1, kDisassemblyFailed = 2 };
  CDBE_AsmLine();
  explicit CDBE_AsmLine(unsigned long long address, unsigned long bytes = 4);
  unsigned long long GetAddress() const { return m_nAddress; }
  void SetAddress(unsigned long long address) { m_nAddress = address; }
  unsigned long GetByteCount() const { return m_nBytes; }
  void SetByteCount(unsigned long bytes) { m_nBytes = bytes; }
  const CString &GetFunctionName() const { return m_strFunction; }
  void SetFunctionName(const char *name) { m_strFunction = name; }
  bool IsNotAddress() const { return GetOptions(kNotAddress) != 0; }
  bool DisassemblyFailed() const { return GetOptions(kDisassemblyFailed) != 0; }
  unsigned long GetInstructionSet() const { return m_nInstructionSet; }
  void SetInstructionSet(unsigned long set) { m_nInstructionSet = set; }
  // The item's first four bytes in target order.
  const unsigned char *GetCode() const { return m_code; }
  void SetCode(const unsigned char code[4]);

 protected:
  explicit CDBE_AsmLine(tagQuilletClass nClass);

 private:
  unsigned long long m_nAddress;
  unsigned long m_nBytes;
  CString m_strFunction;
  unsigned long m_nInstructionSet;
  unsigned char m_code[4];
};

// An assembly line with its instruction text.
class QUILLET_API CDBE_ExtendedAsmLine : public CDBE_AsmLine {
 public:
  CDBE_ExtendedAsmLine();
  const CString &GetInstruction() const { return m_strInstruction; }
  void SetInstruction(const char *text) { m_strInstruction = text; }

 private:
  CString m_strInstruction;
};

// A source line: its text, its number (0 for the first line of the file),
// whether code starts on it and the first address of that code.
class QUILLET_API CDBE_SourceLine : public CDBE_Line {
 public:
  CDBE_SourceLine();
  explicit CDBE_SourceLine(unsigned long line, const char *text = nullptr);
  unsigned long GetLineNumber() const { return m_nLine; }
  void SetLineNumber(unsigned long line) { m_nLine = line; }
  bool IsCodeStart() const { return m_bCodeStart != 0; }
  unsigned long long GetCodeAddress() const { return m_nCodeAddress; }
  void SetCodeStart(bool on, unsigned long long address) {
    m_bCodeStart = on ? 1 : 0;
    m_nCodeAddress = on ? address : 0;
  }

 private:
  unsigned long m_nLine;
  int m_bCodeStart;
  unsigned long long m_nCodeAddress;
};

// A place in an image: file, source line, columns, statement flag and
// assembly line; the position's type is in options 0 to 2.
class QUILLET_API CDBE_Position : public CDBE_External {
 public:
  CDBE_Position();
  CDBE_Image *GetImage() const { return m_pImage; }
  void SetImage(CDBE_Image *image) { m_pImage = image; }
  CDBE_File *GetFile() const { return m_pFile; }
  void SetFile(CDBE_File *file) { m_pFile = file; }
  CDBE_SourceLine *GetSourceLine() const { return m_pSourceLine; }
  void SetSourceLine(CDBE_SourceLine *line) { m_pSourceLine = line; }
  int GetColumn() const { return m_nColumn; }
  void SetColumn(int column) { m_nColumn = column; }
  int GetLastColumn() const { return m_nLastColumn; }
  void SetLastColumn(int column) { m_nLastColumn = column; }
  bool IsStatement() const { return m_bStatement != 0; }
  void SetStatement(bool on) { m_bStatement = on ? 1 : 0; }
  CDBE_AsmLine *GetAsmLine() const { return m_pAsmLine; }
  void SetAsmLine(CDBE_AsmLine *line) { m_pAsmLine = line; }
  DBE_POSITION_TYPE GetPositionType() const { return DBE_POSITION_TYPE(GetOptions(7)); }
  void SetPositionType(DBE_POSITION_TYPE type) { SetOptions(7, type); }

 protected:
  explicit CDBE_Position(tagQuilletClass nClass, const char *name = nullptr);

 private:
  CDBE_Image *m_pImage;
  CDBE_File *m_pFile;
  CDBE_SourceLine *m_pSourceLine;
  int m_nColumn;
  int m_nLastColumn;
  int m_bStatement;
  CDBE_AsmLine *m_pAsmLine;
};

class QUILLET_API CDBE_LowLevel : public CDBE_Position {
 public:
  CDBE_LowLevel();
  explicit CDBE_LowLevel(const char *name, unsigned long long address = 0);
  DBE_LL_TYPE GetLowLevelType() const { return m_nType; }
  void SetLowLevelType(DBE_LL_TYPE type) { m_nType = type; }
  unsigned long long GetAddress() const { return m_nAddress; }
  void SetAddress(unsigned long long address) { m_nAddress = address; }

 private:
  DBE_LL_TYPE m_nType;
  unsigned long long m_nAddress;
};

class QUILLET_API CDBE_Function : public CDBE_Position {
 public:
  CDBE_Function();
  explicit CDBE_Function(const char *name);
  const CString &GetTypeString() const { return m_strType; }
  void SetTypeString(const char *text) { m_strType = text; }
  const CString &GetParamString() const { return m_strParams; }
  void SetParamString(const char *text) { m_strParams = text; }
  unsigned long GetAttributes() const { return m_nAttributes; }
  void SetAttributes(unsigned long attributes) { m_nAttributes = attributes; }
  unsigned long long GetAddress() const { return m_nAddress; }
  void SetAddress(unsigned long long address) { m_nAddress = address; }

 private:
  CString m_strType;
  CString m_strParams;
  unsigned long m_nAttributes;
  unsigned long long m_nAddress;
};

class QUILLET_API CDBE_Variable : public CDBE_Position {
 public:
  CDBE_Variable();
  explicit CDBE_Variable(const char *name);
  const CString &GetTypeString() const { return m_strType; }
  void SetTypeString(const char *text) { m_strType = text; }
  unsigned long GetAttributes() const { return m_nAttributes; }
  void SetAttributes(unsigned long attributes) { m_nAttributes = attributes; }

 private:
  CString m_strType;
  unsigned long m_nAttributes;
};

// A class of an image: nested classes, functions and variables (each kept
// and sorted by name), attributes.
class QUILLET_API CDBE_Class : public CDBE_Position {
 public:
  CDBE_Class();
  explicit CDBE_Class(const char *name);
  ~CDBE_Class() override;
  void AddClass(CDBE_Class *c) { m_classes.Add(c); }
  void AddFunction(CDBE_Function *f) { m_functions.Add(f); }
  void AddVariable(CDBE_Variable *v) { m_variables.Add(v); }
  CDBE_Class *GetNextClass(CDBE_Index &index) const { return static_cast<CDBE_Class *>(m_classes.GetNext(index)); }
  CDBE_Function *GetNextFunction(CDBE_Index &index) const {
    return static_cast<CDBE_Function *>(m_functions.GetNext(index));
  }
  CDBE_Variable *GetNextVariable(CDBE_Index &index) const {
    return static_cast<CDBE_Variable *>(m_variables.GetNext(index));
  }
  void SortClasses() { m_classes.Sort(); }
  void SortFunctions() { m_functions.Sort(); }
  void SortVariables() { m_variables.Sort(); }
  unsigned long GetAttributes(unsigned long mask) const { return m_nAttributes & mask; }
  void SetAttribute(unsigned long mask, bool on) {
    m_nAttributes = on ? (m_nAttributes | mask) : (m_nAttributes & ~mask);
  }

 private:
  CDBE_Array m_classes;
  CDBE_Array m_functions;
  CDBE_Array m_variables;
  unsigned long m_nAttributes;
};

class QUILLET_API CDBE_Interleave : public CDBE_External {
 public:
  CDBE_Interleave();
  CDBE_File *GetFile() const { return m_pFile; }
  void SetFile(CDBE_File *file) { m_pFile = file; }
  CDBE_Image *GetImage() const { return m_pImage; }
  void SetImage(CDBE_Image *image) { m_pImage = image; }
  unsigned long GetNumLines() const { return m_nLines; }
  const unsigned long *GetLineNumbers() const { return m_pLines; }
  // Copies the line numbers.
  void SetLineNumbers(const unsigned long *lines, unsigned long count);
  // The rows of the listing: source lines and the assembly lines after them.
  unsigned long GetNumRows() const { return m_nRows; }
  void SetNumRows(unsigned long rows) { m_nRows = rows; }
  ~CDBE_Interleave() override;

 private:
  CDBE_File *m_pFile;
  CDBE_Image *m_pImage;
  unsigned long m_nLines;
  unsigned long *m_pLines;
  unsigned long m_nRows;
};

// ------------------------------------------------------------------ contexts and threads
class QUILLET_API CDBE_Context : public CDBE_Position {
 public:
  CDBE_Context();
  CDBE_Processor *GetProcessor() const { return m_pProcessor; }
  void SetProcessor(CDBE_Processor *processor) { m_pProcessor = processor; }

 protected:
  explicit CDBE_Context(tagQuilletClass nClass, const char *name = nullptr);

 private:
  CDBE_Processor *m_pProcessor;
};

// The local options of a thread.  Its thread is the sixth word of the object
// in the 32-bit layout (after the virtual table, tag, options, GUI handle and
// name), which the program reads through GetThread.
class QUILLET_API CDBE_LocalOptions : public CDBE_External {
 public:
  // The capability words (indexes 0 to 81), and the indexes the list
  // library reads.
  enum { kCapabilities = 82, kWritePlainExpression = 22, kWriteHashExpression = 25 };
  CDBE_LocalOptions();
  explicit CDBE_LocalOptions(CDBE_Thread *thread);
  CDBE_Thread *GetThread() const { return m_pThread; }
  void SetThread(CDBE_Thread *thread) { m_pThread = thread; }
  bool IsTraceOK() const { return m_bTraceOK != 0; }
  void SetTraceOK(bool on) { m_bTraceOK = on ? 1 : 0; }
  // 1 when the capability is allowed while the thread runs.
  unsigned short AllowedWhileRunning(int capability) const {
    return capability >= 0 && capability < kCapabilities ? RT_AllowedWhileRunning[capability] : 0;
  }

 private:
  friend struct QuilletLayout;
  CDBE_Thread *m_pThread;
  int m_bTraceOK;

 public:
  unsigned short RT_AllowedWhileRunning[kCapabilities];
  CStringArray RT_ReadDI_WhileRunning;
  CStringArray RT_WriteDI_WhileRunning;
};

class QUILLET_API CDBE_Thread : public CDBE_Context {
 public:
  // Status word bits.
  enum {
    kDefaultThread = 0x1,
    kStarted = 0x2,
    kTerminated = 0x4,
    kRunning = 0x8,
    kNotExecutable = 0x10,
    kInaccessible = 0x20,
  };
  CDBE_Thread();
  explicit CDBE_Thread(const char *name);
  ~CDBE_Thread() override;

  CDBE_CallStack *GetCallStack() const { return m_pCallStack; }
  void SetCallStack(CDBE_CallStack *stack) { m_pCallStack = stack; }
  CDBE_VariableScope *GetVariableScope() const { return m_pScope; }
  void SetVariableScope(CDBE_VariableScope *scope) { m_pScope = scope; }
  unsigned long GetId() const { return m_nId; }
  void SetId(unsigned long id) { m_nId = id; }
  CDBE_Processor *GetParent() const { return m_pParent; }
  void SetParent(CDBE_Processor *parent) { m_pParent = parent; }
  unsigned short GetRegBanks() const { return m_nRegBanks; }
  tagDBE_STEP_MODE GetStepMode() const { return m_nStepMode; }
  void SetStepMode(tagDBE_STEP_MODE mode) { m_nStepMode = mode; }

  unsigned long GetStatus() const { return m_nStatus; }
  void SetStatus(unsigned long status) { m_nStatus = status; }
  bool IsDefaultThread() const { return (m_nStatus & kDefaultThread) != 0; }
  bool IsStarted() const { return (m_nStatus & kStarted) != 0; }
  bool IsTerminated() const { return (m_nStatus & kTerminated) != 0; }
  bool IsRunning() const { return (m_nStatus & kRunning) != 0; }
  bool IsExecutable() const { return (m_nStatus & kNotExecutable) == 0; }
  bool IsInaccessible() const { return (m_nStatus & kInaccessible) != 0; }
  void SetRunning(bool on) { SetStatusBit(kRunning, on); }
  void SetTerminated(bool on) { SetStatusBit(kTerminated, on); }
  // Options: a one-hot value v is held at v << 8, its change at v << 9.
  bool HasOption(tagDBE_THREAD_OPTIONS v) const { return (m_nStatus & (static_cast<unsigned long>(v) << 8)) != 0; }
  bool HasOptionChanged(tagDBE_THREAD_OPTIONS v) const {
    return (m_nStatus & (static_cast<unsigned long>(v) << 9)) != 0;
  }
  bool HasAnyOptionChanged() const { return (m_nStatus & 0xAAAA00) != 0; }
  // Sets or clears an option and marks it changed.
  void SetOption(tagDBE_THREAD_OPTIONS v, bool on) {
    SetStatusBit(static_cast<unsigned long>(v) << 8, on);
    SetStatusBit(static_cast<unsigned long>(v) << 9, true);
  }
  void ClearOptionsChanged() { m_nStatus &= ~0xAAAA00UL; }

  CDBE_LocalOptions *GetLocalOptions() const { return m_pLocalOptions; }
  void SetLocalOptions(CDBE_LocalOptions *options) { m_pLocalOptions = options; }
  tagDBE_SEMIHOSTING_MODE GetSemiHosting() const { return m_nSemiHosting; }
  void SetSemiHosting(tagDBE_SEMIHOSTING_MODE mode) { m_nSemiHosting = mode; }
  unsigned long GetCommsChannel() const { return m_nCommsChannel; }
  void SetCommsChannel(unsigned long channel) { m_nCommsChannel = channel; }
  unsigned long GetSemiHostingVector() const { return m_nSemiHostingVector; }
  void SetSemiHostingVector(unsigned long vector) { m_nSemiHostingVector = vector; }
  unsigned long GetDCCSemiHostingVector() const { return m_nDCCSemiHostingVector; }
  void SetDCCSemiHostingVector(unsigned long vector) { m_nDCCSemiHostingVector = vector; }
  unsigned long GetSemiHostingQorSWI() const { return m_nQorSWI; }
  void SetSemiHostingQorSWI(unsigned long swi) { m_nQorSWI = swi; }
  unsigned long GetSemiHostingLiskSWI() const { return m_nLiskSWI; }
  void SetSemiHostingLiskSWI(unsigned long swi) { m_nLiskSWI = swi; }
  tagDBE_BREAK_MODE GetBreakMode() const { return m_nBreakMode; }
  void SetBreakMode(tagDBE_BREAK_MODE mode) { m_nBreakMode = mode; }
  tagDBE_PROCESSOR_MODE GetProcessorMode() const { return m_nProcessorMode; }
  void SetProcessorMode(tagDBE_PROCESSOR_MODE mode) { m_nProcessorMode = mode; }
  unsigned long GetExceptionCatchVector() const { return m_nCatchVector; }
  // The bits of the mask take the vector's bits, the others keep theirs.
  // The mask's bits join those the thread's next write to the engine sets
  // on the target (GetExceptionCatchMask); the target keeps its other bits,
  // and the engine clears the mask once it has written them.
  void SetExceptionCatchVector(unsigned long vector, unsigned long mask) {
    m_nCatchVector = (m_nCatchVector & ~mask) | (vector & mask);
    m_nCatchMask |= mask;
  }
  unsigned long GetExceptionCatchMask() const { return m_nCatchMask; }
  void ClearExceptionCatchMask() { m_nCatchMask = 0; }
  // The capability flags of the thread's target: what it offers of vector
  // catch (0x400000), the comms channel (0x100000), semihosting (0x100, with
  // 0x400 standard, 0x1000 a settable vector, 0x4000 DCC, 0x10000 and 0x40000
  // settable SWI numbers of the two instruction states).
  unsigned long GetCapabilities() const { return m_nCapabilities; }
  void SetCapabilities(unsigned long flags) { m_nCapabilities = flags; }

  // Register banks: the thread keeps them in order.
  void AddRegBank(CDBE_RegBank *bank);
  CDBE_RegBank *GetNextRegBank(CDBE_Index &index) const {
    return static_cast<CDBE_RegBank *>(m_banks.GetNext(index));
  }

 private:
  void SetStatusBit(unsigned long bit, bool on) { m_nStatus = on ? (m_nStatus | bit) : (m_nStatus & ~bit); }

  CDBE_CallStack *m_pCallStack;
  CDBE_VariableScope *m_pScope;
  unsigned long m_nId;
  CDBE_Processor *m_pParent;
  unsigned short m_nRegBanks;
  tagDBE_STEP_MODE m_nStepMode;
  unsigned long m_nStatus;
  CDBE_LocalOptions *m_pLocalOptions;
  tagDBE_SEMIHOSTING_MODE m_nSemiHosting;
  unsigned long m_nCommsChannel;
  unsigned long m_nSemiHostingVector;
  unsigned long m_nDCCSemiHostingVector;
  unsigned long m_nQorSWI;
  unsigned long m_nLiskSWI;
  tagDBE_BREAK_MODE m_nBreakMode;
  tagDBE_PROCESSOR_MODE m_nProcessorMode;
  unsigned long m_nCatchVector;
  CDBE_Array m_banks;
  unsigned long m_nCapabilities = 0;
  unsigned long m_nCatchMask = 0;
};

// ------------------------------------------------------------------ processors and targets
class QUILLET_API CDBE_Processor : public CDBE_External {
 public:
  enum { kExecuteAtStart = 1 };
  CDBE_Processor();
  explicit CDBE_Processor(const char *name);
  unsigned long GetProcType() const { return m_nType; }
  void SetProcType(unsigned long type) { m_nType = type; }
  CDBE_Target *GetTarget() const { return m_pTarget; }
  void SetTarget(CDBE_Target *target) { m_pTarget = target; }
  CDBE_Processor *GetParent() const { return m_pParent; }
  void SetParent(CDBE_Processor *parent) { m_pParent = parent; }
  CDBE_Thread *GetDefaultThread() const { return m_pDefaultThread; }
  void SetDefaultThread(CDBE_Thread *thread) { m_pDefaultThread = thread; }
  unsigned short GetMemBanks() const { return m_nMemBanks; }
  bool IsProcessorQor() const { return m_bQor != 0; }
  void SetProcessorIsQor(bool on) { m_bQor = on ? 1 : 0; }
  bool IsProcessorPrizm() const { return m_bPrizm != 0; }
  void SetProcessorIsPrizm(bool on) { m_bPrizm = on ? 1 : 0; }
  bool IsProcessorXStralTrace() const { return m_bXStralTrace != 0; }
  void SetProcessorIsXStralTrace(bool on) { m_bXStralTrace = on ? 1 : 0; }
  bool IsLoading() const { return m_bLoading != 0; }
  void SetLoading(bool on) { m_bLoading = on ? 1 : 0; }
  bool CanExecuteAtStart() const { return GetOptions(kExecuteAtStart) != 0; }

  void AddImage(CDBE_Image *image) { m_images.Add(image); }
  // Empties the image list (the images themselves are not touched).
  void ClearImages() { m_images.Clear(); }
  CDBE_Image *GetNextImage(CDBE_Index &index) const { return static_cast<CDBE_Image *>(m_images.GetNext(index)); }
  void AddMemBank(CDBE_MemBank *bank);
  CDBE_MemBank *GetNextMemBank(CDBE_Index &index) const {
    return static_cast<CDBE_MemBank *>(m_banks.GetNext(index));
  }

 private:
  unsigned long m_nType;
  CDBE_Target *m_pTarget;
  CDBE_Processor *m_pParent;
  CDBE_Thread *m_pDefaultThread;
  unsigned short m_nMemBanks;
  int m_bQor;
  int m_bPrizm;
  int m_bXStralTrace;
  int m_bLoading;
  CDBE_Array m_images;
  CDBE_Array m_banks;
};

class QUILLET_API CDBE_GlobalOptions : public CDBE_External {
 public:
  CDBE_GlobalOptions();
  const CString &GetSourceDirectory() const { return m_strSourceDir; }
  void SetSourceDirectory(const char *text) { m_strSourceDir = text; }

 private:
  CString m_strSourceDir;
};

class QUILLET_API CDBE_Target : public CDBE_External {
 public:
  enum { kHardware = 1, kPrizm = 2, kXStralTrace = 4, kTraceBufferControl = 8 };
  CDBE_Target();
  unsigned short GetNumProcessors() const { return m_nProcessors; }
  unsigned short GetNumMainProcessors() const { return m_nMainProcessors; }
  void SetNumMainProcessors(unsigned short count) { m_nMainProcessors = count; }
  CDBE_GlobalOptions *GetGlobalOptions() const { return m_pGlobalOptions; }
  void SetGlobalOptions(CDBE_GlobalOptions *options) { m_pGlobalOptions = options; }
  // 0 when the configuration is complete.
  unsigned long GetCompleteness() const { return m_nCompleteness; }
  void SetCompleteness(unsigned long word) { m_nCompleteness = word; }
  bool IsComplete() const { return m_nCompleteness == 0; }
  // Lets the engine complete the configuration with its defaults.
  void UseDefault() { m_nCompleteness = 0; }
  bool IsHardware() const { return GetOptions(kHardware) != 0; }
  bool HasPrizm() const { return GetOptions(kPrizm) != 0; }
  bool HasXStralTrace() const { return GetOptions(kXStralTrace) != 0; }
  bool HasTraceBufferControl() const { return GetOptions(kTraceBufferControl) != 0; }
  void AddProcessor(CDBE_Processor *processor);
  // Empties the processor list (the processors themselves are not touched).
  void ClearProcessors() {
    m_processors.Clear();
    m_nProcessors = 0;
  }
  CDBE_Processor *GetNextProcessor(CDBE_Index &index) const {
    return static_cast<CDBE_Processor *>(m_processors.GetNext(index));
  }
  // The ACI command of the target: offered when the engine can send one
  // (set by the engine); a text set here is sent when the target is written
  // (SetData), which clears the changed mark.
  bool HasACICommand() const { return m_bACI != 0; }
  void SetHasACICommand(bool on) { m_bACI = on ? 1 : 0; }
  const CString &GetACICommand() const { return m_strACI; }
  void SetACICommand(const char *text) {
    m_strACI = text ? text : "";
    m_bACIChanged = 1;
  }
  bool IsACICommandChanged() const { return m_bACIChanged != 0; }
  void ClearACICommandChanged() { m_bACIChanged = 0; }

 private:
  unsigned short m_nProcessors;
  unsigned short m_nMainProcessors;
  CDBE_GlobalOptions *m_pGlobalOptions;
  unsigned long m_nCompleteness;
  CDBE_Array m_processors;
  int m_bACI;
  int m_bACIChanged;
  CString m_strACI;
};

class QUILLET_API CDBE_Environment : public CDBE_External {
 public:
  enum { kRealTarget = 0x1, kReinstate = 0x2, kRTMTarget = 0x8, kTraceTarget = 0x10 };
  CDBE_Environment();
  // A copy of its own (a handle of its own and its own copy of the data).
  CDBE_Environment(const CDBE_Environment &other);
  ~CDBE_Environment() override;
  unsigned char GetFlags() const { return m_nFlags; }
  void SetFlags(unsigned char flags) { m_nFlags = flags; }
  bool IsRealTarget() const { return (m_nFlags & kRealTarget) != 0; }
  bool IsToBeReinstated() const { return (m_nFlags & kReinstate) != 0; }
  bool IsRTMTarget() const { return (m_nFlags & kRTMTarget) != 0; }
  bool IsTraceTarget() const { return (m_nFlags & kTraceTarget) != 0; }
  unsigned short GetRDIVersion() const { return m_nRDIVersion; }
  unsigned short GetDataSize() const { return m_nDataSize; }
  const void *GetData() const { return m_pData; }
  tagDBE_Connect_Flags GetConnectMode() const { return m_nConnectMode; }
  void SetConnectMode(tagDBE_Connect_Flags mode) { m_nConnectMode = mode; }
  // Asks for the environment to be set up again from the saved data: marks it
  // to be reinstated, records the RDI version and keeps a copy of the data.
  void Reinstate(short rdi_version, const char *data, int size);

 private:
  unsigned char m_nFlags;
  unsigned short m_nRDIVersion;
  unsigned short m_nDataSize;
  void *m_pData;
  tagDBE_Connect_Flags m_nConnectMode;
};

// ------------------------------------------------------------------ memory and registers
class QUILLET_API CDBE_MemBank : public CDBE_External {
 public:
  CDBE_MemBank();
  CDBE_Processor *GetProc() const { return m_pProcessor; }
  void SetProc(CDBE_Processor *processor) { m_pProcessor = processor; }
  bool IsBigEndian() const { return m_bBigEndian != 0; }
  void SetBigEndian(bool on) { m_bBigEndian = on ? 1 : 0; }
  bool IsOppositeEndian() const { return m_bOpposite != 0; }
  void SetOppositeEndian(bool on) { m_bOpposite = on ? 1 : 0; }

 private:
  CDBE_Processor *m_pProcessor;
  int m_bBigEndian;
  int m_bOpposite;
};

class QUILLET_API CDBE_Memory : public CDBE_External {
 public:
  CDBE_Memory();
  ~CDBE_Memory() override;
  CDBE_MemBank *GetBank() const { return m_pBank; }
  void SetBank(CDBE_MemBank *bank) { m_pBank = bank; }
  CDBE_Thread *GetThread() const { return m_pThread; }
  void SetThread(CDBE_Thread *thread) { m_pThread = thread; }
  unsigned long GetSize() const { return m_nSize; }
  unsigned long long GetStart() const { return m_nStart; }
  unsigned char *GetBuffer() const { return m_pBuffer; }
  unsigned long GetFillValue() const { return m_nFill; }
  tagDBE_MEM_Options GetMemOptions() const { return m_nMemOptions; }
  void SetMemOptions(tagDBE_MEM_Options options) { m_nMemOptions = options; }
  unsigned long GetBytesTransferred() const { return m_nTransferred; }
  void SetBytesTransferred(unsigned long count) { m_nTransferred = count; }
  tagTRANSFER_WIDTH GetTransferWidth() const { return m_nWidth; }
  void SetTransferWidth(tagTRANSFER_WIDTH width) { m_nWidth = width; }
  bool IsUserBuffer() const { return m_bUserBuffer != 0; }
  // An area to read: the memory's own buffer of that size.
  void AskForArea(unsigned long long start, unsigned long size);
  // An area to read into or write from the caller's buffer.
  void AskForArea(unsigned long long start, unsigned long size, unsigned char *buffer);
  // An area to fill with a value (three widths of value).
  void AskForAreaFill(unsigned long long start, unsigned long size, unsigned char fill);
  void AskForAreaFill(unsigned long long start, unsigned long size, unsigned short fill);
  void AskForAreaFill(unsigned long long start, unsigned long size, unsigned long fill);

 private:
  void FreeBuffer();

  CDBE_MemBank *m_pBank;
  CDBE_Thread *m_pThread;
  unsigned long m_nSize;
  unsigned long long m_nStart;
  unsigned char *m_pBuffer;
  unsigned long m_nFill;
  tagDBE_MEM_Options m_nMemOptions;
  unsigned long m_nTransferred;
  tagTRANSFER_WIDTH m_nWidth;
  int m_bUserBuffer;
};

class QUILLET_API CDBE_Reg : public CDBE_External {
 public:
  enum {
    kValid = 0x1,
    kProgramCounter = 0x10,
    kFloatingPoint = 0x20,
    kUseRawData = 0x40,
    kReadable = 0x100,
    kWriteable = 0x200,
    kCached = 0x400,
  };
  CDBE_Reg();
  explicit CDBE_Reg(const char *name, unsigned short bits = 32);
  ~CDBE_Reg() override;
  unsigned long long GetData() const { return m_nData; }
  // Stores the data; the register's raw data is no longer the one to use.
  void SetData(unsigned long long data) {
    m_nData = data;
    SetOptions(kUseRawData, 0);
  }
  unsigned long GetRegType() const { return m_nType; }
  void SetRegType(unsigned long type) { m_nType = type; }
  CDBE_RegBank *GetBank() const { return m_pBank; }
  void SetBank(CDBE_RegBank *bank) { m_pBank = bank; }
  unsigned short GetBitSize() const { return m_nBits; }
  // The bit size, or 127 for a register wider than 64 bits.
  int GetSize() const { return m_nBits > 64 ? 127 : m_nBits; }
  // The size in bytes.
  void SetSize(unsigned int bytes) { m_nBits = static_cast<unsigned short>(bytes * 8); }
  unsigned long GetRawDataBits() const { return m_nRawBits; }
  const unsigned char *GetRawData() const { return m_pRawData; }
  tagRAW_REGISTER_TYPE GetRawDataType() const { return m_nRawType; }
  // Replaces the raw data: copied when copy is nonzero, else the register
  // takes the buffer (allocated with new[]).  Marks the raw data as the one to use.
  void SetRawData(tagRAW_REGISTER_TYPE type, unsigned char *data, unsigned bits, int copy);
  const CString &GetFormatTypeName() const { return m_strFormat; }
  void SetFormatTypeName(const char *name) { m_strFormat = name; }
  const CString &GetDescription() const { return m_strDescription; }
  void SetDescription(const char *text) { m_strDescription = text; }
  bool RegIsValid() const { return GetOptions(kValid) != 0; }
  bool IsProgramCounter() const { return GetOptions(kProgramCounter) != 0; }
  bool IsFloatingPoint() const { return GetOptions(kFloatingPoint) != 0; }
  bool UsesRawData() const { return GetOptions(kUseRawData) != 0; }
  bool IsReadable() const { return GetOptions(kReadable) != 0; }
  bool IsWriteable() const { return GetOptions(kWriteable) != 0; }
  bool IsCached() const { return GetOptions(kCached) != 0; }

 private:
  unsigned long long m_nData;
  unsigned long m_nType;
  CDBE_RegBank *m_pBank;
  unsigned short m_nBits;
  unsigned long m_nRawBits;
  unsigned char *m_pRawData;
  tagRAW_REGISTER_TYPE m_nRawType;
  CString m_strFormat;
  CString m_strDescription;
};

class QUILLET_API CDBE_RegBank : public CDBE_External {
 public:
  CDBE_RegBank();
  explicit CDBE_RegBank(const char *name);
  ~CDBE_RegBank() override;
  unsigned short GetRegs() const { return m_nRegs; }
  CDBE_Thread *GetThread() const { return m_pThread; }
  void SetThread(CDBE_Thread *thread) { m_pThread = thread; }
  // The bank owns its registers and keeps them in the order added.
  void AddReg(CDBE_Reg *reg);
  CDBE_Reg *GetNextReg(CDBE_Index &index) const { return static_cast<CDBE_Reg *>(m_regs.GetNext(index)); }

 private:
  unsigned short m_nRegs;
  CDBE_Thread *m_pThread;
  CDBE_Array m_regs;
};

// ------------------------------------------------------------------ call stacks and scopes
class QUILLET_API CDBE_CallStackEntry : public CDBE_Context {
 public:
  CDBE_CallStackEntry();
  explicit CDBE_CallStackEntry(const char *name);
  CDBE_CallStack *GetStack() const { return m_pStack; }
  void SetStack(CDBE_CallStack *stack) { m_pStack = stack; }
  const CString &GetTypeString() const { return m_strType; }
  void SetTypeString(const char *text) { m_strType = text; }
  unsigned long GetParamCount() const { return m_nParams; }
  void SetParamCount(unsigned long count) { m_nParams = count; }
  unsigned long GetOffset() const { return m_nOffset; }
  void SetOffset(unsigned long offset) { m_nOffset = offset; }
  // The retired text form.
  const char *GetParams() const;
  // The parameter text of the entry.
  void GetParams(CString &text) const { text = m_strParams; }
  // The retired form does nothing; the engine fills the text with SetParamText.
  void SetParams(const char *) {}
  void SetParamText(const char *text) { m_strParams = text; }

 private:
  CDBE_CallStack *m_pStack;
  CString m_strType;
  unsigned long m_nParams;
  unsigned long m_nOffset;
  CString m_strParams;
};

class QUILLET_API CDBE_CallStack : public CDBE_External {
 public:
  CDBE_CallStack();
  ~CDBE_CallStack() override;
  CDBE_Thread *GetThread() const { return m_pThread; }
  void SetThread(CDBE_Thread *thread) { m_pThread = thread; }
  // The stack owns its entries.
  void AddEntry(CDBE_CallStackEntry *entry);
  CDBE_CallStackEntry *GetNextStackEntry(CDBE_Index &index) const {
    return static_cast<CDBE_CallStackEntry *>(m_entries.GetNext(index));
  }
  int GetFirstInvalid() const { return m_nFirstInvalid; }
  void SetFirstInvalid(int index) { m_nFirstInvalid = index; }
  bool IsBroken() const { return m_bBroken != 0; }
  void SetBroken(bool on) { m_bBroken = on ? 1 : 0; }

 private:
  CDBE_Thread *m_pThread;
  CDBE_Array m_entries;
  int m_nFirstInvalid;
  int m_bBroken;
};

class QUILLET_API CDBE_VariableScope : public CDBE_External {
 public:
  enum { kSkipGlobals = 1, kSkipLocals = 2, kSkipMembers = 4 };
  CDBE_VariableScope();
  ~CDBE_VariableScope() override;
  unsigned long GetSkipMask() const { return m_nSkip; }
  void SetSkipMask(unsigned long mask) { m_nSkip = mask; }
  void ClearSkipMask() { m_nSkip = 0; }
  CDBE_Thread *GetThread() const { return m_pThread; }
  void SetThread(CDBE_Thread *thread) { m_pThread = thread; }
  CDBE_CallStackEntry *GetCallStackEntry() const { return m_pEntry; }
  void SetCallStackEntry(CDBE_CallStackEntry *entry) { m_pEntry = entry; }
  // The list of values of one selection (the scope owns it).
  CDBEC_List *GetValues(tagDBE_VARIABLESCOPE_OPTION option) const;
  CDBEC_List *GetContainer(tagDBE_VARIABLESCOPE_OPTION option) const { return GetValues(option); }
  // A walk over the values of one selection: the index to pass to GetNextValue.
  CDBE_Index CreateIndex(tagDBE_VARIABLESCOPE_OPTION option) const;
  CDBE_Value *GetNextValue(CDBE_Index &index) const;

 private:
  unsigned long m_nSkip;
  CDBE_Thread *m_pThread;
  CDBE_CallStackEntry *m_pEntry;
  CDBEC_List *m_pValues[3];
};

// ------------------------------------------------------------------ images and files
class QUILLET_API CDBE_File : public CDBE_External {
 public:
  CDBE_File();
  explicit CDBE_File(const char *name);
  unsigned long GetSize() const { return m_nSize; }
  void SetSize(unsigned long size) { m_nSize = size; }
  CDBE_Image *GetImage() const { return m_pImage; }
  void SetImage(CDBE_Image *image) { m_pImage = image; }
  CStringList &GetSearchPath() { return m_searchPath; }
  const CString &GetOriginalName() const { return m_strOriginal; }
  void SetOriginalName(const char *name) { m_strOriginal = name; }

 private:
  unsigned long m_nSize;
  CDBE_Image *m_pImage;
  CStringList m_searchPath;
  CString m_strOriginal;
};

class QUILLET_API CDBE_Image : public CDBE_External {
 public:
  CDBE_Image();
  explicit CDBE_Image(const char *name);
  ~CDBE_Image() override;
  const CString &GetArguments() const { return m_strArguments; }
  void SetArguments(const char *text) { m_strArguments = text; }
  CDBE_Processor *GetProcessor() const { return m_pProcessor; }
  void SetProcessor(CDBE_Processor *processor) { m_pProcessor = processor; }
  bool WantProfiling() const { return m_bProfiling != 0; }
  void SetWantProfiling(bool on) { m_bProfiling = on ? 1 : 0; }
  bool ProfilingWithCallGraph() const { return m_bCallGraph != 0; }
  void SetProfilingWithCallGraph(bool on) { m_bCallGraph = on ? 1 : 0; }
  unsigned long GetProfilingInterval() const { return m_nInterval; }
  void SetProfilingInterval(unsigned long interval) { m_nInterval = interval; }

  // The image owns its symbols and threads; each collection is walked with an
  // index and sorted by name.
  void AddFunction(CDBE_Function *f) { m_functions.Add(f); }
  void AddVariable(CDBE_Variable *v) { m_variables.Add(v); }
  void AddClass(CDBE_Class *c) { m_classes.Add(c); }
  void AddLowLevel(CDBE_LowLevel *l) { m_lowLevel.Add(l); }
  void AddThread(CDBE_Thread *t) { m_threads.Add(t); }
  CDBE_Function *GetNextFunction(CDBE_Index &index) const {
    return static_cast<CDBE_Function *>(GetNextHelper(m_functions, index));
  }
  CDBE_Variable *GetNextVariable(CDBE_Index &index) const {
    return static_cast<CDBE_Variable *>(GetNextHelper(m_variables, index));
  }
  CDBE_Class *GetNextClass(CDBE_Index &index) const {
    return static_cast<CDBE_Class *>(GetNextHelper(m_classes, index));
  }
  CDBE_LowLevel *GetNextLowLevel(CDBE_Index &index) const {
    return static_cast<CDBE_LowLevel *>(GetNextHelper(m_lowLevel, index));
  }
  CDBE_Thread *GetNextThread(CDBE_Index &index) const {
    return static_cast<CDBE_Thread *>(GetNextHelper(m_threads, index));
  }
  void SortFunctions() { m_functions.Sort(); }
  void SortVariables() { m_variables.Sort(); }
  void SortClasses() { m_classes.Sort(); }
  void SortLowLevel() { m_lowLevel.Sort(); }
  void SortThreads() { m_threads.Sort(); }
  // Empties the symbol lists (functions, variables, classes, low-level
  // symbols) for a new reading of the image; the symbols are not touched.
  void ClearSymbols() {
    m_functions.Clear();
    m_variables.Clear();
    m_classes.Clear();
    m_lowLevel.Clear();
  }
  static void *GetNextHelper(const CDBE_Array &array, CDBE_Index &index) { return array.GetNext(index); }

 private:
  CString m_strArguments;
  CDBE_Processor *m_pProcessor;
  int m_bProfiling;
  int m_bCallGraph;
  unsigned long m_nInterval;
  CDBE_Array m_functions;
  CDBE_Array m_variables;
  CDBE_Array m_classes;
  CDBE_Array m_lowLevel;
  CDBE_Array m_threads;
};

// ------------------------------------------------------------------ action points
class QUILLET_API CDBE_ActionPoint : public CDBE_External {
 public:
  CDBE_ActionPoint();
  unsigned long GetTargetCount() const { return m_nTargetCount; }
  void SetTargetCount(unsigned long count) { m_nTargetCount = count; }
  unsigned long GetCurrentCount() const { return m_nCurrentCount; }
  void SetCurrentCount(unsigned long count) { m_nCurrentCount = count; }
  const CString &GetCondition() const { return m_strCondition; }
  void SetCondition(const char *text) { m_strCondition = text; }
  CDBE_Thread *GetThread() const { return m_pThread; }
  void SetThread(CDBE_Thread *thread) { m_pThread = thread; }
  CDBE_Image *GetParentImage() const { return m_pImage; }
  void SetParentImage(CDBE_Image *image) { m_pImage = image; }
  // The point's own setting: a breakpoint's parent image is the image of its
  // position, a watchpoint's that of its context (none when it has neither).
  void SetParentImage();
  unsigned long GetState() const { return m_nState; }
  void SetState(unsigned long state) { m_nState = state; }
  bool IsHardware() const { return m_bHardware != 0; }
  void SetHardware(bool on) { m_bHardware = on ? 1 : 0; }
  unsigned long GetHardwareResource() const { return m_nResource; }
  void SetHardwareResource(unsigned long resource) { m_nResource = resource; }

  // A new object of the point's own class (a breakpoint or a watchpoint)
  // with every attribute of the point copied: a handle number of its own,
  // the user word empty, and a position of its own where the point owns
  // one.  The caller owns the copy.
  CDBE_ActionPoint *MakeCopy() const;

 protected:
  explicit CDBE_ActionPoint(tagQuilletClass nClass);
  // Copies the attributes of the common part (the name, but not the user
  // word or the handle number).
  void CopyAttributes(const CDBE_ActionPoint &other);

 private:
  unsigned long m_nTargetCount;
  unsigned long m_nCurrentCount;
  CString m_strCondition;
  CDBE_Thread *m_pThread;
  CDBE_Image *m_pImage;
  unsigned long m_nState;
  int m_bHardware;
  unsigned long m_nResource;
};

class QUILLET_API CDBE_BreakPoint : public CDBE_ActionPoint {
 public:
  CDBE_BreakPoint();
  ~CDBE_BreakPoint() override;
  CDBE_Position *GetPosition() const { return m_pPosition; }
  // By an object that carries a position, and whether the position is a
  // source position.
  void SetPosition(CDBE_Position *position, int source_flag);
  // By image and assembly line: a position the breakpoint owns.
  void SetPosition(CDBE_Image *image, CDBE_AsmLine *line);
  // By image, file and source line: a position the breakpoint owns.
  void SetPosition(CDBE_Image *image, CDBE_File *file, CDBE_SourceLine *line, int source_flag);
  bool OwnsPosition() const { return m_bOwnsPosition != 0; }
  void SetOwnsPosition(bool on) { m_bOwnsPosition = on ? 1 : 0; }
  int GetSourcePosFlag() const { return m_nSourceFlag; }
  void SetSourcePosFlag(int flag) { m_nSourceFlag = flag; }
  unsigned long GetBreakSize() const { return m_nSize; }
  void SetBreakSize(unsigned long size) { m_nSize = size; }
  // Every attribute of another breakpoint; a position the other owns is
  // copied into one this breakpoint owns, one it does not own is shared.
  // The copied position names copies of the other's source and assembly
  // lines, which this breakpoint owns too: the lines of a point the engine
  // made go with that point, and the copy outlives it.
  void CopyAttributes(const CDBE_BreakPoint &other);

 private:
  void DropPosition();

  CDBE_Position *m_pPosition;
  unsigned long m_nSize;
  int m_bOwnsPosition;
  int m_nSourceFlag;
  CDBE_SourceLine *m_pOwnedSourceLine;
  CDBE_AsmLine *m_pOwnedAsmLine;
};

class QUILLET_API CDBE_WatchPoint : public CDBE_ActionPoint {
 public:
  enum { kFixedLocation = 1, kMovingVariable = 2, kRegisterLocation = 4, kMemoryLocation = 8 };
  CDBE_WatchPoint();
  const CString &GetExpr1() const { return m_strExpr1; }
  void SetExpr1(const char *text) { m_strExpr1 = text; }
  const CString &GetExpr2() const { return m_strExpr2; }
  void SetExpr2(const char *text) { m_strExpr2 = text; }
  CDBE_Context *GetContext() const { return m_pContext; }
  void SetContext(CDBE_Context *context) { m_pContext = context; }
  bool IsGlobal() const { return m_bGlobal != 0; }
  void SetGlobal(bool on) { m_bGlobal = on ? 1 : 0; }
  bool IsInOuterScope() const { return m_bOuter != 0; }
  void SetInOuterScope(bool on) { m_bOuter = on ? 1 : 0; }
  bool IsHiddenByInnerScope() const { return m_bHidden != 0; }
  void SetHiddenByInnerScope(bool on) { m_bHidden = on ? 1 : 0; }
  // The forced size: a flag word (nonzero: the size is forced) and the size.
  unsigned long GetForcedSizeFlag() const { return m_bForcedSize; }
  void SetForcedSizeFlag(unsigned long flag) { m_bForcedSize = flag; }
  unsigned long long GetForcedSize() const { return m_nForcedSize; }
  void SetForcedSize(unsigned long long size) { m_nForcedSize = size; }
  // The natural size the engine found: a flag word (nonzero: known) and the
  // size.
  unsigned long GetNaturalSizeFlag() const { return m_bNaturalSize; }
  void SetNaturalSizeFlag(unsigned long flag) { m_bNaturalSize = flag; }
  unsigned long long GetNaturalSize() const { return m_nNaturalSize; }
  void SetNaturalSize(unsigned long long size) { m_nNaturalSize = size; }
  unsigned long GetLocationFlags() const { return m_nLocation; }
  void SetLocationFlags(unsigned long flags) { m_nLocation = flags; }
  unsigned long GetRegisterId() const { return m_nRegister; }
  void SetRegisterId(unsigned long id) { m_nRegister = id; }
  unsigned long long GetMemoryAddress() const { return m_nAddress; }
  void SetMemoryAddress(unsigned long long address) { m_nAddress = address; }
  bool IsLocationInitialised() const { return m_bInitialised != 0; }
  void SetLocationInitialised(bool on) { m_bInitialised = on ? 1 : 0; }
  bool IsLocationUpdated() const { return m_bUpdated != 0; }
  void SetLocationUpdated(bool on) { m_bUpdated = on ? 1 : 0; }
  bool IsUnknownLocationAcceptable() const { return m_bUnknownOK != 0; }
  void SetUnknownLocationAcceptable(bool on) { m_bUnknownOK = on ? 1 : 0; }
  unsigned long long GetScopeStart() const { return m_nScope[0]; }
  unsigned long long GetScopeEnd() const { return m_nScope[1]; }
  void SetScopeAddresses(unsigned long long start, unsigned long long end) {
    m_nScope[0] = start;
    m_nScope[1] = end;
  }
  void ClearScopeAddresses() { m_nScope[0] = m_nScope[1] = 0; }
  // Created while its scope was not active: the address of the scope's
  // entry, with both persistence flags set.
  void SetCreatedOutOfScope(unsigned long long address) {
    m_nScope[0] = m_nScope[1] = address;
    m_nPersistFlags[0] = m_nPersistFlags[1] = 1;
  }
  // The persistence information: two flag words (index 0 and 1; both set
  // when the point carries scope information) and the scope start.
  unsigned long GetPersistenceFlag(int index) const { return index == 0 || index == 1 ? m_nPersistFlags[index] : 0; }
  void SetPersistenceFlag(int index, unsigned long flag) {
    if (index == 0 || index == 1) m_nPersistFlags[index] = flag;
  }
  bool HasScopeInfo() const { return m_nPersistFlags[0] != 0 && m_nPersistFlags[1] != 0; }
  const CString &GetPersistenceInfo() const { return m_strPersist; }
  void SetPersistenceInfo(const char *text) { m_strPersist = text; }
  // Every attribute of another watchpoint.
  void CopyAttributes(const CDBE_WatchPoint &other);

 private:
  CString m_strExpr1;
  CString m_strExpr2;
  CDBE_Context *m_pContext;
  int m_bGlobal;
  int m_bOuter;
  int m_bHidden;
  unsigned long m_bForcedSize;
  unsigned long long m_nForcedSize;
  unsigned long m_bNaturalSize;
  unsigned long long m_nNaturalSize;
  unsigned long m_nLocation;
  unsigned long m_nRegister;
  unsigned long long m_nAddress;
  int m_bInitialised;
  int m_bUpdated;
  int m_bUnknownOK;
  unsigned long long m_nScope[2];
  unsigned long m_nPersistFlags[2];
  CString m_strPersist;
};

// ------------------------------------------------------------------ errors and exceptions
// The errors of one engine call: a list of codes (1-based indexes; the highest
// is the count), each entry with the engine object it is about (its reason:
// for "images already loaded" the image, none for most codes) and the
// engine's text of it (empty when it gave none), and a reason index, the
// index of the code that decided the result.
class QUILLET_API CDBE_Error : public CQuillet {
 public:
  CDBE_Error();
  // Highest index: 0 when the error holds no code.
  int GetHighest() const { return m_codes.GetSize(); }
  int GetReason() const { return m_nReason; }
  void SetReason(int index) { m_nReason = index; }
  // Appends a code with the object the entry names (none by default);
  // answers its index (1 for the first).
  int AddError(unsigned long code, CDBE_Param reason = CDBE_Param());
  // Appends a code with the engine's text of it; answers its index.
  int AddError(unsigned long code, const char *text);
  // The object the entry at a 1-based index names; null outside or when none.
  CDBE_Param GetEntryReason(int index) const;
  // The text of the code at a 1-based index; empty outside or when none was given.
  CString GetText(int index) const;
  // The code at the index (0 is the first), moving the index on; 0 at the end.
  unsigned long GetNextError(CDBE_Index &index) const;
  // Whether the code is in the error.
  bool Find(unsigned long code) const { return TrueIndex(code) != 0; }
  // The 1-based index of the code, 0 when absent.
  int TrueIndex(unsigned long code) const;
  // The code at a 1-based index, 0 outside.
  unsigned long GetCode(int index) const;

 private:
  CDWordArray m_codes;
  CPtrArray m_entryReasons;  // one per code, parallel to m_codes
  CStringArray m_texts;      // one per code, parallel to m_codes
  int m_nReason;
};

// A processor exception, a cause object of a stop.  Its exception bits are
// the sixth word of the object in the 32-bit layout, read through
// GetExceptionCode.
class QUILLET_API CDBE_Exception : public CDBE_External {
 public:
  CDBE_Exception();
  explicit CDBE_Exception(unsigned long code, CDBE_Thread *thread = nullptr);
  unsigned long GetExceptionCode() const { return m_nCode; }
  void SetExceptionCode(unsigned long code) { m_nCode = code; }
  CDBE_Thread *GetThread() const { return m_pThread; }
  void SetThread(CDBE_Thread *thread) { m_pThread = thread; }

 private:
  friend struct QuilletLayout;
  unsigned long m_nCode;
  CDBE_Thread *m_pThread;
};

// ------------------------------------------------------------------ trace
// A processor's trace buffer control.  The trace view sets and reads its
// words by their byte offsets in the engine's 32-bit layout (the 64-bit
// configuration keeps them in order, 32-bit words, after its wider base):
// the flags word, whose bits mark which of the words is being set, the
// action mask (0x18), the control (0x24), words the trace view sets and
// words the engine answers.  What they mean is the engine's and the trace
// view's business.
class QUILLET_API CDBE_TraceBufferControl : public CDBE_External {
 public:
  enum : int {
    kFirstWord = 0x14,
    kFlagsWord = 0x14,
    kMaskWord = 0x18,
    kWord1C = 0x1C,
    kWord20 = 0x20,
    kControlWord = 0x24,
    kWord2C = 0x2C,
    kWord30 = 0x30,
    kWord34 = 0x34,
    kWord48 = 0x48,
    kWord5C = 0x5C,
    kWord60 = 0x60,
    kWords = (0x60 - 0x14) / 4 + 1,
  };
  CDBE_TraceBufferControl();
  unsigned long ActionMask() const { return GetWord(kMaskWord); }
  void ActionMask(unsigned long mask) { SetWord(kMaskWord, mask); }
  unsigned long Control() const { return GetWord(kControlWord); }
  void Control(unsigned long control) { SetWord(kControlWord, control); }
  // A word by its 32-bit offset (0x14 to 0x60, a multiple of 4); an offset
  // that names no word reads 0 and sets nothing.
  unsigned long GetWord(int offset) const { return IsWord(offset) ? m_nWords[(offset - kFirstWord) / 4] : 0; }
  void SetWord(int offset, unsigned long value) {
    if (IsWord(offset)) m_nWords[(offset - kFirstWord) / 4] = value;
  }

 private:
  friend struct QuilletLayout;
  static bool IsWord(int offset) { return offset >= kFirstWord && offset <= kWord60 && offset % 4 == 0; }
  unsigned long m_nWords[kWords];
};

// A processor's trace run control: the object that reads trace on behalf
// of a thread (the originator of the trace-packet events).  The trace view
// sets its three words (0x14, the selector of a read, 0x18 and 0x1C) and
// its started word (0x28), and reads the engine's answer: the words at the
// buffer address (0x20), as many as the count (0x24) says.  Offsets of the
// engine's 32-bit layout; the buffer address is pointer-sized in the
// 64-bit configuration.
class QUILLET_API CDBE_TraceRunControl : public CDBE_External {
 public:
  enum : int { kSelectorWord = 0x14, kSecondWord = 0x18, kThirdWord = 0x1C, kCountWord = 0x24, kStartedWord = 0x28 };
  CDBE_TraceRunControl();
  CDBE_Thread *GetThread() const { return m_pThread; }
  void SetThread(CDBE_Thread *thread) { m_pThread = thread; }
  // A word by its 32-bit offset (those above); any other offset reads 0 and
  // sets nothing.
  unsigned long GetWord(int offset) const {
    const unsigned long *word = const_cast<CDBE_TraceRunControl *>(this)->Word(offset);
    return word ? *word : 0;
  }
  void SetWord(int offset, unsigned long value) {
    if (unsigned long *word = Word(offset)) *word = value;
  }
  const unsigned long *GetBuffer() const { return m_pBuffer; }
  void SetBuffer(const unsigned long *buffer) { m_pBuffer = buffer; }

 private:
  friend struct QuilletLayout;
  unsigned long *Word(int offset) {
    switch (offset) {
      case kSelectorWord: return &m_nWords[0];
      case kSecondWord: return &m_nWords[1];
      case kThirdWord: return &m_nWords[2];
      case kCountWord: return &m_nCount;
      case kStartedWord: return &m_nStarted;
      default: return nullptr;
    }
  }
  unsigned long m_nWords[3];       // 0x14, 0x18, 0x1C
  const unsigned long *m_pBuffer;  // 0x20
  unsigned long m_nCount;          // 0x24
  unsigned long m_nStarted;        // 0x28
  CDBE_Thread *m_pThread;
};

class QUILLET_API CDBE_TracePacket : public CDBE_External {
 public:
  CDBE_TracePacket();
  unsigned long long GetTimeStamp() const { return m_nTime; }
  void SetTimeStamp(unsigned long long time) { m_nTime = time; }

 protected:
  explicit CDBE_TracePacket(tagQuilletClass nClass);

 private:
  unsigned long long m_nTime;
};

class QUILLET_API CDBE_TraceErrorPacket : public CDBE_TracePacket {
 public:
  CDBE_TraceErrorPacket();
  unsigned long GetErrorCode() const { return m_nCode; }
  void SetErrorCode(unsigned long code) { m_nCode = code; }

 private:
  unsigned long m_nCode;
};

class QUILLET_API CDBE_TraceInstructionPacket : public CDBE_TracePacket {
 public:
  CDBE_TraceInstructionPacket();
  unsigned long long GetAddress() const { return m_nAddress; }
  void SetAddress(unsigned long long address) { m_nAddress = address; }

 private:
  unsigned long long m_nAddress;
};

class QUILLET_API CDBE_TraceMemoryPacket : public CDBE_TracePacket {
 public:
  CDBE_TraceMemoryPacket();
  unsigned long long GetAddress() const { return m_nAddress; }
  void SetAddress(unsigned long long address) { m_nAddress = address; }
  unsigned long long GetData() const { return m_nData; }
  void SetData(unsigned long long data) { m_nData = data; }

 private:
  unsigned long long m_nAddress;
  unsigned long long m_nData;
};

#endif
