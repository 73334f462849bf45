// The automation members of the unit objects, and the plain functions that
// compute their items and requests.  Every member that reads or writes the
// target asks the command availability first; failures reach the client
// through CTEVError.
#include <memory>

#include "automation_objects.h"
#include "banks.h"
#include "helpers.h"
#include "image.h"
#include "object_automation.h"
#include "proc_properties.h"
#include "engine_requests.h"
#include "view_bar_site.h"
#include "site_descriptor.h"
#include "site_events.h"
#include "site_tables.h"
#include "object_host.h"
#include "target_objects.h"
#include "tev3err.h"

using namespace objects_auto;

namespace {

// A status fails when either of its two low bits is set: 4 passes, 5 and 6 fail.
bool Failed(unsigned long status) { return (status & 3) != 0; }

// A memory size or length of a client within the bound of a memory block.
bool WithinMemoryBound(long size) { return size >= 1 && static_cast<unsigned long>(size) <= AUTO_MaxMemoryRange; }

// A failing router status reported to the user the way commands report it.
void ProcessFailure(unsigned long status) {
  // Break and Run end here; the step, run-to and SetPC members go through ReportFailure instead.
  if (Failed(status)) CTEVError(status).ProcessErrorCode(nullptr);
}

// A failing router status passed on to the automation client unchanged.
void ReportFailure(unsigned long status) {
  // A good status does nothing, so callers may pass the router's answer straight in.
  if (Failed(status)) ReportAutoError(status);
}

// A fresh index starts the walk, so this is the processor's first bank. Without a thread or
// processor the answer is null, which CreateMemory and FillMemoryUnits hand to the item as it is.
CDBE_MemBank *FirstMemBank(CDBE_Thread *thread) {
  CDBE_Processor *processor = thread ? thread->GetParent() : nullptr;
  CDBE_Index index;
  return processor ? processor->GetNextMemBank(index) : nullptr;
}

}  // namespace

// ------------------------------------------------------------------ items and requests

std::vector<CRegBank *> UnitRegBankItems(const CUnit *unit, IObjectSite *site_man) {
  std::vector<CRegBank *> banks;
  CDBE_Thread *thread = unit ? unit->GetEngineThread() : nullptr;
  if (!thread) return banks;
  CDBE_Index index;
  while (CDBE_RegBank *bank = thread->GetNextRegBank(index)) {
    // Tested before the next step, so no object is made for the bank that is left out.
    if (bank->GetName() == "System") continue;
    // The result of the making is not looked at; the user word is read again below, and a bank
    // that still has no object is passed over.
    if (!bank->GetGUIHandle() && site_man) site_man->AddRegBankObject(bank);
    if (CRegBank *object = static_cast<CRegBank *>(bank->GetGUIHandle())) banks.push_back(object);
  }
  return banks;
}

std::vector<CDBE_CallStackEntry *> StackEntryItems(const CDBE_CallStack *stack, short count) {
  std::vector<CDBE_CallStackEntry *> entries;
  if (!stack) return entries;
  CDBE_Index index;
  while (CDBE_CallStackEntry *entry = stack->GetNextStackEntry(index)) entries.push_back(entry);
  // With four entries and a count of 2, the first two are erased and the last two stay. The test
  // for a positive count comes before the cast, since a negative count would turn into a huge
  // unsigned number. Zero, a negative count or one not below the number of entries keeps the whole
  // list.
  if (count > 0 && static_cast<size_t>(count) < entries.size())
    entries.erase(entries.begin(), entries.end() - count);
  return entries;
}

FillMemoryPlan PlanFillMemory(long length, long value, short unit_size) {
  unsigned long word = static_cast<unsigned long>(value);
  // The division drops a remainder: a length of 7 with unit size 4 gives one unit, and a length of
  // 3 gives none. The length is not checked here, so a negative one gives a huge count; the caller
  // must test the bound before it uses the plan. Only the one-byte case cuts the value here; the
  // two-byte value is cut where the fill is asked for.
  switch (unit_size) {
    case 1: return {true, static_cast<unsigned long>(length), word & 0xFF, 2};
    case 2: return {true, static_cast<unsigned long>(length / 2), word, 3};
    case 4: return {true, static_cast<unsigned long>(length / 4), word, 4};
    default: return {false, 0, 0, 0};
  }
}

