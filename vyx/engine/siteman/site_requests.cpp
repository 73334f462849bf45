// CSiteMan::HandleRequest: the dispatcher of the view requests of target 1
// (view controls, lists, the Add Watch dialog), a table of (code, handler),
// with the located-position and shown-address paths it shares.  The blocks
// are the senders'; every engine object a block names is checked to be a
// live engine object whose user word is a registered site-manager object
// before it is used, and every text written into a block is cut to its
// field.
#include "site_requests.h"

#include <cstring>

#include "action_points.h"
#include "banks.h"
#include "command_availability.h"
#include "engine_requests.h"
#include "image.h"
#include "list_requests.h"
#include "list_rows.h"
#include "site_dialogs.h"
#include "site_frame.h"
#include "site_host.h"
#include "site_man.h"
#include "target_objects.h"
#include "tev3_file.h"
#include "text_view_site.h"
#include "view_bar_site.h"
#include "view_requests.h"

// Requests arrive as a number and an untyped block; a static table picks a small adapter that
// casts the block to the type its code implies and usually hands it to a CSiteMan method. Pointers
// in the block pass through the lookups below before use, and answers go back in the same block.
// Several paths return without writing a status, so the sender's initial value then stands.
// Position and address requests converge on the main view, a source window or the Memory Locate
// view. Text is copied by SiteCopyName, which ends any non-empty field with a NUL: "abcdef" in a
// field of 4 becomes "abc".
void SiteCopyName(char *field, size_t size, const char *text) {
  if (!field || size == 0) return;
  size_t length = text ? std::strlen(text) : 0;
  if (length >= size) length = size - 1;
  if (length) std::memcpy(field, text, length);
  field[length] = '\0';
}

namespace {

// The engine's status of a source file it cannot find.
constexpr int kNoSource = 5186;

// The engine object of a block word when the address is that of a live
// object of the engine model that carries a user word; else null.
CDBE_External *LiveEngineObject(const void *address) {
  // The liveness check comes before the cast because the address is an arbitrary word from the
  // sender; casting and asking for its dynamic type would read memory that may not hold an object.
  if (!address || !CQuillet::IsLiveObject(address)) return nullptr;
  // A live object of another class gives null here, so callers have one null test for missing,
  // dead and unsuitable objects.
  return dynamic_cast<CDBE_External *>(static_cast<CQuillet *>(const_cast<void *>(address)));
}

}  // namespace

// Null is accepted, so callers can pass on the result of a view lookup without testing it first.
void SiteActivateViewFrame(ITextView *view) {
  if (view) view->ActivateViewFrame();
}

// Goes from an engine object to its site object by taking the engine object's user word and
// searching the object table for the same pointer. The word itself is only compared, and the
// pointer that is cast and returned comes from the table.
CTargetObj *CSiteMan::SiteObjectOf(const void *engine) const {
  CDBE_External *external = LiveEngineObject(engine);
  if (!external || !external->GetGUIHandle()) return nullptr;
  // Only an object of the table is trusted.
  int position = 0;
  // The position serves both as the state of the walk and as the id given to GetObjectById, so it
  // must start at 0 and not be changed in the loop.
  while (GetNextOfKind(0, position) == SITEMAN_Ok) {
    CTEV3Object *object = GetObjectById(position);
    // The first match ends the walk; a table object that is no CTargetObj yields null, just like a
    // word that is not in the table.
    if (object == external->GetGUIHandle()) return dynamic_cast<CTargetObj *>(object);
  }
  return nullptr;
}

// Compares addresses only and never reads through the argument, so any word may be passed,
// including one that names an engine object or a unit that has gone.
CUnit *CSiteMan::RegisteredUnit(const void *unit) const {
  if (!unit) return nullptr;
  int position = 0;
  CUnit *registered = nullptr;
  while (GetNextUnit(position, registered) == SITEMAN_Ok)
    if (registered == unit) return registered;
  return nullptr;
}

// Accepts either form in which senders name a unit: the unit itself or an engine object whose site
// object is a unit. The fallback to the current unit applies to a null word only; a word that
// resolves to nothing gives null, so a request for a vanished unit does not land on another one.
CUnit *CSiteMan::UnitOfWord(const void *word, bool current_when_null) {
  if (!word) {
    CUnit *current = nullptr;
    if (current_when_null) GetCurrentUnit(current);
    return current;
  }
  // The unit table is tried first because this test does not need the word to be an engine object.
  if (CUnit *unit = RegisteredUnit(word)) return unit;
  CTargetObj *object = SiteObjectOf(word);
  return object && object->GetType() == TARGETOBJ_Unit ? static_cast<CUnit *>(object) : nullptr;
}

