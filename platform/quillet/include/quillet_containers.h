// Request and result containers of the engine model, and the event sink
// through which the engine reports what happens on the target.
//
// Ownership: containers name objects and own none of them.  The objects of
// the model belong to the engine, which takes them back one by one (the
// program hands each back when it no longer needs it), so clearing or
// destroying a container never destroys what it names.  The ...Out members
// hand a value over: the container forgets it.
#ifndef QUILLET_CONTAINERS_H
#define QUILLET_CONTAINERS_H

#include "quillet_objects.h"

class QUILLET_API CDBEC_Container : public CQuillet {
 public:
  ~CDBEC_Container() override;
  virtual void Clear() {}
  virtual void Sort() {}
  // The engine's number of the request the container belongs to (0: none).
  unsigned long GetRequestId() const { return m_nRequestId; }
  void SetRequestId(unsigned long id) { m_nRequestId = id; }

 protected:
  explicit CDBEC_Container(tagQuilletClass nClass);

 private:
  friend struct QuilletLayout;
  unsigned long m_nRequestId;
};

class QUILLET_API CDBEC_Input : public CDBEC_Container {
 public:
  CDBEC_Input();

 protected:
  explicit CDBEC_Input(tagQuilletClass nClass);
};

class QUILLET_API CDBEC_Output : public CDBEC_Container {
 public:
  CDBEC_Output();

 protected:
  explicit CDBEC_Output(tagQuilletClass nClass);
};

// One value: GetValue leaves it in the container, GetValueOut hands it over.
class QUILLET_API CDBEC_Single : public CDBEC_Input {
 public:
  CDBEC_Single();
  explicit CDBEC_Single(CDBE_Param value);
  ~CDBEC_Single() override;
  void Clear() override;
  void SetValue(CDBE_Param value);
  CDBE_Param GetValue() const { return m_value; }
  CDBE_Param GetValueOut() {
    CDBE_Param value = m_value;
    m_value = CDBE_Param();
    return value;
  }

 private:
  CDBE_Param m_value;
};

// The values of a list in order, with a 16-bit count.  Values are kept as
// their words, so a list may carry plain longs as well as objects.
class QUILLET_API CDBEC_ValueList {
 public:
  CDBEC_ValueList() {}
  unsigned short Count() const { return static_cast<unsigned short>(m_values.GetSize()); }
  void Add(CDBE_Param value) { m_values.Add(reinterpret_cast<void *>(value.GetWord())); }
  CDBE_Param Next(CDBE_Index &index) const { return CDBE_Param(m_values.GetNext(index)); }
  CDBE_Param TakeFirst();
  void Clear() { m_values.Clear(); }
  void Sort() { m_values.Sort(); }

 private:
  CDBE_Array m_values;
};

// An output list of values.
class QUILLET_API CDBEC_List : public CDBEC_Output {
 public:
  CDBEC_List();
  ~CDBEC_List() override;
  void Clear() override { m_list.Clear(); }
  void Sort() override { m_list.Sort(); }
  unsigned short GetNumEntries() const { return m_list.Count(); }
  void AddValue(CDBE_Param value) { m_list.Add(value); }
  // The value at the index, moving it on; null at the end.
  CDBE_Param GetNextValue(CDBE_Index &index) const { return m_list.Next(index); }
  // Takes the first value out; null when the list is empty.
  CDBE_Param GetNextValueOut() { return m_list.TakeFirst(); }

 protected:
  explicit CDBEC_List(tagQuilletClass nClass);

 private:
  CDBEC_ValueList m_list;
};

// An input list: the caller's values, handed to the engine.
class QUILLET_API CDBEC_InList : public CDBEC_Input {
 public:
  CDBEC_InList();
  ~CDBEC_InList() override;
  void Clear() override { m_list.Clear(); }
  void Sort() override { m_list.Sort(); }
  unsigned short GetNumEntries() const { return m_list.Count(); }
  void AddValue(CDBE_Param value) { m_list.Add(value); }
  // Appends every value of a list (without taking them out of it).
  void AddValues(const CDBEC_List &list);
  CDBE_Param GetNextValue(CDBE_Index &index) const { return m_list.Next(index); }
  CDBE_Param GetValueOut() { return m_list.TakeFirst(); }