// Mode 0 gives mode word 0x1000 and kind 0x1010. Mode 2 gives kind 0x8008 by image when there is
// one; without an image it falls back to mode word 0x2000 and kind 0x2010, the same plan as mode
// 1.
AsmLinesPlan PlanAsmLines(short mode, bool processor_has_image) {
  unsigned long mode_word = AsmLinesModeWord(mode);
  if (mode_word == 0x8000 && processor_has_image) return {mode_word, 0x8008, true};
  if (mode_word == 0x8000) mode_word = 0x2000;
  return {mode_word, mode_word + 0x10, false};
}

unsigned long AddressOfText(const char *text) {
  // A text that reads as 0x100000005 comes out as 5, and one that reads as -1 as 0xFFFFFFFF. A
  // null text is read as an empty one.
  return static_cast<unsigned long>(static_cast<unsigned long long>(TEV3atoi64(text ? text : "")) & 0xFFFFFFFFull);
}

// ------------------------------------------------------------------ dispatch map

// Dispatch ids 1 to 25 in this order.
BEGIN_DISPATCH_MAP(CUnit, CTargetObj)
DISP_PROPERTY_EX(CUnit, "Name", GetNameText, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CUnit, "ID", GetID, SetNotSupported, VT_I2)
DISP_PROPERTY_EX(CUnit, "Parent", GetParentObject, SetNotSupported, VT_DISPATCH)
DISP_FUNCTION(CUnit, "RegBanks", RegBanks, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CUnit, "Handle", GetHandle, VT_I4, VTS_NONE)
DISP_FUNCTION(CUnit, "ContextVariable", ContextVariable, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CUnit, "Context", Context, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CUnit, "Break", Break, VT_EMPTY, VTS_NONE)
DISP_FUNCTION(CUnit, "GetStackEntries", GetStackEntries, VT_DISPATCH, VTS_I2)
DISP_FUNCTION(CUnit, "RunToPos", RunToPos, VT_EMPTY, VTS_I4)
DISP_FUNCTION(CUnit, "Step", Step, VT_EMPTY, VTS_BOOL VTS_I2)
DISP_FUNCTION(CUnit, "Run", Run, VT_EMPTY, VTS_BOOL)
DISP_FUNCTION(CUnit, "StepIn", StepIn, VT_EMPTY, VTS_BOOL VTS_I2)
DISP_FUNCTION(CUnit, "CreateMemory", CreateMemory, VT_DISPATCH, VTS_BSTR VTS_I4)
DISP_FUNCTION(CUnit, "CreateExpression", CreateExpression, VT_DISPATCH, VTS_BSTR)
DISP_FUNCTION(CUnit, "StepOut", StepOut, VT_EMPTY, VTS_BOOL VTS_I2)
DISP_FUNCTION(CUnit, "RunToLine", RunToLine, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_I4)
DISP_FUNCTION(CUnit, "RunToAddress", RunToAddress, VT_EMPTY, VTS_I4 VTS_I4)
DISP_FUNCTION(CUnit, "CallStackLocate", CallStackLocate, VT_EMPTY, VTS_I4)
DISP_FUNCTION(CUnit, "GetProcProperties", GetProcProperties, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CUnit, "SetProcProperties", SetProcProperties, VT_BSTR, VTS_I2 VTS_I4)
DISP_FUNCTION(CUnit, "FillMemory", FillMemoryUnits, VT_EMPTY, VTS_BSTR VTS_I4 VTS_I4 VTS_I2)
DISP_FUNCTION(CUnit, "CurrentStackEntry", CurrentStackEntry, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CUnit, "SetPC", SetPC, VT_EMPTY, VTS_I4)
DISP_FUNCTION(CUnit, "AsmLines", AsmLines, VT_DISPATCH, VTS_BSTR VTS_I4 VTS_I2)
END_DISPATCH_MAP()

// ------------------------------------------------------------------ properties

BSTR CUnit::GetNameText() { return TextResult(GetName()); }

// The id is narrowed to 16 bits to match the VT_I2 entry in the dispatch map.
short CUnit::GetID() { return static_cast<short>(GetId()); }

LPDISPATCH CUnit::GetParentObject() { return DispatchOf(GetParent()); }