// The handlers of the dispatcher's table: each serves the codes of its
// rows with the sender's block (null when the sender gave none, which most
// of them leave alone).
class CSiteRequests {
 public:
  static void NextUnit(CSiteMan &site, int code, void *block) {
    if (block) site.NextUnitRequest(*static_cast<tagSITE_OBJECT_BLOCK *>(block), code == REQ_NextChildUnit);
  }
  // The status doubles as the answer: SITEMAN_Ok means yes, and 0 means either no or an object
  // that could not be resolved, so the sender cannot tell these two apart.
  static void HasRelation(CSiteMan &site, int code, void *block) {
    if (!block) return;
    auto &b = *static_cast<tagSITE_OBJECT_BLOCK *>(block);
    CTargetObj *object = site.SiteObjectOf(b.object);
    if (!object)
      b.status = 0;
    else
      b.status = (code == REQ_HasChildren ? object->HasChildren() : object->HasContained()) ? SITEMAN_Ok : 0;
  }
  static void RenameObject(CSiteMan &site, int, void *block) {
    if (!block) return;
    auto &b = *static_cast<tagSITE_OBJECT_BLOCK *>(block);
    CTargetObj *object = site.SiteObjectOf(b.object);
    if (!object) return;
    char name[kSiteNameLength];
    SiteCopyName(name, sizeof name, b.name);  // the sender's text may lack its NUL
    object->SetName(name);
    b.status = SITEMAN_Ok;
  }
  static void MakeCurrent(CSiteMan &site, int, void *block) {
    if (!block) return;
    auto &b = *static_cast<tagSITE_OBJECT_BLOCK *>(block);
    CTargetObj *object = site.SiteObjectOf(b.object);
    if (!object) return;
    // The type value decides which static_cast is valid, so a new case must pair a type with its
    // own class. The selecting method's own status is passed back unchanged.
    switch (object->GetType()) {
      case TARGETOBJ_Processor: b.status = site.SelectProcessor(static_cast<CProcessor *>(object)); break;
      case TARGETOBJ_Image: b.status = site.SetCurrentImage(static_cast<CImage *>(object)); break;
      case TARGETOBJ_Unit: b.status = site.SelectUnit(static_cast<CUnit *>(object)); break;
      default: b.status = SITEMAN_NotCurrentable; break;
    }
  }
  // Gives a code a row without any action, so HandleRequest reports it as handled instead of
  // unknown.
  static void NoOperation(CSiteMan &, int, void *) {}
  // The lists hold units and ask for their engine threads.
  static void GetThread(CSiteMan &site, int, void *block) {
    if (!block) return;
    auto &b = *static_cast<tagREQ_GETTHREAD *>(block);
    // Only a registered unit is accepted here, not an engine object; for anything else the thread
    // field keeps the sender's value.
    CUnit *unit = site.RegisteredUnit(b.unit);
    if (unit) b.thread = unit->GetEngineThread();
  }
  static void OpenProcessorView(CSiteMan &site, int code, void *block) {
    // The kinds of REQ_OpenRegistersView to REQ_OpenTraceView, in code order.
    static const int kKinds[] = {PROCVIEW_Registers, PROCVIEW_Memory,    PROCVIEW_Variables,
                                 PROCVIEW_Watch,     PROCVIEW_Backtrace, PROCVIEW_LowLevel,
                                 PROCVIEW_Comms,     PROCVIEW_Console,   PROCVIEW_Trace};
    if (!block) return;
    auto &b = *static_cast<tagSITE_UNIT_BLOCK *>(block);
    // A null object is reported as SITEMAN_NoUnit, while a non-null one that cannot be resolved
    // leaves the status as the sender set it.
    if (!b.object) {
      b.status = SITEMAN_NoUnit;
      return;
    }
    CTargetObj *object = site.SiteObjectOf(b.object);
    if (!object) return;
    // The distance from REQ_OpenRegistersView is the index into kKinds: that code gives 0 and so
    // PROCVIEW_Registers. This holds only while the nine open-view codes are consecutive and in
    // the array's order, so a code inserted among them needs its kind at the same place.
    b.status = object->GetType() == TARGETOBJ_Unit
                   ? site.OpenProcessorView(static_cast<CUnit *>(object), kKinds[code - REQ_OpenRegistersView])
                   : SITEMAN_NoUnit;
  }
  static void SelectSourceFiles(CSiteMan &site, int, void *block) {
    if (!block) return;
    auto &b = *static_cast<tagSITE_UNIT_BLOCK *>(block);
    CTargetObj *object = site.SiteObjectOf(b.object);
    CTargetObj *image = site.SiteObjectOf(b.second);
    // An object of another type is treated as if no image had been named, which also keeps the
    // static_cast below valid. The missing image does not stop the request; only a missing first
    // object gives SITEMAN_BadId.
    if (image && image->GetType() != TARGETOBJ_Image) image = nullptr;
    b.status = object ? site.SelectSourceFiles(object, static_cast<CImage *>(image)) : SITEMAN_BadId;
  }
  static void ShowPositionInMainView(CSiteMan &site, int, void *block) {
    if (block) site.ShowPositionRequest(*static_cast<tagSITE_UNIT_BLOCK *>(block));
  }
  static void AddRegisterDialog(CSiteMan &site, int, void *block) {
    if (!block) return;
    if (ISiteDialogs *dialogs = site.Dialogs()) dialogs->RunAddRegisterDlg(block, &site);
  }
  static void AddRegistersToView(CSiteMan &site, int, void *block) {
    if (block) site.AddRegistersRequest(*static_cast<tagSITE_ITEMS_BLOCK *>(block));
  }
  static void AddWatchDialog(CSiteMan &site, int, void *block) {
    if (!block) return;
    if (ISiteDialogs *dialogs = site.Dialogs()) dialogs->RunAddWatchDlg(block);
  }
  static void AddWatchToView(CSiteMan &site, int code, void *block) {
    if (block) site.AddWatchRequest(*static_cast<tagSITE_ITEMS_BLOCK *>(block), code == REQ_AddWatchToUnitView);
  }
  static void AddWatchesByName(CSiteMan &site, int code, void *block) {
    if (block)
      site.AddWatchesByName(*static_cast<tagSITE_WATCH_BY_NAME_BLOCK *>(block), code == REQ_AddWatchesToSystemView);
  }
  static void SelectStackFrame(CSiteMan &site, int, void *block) {
    if (block) site.SelectFrameRequest(*static_cast<tagSITE_FRAME_BLOCK *>(block));
  }
  // The two plain locate codes pass 0 as the last flag and REQ_LocateAndSelectPosition passes 1;
  // otherwise the three run the same path. A null block is dealt with by the called method.
  static void LocatePosition(CSiteMan &site, int code, void *block) {
    site.LocatePositionRequest(block, 1, code == REQ_LocateAndSelectPosition ? 1 : 0);
  }
  static void MemoryLocate(CSiteMan &site, int, void *block) {
    if (!block) return;
    auto &b = *static_cast<tagSITE_LOCATE_BLOCK *>(block);
    // A null unit word means the current unit. The sender's block is forwarded as it is, so the
    // view receives the same fields the sender filled in.
    CUnit *unit = site.UnitOfWord(b.unit, true);
    if (unit) site.MemoryLocate(unit, block);
    b.status = SITEMAN_Ok;
  }
  static void ToggleBreakPointAtPosition(CSiteMan &site, int, void *block) {
    if (!block) return;
    auto &b = *static_cast<tagSITE_UNIT_BLOCK *>(block);
    CUnit *unit = site.UnitOfWord(b.object, true);
    // The second word must be a live engine position; a live object of any other class becomes
    // null and is refused below together with a missing unit.
    CDBE_Position *position = dynamic_cast<CDBE_Position *>(LiveEngineObject(b.second));
    if (!unit || !position) {
      b.status = SITEMAN_NoUnit;
      return;
    }
    if (IActionPointList *points = site.ActionPoints()) points->ToggleBreakPointAtPosition(unit, position);
    b.status = SITEMAN_Ok;
  }
  static void TogglePointAtAddress(CSiteMan &site, int, void *block) {
    if (block) site.TogglePointRequest(*static_cast<tagSITE_TOGGLE_BLOCK *>(block));
  }
  static void FileDialog(CSiteMan &site, int code, void *block) {
    if (block) site.RunFileDialog(code, static_cast<tagSITE_WORDS_BLOCK *>(block)->word1);
  }
  // Both codes share one check of the image, and the code then picks the action. The block has no
  // status written, so the sender is not told when the word names no image.
  static void ReloadOrUnloadImage(CSiteMan &site, int code, void *block) {
    if (!block) return;
    CTargetObj *object =
        site.SiteObjectOf(reinterpret_cast<void *>(static_cast<tagSITE_WORDS_BLOCK *>(block)->word1));
    if (!object || object->GetType() != TARGETOBJ_Image) return;
    if (code == REQ_ReloadImage)
      site.ReloadImage(static_cast<CImage *>(object));
    else
      site.UnloadImage(static_cast<CImage *>(object));
  }
  static void SearchMemoryDialog(CSiteMan &site, int, void *block) {
    if (!block) return;
    auto &b = *static_cast<tagSITE_SEARCH_BLOCK *>(block);
    // No fallback to the current unit is asked for, so a null or unknown word reaches the dialog
    // as a null unit.
    CUnit *unit = site.UnitOfWord(b.unit, false);
    if (ISiteFrame *frame = site.MainFrame())
      frame->ShowSearchMemoryDlg(unit, static_cast<unsigned long>(b.start), static_cast<unsigned long>(b.length),
                                 "");
    b.status = SITEMAN_Ok;
  }
  static void CommandAllowed(CSiteMan &site, int, void *block) {
    if (!block) return;
    auto &b = *static_cast<tagREQ_COMMANDALLOWED *>(block);
    // Without an application object or its command state the answer is 0, so the command counts as
    // not allowed. An unresolved unit or processor is not an error here and goes into the question
    // as null.
    ICommandAvailability *state = site.m_pApp ? site.m_pApp->GetCommandState() : nullptr;
    CDBE_Processor *processor =
        dynamic_cast<CDBE_Processor *>(LiveEngineObject(reinterpret_cast<void *>(b.processor)));
    b.allowed =
        state ? state->IsActionEnabled(static_cast<int>(b.command), site.RegisteredUnit(b.unit), processor) : 0;
  }
  static void WriteToOutput(CSiteMan &site, int, void *block) {
    if (!block) return;
    const char *text = reinterpret_cast<const char *>(static_cast<tagSITE_WORDS_BLOCK *>(block)->word1);
    // A null text is written as an empty string, so the output method receives a valid pointer.
    site.WriteToOutput(1, text ? text : "", 0);
  }
  static void ListProcessors(CSiteMan &site, int, void *block) {
    if (block) site.ListProcessorsRequest(*static_cast<tagSITE_PROCESSORS_BLOCK *>(block));
  }
  static void ListSourceFiles(CSiteMan &site, int, void *block) {
    if (block) site.ListFilesRequest(*static_cast<tagSITE_FILES_BLOCK *>(block));
  }
  // The block goes on even when null, because the two remove-all codes work without one;
  // ActionPointRequest sorts out which codes need it.
  static void ActionPoint(CSiteMan &site, int code, void *block) { site.ActionPointRequest(code, block); }
  static void ShowActionPoint(CSiteMan &site, int, void *block) {
    if (block) site.ShowActionPointRequest(*static_cast<tagSITE_WORDS_BLOCK *>(block));
  }
  static void LoadOptions(CSiteMan &site, int code, void *block) {
    if (block)
      site.LoadOptionsRequest(*static_cast<tagSITE_LOAD_OPTIONS_BLOCK *>(block), code == REQ_WriteLoadOptions);
  }
  static void IsUnitRunning(CSiteMan &site, int, void *block) {
    if (!block) return;
    auto &b = *static_cast<tagSITE_RUNNING_BLOCK *>(block);
    // When the word resolves to no unit, the running field is left alone rather than set to 0, so
    // a sender that needs a default has to fill it in beforehand.
    CUnit *unit = site.UnitOfWord(b.unit, false);
    if (unit) b.running = unit->IsRunning() ? 1 : 0;
  }
  static void RegisterByName(CSiteMan &site, int code, void *block) {
    if (block)
      site.RegisterByNameRequest(*static_cast<tagSITE_REGISTER_BLOCK *>(block), code == REQ_WriteRegisterByName);
  }
  static void ShowAddress(CSiteMan &site, int code, void *block) {
    // Type 5 sends the request to the Memory Locate view and type 3 to the unit's main view.
    site.ShowAddressRequest(block, code == REQ_ShowAddressInMemoryLocate ? 5 : 3, 1);
  }
};

