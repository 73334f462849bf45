// CSiteMan::HandleRequest: the dispatcher of the view requests of target 1
// (view controls, lists, the Add Watch dialog), with the located-position
// and shown-address paths it shares.  The blocks are the senders'; every
// engine object a block names is checked to be a live engine object whose
// user word is a registered site-manager object before it is used, and every
// text written into a block is cut to its field.
#include <cstring>

#include "engine/actionpoints/action_point_list.h"
#include "engine/actionpoints/add_watch_dlg.h"
#include "engine/objects/banks.h"
#include "engine/objects/image.h"
#include "engine/objects/target_objects.h"
#include "engine/objects/tev3_file.h"
#include "requests/list_requests.h"
#include "rows/list_rows.h"
#include "router.h"
#include "shell/app/command_state.h"
#include "shell/app/tev3_app.h"
#include "shell/dialogs/add_register_dialog.h"
#include "shell/dialogs/file_dialogs.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/view_bar.h"
#include "shell/views/tev3_view.h"
#include "site_man.h"
#include "site_requests.h"

void SiteCopyName(char *field, size_t size, const char *text) {
  if (!field || size == 0) return;
  size_t length = text ? std::strlen(text) : 0;
  if (length >= size) length = size - 1;
  if (length) std::memcpy(field, text, length);
  field[length] = '\0';
}

namespace {

// The engine object of a block word when the address is that of a live
// object of the engine model that carries a user word; else null.
CDBE_External *LiveEngineObject(const void *address) {
  if (!address || !CQuillet::IsLiveObject(address)) return nullptr;
  return dynamic_cast<CDBE_External *>(static_cast<CQuillet *>(const_cast<void *>(address)));
}

}  // namespace

void SiteActivateViewFrame(CTEV3View *view) {
  if (CFrameWnd *frame = view ? view->GetParentFrame() : nullptr) frame->ActivateFrame();
}

CTargetObj *CSiteMan::SiteObjectOf(const void *engine) const {
  CDBE_External *external = LiveEngineObject(engine);
  if (!external || !external->GetGUIHandle()) return nullptr;
  // Only an object of the table is trusted.
  int position = 0;
  while (GetNextOfKind(0, position) == kSiteOk) {
    CTEV3Object *object = GetObjectById(position);
    if (object == external->GetGUIHandle()) return dynamic_cast<CTargetObj *>(object);
  }
  return nullptr;
}

CUnit *CSiteMan::RegisteredUnit(const void *unit) const {
  if (!unit) return nullptr;
  int position = 0;
  CUnit *registered = nullptr;
  while (GetNextUnit(position, registered) == kSiteOk)
    if (registered == unit) return registered;
  return nullptr;
}

CUnit *CSiteMan::UnitOfWord(const void *word, bool current_when_null) {
  if (!word) {
    CUnit *current = nullptr;
    if (current_when_null) GetCurrentUnit(current);
    return current;
  }
  if (CUnit *unit = RegisteredUnit(word)) return unit;
  CTargetObj *object = SiteObjectOf(word);
  return object && object->GetType() == kKindUnit ? static_cast<CUnit *>(object) : nullptr;
}