long CUnit::GetHandle() {
  if (!m_pEngineThread) ReportAutoError(AUTO_WrongObject);
  return HandleOf(m_pEngineThread);
}

// ------------------------------------------------------------------ collections and wrappers

LPDISPATCH CUnit::RegBanks() {
  if (!m_pEngineThread) {
    ReportAutoError(AUTO_WrongObject);
    return nullptr;
  }
  // Building the list can add register bank objects through the site manager, so this call may
  // change more than it reads.
  return BorrowedCollectionOf(UnitRegBankItems(this, SiteMan()));
}

LPDISPATCH CUnit::ContextVariable() {
  if (!m_pEngineThread) {
    ReportAutoError(AUTO_WrongObject);
    return nullptr;
  }
  // Null when the thread has no call stack; otherwise a new context
  // variable object over the thread's variable scope.
  if (!m_pEngineThread->GetCallStack()) return nullptr;
  IAutomationObjects *objects = GetAutomationObjects();
  if (!objects) return NoCollection();
  return objects->NewContextVariable(m_pEngineThread->GetVariableScope());
}

// The context is made once, in the constructor. A unit built while the automation objects were not
// installed keeps answering NoCollection, even if they are installed later.
LPDISPATCH CUnit::Context() {
  if (m_pContext) return DispatchOf(m_pContext);
  return NoCollection();
}

LPDISPATCH CUnit::GetStackEntries(short count) {
  if (!ActionAllowed(GUI_Stack, this, m_pEngineThread)) return nullptr;
  if (!m_pEngineThread) {
    ReportAutoError(AUTO_WrongObject);
    return nullptr;
  }
  CDBE_CallStack *stack = m_pEngineThread->GetCallStack();
  // The stack is read from the engine only while the refresh mark is 1. The mark is not cleared
  // here, so as long as it stays 1 each call reads the stack again.
  if (stack && m_nStackRefresh == 1) {
    IEngineRequests *router = Router();
    unsigned long status = router ? router->GetData(stack) : AUTO_NoCollection;
    if (Failed(status)) {
      ReportAutoError(status);
      return nullptr;
    }
    // The engine reads a stack anew by giving the thread a new one (the one
    // read is gone): the entries are the thread's stack's now.
    stack = m_pEngineThread->GetCallStack();
  }
  // A thread without a call stack is no error of its own: StackEntryItems answers an empty list
  // for a null stack, and the collection is asked for over that.
  IAutomationObjects *objects = GetAutomationObjects();
  LPDISPATCH collection = objects ? objects->StackEntryCollection(StackEntryItems(stack, count)) : nullptr;
  if (!collection) return NoCollection();
  return collection;
}

// Works on the stack as the thread has it now; unlike GetStackEntries it does not look at the
// refresh mark or ask the router. A missing thread, scope or stack gives a plain null with no
// error reported.
LPDISPATCH CUnit::CurrentStackEntry() {
  if (!ActionAllowed(GUI_Stack, this, m_pEngineThread)) return nullptr;
  CDBE_VariableScope *scope = m_pEngineThread ? m_pEngineThread->GetVariableScope() : nullptr;
  CDBE_CallStack *stack = m_pEngineThread ? m_pEngineThread->GetCallStack() : nullptr;
  if (!stack || !scope) return nullptr;
  // The engine clears the selection at every stop: with none selected, the
  // current entry is the innermost one, the stack's first.
  CDBE_CallStackEntry *entry = scope->GetCallStackEntry();
  if (!entry) {
    CDBE_Index first;
    entry = stack->GetNextStackEntry(first);
  }
  if (!entry) return nullptr;
  IAutomationObjects *objects = GetAutomationObjects();
  if (!objects) return NoCollection();
  return objects->StackEntryOf(entry);
}

LPDISPATCH CUnit::GetProcProperties() {
  if (!m_pEngineThread) {
    ReportAutoError(AUTO_WrongObject);
    return nullptr;
  }
  // Every number from 0 up gets an entry, the unavailable ones too with a false flag, so the place
  // in the list is the property number. Leaving one out would shift those after it.
  std::vector<std::pair<bool, unsigned long>> properties;
  for (int number = 0; number < PROCPROP_Count; number++) {
    ProcPropertyValue property = ReadProcProperty(number, *m_pEngineThread);
    properties.push_back({property.available, static_cast<unsigned long>(property.value)});
  }
  IAutomationObjects *objects = GetAutomationObjects();
  LPDISPATCH collection = objects ? objects->ProcPropertyCollection(properties) : nullptr;
  if (!collection) return NoCollection();
  return collection;
}