namespace {

// One row of the dispatch table. The code is also passed to the handler, so one handler can serve
// several rows and tell them apart.
struct SiteRequestEntry {
  int code;
  void (*handler)(CSiteMan &site, int code, void *block);
};

using R = CSiteRequests;
// Rows may stand in any order, but a code must appear once, since the search stops at its first
// match. A handler casts the block to a fixed type without a check, so the code in a row must be
// one whose senders use that block.
const SiteRequestEntry kSiteRequests[] = {
    {REQ_NextContainedUnit, R::NextUnit},
    {REQ_NextChildUnit, R::NextUnit},
    {REQ_HasChildren, R::HasRelation},
    {REQ_RenameObject, R::RenameObject},
    {REQ_HasContained, R::HasRelation},
    {REQ_MakeCurrent, R::MakeCurrent},
    {REQ_SiteNoOp16, R::NoOperation},
    {REQ_SiteNoOp17, R::NoOperation},
    {REQ_GetThread, R::GetThread},
    {REQ_OpenRegistersView, R::OpenProcessorView},
    {REQ_OpenMemoryView, R::OpenProcessorView},
    {REQ_OpenVariablesView, R::OpenProcessorView},
    {REQ_OpenWatchView, R::OpenProcessorView},
    {REQ_OpenBacktraceView, R::OpenProcessorView},
    {REQ_OpenLowLevelView, R::OpenProcessorView},
    {REQ_OpenCommsView, R::OpenProcessorView},
    {REQ_OpenConsoleView, R::OpenProcessorView},
    {REQ_OpenTraceView, R::OpenProcessorView},
    {REQ_SelectSourceFiles, R::SelectSourceFiles},
    {REQ_ShowPositionInMainView, R::ShowPositionInMainView},
    {REQ_AddRegisterDialog, R::AddRegisterDialog},
    {REQ_AddRegistersToView, R::AddRegistersToView},
    {REQ_AddWatchDialog, R::AddWatchDialog},
    {REQ_AddWatchToSystemView, R::AddWatchToView},
    {REQ_AddWatchToUnitView, R::AddWatchToView},
    {REQ_AddWatchesToSystemView, R::AddWatchesByName},
    {REQ_AddWatchesToUnitView, R::AddWatchesByName},
    {REQ_SelectStackFrame, R::SelectStackFrame},
    {REQ_LocatePosition, R::LocatePosition},
    {REQ_LocatePosition2, R::LocatePosition},
    {REQ_MemoryLocate, R::MemoryLocate},
    {REQ_ToggleBreakPointAtPosition, R::ToggleBreakPointAtPosition},
    {REQ_TogglePointAtAddress, R::TogglePointAtAddress},
    {REQ_LoadImageDialog, R::FileDialog},
    {REQ_ReloadImage, R::ReloadOrUnloadImage},
    {REQ_UnloadImage, R::ReloadOrUnloadImage},
    {REQ_LoadSymbolsDialog, R::FileDialog},
    {REQ_LoadMemoryDialog, R::FileDialog},
    {REQ_SaveMemoryDialog, R::FileDialog},
    {REQ_SearchMemoryDialog, R::SearchMemoryDialog},
    {REQ_ArrayExpansionLimit, R::NoOperation},
    {REQ_CommandAllowed, R::CommandAllowed},
    {REQ_WriteToOutput, R::WriteToOutput},
    {REQ_ListProcessors, R::ListProcessors},
    {REQ_ListSourceFiles, R::ListSourceFiles},
    {REQ_AddBreakPoint, R::ActionPoint},
    {REQ_ModifyBreakPoint, R::ActionPoint},
    {REQ_CountBreakPoints, R::ActionPoint},
    {REQ_ListBreakPoints, R::ActionPoint},
    {REQ_RemoveBreakPoint, R::ActionPoint},
    {REQ_RemoveAllBreakPoints, R::ActionPoint},
    {REQ_AddWatchPoint, R::ActionPoint},
    {REQ_ModifyWatchPoint, R::ActionPoint},
    {REQ_CountWatchPoints, R::ActionPoint},
    {REQ_ListWatchPoints, R::ActionPoint},
    {REQ_RemoveWatchPoint, R::ActionPoint},
    {REQ_RemoveAllWatchPoints, R::ActionPoint},
    {REQ_ShowActionPoint, R::ShowActionPoint},
    {REQ_ReadLoadOptions, R::LoadOptions},
    {REQ_WriteLoadOptions, R::LoadOptions},
    {REQ_IsUnitRunning, R::IsUnitRunning},
    {REQ_ReadRegisterByName, R::RegisterByName},
    {REQ_WriteRegisterByName, R::RegisterByName},
    {REQ_LocateAndSelectPosition, R::LocatePosition},
    {REQ_ShowAddress, R::ShowAddress},
    {REQ_ShowAddressInMemoryLocate, R::ShowAddress},
};

}  // namespace