int CSiteMan::HandleRequest(long first, int code, void *block) {
  (void)first;  // the first word of a view request is not read
  switch (code) {
    case 10:
    case 11:
      if (block) NextUnitRequest(*static_cast<tagSITE_OBJECT_BLOCK *>(block), code == 11);
      return 1;
    case 12:
    case 14: {
      if (!block) return 1;
      auto &b = *static_cast<tagSITE_OBJECT_BLOCK *>(block);
      CTargetObj *object = SiteObjectOf(b.object);
      if (!object)
        b.status = 0;
      else
        b.status = (code == 12 ? object->HasChildren() : object->HasContained()) ? kSiteOk : 0;
      return 1;
    }
    case 13: {
      if (!block) return 1;
      auto &b = *static_cast<tagSITE_OBJECT_BLOCK *>(block);
      CTargetObj *object = SiteObjectOf(b.object);
      if (!object) return 1;
      char name[kSiteNameLength];
      SiteCopyName(name, sizeof name, b.name);  // the sender's text may lack its NUL
      object->SetName(name);
      b.status = kSiteOk;
      return 1;
    }
    case 15: {
      if (!block) return 1;
      auto &b = *static_cast<tagSITE_OBJECT_BLOCK *>(block);
      CTargetObj *object = SiteObjectOf(b.object);
      if (!object) return 1;
      switch (object->GetType()) {
        case kKindProcessor: b.status = SelectProcessor(static_cast<CProcessor *>(object)); break;
        case kKindImage: b.status = SetCurrentImage(static_cast<CImage *>(object)); break;
        case kKindUnit: b.status = SelectUnit(static_cast<CUnit *>(object)); break;
        default: b.status = kSiteNotCurrentable; break;
      }
      return 1;
    }
    case 16:
    case 17:
    case 53: return 1;
    case 19: {
      // The lists hold units and ask for their engine threads.
      if (!block) return 1;
      auto &b = *static_cast<tagREQ_GETTHREAD *>(block);
      CUnit *unit = RegisteredUnit(b.unit);
      if (unit) b.thread = unit->GetEngineThread();
      return 1;
    }
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28: {
      static const int kKinds[] = {kProcRegisters, kProcMemory, kProcVariables, kProcWatch, kProcBacktrace,
                                   kProcLowLevel,  kProcComms,  kProcConsole,   kProcTrace};
      if (!block) return 1;
      auto &b = *static_cast<tagSITE_UNIT_BLOCK *>(block);
      if (!b.object) {
        b.status = kSiteNoUnit;
        return 1;
      }
      CTargetObj *object = SiteObjectOf(b.object);
      if (!object) return 1;
      b.status = object->GetType() == kKindUnit ? OpenProcessorView(static_cast<CUnit *>(object), kKinds[code - 20])
                                                : kSiteNoUnit;
      return 1;
    }
    case 29: {
      if (!block) return 1;
      auto &b = *static_cast<tagSITE_UNIT_BLOCK *>(block);
      CTargetObj *object = SiteObjectOf(b.object);
      CTargetObj *image = SiteObjectOf(b.second);
      if (image && image->GetType() != kKindImage) image = nullptr;
      b.status = object ? SelectSourceFiles(object, static_cast<CImage *>(image)) : kSiteBadId;
      return 1;
    }
    case 30:
      if (block) ShowPositionRequest(*static_cast<tagSITE_UNIT_BLOCK *>(block));
      return 1;
    case 31:
      if (block) {
        CAddRegisterDlg dialog(block, this);
        dialog.DoModal();
      }
      return 1;
    case 32:
      if (block) AddRegistersRequest(*static_cast<tagSITE_ITEMS_BLOCK *>(block));
      return 1;
    case 33:
      if (block) {
        CAddWatchDlg dialog(this, m_pRouter);
        dialog.SetRequestBlock(block);
        dialog.DoModal();
      }
      return 1;
    case 34:
    case 35:
      if (block) AddWatchRequest(*static_cast<tagSITE_ITEMS_BLOCK *>(block), code == 35);
      return 1;
    case 36:
    case 37:
      if (block) AddWatchesByName(*static_cast<tagSITE_WATCH_BY_NAME_BLOCK *>(block), code == 36);
      return 1;
    case 38:
      if (block) SelectFrameRequest(*static_cast<tagSITE_FRAME_BLOCK *>(block));
      return 1;
    case 39:
    case 40: LocatePositionRequest(block, 1, 0); return 1;
    case 41:
      if (block) {
        auto &b = *static_cast<tagSITE_LOCATE_BLOCK *>(block);
        CUnit *unit = UnitOfWord(b.unit, true);
        if (unit) MemoryLocate(unit, block);
        b.status = kSiteRequestOk;
      }
      return 1;
    case 44: {
      if (!block) return 1;
      auto &b = *static_cast<tagSITE_UNIT_BLOCK *>(block);
      CUnit *unit = UnitOfWord(b.object, true);
      CDBE_Position *position = dynamic_cast<CDBE_Position *>(LiveEngineObject(b.second));
      if (!unit || !position) {
        b.status = kSiteNoUnit;
        return 1;
      }
      if (CActionPtList *points = ActionPoints()) points->ToggleBreakPointAtPosition(position, unit);
      b.status = kSiteRequestOk;
      return 1;
    }
    case 45:
      if (block) TogglePointRequest(*static_cast<tagSITE_TOGGLE_BLOCK *>(block));
      return 1;
    case 46:
    case 49:
    case 50:
    case 51:
      if (block) RunFileDialog(code, static_cast<tagSITE_WORDS_BLOCK *>(block)->word1);
      return 1;
    case 47:
    case 48: {
      if (!block) return 1;
      CTargetObj *object = SiteObjectOf(reinterpret_cast<void *>(static_cast<tagSITE_WORDS_BLOCK *>(block)->word1));
      if (!object || object->GetType() != kKindImage) return 1;
      if (code == 47)
        ReloadImage(static_cast<CImage *>(object));
      else
        UnloadImage(static_cast<CImage *>(object));
      return 1;
    }
    case 52: {
      if (!block) return 1;
      auto &b = *static_cast<tagSITE_SEARCH_BLOCK *>(block);
      CUnit *unit = UnitOfWord(b.unit, false);
      if (CMainFrame *frame = MainFrame())
        frame->ShowSearchMemoryDlg(unit, static_cast<unsigned long>(b.start), static_cast<unsigned long>(b.length),
                                   "");
      b.status = kSiteRequestOk;
      return 1;
    }
    case 54: {
      if (!block) return 1;
      auto &b = *static_cast<tagREQ_COMMANDALLOWED *>(block);
      CCommandState *state = m_pApp ? m_pApp->GetCommandState() : nullptr;
      CDBE_Processor *processor =
          dynamic_cast<CDBE_Processor *>(LiveEngineObject(reinterpret_cast<void *>(b.processor)));
      b.allowed = state ? state->IsActionEnabled(static_cast<int>(b.command), RegisteredUnit(b.unit), processor) : 0;
      return 1;
    }
    case 55:
      if (block) {
        const char *text = reinterpret_cast<const char *>(static_cast<tagSITE_WORDS_BLOCK *>(block)->word1);
        WriteToOutput(1, text ? text : "", 0);
      }
      return 1;
    case 56:
      if (block) ListProcessorsRequest(*static_cast<tagSITE_PROCESSORS_BLOCK *>(block));
      return 1;
    case 57:
      if (block) ListFilesRequest(*static_cast<tagSITE_FILES_BLOCK *>(block));
      return 1;
    case 58:
    case 59:
    case 60:
    case 61:
    case 62:
    case 63:
    case 64:
    case 65:
    case 66:
    case 67:
    case 68:
    case 69: ActionPointRequest(code, block); return 1;
    case 70:
      if (block) ShowActionPointRequest(*static_cast<tagSITE_WORDS_BLOCK *>(block));
      return 1;
    case 71:
    case 72:
      if (block) LoadOptionsRequest(*static_cast<tagSITE_LOAD_OPTIONS_BLOCK *>(block), code == 72);
      return 1;
    case 73: {
      if (!block) return 1;
      auto &b = *static_cast<tagSITE_RUNNING_BLOCK *>(block);
      CUnit *unit = UnitOfWord(b.unit, false);
      if (unit) b.running = unit->IsRunning() ? 1 : 0;
      return 1;
    }
    case 74:
    case 75:
      if (block) RegisterByNameRequest(*static_cast<tagSITE_REGISTER_BLOCK *>(block), code == 75);
      return 1;
    case 119: LocatePositionRequest(block, 1, 1); return 1;
    case 120: ShowAddressRequest(block, 3, 1); return 1;
    case 121: ShowAddressRequest(block, 5, 1); return 1;
    default: return 0;
  }
}