LPDISPATCH CUnit::CreateMemory(LPCSTR address, long size) {
  if (!ActionAllowed(GUI_CreateMemory, this, m_pEngineThread)) return nullptr;
  IEngineRequests *router = Router();
  if (!m_pEngineThread || !router) {
    ReportAutoError(AUTO_WrongObject);
    return nullptr;
  }
  // The engine's buffer is made at once: a size outside the bound is refused.
  if (!WithinMemoryBound(size)) {
    ReportAutoError(AUTO_BadRange);
    return nullptr;
  }
  // This local item only describes the request; the memory block the engine makes comes back
  // through the result.
  CDBE_Memory item;
  item.SetThread(m_pEngineThread);
  item.SetBank(FirstMemBank(m_pEngineThread));
  item.AskForArea(AddressOfText(address), static_cast<unsigned long>(size));
  item.SetMemOptions(DBE_MEM_Write);
  CDBEC_Single result;
  unsigned long status = router->CreateItem(&item, &result);
  if (Failed(status)) {
    ReportFailure(status);
    return nullptr;
  }
  // The memory block's automation object takes the engine item over.
  CDBE_Param made = result.GetValueOut();
  // The type is tested before the static cast, so a result of another kind counts as no memory and
  // is deleted below.
  CDBE_Memory *memory = made && made.Type() == QC_Memory ? static_cast<CDBE_Memory *>(made) : nullptr;
  IAutomationObjects *objects = GetAutomationObjects();
  if (memory && objects) return objects->NewMemory(memory);
  // Reached only when no automation object took the result over, so the engine item is given back
  // here instead of staying behind.
  if (made) router->DeleteItem(made);
  return NoCollection();
}

LPDISPATCH CUnit::CreateExpression(LPCSTR text) {
  if (!ActionAllowed(GUI_CreateExpression, this, m_pEngineThread)) return nullptr;
  IEngineRequests *router = Router();
  if (!m_pEngineThread || !router) {
    ReportAutoError(AUTO_WrongObject);
    return nullptr;
  }
  CDBE_Expression item(text ? text : "", m_pEngineThread);
  CDBEC_Single result;
  unsigned long status = router->CreateItem(&item, &result);
  if (Failed(status)) {
    ReportFailure(status);
    return nullptr;
  }
  CDBE_Param made = result.GetValueOut();
  // The result may be something other than a value; the cast then gives null, and the item is
  // deleted below instead of being wrapped.
  CDBE_Value *value = made ? dynamic_cast<CDBE_Value *>(made.GetObject()) : nullptr;
  IAutomationObjects *objects = GetAutomationObjects();
  if (!value || !objects) {
    if (made) router->DeleteItem(made);
    return NoCollection();
  }
  // The new expression owns the value: its last release gives it back.
  return objects->NewExpression(value);
}

LPDISPATCH CUnit::AsmLines(LPCSTR address, long length, short mode) {
  if (!ActionAllowed(GUI_DisassemblyLines, this, m_pEngineThread)) return nullptr;
  IEngineRequests *router = Router();
  CDBE_Processor *processor = m_pEngineThread ? m_pEngineThread->GetParent() : nullptr;
  // A missing thread also leaves the processor null, so this test covers both.
  if (!processor || !router) {
    ReportAutoError(AUTO_WrongObject);
    return nullptr;
  }
  if (!WithinMemoryBound(length)) {
    ReportAutoError(AUTO_BadRange);
    return nullptr;
  }
  CDBE_Index index;
  // Only the first image is looked up. It decides between a request by image and one by processor,
  // and it is the image a request by image names.
  CDBE_Image *image = processor->GetNextImage(index);
  AsmLinesPlan plan = PlanAsmLines(mode, image != nullptr);
  unsigned long long start = AddressOfText(address);
  // The end address is inclusive: start 0x1000 with length 16 ends at 0x100F. The bound test above
  // makes the length at least 1, so the end is not below the start. The sum is made in 64 bits, so
  // start 0xFFFFFFF0 with length 32 ends at 0x10000000F instead of wrapping to a low address.
  unsigned long long end = start + static_cast<unsigned long long>(static_cast<long long>(length)) - 1;
  CDBEC_LineRequest request;
  if (plan.by_image)
    request.AskForDisassembly(image, start, end);
  else
    request.AskForDisassembly(processor, start, end);
  // The plan's kind carries two things in one word: the mode in the bits above the shift and the
  // options under the mask.
  request.SetModeAndOptions(plan.kind >> CDBEC_LineRequest::kModeShift, plan.kind & CDBEC_LineRequest::kOptionMask);
  CDBEC_List lines;
  unsigned long status = router->GetLines(&request, &lines);
  if (Failed(status)) {
    ReportAutoError(status);
    return nullptr;
  }
  std::vector<CDBE_External *> items;
  while (CDBE_Param line = lines.GetNextValueOut()) items.push_back(dynamic_cast<CDBE_External *>(line.GetObject()));
  return objects_auto::AsmLineCollectionOf(objects_auto::LinesOf(items));
}

