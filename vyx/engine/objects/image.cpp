// CImage: the image object, its address index, load options and automation
// members (see image.h).
#include "image.h"

#include <cstdint>

#include "automation_objects.h"
#include "engine_requests.h"
#include "helpers.h"
#include "object_automation.h"
#include "target_objects.h"
#include "tev3_file.h"

using objects_auto::ReportAutoError;
using objects_auto::Router;

namespace {

// The engine objects of one of the image's lists, in order.
template <class T, class Next>
std::vector<T *> Walk(Next next) {
  // Calls next with one cursor until it answers null; the cursor must start fresh here, because
  // each call moves it on.
  std::vector<T *> items;
  CDBE_Index index;
  while (T *item = next(index)) items.push_back(item);
  return items;
}

}  // namespace

IMPLEMENT_DYNCREATE(CImage, CTargetObj)

CImage::CImage() : m_pEngineImage(nullptr), m_bProfiling(0), m_nLoadOptions(0), m_nInterval(0) {
  EnableAutomation();
}

CImage::CImage(CDBE_Image *image)
    : CTargetObj(nullptr, image, 2), m_pEngineImage(image), m_bProfiling(0), m_nLoadOptions(0), m_nInterval(0) {
  EnableAutomation();
  // The engine image's user word leads back to this object, which OnDispose relies on when it
  // decides whether to clear it.
  if (image) image->SetGUIHandle(this);
  ReadLoadOptions();
}

// Disposed here because, once the base destructor runs, a virtual call no longer reaches the
// OnDispose of this class.
CImage::~CImage() { Dispose(); }

void CImage::OnDispose() {
  if (m_pEngineImage) {
    // Cleared only while it still names this object, so that another object that has taken over
    // the engine image keeps its link.
    if (m_pEngineImage->GetGUIHandle() == this) m_pEngineImage->SetGUIHandle(nullptr);
    // The engine image is given back while the pointer is still set; the pointer is nulled
    // afterwards, so a second run finds nothing to delete.
    if (IEngineRequests *router = Router()) router->DeleteItem(m_pEngineImage);
  }
  m_pEngineImage = nullptr;
  // The index holds bare pointers to symbols of the engine image, so it must not outlive the link
  // to that image.
  m_index.RemoveAll();
  CTargetObj::OnDispose();
}

void CImage::BuildAddressIndex() {
  // Emptied before the check, so an object without an engine image ends with an empty index and
  // not with old symbols.
  m_index.RemoveAll();
  if (!m_pEngineImage) return;
  // When two symbols share an address, the later one in engine order wins, because SetAt replaces
  // the value. Symbols are entered as pointers, so the index has to be built again when the
  // engine's list changes.
  CDBE_Index index;
  while (CDBE_LowLevel *symbol = m_pEngineImage->GetNextLowLevel(index)) m_index.SetAt(symbol->GetAddress(), symbol);
}

int CImage::LookupAsmLine(unsigned long address, CDBE_LowLevel *&symbol) const {
  // The key is the 32-bit address sign-extended.
  unsigned long long key = static_cast<unsigned long long>(static_cast<long long>(static_cast<int32_t>(address)));
  // For example, 0x80001000 is looked up as 0xFFFFFFFF80001000, while 0x8000 stays as it is.
  // Lookup compares all 64 bits, so a symbol is found only if its engine address was entered with
  // the same upper half.
  symbol = m_index.Lookup(key);
  return symbol ? 1 : 0;
}

void CImage::ReadLoadOptions() {
  if (!m_pEngineImage) return;
  // Built from nothing but the two engine settings, so any other bit in m_nLoadOptions is lost
  // when the options are read.
  m_nLoadOptions = (m_pEngineImage->WantProfiling() ? kLoadProfiling : 0) |
                   (m_pEngineImage->ProfilingWithCallGraph() ? kLoadCallGraph : 0);
  m_nInterval = m_pEngineImage->GetProfilingInterval();
}

void CImage::WriteLoadOptions() {
  if (!m_pEngineImage) return;
  // The reverse of ReadLoadOptions: both flags are written, set or not, so clearing an option here
  // also turns it off in the engine.
  m_pEngineImage->SetWantProfiling((m_nLoadOptions & kLoadProfiling) != 0);
  m_pEngineImage->SetProfilingWithCallGraph((m_nLoadOptions & kLoadCallGraph) != 0);
  m_pEngineImage->SetProfilingInterval(m_nInterval);
}

// ------------------------------------------------------------------ items

