// The processor objects: construction, the name, and the automation members
// with the plain functions that compute their collections' items.
#include "processor.h"

#include "banks.h"
#include "image.h"
#include "object_automation.h"
#include "object_host.h"
#include "target_objects.h"

using namespace objects_auto;

// Presents an engine processor to automation clients and leads them to its images, memory banks,
// default thread and parent. Members start from the engine pointer, ask the engine for related
// engine objects, and map those back to target objects. The item functions build plain vectors,
// which the automation members wrap in borrowing collections. Once disposal has cleared the engine
// pointer, most members report AUTO_WrongObject.
IMPLEMENT_DYNCREATE(CProcessor, CTargetObj)

CProcessor::CProcessor() : CProcessor(nullptr) {}

// A null processor, as the default constructor passes, makes an object with no engine side and
// sets no user word.
CProcessor::CProcessor(CDBE_Processor *processor)
    : CTargetObj(nullptr, static_cast<CDBE_External *>(processor), TARGETOBJ_Processor),
      m_pEngineProcessor(processor),
      m_nDisassemblyMode(kModeQor),
      m_bFlashDownloadPending(false),
      m_bRunAfterLoad(false) {
  EnableAutomation();
  if (processor) processor->SetGUIHandle(this);
}

// Dispose runs here because in a base destructor a virtual call would no longer reach this class's
// OnDispose.
CProcessor::~CProcessor() { Dispose(); }

// The user word is cleared only if it still names this object, so a successor's link survives. The
// base class is disposed last.
void CProcessor::OnDispose() {
  if (m_pEngineProcessor && m_pEngineProcessor->GetGUIHandle() == this) m_pEngineProcessor->SetGUIHandle(nullptr);
  m_pEngineProcessor = nullptr;
  CTargetObj::OnDispose();
}

// The qualified call goes straight to CTEV3Object, past any override in CTargetObj.
CString CProcessor::GetName() const { return CTEV3Object::GetName(); }

// ------------------------------------------------------------------ items

std::vector<CImage *> ProcessorImageItems(const CProcessor *processor) {
  std::vector<CImage *> images;
  CDBE_Processor *engine = processor ? processor->GetEngineProcessor() : nullptr;
  if (!engine) return images;
  // The index holds the place in the walk, so each walk starts with a fresh one and runs until the
  // engine answers null.
  CDBE_Index index;
  while (CDBE_Image *image = engine->GetNextImage(index))
    if (CImage *object = ImageObjectOf(image)) images.push_back(object);
  return images;
}

std::vector<CMemBank *> ProcessorMemBankItems(const CProcessor *processor, IObjectSite *site_man) {
  std::vector<CMemBank *> banks;
  CDBE_Processor *engine = processor ? processor->GetEngineProcessor() : nullptr;
  if (!engine) return banks;
  CDBE_Index index;
  while (CDBE_MemBank *bank = engine->GetNextMemBank(index)) {
    // The status can be ignored because success shows in the bank's user word, which the next line
    // reads again.
    if (!bank->GetGUIHandle() && site_man) site_man->AddMemBankObject(bank);
    if (CMemBank *object = static_cast<CMemBank *>(bank->GetGUIHandle())) banks.push_back(object);
  }
  return banks;
}

// A missing processor, engine side or default thread gives FALSE without an error, so a client can
// ask this before reading Thread.
BOOL ProcessorHasThreadObject(const CProcessor *processor) {
  CDBE_Processor *engine = processor ? processor->GetEngineProcessor() : nullptr;
  CDBE_Thread *thread = engine ? engine->GetDefaultThread() : nullptr;
  return thread && UnitOf(thread) ? TRUE : FALSE;
}

// ------------------------------------------------------------------ automation

BEGIN_DISPATCH_MAP(CProcessor, CTargetObj)
DISP_PROPERTY_EX(CProcessor, "Handle", GetHandle, SetNotSupported, VT_I4)
DISP_PROPERTY_EX(CProcessor, "Name", GetNameText, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CProcessor, "Type", GetProcType, SetNotSupported, VT_I4)
DISP_PROPERTY_EX(CProcessor, "Thread", GetThread, SetNotSupported, VT_DISPATCH)
DISP_PROPERTY_EX(CProcessor, "Parent", GetParentObject, SetNotSupported, VT_DISPATCH)
DISP_PROPERTY_EX(CProcessor, "ID", GetID, SetNotSupported, VT_I2)
DISP_FUNCTION(CProcessor, "Images", Images, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CProcessor, "MemoryBanks", MemoryBanks, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CProcessor, "CheckDefThread", CheckDefThread, VT_BOOL, VTS_NONE)
END_DISPATCH_MAP()

long CProcessor::GetHandle() {
  // Does not return early: HandleOf answers 0 for the null pointer after the report.
  if (!m_pEngineProcessor) ReportAutoError(AUTO_WrongObject);
  return HandleOf(m_pEngineProcessor);
}

BSTR CProcessor::GetNameText() { return TextResult(GetName()); }

// Answers 0 without an engine processor and, unlike Handle, reports no error.
long CProcessor::GetProcType() {
  return m_pEngineProcessor ? static_cast<long>(m_pEngineProcessor->GetProcType()) : 0;
}

LPDISPATCH CProcessor::GetThread() {
  if (!m_pEngineProcessor) {
    ReportAutoError(AUTO_WrongObject);
    return nullptr;
  }
  // Null without a report means that no unit object was found for the default thread.
  return DispatchOf(UnitOf(m_pEngineProcessor->GetDefaultThread()));
}

LPDISPATCH CProcessor::GetParentObject() {
  if (!m_pEngineProcessor) {
    ReportAutoError(AUTO_WrongObject);
    return nullptr;
  }
  return DispatchOf(ProcessorObjectOf(m_pEngineProcessor->GetParent()));
}

// Narrowed to match the VT_I2 property, so ids must fit in 16 bits.
short CProcessor::GetID() { return static_cast<short>(GetId()); }

// A processor with no image objects gives an empty collection; null comes only with an error
// report.
LPDISPATCH CProcessor::Images() {
  if (!m_pEngineProcessor) {
    ReportAutoError(AUTO_WrongObject);
    return nullptr;
  }
  return BorrowedCollectionOf(ProcessorImageItems(this));
}

// Reading this can create and register bank objects. Without a site manager, only banks that
// already have an object are listed.
LPDISPATCH CProcessor::MemoryBanks() {
  if (!m_pEngineProcessor) {
    ReportAutoError(AUTO_WrongObject);
    return nullptr;
  }
  return BorrowedCollectionOf(ProcessorMemBankItems(this, SiteMan()));
}

BOOL CProcessor::CheckDefThread() { return ProcessorHasThreadObject(this); }