// ------------------------------------------------------------------ execution

void CUnit::Break() {
  if (!ActionAllowed(GUI_Stop, this, m_pEngineThread)) return;
  IEngineRequests *router = Router();
  if (!m_pEngineThread || !router) {
    ReportAutoError(AUTO_ActionRefused);
    return;
  }
  ProcessFailure(router->Stop(m_pEngineThread, DBE_BREAK_Software));
}

// The three step members differ only in the action asked for and the router member called. Both
// checks come before the override, so a refused step leaves the thread's mode as it was. The mode
// has to be set before the request, because the request carries nothing but the thread.
void CUnit::AutomationStep(int action, BOOL source, unsigned long (IEngineRequests::*step)(CDBE_Thread *)) {
  if (!ActionAllowed(action, this, m_pEngineThread)) return;
  IEngineRequests *router = Router();
  if (!m_pEngineThread || !router) {
    ReportAutoError(AUTO_WrongObject);
    return;
  }
  // The unit's own mode comes back when execution stops (RestoreStepMode).
  OverrideStepMode(source ? DBE_STEP_WeakSource : DBE_STEP_Disassembly);
  unsigned long status = (router->*step)(m_pEngineThread);
  // A step that did not start brings no stop: the unit's mode is back at once.
  if (Failed(status)) RestoreStepMode();
  ReportFailure(status);
}

// The count of the three step members is not used: one step is made.
void CUnit::Step(BOOL source, short) { AutomationStep(GUI_Step, source, &IEngineRequests::Step); }
void CUnit::StepIn(BOOL source, short) { AutomationStep(GUI_StepIn, source, &IEngineRequests::StepIn); }
void CUnit::StepOut(BOOL source, short) { AutomationStep(GUI_StepOut, source, &IEngineRequests::StepOut); }

// The argument is not used, and the thread's step mode is left alone, so nothing has to be
// restored when the run stops.
void CUnit::Run(BOOL) {
  if (!ActionAllowed(GUI_Go, this, m_pEngineThread)) return;
  IEngineRequests *router = Router();
  if (!m_pEngineThread || !router) {
    ReportAutoError(AUTO_WrongObject);
    return;
  }
  ProcessFailure(router->Go(m_pEngineThread));
}

void CUnit::RunToPos(long position) {
  if (!ActionAllowed(GUI_RunTo, this, m_pEngineThread)) return;
  // Zero is sorted out before the handle is resolved, so the client can tell a position not given
  // (AUTO_NoPosition) from a handle that does not resolve (AUTO_WrongObject).
  if (position == 0) {
    ReportAutoError(AUTO_NoPosition);
    return;
  }
  CDBE_Position *target = static_cast<CDBE_Position *>(ResolveHandle(position, QC_Position));
  IEngineRequests *router = Router();
  if (!target || !m_pEngineThread || !router) {
    ReportAutoError(AUTO_WrongObject);
    return;
  }
  CDBEC_RunToRequest request(m_pEngineThread);
  // The source form needs both file and line; when either is missing, the request goes by the
  // position's assembly line.
  if (target->GetFile() && target->GetSourceLine())
    request.SetPosition(target->GetImage(), target->GetFile(), target->GetSourceLine());
  else
    request.SetPosition(target->GetImage(), target->GetAsmLine());
  ReportFailure(router->RunTo(&request));
}