std::vector<CUnit *> ImageThreadItems(CDBE_Image *image) {
  std::vector<CUnit *> units;
  if (!image) return units;
  CDBE_Index index;
  while (CDBE_Thread *thread = image->GetNextThread(index))
    if (CUnit *unit = UnitOf(thread)) units.push_back(unit);
  return units;
}

std::vector<CDBE_LowLevel *> ImageLowLevelItems(CDBE_Image *image) {
  if (!image) return {};
  return Walk<CDBE_LowLevel>([image](CDBE_Index &i) { return image->GetNextLowLevel(i); });
}

std::vector<CTEV3File *> ImageFileItems(CImage *image) {
  std::vector<CTEV3File *> files;
  if (!image) return files;
  // Walks the object's own links, not the engine's lists. Kind 5 is what justifies the unchecked
  // cast to CTEV3File below.
  int position = 0;
  while (CTargetObj *linked = image->GetNextLinkedOfKind(5, position))
    files.push_back(static_cast<CTEV3File *>(linked));
  return files;
}

std::vector<CDBE_Function *> ImageFunctionItems(CDBE_Image *image) {
  if (!image) return {};
  // Has to come before the walk, as the items are collected in the order the engine list then has.
  image->SortFunctions();
  return Walk<CDBE_Function>([image](CDBE_Index &i) { return image->GetNextFunction(i); });
}

std::vector<CDBE_Variable *> ImageVariableItems(CDBE_Image *image) {
  if (!image) return {};
  image->SortVariables();
  return Walk<CDBE_Variable>([image](CDBE_Index &i) { return image->GetNextVariable(i); });
}

std::vector<CDBE_Class *> ImageClassItems(CDBE_Image *image) {
  if (!image) return {};
  image->SortClasses();
  return Walk<CDBE_Class>([image](CDBE_Index &i) { return image->GetNextClass(i); });
}

unsigned long AsmLinesModeWord(short mode) {
  // Mode 2 has no case of its own and shares 0x8000 with all unknown modes, so no mode is refused.
  switch (mode) {
    case 0: return 0x1000;
    case 1: return 0x2000;
    case 3: return 0x4000;
    default: return 0x8000;
  }
}

unsigned long ImageAsmLineItems(CImage *image, unsigned long long address, long length, short mode,
                                std::vector<CDBE_External *> &lines) {
  // Cleared first, so the caller never sees lines of an earlier request after a failure.
  lines.clear();
  IEngineRequests *router = Router();
  if (!image || !image->GetEngineImage() || !router) return 846;
  // Mode 0 gives 0x1008, for example; the shift and the mask below split this one word into the
  // mode and the options of the request.
  unsigned long kind = AsmLinesModeWord(mode) + 8;
  CDBEC_LineRequest request;
  // The end address is inclusive: 0x8000 with length 16 asks for 0x8000 to 0x800F. The length must
  // be at least 1, which AsmLines checks before it calls.
  request.AskForDisassembly(image->GetEngineImage(), address,
                            address + static_cast<unsigned long long>(static_cast<long long>(length)) - 1);
  request.SetModeAndOptions(kind >> CDBEC_LineRequest::kModeShift, kind & CDBEC_LineRequest::kOptionMask);
  CDBEC_List list;
  unsigned long status = router->GetLines(&request, &list);
  // Only the two low bits mean failure. A status of 4 would go on and collect the lines, so
  // callers must test the same bits and not compare with zero.
  if ((status & 3) != 0) return status;
  while (CDBE_Param line = list.GetNextValueOut()) lines.push_back(static_cast<CDBE_External *>(line.GetObject()));
  return status;
}

// ------------------------------------------------------------------ automation

namespace {

// An owning collection of new symbol objects made by the automation
// objects; AUTO_NoCollection when it cannot be made.
template <class E>
LPDISPATCH SymbolCollectionOf(LPDISPATCH (IAutomationObjects::*make)(const std::vector<E *> &),
                              const std::vector<E *> &symbols) {
  // Missing automation objects and a failed make end the same way, in the answer of NoCollection.
  IAutomationObjects *objects = GetAutomationObjects();
  LPDISPATCH collection = objects ? (objects->*make)(symbols) : nullptr;
  return collection ? collection : objects_auto::NoCollection();
}

}  // namespace

