// The engine object model: the common base of every engine object and
// container, the one-word handle that carries them across the engine's
// interface, iteration indexes, the pointer array and the table of class tags.
//
// Every object takes a 32-bit handle number at construction from a
// process-wide table of live objects; a lookup by number answers the object,
// or null once it is destroyed.  Automation clients see these numbers, never
// addresses, so an I4 argument works in both configurations and a stale number
// is caught.
#ifndef QUILLET_BASE_H
#define QUILLET_BASE_H

#include <cstdint>
#include <type_traits>

#include "framework.h"

#ifdef QOR_QUILLET_BUILD
#define QUILLET_API __declspec(dllexport)
#else
#define QUILLET_API __declspec(dllimport)
#endif

// The one table of class tags.  The values the program compares are fixed:
// 5 memory, 7 register, 11 file, 13 assembly line, 14 source line, 16
// position, 17 to 20 objects that carry a position, 22 processor, 23 image,
// 24 breakpoint, 25 watchpoint, 26 context, 27 thread, 28 plain value, 29
// expression, 30 local options (the engine object in its sixth word is its
// thread), 31 call-stack entry, 35 a value in a data format (an item with the
// value's flag word), 37 interleave request, 49 processor exception, 60 trace
// run control (the originator of trace packets).  The rest are our own.
enum tagQuilletClass {
  QC_Unknown = 0,
  QC_Error = 1,
  QC_Environment = 2,
  QC_Target = 3,
  QC_GlobalOptions = 4,
  QC_Memory = 5,
  QC_MemBank = 6,
  QC_Reg = 7,
  QC_RegBank = 8,
  QC_CallStack = 9,
  QC_VariableScope = 10,
  QC_File = 11,
  QC_Line = 12,
  QC_AsmLine = 13,
  QC_SourceLine = 14,
  QC_ExtendedAsmLine = 15,
  QC_Position = 16,
  QC_Function = 17,
  QC_Variable = 18,
  QC_LowLevel = 19,
  QC_Class = 20,
  QC_Interleave = 21,
  QC_Processor = 22,
  QC_Image = 23,
  QC_BreakPoint = 24,
  QC_WatchPoint = 25,
  QC_Context = 26,
  QC_Thread = 27,
  QC_Value = 28,
  QC_Expression = 29,
  QC_LocalOptions = 30,
  QC_CallStackEntry = 31,
  QC_ActionPoint = 32,
  QC_External = 33,
  QC_TraceBufferControl = 34,
  QC_DataFormat = 35,
  QC_TracePacket = 36,
  QC_InterleaveRequest = 37,
  QC_TraceErrorPacket = 38,
  QC_TraceInstructionPacket = 39,
  QC_TraceMemoryPacket = 40,
  QC_Container = 41,
  QC_Input = 42,
  QC_Output = 43,
  QC_Single = 44,
  QC_List = 45,
  QC_InList = 46,
  QC_Event = 47,
  QC_EventList = 48,
  QC_Exception = 49,
  QC_Exec = 50,
  QC_IORequest = 51,
  QC_FileRequest = 52,
  QC_ImageContainer = 53,
  QC_LineRequest = 54,
  QC_RunToRequest = 55,
  QC_SetPCRequest = 56,
  QC_TraceEvent = 57,
  QC_TracePacketRequest = 58,
  QC_TracePackets = 59,
  QC_TraceRunControl = 60,
};

// Called once by the program at start-up: enters the library in the
// framework's chain of extension libraries.
QUILLET_API void InitialiseQuilletDLL();

// The common base: a virtual table, the class tag and the option word.
// Option word: bit 0 local, bit 1 external, bit 2 container; bits 4 and up the
// class's own options.
class QUILLET_API CQuillet {
 public:
  virtual ~CQuillet();

