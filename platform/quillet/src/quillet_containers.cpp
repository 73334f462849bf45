// Containers of the engine model and the event sink's table of control ids.
#include "quillet_containers.h"

#include <mutex>
#include <unordered_map>

// ------------------------------------------------------------------ bases
CDBEC_Container::CDBEC_Container(tagQuilletClass nClass) : CQuillet(nClass), m_nRequestId(0) { setContainer(true); }

CDBEC_Container::~CDBEC_Container() {}

CDBEC_Input::CDBEC_Input() : CDBEC_Container(QC_Input) {}

CDBEC_Input::CDBEC_Input(tagQuilletClass nClass) : CDBEC_Container(nClass) {}

CDBEC_Output::CDBEC_Output() : CDBEC_Container(QC_Output) {}

CDBEC_Output::CDBEC_Output(tagQuilletClass nClass) : CDBEC_Container(nClass) {}

// ------------------------------------------------------------------ values
CDBEC_Single::CDBEC_Single() : CDBEC_Input(QC_Single) {}

CDBEC_Single::CDBEC_Single(CDBE_Param value) : CDBEC_Input(QC_Single), m_value(value) {}

CDBEC_Single::~CDBEC_Single() {}

void CDBEC_Single::Clear() { m_value = CDBE_Param(); }

void CDBEC_Single::SetValue(CDBE_Param value) { m_value = value; }

// Takes values in the order they are stored, like a queue. The value is copied out before RemoveAt
// moves the rest down, and an empty list gives an empty CDBE_Param, so callers can loop until they
// get one.
CDBE_Param CDBEC_ValueList::TakeFirst() {
  if (m_values.GetSize() == 0) return CDBE_Param();
  CDBE_Param first(m_values.GetAt(0));
  m_values.RemoveAt(0);
  return first;
}

CDBEC_List::CDBEC_List() : CDBEC_Output(QC_List) {}

CDBEC_List::CDBEC_List(tagQuilletClass nClass) : CDBEC_Output(nClass) {}

CDBEC_List::~CDBEC_List() {}

CDBEC_InList::CDBEC_InList() : CDBEC_Input(QC_InList) {}

CDBEC_InList::~CDBEC_InList() {}

void CDBEC_InList::AddValues(const CDBEC_List &list) {
  CDBE_Index index;
  // The walk has its own index and ends at the first value that tests false; the values are added
  // behind those already held.
  for (CDBE_Param value = list.GetNextValue(index); !!value; value = list.GetNextValue(index)) AddValue(value);
}

// ------------------------------------------------------------------ events
CDBEC_Event::CDBEC_Event() : CDBEC_Event(QC_Event) {}

CDBEC_Event::CDBEC_Event(CDBE_Param originator, unsigned long value)
    : CDBEC_Output(QC_Event), m_originator(originator), m_nValue(value) {}

CDBEC_Event::CDBEC_Event(tagQuilletClass nClass) : CDBEC_Output(nClass), m_nValue(0) {}

CDBEC_EventList::CDBEC_EventList() : CDBEC_Event(QC_EventList) {}

CDBEC_EventList::~CDBEC_EventList() {}

CDBEC_Exec::CDBEC_Exec() : CDBEC_Event(QC_Exec), m_nReason(0) {}

CDBEC_Exec::~CDBEC_Exec() {}

// Readies the object for another use. Only the two lists and the reason are reset: the originator,
// the event value and the request id from the base classes stay as they were.
void CDBEC_Exec::Clear() {
  m_objects.Clear();
  m_threads.Clear();
  m_nReason = 0;
}

CDBEC_IORequest::CDBEC_IORequest() : CDBEC_IORequest(nullptr, 0) {}

CDBEC_IORequest::CDBEC_IORequest(CDBE_Thread *thread, int kind)
    : CDBEC_Event(QC_IORequest),
      m_nKind(kind),
      m_nStyle(0),
      m_pBuffer(nullptr),
      m_nLength(0),
      m_nAnswer(0),
      m_bIncomplete(0) {
  // The base constructor that takes a class tag has no originator parameter, so the thread is
  // entered here. With the default constructor it is null.
  SetOriginator(thread);
}