// Returns 1 when the table has a row for the code and 0 otherwise. The 1 says nothing about
// success: a handler that ignores a null block or finds no object still counts as having handled
// the request, and its result is in the block.
int CSiteMan::HandleRequest(long first, int code, void *block) {
  (void)first;  // the first word of a view request is not read
  for (const SiteRequestEntry &entry : kSiteRequests) {
    if (entry.code != code) continue;
    entry.handler(*this, code, block);
    return 1;
  }
  return 0;
}

// The next unit contained in (or among the children of) an object; the
// walk's position lives in the block.
void CSiteMan::NextUnitRequest(tagSITE_OBJECT_BLOCK &block, bool children) {
  CTargetObj *source = SiteObjectOf(block.source);
  // An unresolved source ends the walk with the same status as a finished one, so a sender looping
  // until SITEMAN_NoFurtherUnit also stops here.
  if (!source) {
    block.status = SITEMAN_NoFurtherUnit;
    return;
  }
  int position = static_cast<int>(block.position);
  CTargetObj *found = children ? source->GetNextChildOfKind(TARGETOBJ_Unit, position)
                               : source->GetNextContainedOfKind(TARGETOBJ_Unit, position);
  // The advanced position is stored even when nothing was found. The sender must return the same
  // block with this value untouched to get the next unit, and no state is kept between calls.
  block.position = position;
  CUnit *unit = static_cast<CUnit *>(found);
  if (!unit) {
    block.object = nullptr;
    block.status = SITEMAN_NoFurtherUnit;
    return;
  }
  // The sender gets the unit's engine thread, not the unit. That is a form UnitOfWord and
  // SiteObjectOf can resolve when it comes back in a later request.
  block.object = unit->GetEngineThread();
  // The two bits tell the sender whether the unit can be expanded further: 0x10 for children, 0x08
  // for contained objects, and 0x18 when it has both.
  block.flags = (unit->HasChildren() ? 0x10 : 0) | (unit->HasContained() ? 0x08 : 0);
  CString name = unit->GetName();
  SiteCopyName(block.name, sizeof block.name, name);
  block.status = SITEMAN_Ok;
}

