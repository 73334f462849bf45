// The automation wrapper of an engine position (see position.h).
#include "position.h"

#include "automation_objects.h"
#include "image.h"
#include "object_automation.h"
#include "status_words.h"
#include "tev3_file.h"

using namespace objects_auto;

// {A5C1C4E5-626D-11D2-BD8D-0060B0C2F8F1}
const IID IID_IPosition = {0xA5C1C4E5, 0x626D, 0x11D2, {0xBD, 0x8D, 0x00, 0x60, 0xB0, 0xC2, 0xF8, 0xF1}};

namespace {

// A part of a position while the engine object lives: an image or file of a
// position outlives the position only while its image is loaded.
template <class T>
T *PositionLivePart(T *part) {
  return part && CQuillet::IsLiveObject(part) ? part : nullptr;
}

}  // namespace

IMPLEMENT_DYNCREATE(CPosition, CCmdTarget)

CPosition::CPosition() : m_pEngineObject(nullptr), m_nEngineHandle(0), m_bAttached(false) { EnableAutomation(); }

// Takes the handle number while the object is known to exist, because GetLiveEngineObject later
// checks the pointer against it. A null pEngine leaves the wrapper empty, as the default
// constructor does.
CPosition::CPosition(CDBE_External *pEngine)
    : m_pEngineObject(pEngine), m_nEngineHandle(pEngine ? pEngine->Handle() : 0), m_bAttached(false) {
  EnableAutomation();
  // A word in use belongs to another wrapper and stays. Further wrappers over the same object work
  // without it and do not touch it when they go, as their m_bAttached stays false.
  if (pEngine && !pEngine->GetGUIHandle()) {
    pEngine->SetGUIHandle(static_cast<CCmdTarget *>(this));
    m_bAttached = true;
  }
}

CPosition::~CPosition() {
  // The engine object may be freed before its wrapper, so it is reached through the live check and
  // not through m_pEngineObject.
  CDBE_External *engine = GetLiveEngineObject();
  // The word is compared again because it may have been set to another wrapper since; clearing it
  // then would detach that one. The cast is the constructor's, so like pointer values are
  // compared.
  if (m_bAttached && engine && engine->GetGUIHandle() == static_cast<CCmdTarget *>(this))
    engine->SetGUIHandle(nullptr);
}

CDBE_External *CPosition::GetLiveEngineObject() const {
  if (!m_pEngineObject) return nullptr;
  if (m_nEngineHandle) return CQuillet::FromHandle(m_nEngineHandle) == m_pEngineObject ? m_pEngineObject : nullptr;
  // Without a handle number only the address can be checked.
  return CQuillet::IsLiveObject(m_pEngineObject) ? m_pEngineObject : nullptr;
}

CDBE_Position *CPosition::GetEnginePosition() const {
  CDBE_External *engine = GetLiveEngineObject();
  if (!engine) return nullptr;
  // A breakpoint is no position itself but holds one. Any other object that is no position, such
  // as a watchpoint, comes out of the dynamic_cast as null.
  if (engine->Type() == QC_BreakPoint) return static_cast<CDBE_BreakPoint *>(engine)->GetPosition();
  return dynamic_cast<CDBE_Position *>(engine);
}

BEGIN_DISPATCH_MAP(CPosition, CCmdTarget)
DISP_PROPERTY_EX(CPosition, "Handle", GetHandle, SetNotSupported, VT_I4)
DISP_PROPERTY_EX(CPosition, "AsmLine", GetAsmLine, SetNotSupported, VT_DISPATCH)
DISP_PROPERTY_EX(CPosition, "File", GetFile, SetNotSupported, VT_DISPATCH)
DISP_PROPERTY_EX(CPosition, "Image", GetImage, SetNotSupported, VT_DISPATCH)
DISP_PROPERTY_EX(CPosition, "SourceLine", GetSourceLine, SetNotSupported, VT_DISPATCH)
DISP_FUNCTION(CPosition, "PosObjectStatus", PosObjectStatus, VT_BOOL, VTS_I2)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CPosition, CCmdTarget)
INTERFACE_DISPATCH(CPosition, IID_IPosition)
END_INTERFACE_MAP()

long CPosition::GetHandle() {
  CDBE_Position *position = GetEnginePosition();
  // For a breakpoint this is the handle of its position, not its own. An object without a
  // position, such as a watchpoint, answers with its own handle.
  return HandleOf(position ? static_cast<CQuillet *>(position) : GetLiveEngineObject());
}

LPDISPATCH CPosition::GetAsmLine() {
  CDBE_Position *position = GetEnginePosition();
  CDBE_AsmLine *asm_line = position ? PositionLivePart(position->GetAsmLine()) : nullptr;
  if (!asm_line) return nullptr;
  ILineObjects *lines = GetLineObjects();
  LPDISPATCH line = lines ? lines->AsmLineOf(asm_line) : nullptr;
  // A null answer means that the position has no line, so a line without an automation object is
  // reported through NoCollection instead.
  return line ? line : NoCollection();
}

LPDISPATCH CPosition::GetFile() {
  CDBE_Position *position = GetEnginePosition();
  CDBE_File *file = position ? PositionLivePart(position->GetFile()) : nullptr;
  if (!file) return nullptr;
  // A file that already has a wrapper hands out that one, so clients share it; only a file with an
  // empty word gets a new one here.
  if (CCmdTarget *attached = static_cast<CTEV3File *>(file->GetGUIHandle())) return DispatchOf(attached);
  // A new wrapper keeps its creation reference for the client.
  return (new CTEV3File(file))->GetIDispatch(FALSE);
}

LPDISPATCH CPosition::GetImage() {
  CDBE_Position *position = GetEnginePosition();
  CDBE_Image *image = position ? PositionLivePart(position->GetImage()) : nullptr;
  if (!image) return nullptr;
  if (CCmdTarget *attached = static_cast<CImage *>(image->GetGUIHandle())) return DispatchOf(attached);
  return (new CImage(image))->GetIDispatch(FALSE);
}

LPDISPATCH CPosition::GetSourceLine() {
  CDBE_Position *position = GetEnginePosition();
  CDBE_SourceLine *source_line = position ? PositionLivePart(position->GetSourceLine()) : nullptr;
  if (!source_line) return nullptr;
  ILineObjects *lines = GetLineObjects();
  LPDISPATCH line = lines ? lines->SourceLineOf(source_line) : nullptr;
  return line ? line : NoCollection();
}

BOOL CPosition::PosObjectStatus(short nPart) {
  // Tested ahead of the switch so that part 4 is TRUE only while the engine object lives. A live
  // watchpoint thus answers FALSE for 0 to 3 and TRUE for 4.
  if (!GetLiveEngineObject()) return FALSE;
  CDBE_Position *position = GetEnginePosition();
  switch (nPart) {
    case 0: return position && PositionLivePart(position->GetImage());
    case 1: return position && PositionLivePart(position->GetFile());
    case 2: return position && PositionLivePart(position->GetSourceLine());
    case 3: return position && PositionLivePart(position->GetAsmLine());
    case 4: return TRUE;
    default: return FALSE;
  }
}