// Requests 10 and 11: the next unit contained in (or among the children of)
// an object; the walk's position lives in the block.
void CSiteMan::NextUnitRequest(tagSITE_OBJECT_BLOCK &block, bool children) {
  CTargetObj *source = SiteObjectOf(block.source);
  if (!source) {
    block.status = kSiteNoFurtherUnit;
    return;
  }
  int position = static_cast<int>(block.position);
  CTargetObj *found = children ? source->GetNextChildOfKind(kKindUnit, position)
                               : source->GetNextContainedOfKind(kKindUnit, position);
  block.position = position;
  CUnit *unit = static_cast<CUnit *>(found);
  if (!unit) {
    block.object = nullptr;
    block.status = kSiteNoFurtherUnit;
    return;
  }
  block.object = unit->GetEngineThread();
  block.flags = (unit->HasChildren() ? 0x10 : 0) | (unit->HasContained() ? 0x08 : 0);
  CString name = unit->GetName();
  SiteCopyName(block.name, sizeof block.name, name);
  block.status = kSiteOk;
}

// Request 30: a position shown in its unit's main view.
void CSiteMan::ShowPositionRequest(tagSITE_UNIT_BLOCK &block) {
  CDBE_Position *position = dynamic_cast<CDBE_Position *>(LiveEngineObject(block.object));
  if (!position) {
    block.status = kSiteNotMade;
    return;
  }
  CUnit *unit = RegisteredUnit(position->GetGUIHandle());
  if (!unit) return;
  CTEV3View *view = unit->GetMainView();
  if (view) {
    SiteActivateViewFrame(view);
    view->ShowPosition(position, 1, 0);
    block.status = kSiteOk;
    return;
  }
  block.status = OpenDocumentDefault(unit, view, nullptr);
}