// A position shown in its unit's main view.
void CSiteMan::ShowPositionRequest(tagSITE_UNIT_BLOCK &block) {
  CDBE_Position *position = dynamic_cast<CDBE_Position *>(LiveEngineObject(block.object));
  if (!position) {
    block.status = SITEMAN_NotMade;
    return;
  }
  // The position's user word is expected to be a unit and is confirmed against the unit table
  // before use. If it is not there, the status stays as the sender set it.
  CUnit *unit = RegisteredUnit(position->GetGUIHandle());
  if (!unit) return;
  ITextView *view = unit->GetMainView();
  if (view) {
    SiteActivateViewFrame(view);
    view->ShowPosition(position, 1, 0);
    block.status = SITEMAN_Ok;
    return;
  }
  block.status = OpenDocumentDefault(unit, view, nullptr);
}

// Registers added to the Registers system view.
void CSiteMan::AddRegistersRequest(tagSITE_ITEMS_BLOCK &block) {
  // The view is opened before the items are looked at, so a block without items still brings up
  // the Registers view.
  IViewBar *bar = ShowSystemBar(SYSVIEW_Registers);
  if (!bar || !block.items) return;
  for (long i = 0; i < block.count; ++i) {
    tagSITE_WATCH_ITEM *item = block.items[i];
    // A null item or one whose object is no longer live is skipped, and the remaining items are
    // still added.
    if (!item) continue;
    CDBE_External *object = LiveEngineObject(item->object);
    if (!object) continue;
    // The name is filled in before the notification because the view is handed this same item.
    item->name = object->GetName();
    NotifySite(bar, SITE_Add, item, 0, 0);
  }
}

// The first item's watch added to the Watch system view or to the unit's
// Watch view.
void CSiteMan::AddWatchRequest(tagSITE_ITEMS_BLOCK &block, bool unit_view) {
  // With a null array or a count of 0 or less the item is null, and the row and the unit derived
  // from it are then null as well.
  tagSITE_WATCH_ITEM *item = block.items && block.count > 0 ? block.items[0] : nullptr;
  CListItemData *row = item ? dynamic_cast<CListItemData *>(item->row) : nullptr;
  CUnit *unit = row ? RegisteredUnit(row->GetUnit()) : nullptr;
  IViewBar *bar = nullptr;
  if (unit_view) {
    if (!unit) return;
    // The unit's Watch view is opened only when it has no bar yet. The bar is read again
    // afterwards because opening can fail, and a bar that is still null ends the request below.
    if (!unit->GetDescriptor(PROCVIEW_Watch)->GetFirstBar()) OpenProcessorView(unit, PROCVIEW_Watch);
    bar = unit->GetDescriptor(PROCVIEW_Watch)->GetFirstBar();
  } else {
    bar = ShowSystemBar(SYSVIEW_Watch);
  }
  if (!bar) return;
  if (item && unit) {
    CString name = unit->GetName();
    item->name = name;
    CDBE_Thread *thread = unit->GetEngineThread();
    CDBE_VariableScope *scope = thread ? thread->GetVariableScope() : nullptr;
    // The context is the call stack entry of the thread's variable scope; if any link of that
    // chain is missing, the thread itself is used.
    CDBE_CallStackEntry *entry = scope ? scope->GetCallStackEntry() : nullptr;
    item->context = entry ? static_cast<CQuillet *>(entry) : static_cast<CQuillet *>(thread);
  }
  // The whole block is sent, not just the first item. For the system view this happens even when
  // no item or unit was resolved, while the unit view has already returned in that case.
  NotifySite(bar, SITE_AddWatch, &block, 0, 0);
}

// Watches added by processor name through a dialog that is not shown, for
// the processor's first unit.
void CSiteMan::AddWatchesByName(tagSITE_WATCH_BY_NAME_BLOCK &block, bool system_view) {
  ISiteDialogs *dialogs = Dialogs();
  // A null processor name is looked up as an empty string, so the lookup receives a valid pointer.
  CProcessor *processor = FindProcessorByName(block.processor ? block.processor : "");
  int position = 0;
  CUnit *unit =
      processor ? static_cast<CUnit *>(processor->GetNextContainedOfKind(TARGETOBJ_Unit, position)) : nullptr;
  if (dialogs && unit)
    dialogs->AddWatches(block.expression, block.value, unit, system_view ? 1 : 0, &block.word2, &block.word3);
}

// A stack frame selected in a view.
void CSiteMan::SelectFrameRequest(tagSITE_FRAME_BLOCK &block) {
  // A null unit word is refused here and not replaced by the current unit.
  CUnit *unit = UnitOfWord(block.unit, false);
  if (!unit) return;
  CDBE_Thread *thread = unit->GetEngineThread();
  CDBE_Position *entry = dynamic_cast<CDBE_Position *>(LiveEngineObject(block.entry));
  ShowStackFrame(unit, SITE_ExecutionState, thread, entry, static_cast<int>(block.extra));
  if (!thread || !thread->GetCallStack()) return;
  CDBE_VariableScope *scope = thread->GetVariableScope();
  // The entry is read back from the thread's scope after ShowStackFrame has run, and it replaces
  // the sender's entry. The bars below and the sender thus get the frame the thread reports, so
  // this must stay between that call and the notifications.
  if (scope && scope->GetCallStackEntry()) block.entry = scope->GetCallStackEntry();
  CDBE_Param selected(block.entry);
  // The Variables bar gets no entry, whereas the Watch, Registers and Control bars are given the
  // selected one.
  NotifyUnitBar(unit, PROCVIEW_Variables, SITE_ExecutionState, thread, 0);
  NotifyUnitBar(unit, PROCVIEW_Watch, SITE_ExecutionState, thread, selected);
  NotifyUnitBar(unit, PROCVIEW_Registers, SITE_ExecutionState, thread, selected);
  if (IViewBar *control = SystemBar(SYSVIEW_Control)) NotifySite(control, SITE_ExecutionState, thread, selected, 0);
}