CDBEC_TraceEvent::CDBEC_TraceEvent() : CDBEC_Event(QC_TraceEvent) {}

// ------------------------------------------------------------------ requests
CDBEC_FileRequest::CDBEC_FileRequest() : CDBEC_FileRequest(PROFILE_None, nullptr, nullptr) {}

CDBEC_FileRequest::CDBEC_FileRequest(const char *name) : CDBEC_FileRequest(PROFILE_None, nullptr, name) {}

// The other constructors delegate here, so a new field needs its initial value in this one place.
// A null name becomes an empty string, and the image is kept as a plain pointer that the request
// does not delete.
CDBEC_FileRequest::CDBEC_FileRequest(tagPROFILE_OPERATION operation, CDBE_Image *image, const char *name)
    : CDBEC_Input(QC_FileRequest),
      m_strName(name ? name : ""),
      m_nStart(0),
      m_nSize(0),
      m_bProfiling(0),
      m_bCallGraph(0),
      m_pImage(image),
      m_nOperation(operation),
      m_nInterval(0),
      m_nWidth(TRANSFER_Default) {}

CDBEC_FileRequest::~CDBEC_FileRequest() {}

CDBEC_Image::CDBEC_Image() : CDBEC_Output(QC_ImageContainer), m_pImage(nullptr) {}

CDBEC_Image::~CDBEC_Image() {}

// Forgets the image without deleting it; this container does not own it.
void CDBEC_Image::Clear() {
  m_pImage = nullptr;
  m_files.Clear();
}

CDBEC_LineRequest::CDBEC_LineRequest()
    : CDBEC_Input(QC_LineRequest),
      m_nModeWord(0),
      m_pProcessor(nullptr),
      m_pImage(nullptr),
      m_pFile(nullptr),
      m_nLine(0),
      m_nStart(0),
      m_nEnd(0) {}

// Writes each field of the question, so a request object can be used again without a line, file or
// address range left over from the previous one. The AskFor methods pass null or 0 for what their
// mode does not use.
void CDBEC_LineRequest::Fill(unsigned long mode, unsigned long options, CDBE_Processor *processor, CDBE_Image *image,
                             CDBE_File *file, unsigned long line, unsigned long long start, unsigned long long end) {
  SetModeAndOptions(mode, options);
  m_pProcessor = processor;
  m_pImage = image;
  m_pFile = file;
  m_nLine = line;
  m_nStart = start;
  m_nEnd = end;
}

void CDBEC_LineRequest::AskForSource(CDBE_Image *image, CDBE_File *file, unsigned long line, unsigned long options) {
  // The processor is taken from the image, and a null image gives a null processor. The range is 0
  // to 0, as the place is named by file and line.
  Fill(kModeSource, options, image ? image->GetProcessor() : nullptr, image, file, line, 0, 0);
}

void CDBEC_LineRequest::AskForMixed(CDBE_Image *image, CDBE_File *file, unsigned long line, unsigned long options) {
  Fill(kModeMixed, options, image ? image->GetProcessor() : nullptr, image, file, line, 0, 0);
}

void CDBEC_LineRequest::AskForDisassembly(CDBE_Image *image, unsigned long long start, unsigned long long end,
                                          unsigned long options) {
  // Asks by address within an image, so the file is null and the line is 0; the processor again
  // comes from the image.
  Fill(kModeDisassembly, options, image ? image->GetProcessor() : nullptr, image, nullptr, 0, start, end);
}

void CDBEC_LineRequest::AskForDisassembly(CDBE_Processor *processor, unsigned long long start,
                                          unsigned long long end, unsigned long options) {
  // For a range that is tied to no image: the processor is named directly and the image stays
  // null.
  Fill(kModeDisassembly, options, processor, nullptr, nullptr, 0, start, end);
}

CDBEC_InterleaveRequest::CDBEC_InterleaveRequest() : CDBEC_InterleaveRequest(nullptr, nullptr) {}

CDBEC_InterleaveRequest::CDBEC_InterleaveRequest(CDBE_Image *image, CDBE_File *file)
    : CDBEC_Input(QC_InterleaveRequest), m_pImage(image), m_pFile(file) {}