void CUnit::RunToLine(long image, long file, long line, long column) {
  if (!ActionAllowed(GUI_RunTo, this, m_pEngineThread)) return;
  // AUTO_NoPosition is answered only when all three are zero. When just some are, the call goes on
  // to the handle check, which needs an image, a file and a line.
  if (image == 0 && file == 0 && line == 0) {
    ReportAutoError(AUTO_NoPosition);
    return;
  }
  CDBE_Image *engine_image = static_cast<CDBE_Image *>(ResolveHandle(image, QC_Image));
  CDBE_File *engine_file = static_cast<CDBE_File *>(ResolveHandle(file, QC_File));
  CDBE_SourceLine *engine_line = static_cast<CDBE_SourceLine *>(ResolveHandle(line, QC_SourceLine));
  IEngineRequests *router = Router();
  if (!engine_image || !engine_file || !engine_line || !m_pEngineThread || !router) {
    ReportAutoError(AUTO_WrongObject);
    return;
  }
  CDBEC_RunToRequest request(m_pEngineThread);
  request.SetPosition(engine_image, engine_file, engine_line);
  // SetPosition takes no column, so it is set afterwards on the position held by the request.
  // Without such a position the run goes on with no column set.
  if (CDBE_Position *position = request.GetPosition()) position->SetColumn(static_cast<int>(column));
  ReportFailure(router->RunTo(&request));
}

void CUnit::RunToAddress(long image, long line) {
  if (!ActionAllowed(GUI_RunTo, this, m_pEngineThread)) return;
  if (image == 0 && line == 0) {
    ReportAutoError(AUTO_NoPosition);
    return;
  }
  // The second argument is the handle of an assembly line object, not an address; SetPC is the
  // member that takes a plain address.
  CDBE_AsmLine *engine_line = static_cast<CDBE_AsmLine *>(ResolveHandle(line, QC_AsmLine));
  CDBE_Image *engine_image = static_cast<CDBE_Image *>(ResolveHandle(image, QC_Image));
  IEngineRequests *router = Router();
  // An image of 0 means none and is accepted, and the request then gets a null image. A nonzero
  // image that does not resolve is an error, so a bad handle is not mistaken for no image.
  if (!engine_line || (image != 0 && !engine_image) || !m_pEngineThread || !router) {
    ReportAutoError(AUTO_WrongObject);
    return;
  }
  CDBEC_RunToRequest request(m_pEngineThread);
  request.SetPosition(engine_image, engine_line);
  ReportFailure(router->RunTo(&request));
}

// The address arrives as a signed long. It is made unsigned at its own width before it is widened
// to 64 bits; otherwise a 32-bit 0x80000000, which is negative, would be widened to
// 0xFFFFFFFF80000000.
void CUnit::SetPC(long address) {
  if (!ActionAllowed(GUI_SetNextStatement, this, m_pEngineThread)) return;
  IEngineRequests *router = Router();
  if (!m_pEngineThread || !router) {
    ReportAutoError(AUTO_WrongObject);
    return;
  }
  // The new PC as a plain address: an assembly line of no image.
  CDBE_AsmLine line(static_cast<unsigned long long>(static_cast<unsigned long>(address)));
  CDBEC_SetPCRequest request(m_pEngineThread);
  request.SetPC(nullptr, &line);
  ReportFailure(router->SetPC(&request));
}

// ------------------------------------------------------------------ stack, properties and memory