// A breakpoint or watchpoint toggled at an address.
void CSiteMan::TogglePointRequest(tagSITE_TOGGLE_BLOCK &block) {
  CUnit *unit = UnitOfWord(block.unit, false);
  IActionPointList *points = ActionPoints();
  if (!unit || !points) return;
  // Kind 1 is a breakpoint and any other value is taken as a watchpoint, whose toggling and status
  // are left to the list.
  if (block.kind != 1) {
    block.status = points->ToggleWatchPoint(unit, block.address, block.extra);
    return;
  }
  // A point already at the address is removed and the request ends there; going on would add a new
  // one straight away. Removal reports SITEMAN_Ok and a new point SITEMAN_PointMade, so the sender
  // can tell which way the toggle went.
  if (IActionPoint *point = points->FindPointAtAddress(unit, block.address, 1)) {
    points->Remove(point);
    block.status = SITEMAN_Ok;
    return;
  }
  // The disassembly line at the address, from the engine.
  CProcessor *processor = static_cast<CProcessor *>(unit->GetContainer(TARGETOBJ_Processor));
  CDBEC_LineRequest request;
  // The first and last address are the same, which limits the request to the line at that one
  // address.
  request.AskForDisassembly(processor ? processor->GetEngineProcessor() : nullptr, block.address, block.address);
  // The constant is split into a mode from bit 12 up and options from the low ten bits: 0x2010 >>
  // 12 is 2, and 0x2010 & 0x3FF is 0x10.
  request.SetModeAndOptions(0x2010 >> 12, 0x2010 & 0x3FF);
  CDBEC_List lines;
  // Set before the engine is asked, so that a missing router, a failed request, an empty list and
  // a refused breakpoint all report SITEMAN_NotMade without code of their own.
  block.status = SITEMAN_NotMade;
  if (m_pRouter && m_pRouter->GetLines(&request, &lines) == ROUTER_Ok) {
    CDBE_Index index(0);
    CDBE_Param line = lines.GetNextValue(index);
    // A breakpoint that stops, hit once, without condition, in the unit's
    // image when it has one.
    if (line && points->AddBreakPointAtLine(nullptr, nullptr, line, 0, unit->GetContainer(TARGETOBJ_Image), unit, 0,
                                            "", 1, "", block.extra, FALSE))
      block.status = SITEMAN_PointMade;
  }
}

// The load and save dialogs for the engine processor of word 4, when it is
// set.
void CSiteMan::RunFileDialog(int code, LONG_PTR word) {
  CDBE_Processor *processor = dynamic_cast<CDBE_Processor *>(LiveEngineObject(reinterpret_cast<void *>(word)));
  ISiteDialogs *dialogs = Dialogs();
  if (!processor || !dialogs) return;
  switch (code) {
    case REQ_LoadImageDialog: dialogs->RunLoadImageDlg(processor, 1); break;
    case REQ_LoadSymbolsDialog: dialogs->RunLoadSymbolsDlg(processor); break;
    case REQ_LoadMemoryDialog: dialogs->RunLoadMemoryDlg(processor); break;
    // The default serves REQ_SaveMemoryDialog, the one remaining code routed here. A new dialog
    // code needs its own case, or it would open the save dialog.
    default: dialogs->RunSaveMemoryDlg(processor); break;
  }
}

// The engine processors of the target that have a thread, with their
// objects' names.
void CSiteMan::ListProcessorsRequest(tagSITE_PROCESSORS_BLOCK &block) {
  int position = 0;
  CProcessor *processor = nullptr;
  CDBE_Target *target = nullptr;
  while (GetNextProcessor(position, processor) == SITEMAN_Ok) {
    CDBE_Processor *engine = processor ? processor->GetEngineProcessor() : nullptr;
    // The first processor whose engine processor has a target decides the target; the list below
    // is then drawn from that one target alone.
    if (engine && engine->GetTarget()) {
      target = engine->GetTarget();
      break;
    }
  }
  if (!target) return;
  CDBE_Index index(0);
  while (CDBE_Processor *engine = target->GetNextProcessor(index)) {
    // Engine processors without a default thread are left out of both lists.
    if (!engine->GetDefaultThread()) continue;
    CProcessor *object = ProcessorObjectOf(engine);
    if (block.processors) block.processors->Add(engine);
    // Each processor adds one entry to each list given, so with both lists the entries correspond
    // by order. Either list may be null. A processor without a site object is listed under its
    // engine name.
    if (block.names) block.names->AddTail(object ? object->GetName() : engine->GetName());
  }
}

// The engine files of the source files linked to an object.
void CSiteMan::ListFilesRequest(tagSITE_FILES_BLOCK &block) {
  CTargetObj *object = SiteObjectOf(block.object);
  if (!object || !block.files) return;
  int position = 0;
  while (CTargetObj *file = object->GetNextLinkedOfKind(TARGETOBJ_File, position))
    block.files->Add(static_cast<CTEV3File *>(file)->GetEngineFile());
}

// The action point list's requests.
void CSiteMan::ActionPointRequest(int code, void *block) {
  IActionPointList *points = ActionPoints();
  if (!points) return;
  // A null block is let through for the two remove-all codes only, since their cases are the ones
  // that do not read it. A new code that works without a block must be added to this test.
  if (!block && code != REQ_RemoveAllBreakPoints && code != REQ_RemoveAllWatchPoints) return;
  switch (code) {
    case REQ_AddBreakPoint: {
      auto &request = *static_cast<tagSITE_BREAK_REQUEST *>(block);
      request.status = points->AddBreakPointFromRequest(block);
      break;
    }
    case REQ_AddWatchPoint: {
      auto &request = *static_cast<tagSITE_WATCH_REQUEST *>(block);
      request.status = points->AddWatchPointFromRequest(block);
      break;
    }
    case REQ_ModifyBreakPoint:
    case REQ_ModifyWatchPoint: {
      auto &request = *static_cast<tagSITE_MODIFY_REQUEST *>(block);
      // The text is copied into a CString of its own before the call, which is then given that
      // copy and not the block's field.
      CString text = request.action_text;
      points->ModifyFromRequest(request.point, request.operation, request.enabled, request.action_changed,
                                request.action, text);
      break;
    }
    // For the count codes the block is no structure but a plain long that receives the number.
    case REQ_CountBreakPoints: *static_cast<long *>(block) = points->CountBreakPoints(); break;
    case REQ_CountWatchPoints: *static_cast<long *>(block) = points->CountWatchPoints(); break;
    case REQ_ListBreakPoints: points->ListBreakPoints(block); break;
    case REQ_ListWatchPoints: points->ListWatchPoints(block); break;
    case REQ_RemoveBreakPoint:
    case REQ_RemoveWatchPoint: points->RemoveFromRequest(static_cast<tagSITE_MODIFY_REQUEST *>(block)->point); break;
    case REQ_RemoveAllBreakPoints: points->RemoveAllBreakPoints(); break;
    // The default serves REQ_RemoveAllWatchPoints, the only code left of those the table routes
    // here. A new action point code without a case of its own would delete all watchpoints.
    default: points->RemoveAllWatchPoints(); break;
  }
}