namespace {

// A position the request owns: by assembly line, or by source line of a file.
CDBE_Position *make_position(CDBE_Image *image, CDBE_AsmLine *line) {
  // The new position belongs to the caller, while the image and the line are only pointed to and
  // must live as long as the position is used. The position type records which kind of line was
  // set.
  CDBE_Position *position = new CDBE_Position;
  position->SetImage(image);
  position->SetAsmLine(line);
  position->SetPositionType(DBE_POSITION_Asm);
  return position;
}

CDBE_Position *make_position(CDBE_Image *image, CDBE_File *file, CDBE_SourceLine *line) {
  CDBE_Position *position = new CDBE_Position;
  position->SetImage(image);
  position->SetFile(file);
  position->SetSourceLine(line);
  position->SetPositionType(DBE_POSITION_Source);
  return position;
}

}  // namespace

CDBEC_RunToRequest::CDBEC_RunToRequest() : CDBEC_RunToRequest(nullptr) {}

CDBEC_RunToRequest::CDBEC_RunToRequest(CDBE_Thread *thread)
    : CDBEC_Input(QC_RunToRequest), m_pThread(thread), m_pPosition(nullptr), m_nInstructionSize(0) {}

// Frees the position only. The thread, and the image, file and line that the position points to,
// belong to others.
CDBEC_RunToRequest::~CDBEC_RunToRequest() { delete m_pPosition; }

void CDBEC_RunToRequest::SetPosition(CDBE_Image *image, CDBE_AsmLine *line) {
  // The request holds one position at a time, so the previous one is freed before it is replaced;
  // on the first call this deletes null, which does nothing.
  delete m_pPosition;
  m_pPosition = make_position(image, line);
}

void CDBEC_RunToRequest::SetPosition(CDBE_Image *image, CDBE_File *file, CDBE_SourceLine *line) {
  delete m_pPosition;
  m_pPosition = make_position(image, file, line);
}

CDBEC_SetPCRequest::CDBEC_SetPCRequest() : CDBEC_SetPCRequest(nullptr) {}

// Starts in address mode with a null position. The SetPC overloads that take a line change the
// mode and the position together, so the mode tells which of m_nPC and m_pPosition to go by.
CDBEC_SetPCRequest::CDBEC_SetPCRequest(CDBE_Thread *thread)
    : CDBEC_Input(QC_SetPCRequest),
      m_pThread(thread),
      m_nMode(DBE_SETPC_Address),
      m_nPC(0),
      m_nFP(0),
      m_pPosition(nullptr) {}

CDBEC_SetPCRequest::~CDBEC_SetPCRequest() { delete m_pPosition; }

void CDBEC_SetPCRequest::SetPC(CDBE_Image *image, CDBE_AsmLine *line) {
  delete m_pPosition;
  m_pPosition = make_position(image, line);
  m_nMode = DBE_SETPC_Asm;
  // An assembly line knows its address, so m_nPC is filled as well: a line at 0x8000 gives 0x8000,
  // and a null line gives 0.
  m_nPC = line ? line->GetAddress() : 0;
}

void CDBEC_SetPCRequest::SetPC(CDBE_Image *image, CDBE_File *file, CDBE_SourceLine *line) {
  delete m_pPosition;
  m_pPosition = make_position(image, file, line);
  m_nMode = DBE_SETPC_Source;
  // No address is taken from a source line, so one left by an earlier call is wiped and the
  // position alone names the place.
  m_nPC = 0;
}

CDBEC_TracePacketRequest::CDBEC_TracePacketRequest()
    : CDBEC_Input(QC_TracePacketRequest), m_nFirst(0), m_nCount(0) {}

CDBEC_TracePackets::CDBEC_TracePackets() : CDBEC_List(QC_TracePackets) {}

// ------------------------------------------------------------------ the event sink
namespace {

// Maps a control id to the one sink bound to it. The sinks are not owned: each takes itself out in
// its destructor, and the lock guards the map in Create, the lookup and that removal.
struct SinkTable {
  std::mutex lock;
  std::unordered_map<unsigned, CDBEX_EventSink *> by_id;
};

SinkTable &sink_table() {
  static SinkTable table;
  return table;
}

}  // namespace