// Request 32: registers added to the Registers system view.
void CSiteMan::AddRegistersRequest(tagSITE_ITEMS_BLOCK &block) {
  CViewBar *bar = ShowSystemBar(kViewRegisters);
  if (!bar || !block.items) return;
  for (long i = 0; i < block.count; ++i) {
    tagSITE_WATCH_ITEM *item = block.items[i];
    if (!item) continue;
    CDBE_External *object = LiveEngineObject(item->object);
    if (!object) continue;
    item->name = object->GetName();
    NotifySite(bar, 17, item, 0, 0);
  }
}

// Requests 34 and 35: the first item's watch added to the Watch system view
// or to the unit's Watch view.
void CSiteMan::AddWatchRequest(tagSITE_ITEMS_BLOCK &block, bool unit_view) {
  tagSITE_WATCH_ITEM *item = block.items && block.count > 0 ? block.items[0] : nullptr;
  CListItemData *row = item ? dynamic_cast<CListItemData *>(item->row) : nullptr;
  CUnit *unit = row ? RegisteredUnit(row->GetUnit()) : nullptr;
  CViewBar *bar = nullptr;
  if (unit_view) {
    if (!unit) return;
    if (!unit->GetDescriptor(kProcWatch)->GetFirstBar()) OpenProcessorView(unit, kProcWatch);
    bar = unit->GetDescriptor(kProcWatch)->GetFirstBar();
  } else {
    bar = ShowSystemBar(kViewWatch);
  }
  if (!bar) return;
  if (item && unit) {
    CString name = unit->GetName();
    item->name = name;
    CDBE_Thread *thread = unit->GetEngineThread();
    CDBE_VariableScope *scope = thread ? thread->GetVariableScope() : nullptr;
    CDBE_CallStackEntry *entry = scope ? scope->GetCallStackEntry() : nullptr;
    item->context = entry ? static_cast<CQuillet *>(entry) : static_cast<CQuillet *>(thread);
  }
  NotifySite(bar, 18, &block, 0, 0);
}

// Requests 36 and 37: watches added by processor name through a dialog
// object that is not shown.
void CSiteMan::AddWatchesByName(tagSITE_WATCH_BY_NAME_BLOCK &block, bool flag) {
  CAddWatchDlg dialog(this, m_pRouter);
  dialog.SetRequestBlock(reinterpret_cast<void *>(block.value));
  CProcessor *processor = FindProcessorByName(block.processor ? block.processor : "");
  if (processor) dialog.AddWatches(processor, flag ? 1 : 0, &block.word2, &block.word3);
}

// Request 38: a stack frame selected in a view.
void CSiteMan::SelectFrameRequest(tagSITE_FRAME_BLOCK &block) {
  CUnit *unit = UnitOfWord(block.unit, false);
  if (!unit) return;
  CDBE_Thread *thread = unit->GetEngineThread();
  CDBE_Position *entry = dynamic_cast<CDBE_Position *>(LiveEngineObject(block.entry));
  ShowStackFrame(unit, 32, thread, entry, static_cast<int>(block.extra));
  if (!thread || !thread->GetCallStack()) return;
  CDBE_VariableScope *scope = thread->GetVariableScope();
  if (scope && scope->GetCallStackEntry()) block.entry = scope->GetCallStackEntry();
  CDBE_Param selected(block.entry);
  NotifyUnitBar(unit, kProcVariables, 32, thread, 0);
  NotifyUnitBar(unit, kProcWatch, 32, thread, selected);
  NotifyUnitBar(unit, kProcRegisters, 32, thread, selected);
  if (CViewBar *control = SystemBar(kViewControl)) NotifySite(control, 32, thread, selected, 0);
}