 private:
  CDBEC_ValueList m_list;
};

// An event: the engine object that raised it and the event's value word.  In
// the 32-bit layout the originator is the fifth word and the value the sixth
// (after the virtual table, tag, options and request id); callers read them
// through GetOriginatorOut and GetEventValue.
class QUILLET_API CDBEC_Event : public CDBEC_Output {
 public:
  CDBEC_Event();
  explicit CDBEC_Event(CDBE_Param originator, unsigned long value = 0);
  // The originator (an engine object the engine keeps; the event only names it).
  CDBE_Param GetOriginatorOut() const { return m_originator; }
  void SetOriginator(CDBE_Param originator) { m_originator = originator; }
  unsigned long GetEventValue() const { return m_nValue; }
  void SetEventValue(unsigned long value) { m_nValue = value; }

 protected:
  explicit CDBEC_Event(tagQuilletClass nClass);

 private:
  friend struct QuilletLayout;
  CDBE_Param m_originator;
  unsigned long m_nValue;
};

// An event with a list of values.
class QUILLET_API CDBEC_EventList : public CDBEC_Event {
 public:
  CDBEC_EventList();
  ~CDBEC_EventList() override;
  void Clear() override { m_list.Clear(); }
  void Sort() override { m_list.Sort(); }
  unsigned short GetNumEntries() const { return m_list.Count(); }
  void AddValue(CDBE_Param value) { m_list.Add(value); }
  CDBE_Param GetNextValue(CDBE_Index &index) const { return m_list.Next(index); }
  CDBE_Param GetNextValueOut() { return m_list.TakeFirst(); }

 private:
  CDBEC_ValueList m_list;
};

// An execution request or result: the reason (an index), the cause objects
// and the stopped threads.
class QUILLET_API CDBEC_Exec : public CDBEC_Event {
 public:
  CDBEC_Exec();
  ~CDBEC_Exec() override;
  void Clear() override;
  int GetReason() const { return m_nReason; }
  void SetReason(int reason) { m_nReason = reason; }
  void AddObject(CDBE_Param object) { m_objects.Add(object); }
  void AddThread(CDBE_Thread *thread) { m_threads.Add(thread); }
  unsigned short GetNumObjects() const { return m_objects.Count(); }
  unsigned short GetNumThreads() const { return m_threads.Count(); }
  CDBE_Param GetNextObjectOut(CDBE_Index &index) const { return m_objects.Next(index); }
  CDBE_Thread *GetNextThreadOut(CDBE_Index &index) const { return m_threads.Next(index); }

 private:
  int m_nReason;
  CDBEC_ValueList m_objects;
  CDBEC_ValueList m_threads;
};

// A console request of the target.  The router reads and writes its fields.
class QUILLET_API CDBEC_IORequest : public CDBEC_Event {
 public:
  CDBEC_IORequest();
  explicit CDBEC_IORequest(CDBE_Thread *thread, int kind = 0);
  CDBE_Thread *GetThread() const { return GetOriginatorOut(); }
  int GetKind() const { return m_nKind; }
  void SetKind(int kind) { m_nKind = kind; }
  unsigned long GetStyle() const { return m_nStyle; }
  void SetStyle(unsigned long style) { m_nStyle = style; }
  char *GetBuffer() const { return m_pBuffer; }
  void SetBuffer(char *buffer) { m_pBuffer = buffer; }
  unsigned short GetLength() const { return m_nLength; }
  void SetLength(unsigned short length) { m_nLength = length; }
  unsigned long GetAnswer() const { return m_nAnswer; }
  void SetAnswer(unsigned long answer) { m_nAnswer = answer; }
  bool IsIncomplete() const { return m_bIncomplete != 0; }
  void SetIncomplete(bool on) { m_bIncomplete = on ? 1 : 0; }

 private:
  friend struct QuilletLayout;
  int m_nKind;
  unsigned long m_nStyle;
  char *m_pBuffer;
  unsigned short m_nLength;
  unsigned long m_nAnswer;
  int m_bIncomplete;
};