  tagQuilletClass Type() const { return m_nClass; }
  bool isLocal() const { return (m_nOptions & 1) != 0; }
  bool isExternal() const { return (m_nOptions & 2) != 0; }
  bool isContainer() const { return (m_nOptions & 4) != 0; }
  void setLocal(bool on) { SetBit(1, on); }
  void setExternal(bool on) { SetBit(2, on); }
  void setContainer(bool on) { SetBit(4, on); }
  // The class options: (word >> 4) & mask, and the replacement of those bits.
  unsigned long GetOptions(unsigned long mask) const { return (m_nOptions >> 4) & mask; }
  void SetOptions(unsigned long mask, unsigned long value) {
    m_nOptions = (m_nOptions & ~(mask << 4)) | ((value & mask) << 4);
  }
  unsigned long GetOptionWord() const { return m_nOptions; }

  // The object's handle number (never 0 for a live object).
  unsigned long Handle() const;
  // The live object of a handle number; null for 0 or once it is destroyed.
  static CQuillet *FromHandle(unsigned long handle);
  // Whether an address is that of a live object of the model.
  static bool IsLiveObject(const void *address);

 protected:
  explicit CQuillet(tagQuilletClass nClass);
  // Objects are not copied: each has its own handle number, and many own
  // what they point to.
  CQuillet(const CQuillet &other) = delete;
  CQuillet &operator=(const CQuillet &other) = delete;

 private:
  friend struct QuilletLayout;
  void SetBit(unsigned long bit, bool on) { m_nOptions = on ? (m_nOptions | bit) : (m_nOptions & ~bit); }

  tagQuilletClass m_nClass;
  unsigned long m_nOptions;
};

class CDBEC_Container;
class CDBEC_Event;
class CDBEC_EventList;
class CDBEC_Exec;
class CDBEC_FileRequest;
class CDBEC_IORequest;
class CDBEC_Image;
class CDBEC_InList;
class CDBEC_Input;
class CDBEC_InterleaveRequest;
class CDBEC_LineRequest;
class CDBEC_List;
class CDBEC_Output;
class CDBEC_RunToRequest;
class CDBEC_SetPCRequest;
class CDBEC_Single;
class CDBEC_TraceEvent;
class CDBEC_TracePacketRequest;
class CDBEC_TracePackets;
class CDBE_ActionPoint;
class CDBE_AsmLine;
class CDBE_BreakPoint;
class CDBE_CallStack;
class CDBE_CallStackEntry;
class CDBE_Class;
class CDBE_Context;
class CDBE_DataFormat;
class CDBE_Environment;
class CDBE_Error;
class CDBE_Exception;
class CDBE_Expression;
class CDBE_ExtendedAsmLine;
class CDBE_External;
class CDBE_File;
class CDBE_Function;
class CDBE_GlobalOptions;
class CDBE_Image;
class CDBE_Interleave;
class CDBE_Line;
class CDBE_LocalOptions;
class CDBE_LowLevel;
class CDBE_MemBank;
class CDBE_Memory;
class CDBE_Position;
class CDBE_Processor;
class CDBE_Reg;
class CDBE_RegBank;
class CDBE_SourceLine;
class CDBE_Target;
class CDBE_Thread;
class CDBE_TraceBufferControl;
class CDBE_TraceErrorPacket;
class CDBE_TraceInstructionPacket;
class CDBE_TraceMemoryPacket;
class CDBE_TracePacket;
class CDBE_TraceRunControl;
class CDBE_Value;
class CDBE_Variable;
class CDBE_VariableScope;
class CDBE_WatchPoint;

// One pointer-sized word: the address of an engine object or container, or a
// plain long.  It owns nothing.  Made from and turned back into a pointer of
// any class of the model (every class derives singly from CQuillet, so the
// address is the same through any of them), a long (GetLong) or a const void*.
class CDBE_Param {
 public:
  CDBE_Param() : m_word(0) {}
  CDBE_Param(long value) : m_word(static_cast<std::uintptr_t>(static_cast<std::intptr_t>(value))) {}
  CDBE_Param(int value) : CDBE_Param(static_cast<long>(value)) {}
  CDBE_Param(const void *address) : m_word(reinterpret_cast<std::uintptr_t>(address)) {}
  template <class T, class = std::enable_if_t<std::is_base_of<CQuillet, T>::value>>
  CDBE_Param(T *object) : m_word(reinterpret_cast<std::uintptr_t>(static_cast<CQuillet *>(object))) {}