// Request 45: a breakpoint or watchpoint toggled at an address.
void CSiteMan::TogglePointRequest(tagSITE_TOGGLE_BLOCK &block) {
  CUnit *unit = UnitOfWord(block.unit, false);
  CActionPtList *points = ActionPoints();
  if (!unit || !points) return;
  if (block.kind != 1) {
    block.status = points->ToggleWatchPoint(unit, block.address, block.extra);
    return;
  }
  if (CActionPt *point = points->FindPointAtAddress(unit, block.address)) {
    points->Remove(point);
    block.status = kSiteOk;
    return;
  }
  // The disassembly line at the address, from the engine.
  CProcessor *processor = static_cast<CProcessor *>(unit->GetContainer(kKindProcessor));
  CDBEC_LineRequest request;
  request.AskForDisassembly(processor ? processor->GetEngineProcessor() : nullptr, block.address, block.address);
  request.SetModeAndOptions(0x2010 >> 12, 0x2010 & 0x3FF);
  CDBEC_List lines;
  block.status = kSiteNotMade;
  if (m_pRouter && m_pRouter->GetLines(&request, &lines) == kRouterOk) {
    CDBE_Index index(0);
    CDBE_Param line = lines.GetNextValue(index);
    if (line && points->AddBreakPointAtLine(line, unit, block.extra)) block.status = 8;
  }
}

// Requests 46 and 49 to 51: the load and save dialogs for the engine
// processor of word 4, when it is set.
void CSiteMan::RunFileDialog(int code, LONG_PTR word) {
  CDBE_Processor *processor = dynamic_cast<CDBE_Processor *>(LiveEngineObject(reinterpret_cast<void *>(word)));
  if (!processor) return;
  CWnd *parent = MainFrame();
  switch (code) {
    case 46: {
      CLoadImageDlg dialog(parent, processor, 1);
      dialog.DoModal();
      break;
    }
    case 49: {
      CLoadSymbolsDlg dialog(parent, processor);
      dialog.DoModal();
      break;
    }
    case 50: {
      CLoadMemoryDlg dialog(parent, processor);
      dialog.DoModal();
      break;
    }
    default: {
      CSaveMemoryDlg dialog(parent, processor);
      dialog.DoModal();
      break;
    }
  }
}

// Request 56: the engine processors of the target that have a thread, with
// their objects' names.
void CSiteMan::ListProcessorsRequest(tagSITE_PROCESSORS_BLOCK &block) {
  int position = 0;
  CProcessor *processor = nullptr;
  CDBE_Target *target = nullptr;
  while (GetNextProcessor(position, processor) == kSiteOk) {
    CDBE_Processor *engine = processor ? processor->GetEngineProcessor() : nullptr;
    if (engine && engine->GetTarget()) {
      target = engine->GetTarget();
      break;
    }
  }
  if (!target) return;
  CDBE_Index index(0);
  while (CDBE_Processor *engine = target->GetNextProcessor(index)) {
    if (!engine->GetDefaultThread()) continue;
    CProcessor *object = ProcessorObjectOf(engine);
    if (block.processors) block.processors->Add(engine);
    if (block.names) block.names->AddTail(object ? object->GetName() : engine->GetName());
  }
}

// Request 57: the engine files of the source files linked to an object.
void CSiteMan::ListFilesRequest(tagSITE_FILES_BLOCK &block) {
  CTargetObj *object = SiteObjectOf(block.object);
  if (!object || !block.files) return;
  int position = 0;
  while (CTargetObj *file = object->GetNextLinkedOfKind(kKindFile, position))
    block.files->Add(static_cast<CTEV3File *>(file)->GetEngineFile());
}