// A trace event: the trace buffer changed.
class QUILLET_API CDBEC_TraceEvent : public CDBEC_Event {
 public:
  CDBEC_TraceEvent();
};

// A file request: a load, reload, dump or profile operation.
class QUILLET_API CDBEC_FileRequest : public CDBEC_Input {
 public:
  CDBEC_FileRequest();
  explicit CDBEC_FileRequest(const char *name);
  // A profile operation on an image.
  CDBEC_FileRequest(tagPROFILE_OPERATION operation, CDBE_Image *image, const char *name = nullptr);
  ~CDBEC_FileRequest() override;
  const CString &GetName() const { return m_strName; }
  void SetName(const char *name) { m_strName = name; }
  unsigned short GetNumProcessors() const { return static_cast<unsigned short>(m_processors.GetSize()); }
  void AddProcessor(CDBE_Processor *processor) { m_processors.Add(processor); }
  CDBE_Processor *GetNextProcessor(CDBE_Index &index) const {
    return static_cast<CDBE_Processor *>(m_processors.GetNext(index));
  }
  unsigned long long GetStart() const { return m_nStart; }
  unsigned long long GetSize() const { return m_nSize; }
  void SetRange(unsigned long long start, unsigned long long size) {
    m_nStart = start;
    m_nSize = size;
  }
  bool WantProfiling() const { return m_bProfiling != 0; }
  void SetWantProfiling(bool on) { m_bProfiling = on ? 1 : 0; }
  bool ProfilingWithCallGraph() const { return m_bCallGraph != 0; }
  void SetProfilingWithCallGraph(bool on) { m_bCallGraph = on ? 1 : 0; }
  CDBE_Image *GetImage() const { return m_pImage; }
  void SetImage(CDBE_Image *image) { m_pImage = image; }
  tagPROFILE_OPERATION GetProfileOperation() const { return m_nOperation; }
  void SetProfileOperation(tagPROFILE_OPERATION operation) { m_nOperation = operation; }
  unsigned long GetProfileInterval() const { return m_nInterval; }
  void SetProfileInterval(unsigned long interval) { m_nInterval = interval; }
  tagTRANSFER_WIDTH GetTransferWidth() const { return m_nWidth; }
  void SetTransferWidth(tagTRANSFER_WIDTH width) { m_nWidth = width; }

 private:
  CString m_strName;
  CDBE_Array m_processors;
  unsigned long long m_nStart;
  unsigned long long m_nSize;
  int m_bProfiling;
  int m_bCallGraph;
  CDBE_Image *m_pImage;
  tagPROFILE_OPERATION m_nOperation;
  unsigned long m_nInterval;
  tagTRANSFER_WIDTH m_nWidth;
};

// An image, taken out by the caller, with its files.
class QUILLET_API CDBEC_Image : public CDBEC_Output {
 public:
  CDBEC_Image();
  ~CDBEC_Image() override;
  void Clear() override;
  void Sort() override { m_files.Sort(); }
  void SetImage(CDBE_Image *image) { m_pImage = image; }
  CDBE_Image *GetImageOut() {
    CDBE_Image *image = m_pImage;
    m_pImage = nullptr;
    return image;
  }
  void AddFile(CDBE_File *file) { m_files.Add(file); }
  CDBE_File *GetNextFile(CDBE_Index &index) const { return m_files.Next(index); }
  unsigned short GetNumFiles() const { return m_files.Count(); }

 private:
  CDBE_Image *m_pImage;
  CDBEC_ValueList m_files;
};