  CDBE_Param &operator=(long value) { return *this = CDBE_Param(value); }
  CDBE_Param &operator=(const void *address) { return *this = CDBE_Param(address); }
  template <class T, class = std::enable_if_t<std::is_base_of<CQuillet, T>::value>>
  CDBE_Param &operator=(T *object) {
    return *this = CDBE_Param(object);
  }

  // Back into an object pointer of the model's class T.
  template <class T, class = std::enable_if_t<std::is_base_of<CQuillet, T>::value>>
  operator T *() const {
    return static_cast<T *>(reinterpret_cast<CQuillet *>(m_word));
  }
  operator const void *() const { return reinterpret_cast<const void *>(m_word); }
  long GetLong() const { return static_cast<long>(m_word); }
  std::uintptr_t GetWord() const { return m_word; }
  CQuillet *GetObject() const { return reinterpret_cast<CQuillet *>(m_word); }

  bool operator!() const { return m_word == 0; }
  bool operator==(const CDBE_Param &other) const { return m_word == other.m_word; }
  bool operator!=(const CDBE_Param &other) const { return m_word != other.m_word; }

  // Read through the handle; never asked of a null handle.
  tagQuilletClass Type() const { return GetObject()->Type(); }
  bool isLocal() const { return GetObject()->isLocal(); }
  bool isExternal() const { return GetObject()->isExternal(); }
  bool isContainer() const { return GetObject()->isContainer(); }

 private:
  std::uintptr_t m_word;
};

// A position in a collection: 0 is the first element.
class CDBE_Index {
 public:
  CDBE_Index(int index = 0) : m_nIndex(index) {}
  CDBE_Index &operator++() {
    ++m_nIndex;
    return *this;
  }
  CDBE_Index operator++(int) {
    CDBE_Index before = *this;
    ++m_nIndex;
    return before;
  }
  operator int() const { return m_nIndex; }

 private:
  int m_nIndex;
};

// A growable array of pointers (grown by 10 entries at a time).
class QUILLET_API CDBE_Array {
 public:
  typedef int (*CompareProc)(const void *a, const void *b);
  enum { kGrowBy = 10 };

  CDBE_Array();
  CDBE_Array(const CDBE_Array &other);
  CDBE_Array &operator=(const CDBE_Array &other);
  ~CDBE_Array();

  int GetSize() const { return m_nSize; }
  int GetCapacity() const { return m_nMaxSize; }
  void *GetAt(int index) const { return index >= 0 && index < m_nSize ? m_pData[index] : nullptr; }
  void SetAt(int index, void *p) {
    if (index >= 0 && index < m_nSize) m_pData[index] = p;
  }
  int Add(void *p);
  void RemoveAt(int index);
  void Clear();
  // Orders the entries by compare; without one, by the names of the external
  // objects they point to.
  void Sort(CompareProc compare = nullptr);
  // The entry at the index, moving the index on; null at the end.
  void *GetNext(CDBE_Index &index) const {
    void *p = GetAt(index);
    if (p) ++index;
    return p;
  }

 private:
  void **m_pData;
  int m_nSize;
  int m_nMaxSize;
};

// The base of every object the user interface sees: its GUI handle (a pointer
// the user interface keeps in the object) and its name.
class QUILLET_API CDBE_External : public CQuillet {
 public:
  CDBE_External();
  explicit CDBE_External(const char *name);
  ~CDBE_External() override;

  void *GetGUIHandle() const { return m_pGUIHandle; }
  void SetGUIHandle(void *p) { m_pGUIHandle = p; }
  const CString &GetName() const { return m_strName; }
  void SetName(const char *name) { m_strName = name; }

 protected:
  CDBE_External(tagQuilletClass nClass, const char *name = nullptr);

 private:
  friend struct QuilletLayout;
  void *m_pGUIHandle;
  CString m_strName;
};

#endif