// Requests 58 to 69: the action point list's requests.
void CSiteMan::ActionPointRequest(int code, void *block) {
  CActionPtList *points = ActionPoints();
  if (!points) return;
  if (!block && code != 63 && code != 69) return;
  switch (code) {
    case 58: {
      auto &request = *static_cast<tagSITE_BREAK_REQUEST *>(block);
      request.status = points->AddBreakPointFromRequest(block);
      break;
    }
    case 64: {
      auto &request = *static_cast<tagSITE_WATCH_REQUEST *>(block);
      request.status = points->AddWatchPointFromRequest(block);
      break;
    }
    case 59:
    case 65: {
      CString text = static_cast<tagSITE_MODIFY_REQUEST *>(block)->action_text;
      points->ModifyFromRequest(block, text);
      break;
    }
    case 60: *static_cast<long *>(block) = points->CountBreakPoints(); break;
    case 66: *static_cast<long *>(block) = points->CountWatchPoints(); break;
    case 61: points->ListBreakPoints(block); break;
    case 67: points->ListWatchPoints(block); break;
    case 62:
    case 68: points->RemoveFromRequest(static_cast<tagSITE_MODIFY_REQUEST *>(block)->point); break;
    case 63: points->RemoveAllBreakPoints(); break;
    default: points->RemoveAllWatchPoints(); break;
  }
}

// Request 70: an action point shown in the main view of the first unit
// contained in an object (else of the current unit).
void CSiteMan::ShowActionPointRequest(tagSITE_WORDS_BLOCK &block) {
  CTargetObj *object = SiteObjectOf(reinterpret_cast<void *>(block.word0));
  CUnit *unit = nullptr;
  if (object) {
    int position = 0;
    unit = static_cast<CUnit *>(object->GetNextContainedOfKind(kKindUnit, position));
  }
  if (!unit) GetCurrentUnit(unit);
  if (!unit) return;
  CTEV3View *view = unit->GetMainView();
  if (!view) OpenDocumentDefault(unit, view, nullptr);
  CActionPt *point = reinterpret_cast<CActionPt *>(block.word1);
  if (!view || !point || !point->HasPosition()) return;
  view->ShowAddress(point->GetAddress(), 1, 0);
  SiteActivateViewFrame(view);
}

// Requests 71 and 72: an image's load options read or written.
void CSiteMan::LoadOptionsRequest(tagSITE_LOAD_OPTIONS_BLOCK &block, bool write) {
  CDBE_External *engine = LiveEngineObject(block.image);
  if (!engine) return;
  CTargetObj *object = SiteObjectOf(engine);
  if (!object || object->GetType() != kKindImage) {
    block.status = kSiteNoImageObject;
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
    block.mode = (options & 1) ? 0 : 1;
    block.interval = static_cast<long>(image->GetProfilingInterval());
  }
  block.status = kSiteOk;
}

// Requests 74 and 75: a register of the unit's processor thread read or
// written by bank and register name (without regard to case).
void CSiteMan::RegisterByNameRequest(tagSITE_REGISTER_BLOCK &block, bool write) {
  CUnit *unit = UnitOfWord(block.unit, false);
  if (!unit) return;
  // The unit's processor: its container, else the engine thread's parent.
  CProcessor *processor = static_cast<CProcessor *>(unit->GetContainer(kKindProcessor));
  CDBE_Processor *engine = processor ? processor->GetEngineProcessor() : nullptr;
  if (!engine && unit->GetEngineThread()) engine = unit->GetEngineThread()->GetParent();
  CDBE_Thread *thread = engine && engine->GetDefaultThread() ? engine->GetDefaultThread() : unit->GetEngineThread();
  CDBE_Reg *found = nullptr;
  if (thread && block.bank && block.name) {
    CDBE_Index banks(0);
    while (CDBE_RegBank *bank = thread->GetNextRegBank(banks)) {
      if (bank->GetName().CompareNoCase(block.bank) != 0) continue;
      CDBE_Index regs(0);
      while (CDBE_Reg *reg = bank->GetNextReg(regs)) {
        if (reg->GetName().CompareNoCase(block.name) == 0) {
          found = reg;
          break;
        }
      }
      if (found) break;
    }
  }
  if (!found) {
    block.status = kSiteNoRegister;
    return;
  }
  if (!m_pRouter) return;
  if (write) {
    found->SetData((static_cast<unsigned long long>(block.high) << 32) | block.low);
    found->SetOptions(CDBE_Reg::kCached, 0);
    if (m_pRouter->SetData(found) == kRouterOk) block.status = kSiteOk;
    return;
  }
  if (m_pRouter->GetData(found) == kRouterOk) {
    unsigned long long value = found->GetData();
    block.low = static_cast<unsigned long>(value & 0xFFFFFFFFu);
    block.high = static_cast<unsigned long>(value >> 32);
    block.status = kSiteOk;
  }
}