CDBEX_EventSink::CDBEX_EventSink() : m_nSinkId(0), m_bBound(FALSE) {}

CDBEX_EventSink::~CDBEX_EventSink() {
  if (!m_bBound) return;
  SinkTable &table = sink_table();
  std::lock_guard<std::mutex> hold(table.lock);
  auto found = table.by_id.find(m_nSinkId);
  // The entry is erased only if it still names this sink, so a binding held by another sink under
  // the same id survives.
  if (found != table.by_id.end() && found->second == this) table.by_id.erase(found);
}

// Binds this sink to an id, or moves it to a new one. If A holds 5 and calls Create(7), entry 5
// goes and 7 names A; a later Create(7) by B returns FALSE. Repeating the call with the sink's own
// id succeeds and changes nothing.
BOOL CDBEX_EventSink::Create(unsigned nControlId) {
  SinkTable &table = sink_table();
  std::lock_guard<std::mutex> hold(table.lock);
  auto found = table.by_id.find(nControlId);
  // This check comes before any change, so a refused call leaves the sink bound to its earlier id.
  if (found != table.by_id.end() && found->second != this) return FALSE;
  if (m_bBound && m_nSinkId != nControlId) table.by_id.erase(m_nSinkId);
  table.by_id[nControlId] = this;
  m_nSinkId = nControlId;
  m_bBound = TRUE;
  return TRUE;
}

// Gives null for an id with no sink. The lock is released on return, so the caller must make sure
// the sink is not destroyed while it is in use.
CDBEX_EventSink *CDBEX_EventSink::FromControlId(unsigned nControlId) {
  SinkTable &table = sink_table();
  std::lock_guard<std::mutex> hold(table.lock);
  auto found = table.by_id.find(nControlId);
  return found == table.by_id.end() ? nullptr : found->second;
}

// The sink's own handlers take no action: a program's sink overrides those it needs.
void CDBEX_EventSink::DBEE_ImageLoaded(CDBE_Param, CDBE_Param) {}
void CDBEX_EventSink::DBEE_MemoryLoaded(CDBE_Param, CDBE_Param) {}
void CDBEX_EventSink::DBEE_MemoryDumped(CDBE_Param, CDBE_Param) {}
void CDBEX_EventSink::DBEE_ExecutionStopped(CDBE_Param, CDBE_Param) {}
void CDBEX_EventSink::DBEE_ThreadCreated(CDBE_Param, CDBE_Param) {}
void CDBEX_EventSink::DBEE_ThreadTerminated(CDBE_Param, CDBE_Param) {}
void CDBEX_EventSink::DBEE_WatchPointLeftScope(CDBE_Param, CDBE_Param) {}
void CDBEX_EventSink::DBEE_TargetReset(CDBE_Param, CDBE_Param) {}
void CDBEX_EventSink::DBEE_ProcessorPanicked(CDBE_Param, CDBE_Param) {}
void CDBEX_EventSink::DBEE_RemoteBreakPointSet(CDBE_Param, CDBE_Param) {}
void CDBEX_EventSink::DBEE_RemoteBreakPointDeleted(CDBE_Param, CDBE_Param) {}
void CDBEX_EventSink::DBEE_ExecutionStarted(CDBE_Param, CDBE_Param) {}
void CDBEX_EventSink::DBEE_Panic(CDBE_Param, CDBE_Param) {}
void CDBEX_EventSink::DBEE_IORequest(CDBE_Param, CDBE_Param) {}
void CDBEX_EventSink::DBEE_GotTargetConfig(CDBE_Param, CDBE_Param) {}
void CDBEX_EventSink::DBEE_Interrupted(CDBE_Param, CDBE_Param) {}
void CDBEX_EventSink::DBEE_TraceBufferChanged(CDBE_Param, CDBE_Param) {}
void CDBEX_EventSink::DBEE_TracePacketsRead(CDBE_Param, CDBE_Param) {}