// Dispatch ids 1 to 13 in this order.
BEGIN_DISPATCH_MAP(CImage, CTargetObj)
DISP_PROPERTY_EX(CImage, "Handle", GetHandle, SetNotSupported, VT_I4)
DISP_PROPERTY_EX(CImage, "Name", GetNameText, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CImage, "Processor", GetProcessor, SetNotSupported, VT_DISPATCH)
DISP_PROPERTY_EX(CImage, "ID", GetID, SetNotSupported, VT_I2)
DISP_FUNCTION(CImage, "Threads", Threads, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CImage, "LowLevel", LowLevel, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CImage, "Files", Files, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CImage, "Functions", Functions, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CImage, "Variables", Variables, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CImage, "Classes", Classes, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CImage, "SetCmdLine", SetCmdLine, VT_EMPTY, VTS_BSTR)
DISP_FUNCTION(CImage, "GetCmdLine", GetCmdLine, VT_BSTR, VTS_NONE)
DISP_FUNCTION(CImage, "AsmLines", AsmLines, VT_DISPATCH, VTS_BSTR VTS_I4 VTS_I2)
END_DISPATCH_MAP()

long CImage::GetHandle() { return objects_auto::HandleOf(m_pEngineImage); }

BSTR CImage::GetNameText() { return objects_auto::TextResult(GetName()); }

LPDISPATCH CImage::GetProcessor() {
  return objects_auto::DispatchOf(m_pEngineImage ? ProcessorObjectOf(m_pEngineImage->GetProcessor()) : nullptr);
}

short CImage::GetID() { return static_cast<short>(GetId()); }

LPDISPATCH CImage::Threads() {
  // The comma expression reports the error and then yields null as the return value, in one
  // statement.
  if (!m_pEngineImage) return ReportAutoError(AUTO_WrongObject), nullptr;
  // The units exist already and are only lent to the collection, whereas the symbol lists below
  // get new objects that their collection owns.
  return objects_auto::BorrowedCollectionOf(ImageThreadItems(m_pEngineImage));
}

LPDISPATCH CImage::LowLevel() {
  if (!m_pEngineImage) return ReportAutoError(AUTO_WrongObject), nullptr;
  return SymbolCollectionOf(&IAutomationObjects::LowLevelCollection, ImageLowLevelItems(m_pEngineImage));
}

// Needs no engine image, because the files are linked to this object itself.
LPDISPATCH CImage::Files() { return objects_auto::BorrowedCollectionOf(ImageFileItems(this)); }

LPDISPATCH CImage::Functions() {
  if (!m_pEngineImage) return ReportAutoError(AUTO_WrongObject), nullptr;
  return SymbolCollectionOf(&IAutomationObjects::FunctionCollection, ImageFunctionItems(m_pEngineImage));
}

LPDISPATCH CImage::Variables() {
  if (!m_pEngineImage) return ReportAutoError(AUTO_WrongObject), nullptr;
  return SymbolCollectionOf(&IAutomationObjects::VariableCollection, ImageVariableItems(m_pEngineImage));
}

LPDISPATCH CImage::Classes() {
  if (!m_pEngineImage) return ReportAutoError(AUTO_WrongObject), nullptr;
  return SymbolCollectionOf(&IAutomationObjects::ClassCollection, ImageClassItems(m_pEngineImage));
}

void CImage::SetCmdLine(LPCSTR text) {
  if (!m_pEngineImage) return ReportAutoError(AUTO_WrongObject);
  m_pEngineImage->SetArguments(text ? text : "");
}

BSTR CImage::GetCmdLine() {
  // Without an engine image this answers an empty text and reports nothing, unlike SetCmdLine.
  return objects_auto::TextResult(m_pEngineImage ? static_cast<const char *>(m_pEngineImage->GetArguments()) : "");
}

LPDISPATCH CImage::AsmLines(LPCSTR address, long length, short mode) {
  if (!m_pEngineImage) return ReportAutoError(AUTO_WrongObject), nullptr;
  // The check is made for the processor's own thread and its unit.
  CDBE_Processor *processor = m_pEngineImage->GetProcessor();
  CDBE_Thread *thread = processor ? processor->GetDefaultThread() : nullptr;
  // Permission is checked before the arguments, so a refused call returns here even if its length
  // is also wrong.
  if (!objects_auto::ActionAllowed(GUI_DisassemblyLines, UnitOf(thread), thread)) return nullptr;
  // The signed test comes first: a length of -1 stops there and is not left to the unsigned
  // comparison.
  if (length < 1 || static_cast<unsigned long>(length) > AUTO_MaxMemoryRange)
    return ReportAutoError(AUTO_BadRange), nullptr;
  std::vector<CDBE_External *> lines;
  unsigned long status = ImageAsmLineItems(this, static_cast<unsigned long long>(TEV3atoi64(address ? address : "")),
                                           length, mode, lines);
  // The code of the failed request is reported unchanged, including the 846 that ImageAsmLineItems
  // gives when there is no router.
  if ((status & 3) != 0) return ReportAutoError(status), nullptr;
  return objects_auto::AsmLineCollectionOf(objects_auto::LinesOf(lines));
}