// The Memory Locate view of a unit, opened when missing, sent request 58
// with the block.
void CSiteMan::MemoryLocate(CUnit *unit, void *data) {
  CSiteDescriptor *descriptor = unit->GetDescriptor(kProcMemoryLocate);
  if (!descriptor->GetFirstBar()) OpenProcessorView(unit, kProcMemoryLocate);
  if (CViewBar *bar = descriptor->GetFirstBar()) NotifySite(bar, 58, data, 0, 0);
}

int CSiteMan::ShowInMainView(CUnit *unit, CDBE_Position *position, int flag_a, int flag_b) {
  CTEV3View *view = unit->GetMainView();
  if (!view) {
    int status = OpenDocumentDefault(unit, view, nullptr);
    if (!view) return status == kSiteOk ? kSiteNotMade : status;
  }
  SiteActivateViewFrame(view);
  return view->ShowPosition(position, flag_a, flag_b);
}

int CSiteMan::LocatePositionRequest(void *data, int flag_a, int flag_b) {
  if (!data) return 0;
  auto &block = *static_cast<tagSITE_LOCATE_BLOCK *>(data);
  CUnit *unit = UnitOfWord(block.unit, true);
  CDBE_Position *position = dynamic_cast<CDBE_Position *>(LiveEngineObject(block.position));
  if (!unit || !position) {
    block.status = kSiteNoUnit;
    return block.status;
  }
  bool main_view = false;
  switch (block.type) {
    case 1:
    case 2: break;
    case 4: main_view = !unit->GetPreviousStopView() || unit->IsShowingDisassembly(); break;
    case 6: main_view = unit->IsShowingDisassembly(); break;
    case 5: {
      tagSITE_MEMORY_LOCATE_RECORD record{};
      record.size = static_cast<long>(sizeof record);
      record.unit = unit->GetEngineThread();
      record.position = position;
      MemoryLocate(unit, &record);
      block.status = kSiteOk;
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
    block.status = kSiteIncompletePosition;
    return block.status;
  }
  CTEV3View *view = FindViewForPosition(unit, position, 0, FALSE);
  if (view) {
    view->ShowPosition(position, flag_a, flag_b);
    SiteActivateViewFrame(view);
    block.status = kSiteOk;
    return block.status;
  }
  CTEV3File *file = static_cast<CTEV3File *>(position->GetFile()->GetGUIHandle());
  int status = OpenDocumentDefault(unit, view, file);
  if (view) {
    view->ShowPosition(position, flag_a, flag_b);
    block.status = kSiteOk;
  } else if (status == 5186 && block.fallback) {
    block.status = ShowInMainView(unit, position, flag_a, flag_b);
  } else {
    block.status = status == kSiteOk ? kSiteNotMade : status;
  }
  return block.status;
}

int CSiteMan::ShowAddressRequest(void *data, int type, int flag) {
  if (!data) return 0;
  auto &block = *static_cast<tagSITE_LOCATE_BLOCK *>(data);
  CUnit *unit = UnitOfWord(block.unit, true);
  if (!unit) {
    block.status = kSiteNoUnit;
    return block.status;
  }
  if (type == 5) {
    MemoryLocate(unit, data);
    block.status = kSiteOk;
    return block.status;
  }
  unsigned long address = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(block.position));
  CTEV3View *view = unit->GetMainView();
  if (!view) OpenDocumentDefault(unit, view, nullptr);
  if (!view) {
    block.status = kSiteNotMade;
    return block.status;
  }
  SiteActivateViewFrame(view);
  block.status = view->ShowAddress(address, 1, flag);
  return block.status;
}