void CUnit::CallStackLocate(long entry) {
  // The chosen entry goes to three places in turn: the view that shows the frame, the thread's
  // variable scope and the open bars. Without a site manager only the scope is changed.
  CDBE_CallStackEntry *engine_entry = static_cast<CDBE_CallStackEntry *>(ResolveHandle(entry, QC_CallStackEntry));
  if (!engine_entry || !m_pEngineThread) {
    ReportAutoError(AUTO_WrongObject);
    return;
  }
  IObjectSite *site_man = SiteMan();
  // Entries without source (bits 4-6 of the flag word 2 or more) prefer the
  // disassembly view.
  int extra = engine_entry->GetOptions(7) >= 2 ? 3 : 0;
  if (site_man) site_man->ShowStackFrame(this, SITE_ExecutionState, m_pEngineThread, engine_entry, extra);
  // This is the selection CurrentStackEntry reads. It is set before the bars are told, so a bar
  // that looks at the scope while handling its notice finds the new entry.
  if (CDBE_VariableScope *scope = m_pEngineThread->GetVariableScope()) scope->SetCallStackEntry(engine_entry);
  if (!site_man) return;
  // The entry crosses to the view controls as its handle number.
  long entry_word = HandleOf(engine_entry);
  // Null when the unit has no descriptor of the kind or the descriptor has no bar, so views that
  // are not open are passed over.
  auto bar_of = [this](int kind) {
    CSiteDescriptor *descriptor = GetDescriptor(kind);
    return descriptor ? descriptor->GetFirstBar() : nullptr;
  };
  if (IViewBar *bar = bar_of(PROCVIEW_Variables))
    site_man->NotifySite(bar, SITE_ExecutionState, m_pEngineThread, 0, 0);
  // The backtrace bar gets an update carrying the entry itself. The other three get the execution
  // state with the thread, and of these only the watch and register bars also receive the entry's
  // handle.
  if (IViewBar *bar = bar_of(PROCVIEW_Backtrace)) site_man->NotifySite(bar, SITE_Update, engine_entry, 0, 0);
  if (IViewBar *bar = bar_of(PROCVIEW_Watch))
    site_man->NotifySite(bar, SITE_ExecutionState, m_pEngineThread, entry_word, 0);
  if (IViewBar *bar = bar_of(PROCVIEW_Registers))
    site_man->NotifySite(bar, SITE_ExecutionState, m_pEngineThread, entry_word, 0);
}

BSTR CUnit::SetProcProperties(short property, long value) {
  if (!m_pEngineThread) {
    ReportAutoError(AUTO_WrongObject);
    return TextResult("");
  }
  // An unknown property number answers the same empty text as a successful set, so the client
  // cannot tell the two apart by the answer.
  if (!ProcPropertyRowOf(property)) return TextResult("");
  // Asked before the property is applied, so a refused value leaves the thread unchanged and the
  // reason goes back as the result text.
  if (const char *refusal = ProcPropertySetRefusal(property, value, m_pEngineThread->GetCapabilities()))
    return TextResult(refusal);
  // Two steps: the value is first put into the thread object, then SetData passes that object to
  // the router. A router failure comes back as text, not as an automation error.
  ApplyProcProperty(property, value, *m_pEngineThread);
  IEngineRequests *router = Router();
  unsigned long status = router ? router->SetData(m_pEngineThread) : AUTO_NoCollection;
  return TextResult(Failed(status) ? "Failed to set property." : "");
}

void CUnit::FillMemoryUnits(LPCSTR address, long length, long value, short unit_size) {
  if (!ActionAllowed(GUI_FillMemory, this, m_pEngineThread)) return;
  IEngineRequests *router = Router();
  if (!m_pEngineThread || !router) return ReportAutoError(AUTO_WrongObject);
  // The plan is made from the unchecked length, so its count must not be used before the bound
  // test below has passed.
  FillMemoryPlan plan = PlanFillMemory(length, value, unit_size);
  // A length outside the bound, or a unit size other than 1, 2 and 4, fills
  // nothing, and the client is told.
  if (!plan.valid || !WithinMemoryBound(length)) return ReportAutoError(AUTO_BadRange);
  // A length shorter than one unit, such as 3 with unit size 4, passes the bound test but gives no
  // units; the call ends quietly with nothing filled and no error.
  if (plan.count == 0) return;
  CDBE_Memory item;
  item.SetThread(m_pEngineThread);
  item.SetBank(FirstMemBank(m_pEngineThread));
  unsigned long long start = AddressOfText(address);
  // The type of the last argument tells the item the unit width, so the casts must stay. They also
  // cut the value: 0x12345 with unit size 2 is filled as 0x2345.
  if (unit_size == 1)
    item.AskForAreaFill(start, plan.count, static_cast<unsigned char>(plan.value));
  else if (unit_size == 2)
    item.AskForAreaFill(start, plan.count, static_cast<unsigned short>(plan.value));
  else
    item.AskForAreaFill(start, plan.count, plan.value);
  CDBEC_Single single(&item);
  unsigned long status = router->ModifyItem(&item, &single);
  single.GetValueOut();
  router->DeleteItem(&item);
  ReportFailure(status);
}