// An action point shown for the first unit contained in an object (else
// the current unit): a point set on a source line at that line of its
// file's source window, any other in the unit's main view by its address.
void CSiteMan::ShowActionPointRequest(tagSITE_WORDS_BLOCK &block) {
  CTargetObj *object = SiteObjectOf(reinterpret_cast<void *>(block.word0));
  CUnit *unit = nullptr;
  if (object) {
    int position = 0;
    unit = static_cast<CUnit *>(object->GetNextContainedOfKind(TARGETOBJ_Unit, position));
  }
  if (!unit) GetCurrentUnit(unit);
  if (!unit) return;
  // The point's word (the point as its engine point's user word names it)
  // is looked up among the list's points, never followed.
  IActionPointList *points = ActionPoints();
  CDBE_ActionPoint *engine = nullptr;
  // The list is walked by index until GetAt returns null. A zero word skips the walk, since it
  // would otherwise match engine points that have no user word.
  for (int index = 0; points && block.word1; ++index) {
    IActionPoint *candidate = points->GetAt(index);
    if (!candidate) break;
    CDBE_ActionPoint *candidate_engine = candidate->GetDBEObject();
    if (candidate_engine && reinterpret_cast<LONG_PTR>(candidate_engine->GetGUIHandle()) == block.word1)
      engine = candidate_engine;
  }
  // A point has a position when its engine point is a breakpoint whose
  // position has an assembly line.
  CDBE_Position *position =
      engine && engine->Type() == QC_BreakPoint ? static_cast<CDBE_BreakPoint *>(engine)->GetPosition() : nullptr;
  // The source window is tried only for a position that is not an assembly one and has an image, a
  // file and a source line. If no window is found, control falls through to the main view and
  // shows the point by its address instead.
  if (position && position->GetPositionType() != DBE_POSITION_Asm && position->GetImage() && position->GetFile() &&
      position->GetSourceLine()) {
    if (ITextView *source = FindViewForPosition(unit, position, 0, TRUE)) {
      source->ShowPosition(position, 1, 0);
      SiteActivateViewFrame(source);
      return;
    }
  }
  ITextView *view = unit->GetMainView();
  if (!view) OpenDocumentDefault(unit, view, nullptr);
  // The main view has already been opened at this point, so a point without a position or assembly
  // line still leaves the unit's view open, only without a move to an address.
  if (!view || !position || !position->GetAsmLine()) return;
  view->ShowAddress(static_cast<unsigned long>(position->GetAsmLine()->GetAddress()), 1, 0);
  SiteActivateViewFrame(view);
}

// An image's load options read or written.
void CSiteMan::LoadOptionsRequest(tagSITE_LOAD_OPTIONS_BLOCK &block, bool write) {
  CDBE_External *engine = LiveEngineObject(block.image);
  // A word that is not a live engine object leaves the status untouched, while a live one without
  // an image object gets SITEMAN_NoImageObject.
  if (!engine) return;
  CTargetObj *object = SiteObjectOf(engine);
  if (!object || object->GetType() != TARGETOBJ_Image) {
    block.status = SITEMAN_NoImageObject;
    return;
  }
  CImage *image = static_cast<CImage *>(object);
  if (write) {
    unsigned long options = 0;
    if (block.profiling == 1) options |= 2;
    if (block.mode == 0) options |= 1;
    image->SetLoadOptions(options);
    image->SetProfilingInterval(static_cast<unsigned long>(block.interval));
  } else {
    unsigned long options = image->GetLoadOptions();
    block.profiling = (options & 2) ? 2 : 0;
    // The mode is the inverse of option bit 1: a set bit reads as mode 0 and a clear one as mode
    // 1. Writing follows the same rule, with mode 0 setting the bit and any other mode leaving it
    // clear.
    block.mode = (options & 1) ? 0 : 1;
    block.interval = static_cast<long>(image->GetProfilingInterval());
  }
  block.status = SITEMAN_Ok;
}

// A register of the unit's processor thread read or written by bank and
// register name (without regard to case).
void CSiteMan::RegisterByNameRequest(tagSITE_REGISTER_BLOCK &block, bool write) {
  CUnit *unit = UnitOfWord(block.unit, false);
  if (!unit) return;
  // The unit's processor: its container, else the engine thread's parent.
  CProcessor *processor = static_cast<CProcessor *>(unit->GetContainer(TARGETOBJ_Processor));
  CDBE_Processor *engine = processor ? processor->GetEngineProcessor() : nullptr;
  // Reached when the unit has no processor container or that processor has no engine object.
  if (!engine && unit->GetEngineThread()) engine = unit->GetEngineThread()->GetParent();
  // The processor's default thread is preferred, so the register may be looked up on another
  // thread than the unit's own; the unit's thread is used only when there is no default.
  CDBE_Thread *thread = engine && engine->GetDefaultThread() ? engine->GetDefaultThread() : unit->GetEngineThread();
  CDBE_Reg *found = nullptr;
  if (thread && block.bank && block.name) {
    CDBE_Index banks(0);
    while (CDBE_RegBank *bank = thread->GetNextRegBank(banks)) {
      // A bank with the right name but without the register does not end the search, so a later
      // bank of the same name is still examined.
      if (bank->GetName().CompareNoCase(block.bank) != 0) continue;
      CDBE_Index regs(0);
      while (CDBE_Reg *reg = bank->GetNextReg(regs)) {
        if (reg->GetName().CompareNoCase(block.name) == 0) {
          found = reg;
          break;
        }
      }
      // The inner break leaves only the register loop; this one stops the walk over the banks, so
      // the first match wins.
      if (found) break;
    }
  }
  if (!found) {
    block.status = SITEMAN_NoRegister;
    return;
  }
  // Without a router the status is left alone, as it is when the router call below fails; only
  // SITEMAN_Ok and SITEMAN_NoRegister are written here.
  if (!m_pRouter) return;
  if (write) {
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. High 1 and low 2 give 0x100000002.
    found->SetData((static_cast<unsigned long long>(block.high) << 32) | block.low);
    found->SetOptions(CDBE_Reg::kCached, 0);
    if (m_pRouter->SetData(found) == ROUTER_Ok) block.status = SITEMAN_Ok;
    return;
  }
  if (m_pRouter->GetData(found) == ROUTER_Ok) {
    unsigned long long value = found->GetData();
    // Splits the value the way writing joins it: 0x100000002 gives low 2 and high 1.
    block.low = static_cast<unsigned long>(value & 0xFFFFFFFFu);
    block.high = static_cast<unsigned long>(value >> 32);
    block.status = SITEMAN_Ok;
  }
}