// A request for lines: options in bits 0 to 9 of the mode word, the mode in
// bits 12 to 15; processor, image, file, line and an address range.
class QUILLET_API CDBEC_LineRequest : public CDBEC_Input {
 public:
  enum { kModeSource = 1, kModeMixed = 2, kModeDisassembly = 3 };
  enum { kOptionMask = 0x3FF, kModeShift = 12 };
  CDBEC_LineRequest();
  unsigned long GetModeWord() const { return m_nModeWord; }
  unsigned long GetLineOptions() const { return m_nModeWord & kOptionMask; }
  unsigned long GetMode() const { return (m_nModeWord >> kModeShift) & 0xF; }
  void SetModeAndOptions(unsigned long mode, unsigned long options) {
    m_nModeWord = ((mode & 0xF) << kModeShift) | (options & kOptionMask);
  }
  CDBE_Processor *GetProcessor() const { return m_pProcessor; }
  CDBE_Image *GetImage() const { return m_pImage; }
  CDBE_File *GetFile() const { return m_pFile; }
  unsigned long GetLine() const { return m_nLine; }
  unsigned long long GetStart() const { return m_nStart; }
  unsigned long long GetEnd() const { return m_nEnd; }
  // Source lines of a file of an image, from a line on.
  void AskForSource(CDBE_Image *image, CDBE_File *file, unsigned long line, unsigned long options = 0);
  // Source interleaved with disassembly, of a file of an image, from a line on.
  void AskForMixed(CDBE_Image *image, CDBE_File *file, unsigned long line, unsigned long options = 0);
  // Disassembly of an address range, by image or by processor.
  void AskForDisassembly(CDBE_Image *image, unsigned long long start, unsigned long long end,
                         unsigned long options = 0);
  void AskForDisassembly(CDBE_Processor *processor, unsigned long long start, unsigned long long end,
                         unsigned long options = 0);
  // The first and last line (or address) asked for, after one of the above.
  void SetRange(unsigned long long start, unsigned long long end) {
    m_nStart = start;
    m_nEnd = end;
  }

 private:
  void Fill(unsigned long mode, unsigned long options, CDBE_Processor *processor, CDBE_Image *image, CDBE_File *file,
            unsigned long line, unsigned long long start, unsigned long long end);

  unsigned long m_nModeWord;
  CDBE_Processor *m_pProcessor;
  CDBE_Image *m_pImage;
  CDBE_File *m_pFile;
  unsigned long m_nLine;
  unsigned long long m_nStart;
  unsigned long long m_nEnd;
};

// A request for the interleaved line numbers of a file of an image.
class QUILLET_API CDBEC_InterleaveRequest : public CDBEC_Input {
 public:
  CDBEC_InterleaveRequest();
  CDBEC_InterleaveRequest(CDBE_Image *image, CDBE_File *file);
  CDBE_Image *GetImage() const { return m_pImage; }
  CDBE_File *GetFile() const { return m_pFile; }

 private:
  CDBE_Image *m_pImage;
  CDBE_File *m_pFile;
};

class QUILLET_API CDBEC_RunToRequest : public CDBEC_Input {
 public:
  CDBEC_RunToRequest();
  explicit CDBEC_RunToRequest(CDBE_Thread *thread);
  ~CDBEC_RunToRequest() override;
  CDBE_Thread *GetThread() const { return m_pThread; }
  void SetThread(CDBE_Thread *thread) { m_pThread = thread; }
  CDBE_Position *GetPosition() const { return m_pPosition; }
  unsigned long GetInstructionSize() const { return m_nInstructionSize; }
  void SetInstructionSize(unsigned long size) { m_nInstructionSize = size; }
  // By assembly line of an image, or by source position of a file of an image.
  void SetPosition(CDBE_Image *image, CDBE_AsmLine *line);
  void SetPosition(CDBE_Image *image, CDBE_File *file, CDBE_SourceLine *line);

 private:
  CDBE_Thread *m_pThread;
  CDBE_Position *m_pPosition;
  unsigned long m_nInstructionSize;
};