// The Memory Locate view of a unit, opened when missing, sent the block.
void CSiteMan::MemoryLocate(CUnit *unit, void *data) {
  // The unit must not be null. The descriptor is fetched once, but its first bar is asked for
  // again after opening; if the view could not be opened, the data is not sent.
  CSiteDescriptor *descriptor = unit->GetDescriptor(PROCVIEW_MemoryLocate);
  if (!descriptor->GetFirstBar()) OpenProcessorView(unit, PROCVIEW_MemoryLocate);
  if (IViewBar *bar = descriptor->GetFirstBar()) NotifySite(bar, SITE_MemoryLocate, data, 0, 0);
}

// Opens the unit's main view when there is none, activates it and returns the result of showing
// the position. The unit must not be null.
int CSiteMan::ShowInMainView(CUnit *unit, CDBE_Position *position, int flag_a, int flag_b) {
  ITextView *view = unit->GetMainView();
  if (!view) {
    int status = OpenDocumentDefault(unit, view, nullptr);
    // An open that reports SITEMAN_Ok but leaves no view is turned into SITEMAN_NotMade, so the
    // caller does not take it for a shown position.
    if (!view) return status == SITEMAN_Ok ? SITEMAN_NotMade : status;
  }
  SiteActivateViewFrame(view);
  return view->ShowPosition(position, flag_a, flag_b);
}

// Resolves unit and position, lets the block's type choose between the main view, a source window
// and the Memory Locate view, and returns the status it also stores in the block. Null data
// returns 0 and touches nothing.
int CSiteMan::LocatePositionRequest(void *data, int flag_a, int flag_b) {
  if (!data) return 0;
  auto &block = *static_cast<tagSITE_LOCATE_BLOCK *>(data);
  CUnit *unit = UnitOfWord(block.unit, true);
  CDBE_Position *position = dynamic_cast<CDBE_Position *>(LiveEngineObject(block.position));
  if (!unit || !position) {
    block.status = SITEMAN_NoUnit;
    return block.status;
  }
  bool main_view = false;
  switch (block.type) {
    case 1:
    case 2: break;
    // Type 4 uses the main view if the unit has no previous stop view or is showing disassembly,
    // otherwise the source file; type 6 looks at the disassembly state alone. Types 1 and 2 go to
    // the file, and an unlisted type to the main view.
    case 4: main_view = !unit->GetPreviousStopView() || unit->IsShowingDisassembly(); break;
    case 6: main_view = unit->IsShowingDisassembly(); break;
    case 5: {
      // The record lives on this stack frame, so a view that receives it must take what it needs
      // during the notification and not keep the pointer.
      tagSITE_MEMORY_LOCATE_RECORD record{};
      record.size = static_cast<long>(sizeof record);
      record.unit = unit->GetEngineThread();
      record.position = position;
      MemoryLocate(unit, &record);
      block.status = SITEMAN_Ok;
      return block.status;
    }
    default: main_view = true; break;
  }
  if (main_view) {
    block.status = ShowInMainView(unit, position, flag_a, flag_b);
    return block.status;
  }
  // The file path.
  if (!position->GetImage() || !position->GetFile() || !position->GetSourceLine()) {
    block.status = SITEMAN_IncompletePosition;
    return block.status;
  }
  // A window that already shows the file is reused, and a document is opened only when the search
  // finds none.
  ITextView *view = FindViewForPosition(unit, position, 0, FALSE);
  if (view) {
    view->ShowPosition(position, flag_a, flag_b);
    SiteActivateViewFrame(view);
    block.status = SITEMAN_Ok;
    return block.status;
  }
  CTEV3File *file = static_cast<CTEV3File *>(position->GetFile()->GetGUIHandle());
  int status = OpenDocumentDefault(unit, view, file);
  if (view) {
    view->ShowPosition(position, flag_a, flag_b);
    block.status = SITEMAN_Ok;
  } else if (status == kNoSource && block.fallback) {
    block.status = ShowInMainView(unit, position, flag_a, flag_b);
  } else {
    block.status = status == SITEMAN_Ok ? SITEMAN_NotMade : status;
  }
  return block.status;
}

// Returns the status it stores in the block, or 0 for null data. Type 5 forwards the sender's
// block to the Memory Locate view, and any other type shows the address in the unit's main view,
// opening that view if needed.
int CSiteMan::ShowAddressRequest(void *data, int type, int flag) {
  if (!data) return 0;
  auto &block = *static_cast<tagSITE_LOCATE_BLOCK *>(data);
  CUnit *unit = UnitOfWord(block.unit, true);
  if (!unit) {
    block.status = SITEMAN_NoUnit;
    return block.status;
  }
  if (type == 5) {
    MemoryLocate(unit, data);
    block.status = SITEMAN_Ok;
    return block.status;
  }
  // The position field carries a plain address in this request, not an engine object, so it is
  // converted to a number and must not go through the live object lookup.
  unsigned long address = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(block.position));
  ITextView *view = unit->GetMainView();
  if (!view) OpenDocumentDefault(unit, view, nullptr);
  if (!view) {
    block.status = SITEMAN_NotMade;
    return block.status;
  }
  SiteActivateViewFrame(view);
  block.status = view->ShowAddress(address, 1, flag);
  return block.status;
}