class QUILLET_API CDBEC_SetPCRequest : public CDBEC_Input {
 public:
  CDBEC_SetPCRequest();
  explicit CDBEC_SetPCRequest(CDBE_Thread *thread);
  ~CDBEC_SetPCRequest() override;
  CDBE_Thread *GetThread() const { return m_pThread; }
  void SetThread(CDBE_Thread *thread) { m_pThread = thread; }
  DBE_SETPC_MODES GetMode() const { return m_nMode; }
  void SetMode(DBE_SETPC_MODES mode) { m_nMode = mode; }
  unsigned long long GetPC() const { return m_nPC; }
  void SetPC(unsigned long long pc) { m_nPC = pc; }
  unsigned long long GetFramePointer() const { return m_nFP; }
  void SetFramePointer(unsigned long long fp) { m_nFP = fp; }
  CDBE_Position *GetPosition() const { return m_pPosition; }
  // By assembly line (the PC is its address), or by source position.
  void SetPC(CDBE_Image *image, CDBE_AsmLine *line);
  void SetPC(CDBE_Image *image, CDBE_File *file, CDBE_SourceLine *line);

 private:
  CDBE_Thread *m_pThread;
  DBE_SETPC_MODES m_nMode;
  unsigned long long m_nPC;
  unsigned long long m_nFP;
  CDBE_Position *m_pPosition;
};

class QUILLET_API CDBEC_TracePacketRequest : public CDBEC_Input {
 public:
  CDBEC_TracePacketRequest();
  unsigned long GetFirst() const { return m_nFirst; }
  unsigned long GetCount() const { return m_nCount; }
  void SetRange(unsigned long first, unsigned long count) {
    m_nFirst = first;
    m_nCount = count;
  }

 private:
  unsigned long m_nFirst;
  unsigned long m_nCount;
};

// A list of trace packets.
class QUILLET_API CDBEC_TracePackets : public CDBEC_List {
 public:
  CDBEC_TracePackets();
};

// ------------------------------------------------------------------ the event sink
// The engine's event sink: a window of the program that the engine calls on
// its own thread.  Create(control id) enters the sink in a process-wide table
// keyed by control id; an engine control finds its sink there by the control
// id of its own window.  A destroyed sink leaves the table.
class QUILLET_API CDBEX_EventSink : public CWnd {
 public:
  CDBEX_EventSink();
  ~CDBEX_EventSink() override;

  // Binds the sink to the engine control of this control id; nonzero on
  // success (0 when another live sink holds the id).
  BOOL Create(unsigned nControlId);
  using CWnd::Create;
  unsigned GetSinkControlId() const { return m_nSinkId; }
  // The sink bound to a control id, or null.
  static CDBEX_EventSink *FromControlId(unsigned nControlId);

  // The handlers, in the engine's order: error, event container.
  virtual void DBEE_ImageLoaded(CDBE_Param error, CDBE_Param event);
  virtual void DBEE_MemoryLoaded(CDBE_Param error, CDBE_Param event);
  virtual void DBEE_MemoryDumped(CDBE_Param error, CDBE_Param event);
  virtual void DBEE_ExecutionStopped(CDBE_Param error, CDBE_Param event);
  virtual void DBEE_ThreadCreated(CDBE_Param error, CDBE_Param event);
  virtual void DBEE_ThreadTerminated(CDBE_Param error, CDBE_Param event);
  virtual void DBEE_WatchPointLeftScope(CDBE_Param error, CDBE_Param event);
  virtual void DBEE_TargetReset(CDBE_Param error, CDBE_Param event);
  virtual void DBEE_ProcessorPanicked(CDBE_Param error, CDBE_Param event);
  virtual void DBEE_RemoteBreakPointSet(CDBE_Param error, CDBE_Param event);
  virtual void DBEE_RemoteBreakPointDeleted(CDBE_Param error, CDBE_Param event);
  virtual void DBEE_ExecutionStarted(CDBE_Param error, CDBE_Param event);
  virtual void DBEE_Panic(CDBE_Param error, CDBE_Param event);
  virtual void DBEE_IORequest(CDBE_Param error, CDBE_Param event);
  virtual void DBEE_GotTargetConfig(CDBE_Param error, CDBE_Param event);
  virtual void DBEE_Interrupted(CDBE_Param error, CDBE_Param event);
  virtual void DBEE_TraceBufferChanged(CDBE_Param error, CDBE_Param event);
  virtual void DBEE_TracePacketsRead(CDBE_Param error, CDBE_Param event);

 private:
  unsigned m_nSinkId;
  BOOL m_bBound;
};

#endif
