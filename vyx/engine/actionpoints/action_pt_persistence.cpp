// The action point list in the session: every point written to its section
// of the instance subtree (action_point_keys.h) and read back, re-created on
// the target by the names of its processor, image and file.
#include "action_pt_list.h"

#include "action_point_host.h"
#include "action_point_keys.h"
#include "engine_point_statuses.h"
#include "engine_requests.h"
#include "helpers.h"
#include "image.h"
#include "instance_settings.h"
#include "processor.h"
#include "site_man.h"
#include "status_words.h"
#include "target_objects.h"
#include "tev3_file.h"
#include "vyx_strings.h"

namespace {

// The mode and options words of the line requests (see the requests).
constexpr unsigned long kSavedSourceLinesWord = 0x0002;
constexpr unsigned long kSavedAsmByImageWord = 0x8008;
constexpr unsigned long kSavedAsmByProcessorWord = 0x2010;
// The value a missing key reads as.
constexpr int kMissing = -1;
// Used for both halves of a 64-bit read, so an absent key comes back as 0xFFFFFFFFFFFFFFFF; that
// value therefore cannot be told apart from a missing one.
constexpr unsigned long kMissingWord = 0xFFFFFFFFu;

// One constant carries both arguments: the bits from kModeShift upwards are the mode, the bits
// under kOptionMask the options.
void SetSavedModeWord(CDBEC_LineRequest &request, unsigned long word) {
  request.SetModeAndOptions(word >> CDBEC_LineRequest::kModeShift, word & CDBEC_LineRequest::kOptionMask);
}

// Number 3 gives the section of the kind followed by "\3". Saving and restoring both build their
// paths here, so they agree on the layout.
CString SectionOf(LPCSTR kind_section, int number) {
  CString section;
  section.Format("%s\\%d", kind_section, number);
  return section;
}

// The cast through int makes a 32-bit 0xFFFFFFFF come out as -1 even if the settings return it
// unsigned, so it compares equal to kMissing. A stored -1 hence reads like a missing key.
long ReadInt(CInstanceSettings &settings, LPCSTR section, LPCSTR key, int default_value) {
  return static_cast<long>(static_cast<int>(settings.GetSessionInt(section, key, default_value)));
}

// A file name with every "\" read as "/".
CString ForwardSlashes(const CString &name) {
  CString copy = name;
  copy.Replace('\\', '/');
  return copy;
}

// A null engine object gives an empty name, which is how a point without a parent image is stored
// and later recognized.
CString EngineNameOf(const CDBE_External *engine) { return engine ? engine->GetName() : CString(); }

CSavedKey IntKey(const char *name, long number) { return {name, CSavedKey::kInt, number, CString(), 0}; }
CSavedKey StringKey(const char *name, const CString &text) { return {name, CSavedKey::kString, 0, text, 0}; }
CSavedKey WideKey(const char *name, unsigned long long wide) {
  return {name, CSavedKey::kInt64, 0, CString(), wide};
}

}  // namespace

// ------------------------------------------------------------------ saving

void CActionPtList::SaveToProfile(CImage *image) {
  CInstanceSettings *settings = Settings();
  if (!settings) return;
  // Both kinds are cleared before anything is written, so that entries of a longer earlier list do
  // not survive behind the new ones and get restored. This happens with an image given too,
  // although then only the points of that parent image are written back.
  settings->DeleteSessionSection(kBreakPointsSection);
  settings->DeleteSessionSection(kWatchPointsSection);
  // Each kind is numbered on its own from 1, where RestoreKind starts reading. A list of
  // breakpoint, watchpoint, breakpoint gives breakpoint sections 1 and 2 and watchpoint section 1.
  int breakpoints = 1, watchpoints = 1;
  for (CActionPt *point : m_points) {
    if (image && point->GetParentImage() != image) continue;
    SavePoint(point, point->GetKind() == CActionPt::kWatchPoint ? watchpoints : breakpoints);
  }
}

// The counter moves on only after a point was written; an early return leaves it alone, so the
// numbers stay without gaps. RestoreKind depends on that, since it stops at the first number it
// does not find.
void CActionPtList::SavePoint(CActionPt *point, int &counter) {
  CInstanceSettings *settings = Settings();
  if (!settings || !point) return;
  bool watch = point->GetKind() == CActionPt::kWatchPoint;
  CString section = SectionOf(watch ? kWatchPointsSection : kBreakPointsSection, counter);
  for (const CSavedKey &key : SectionKeys(point)) {
    switch (key.type) {
      case CSavedKey::kInt: settings->WriteSessionInt(section, key.name, static_cast<int>(key.number)); break;
      case CSavedKey::kString: settings->WriteSessionString(section, key.name, key.text); break;
      case CSavedKey::kInt64:
        // The low half goes first, then the high half: 0x180001000 is written as 0x80001000 and
        // 0x1.
        settings->WriteSessionInt64(section, key.name, static_cast<DWORD>(key.wide),
                                    static_cast<DWORD>(key.wide >> 32));
        break;
    }
  }
  counter++;
}

// A point without an engine point still gets the common keys, with a target count of 0 and empty
// condition and parent image, but no keys of its kind. Without a unit the processor name is empty,
// which ReadCommonKeys counts as a missing key.
CSavedKeys CActionPtList::SectionKeys(CActionPt *point) const {
  CSavedKeys keys;
  if (!point) return keys;
  CDBE_ActionPoint *engine = point->GetDBEObject();
  CUnit *unit = point->GetUnit();
  // A restore looks up its processor by this text, comparing it with the processor names in
  // FindProcessorByName.
  keys.push_back(StringKey(kKeyProcessor, unit ? unit->GetName() : CString()));
  keys.push_back(IntKey(kKeyTargetCount, engine ? static_cast<long>(engine->GetTargetCount()) : 0));
  keys.push_back(StringKey(kKeyCondition, engine ? engine->GetCondition() : CString()));
  keys.push_back(IntKey(kKeyAction, static_cast<long>(point->GetActionCode())));
  keys.push_back(StringKey(kKeyLogText, point->GetActionText()));
  keys.push_back(IntKey(kKeyState, point->GetState()));
  keys.push_back(StringKey(kKeyParentImage, EngineNameOf(engine ? engine->GetParentImage() : nullptr)));
  if (point->GetKind() == CActionPt::kWatchPoint)
    SaveWatchPointKeys(point, keys);
  else
    SaveBreakPointKeys(point, keys);
  return keys;
}

// A breakpoint can be stored by source place, by address or by both. The flag written first tells
// RestoreBreakPoint which of them to prefer when both are there.
void CActionPtList::SaveBreakPointKeys(CActionPt *point, CSavedKeys &keys) const {
  CDBE_BreakPoint *engine = point ? point->GetEngineBreakPoint() : nullptr;
  if (!engine) return;
  keys.push_back(IntKey(kKeySetBySourcePos, static_cast<long>(engine->GetSourcePosFlag())));
  CDBE_Position *position = engine->GetPosition();
  // The four source keys are written together or not at all, because ReadBreakPointKeys accepts a
  // source place only when image, file, line and column are all present.
  if (position && position->GetImage() && position->GetFile() && position->GetSourceLine()) {
    keys.push_back(StringKey(kKeyImage, position->GetImage()->GetName()));
    keys.push_back(StringKey(kKeyFile, position->GetFile()->GetName()));
    keys.push_back(IntKey(kKeyLine, static_cast<long>(position->GetSourceLine()->GetLineNumber() + 1)));
    keys.push_back(IntKey(kKeyColumn, static_cast<long>(position->GetColumn())));
  }
  // Written beside the source keys where both exist, so the point can still be placed when its
  // file is not found at restore time.
  if (position && position->GetAsmLine()) keys.push_back(WideKey(kKeyAddress, position->GetAsmLine()->GetAddress()));
  keys.push_back(IntKey(kKeyBreakPointSize, static_cast<long>(static_cast<int>(engine->GetBreakSize()))));
}

void CActionPtList::SaveWatchPointKeys(CActionPt *point, CSavedKeys &keys) const {
  CDBE_WatchPoint *engine = point ? point->GetEngineWatchPoint() : nullptr;
  if (!engine) return;
  keys.push_back(StringKey(kKeyItem, engine->GetExpr1()));
  keys.push_back(StringKey(kKeyValue, engine->GetExpr2()));
  bool scoped = engine->HasScopeInfo();
  keys.push_back(IntKey(kKeyHaveScopeInfo, scoped ? 1 : 0));
  // ReadWatchPointKeys decides whether there is a scope from the presence of this key and does not
  // read the flag above, so it must be left out for a watchpoint without scope.
  if (scoped) keys.push_back(WideKey(kKeyScopeStart, engine->GetScopeStart()));
  bool forced = engine->GetForcedSizeFlag() != 0;
  keys.push_back(IntKey(kKeyWatchPointForcedSize, forced ? 1 : 0));
  // The size belongs to a forced watchpoint only; when reading, a forced one without its size
  // fails.
  if (forced) keys.push_back(IntKey(kKeyWatchPointSize, static_cast<long>(engine->GetForcedSize())));
}

// ------------------------------------------------------------------ restoring

void CActionPtList::RestoreFromProfile(CImage *image, BOOL leave_out_scoped, BOOL include_image_bound) {
  // Both kinds are run through before the results are looked at, so a failed breakpoint does not
  // keep the watchpoints from being restored, and several failures together show one message.
  BOOL breakpoints =
      RestoreKind(kBreakPointsSection, CActionPt::kBreakPoint, image, leave_out_scoped, include_image_bound);
  BOOL watchpoints =
      RestoreKind(kWatchPointsSection, CActionPt::kWatchPoint, image, leave_out_scoped, include_image_bound);
  if (!breakpoints || !watchpoints) VYXMessageBox(IDS_APT_RESTORE_FAILED);
}

BOOL CActionPtList::RestoreKind(LPCSTR section, int kind, CImage *image, BOOL leave_out_scoped,
                                BOOL include_image_bound) {
  bool failed = false;
  // Only kNoSuchPoint ends the loop; skipped and failed points are passed over. With sections 1 to
  // 3 and a failure in 2, point 3 is still restored, 4 is not found, and the answer is FALSE.
  for (int number = 1;; ++number) {
    int answer = RestorePoint(SectionOf(section, number), kind, image, leave_out_scoped, include_image_bound);
    if (answer == kRestoreFailed) failed = true;
    if (answer == kNoSuchPoint) break;
  }
  return failed ? FALSE : TRUE;
}

// The common keys are read first because they decide whether the section exists and whether the
// point is wanted; the keys of its kind are read only after that, and the target is touched last.
int CActionPtList::RestorePoint(LPCSTR section, int kind, CImage *image, BOOL leave_out_scoped,
                                BOOL include_image_bound) {
  CSavedActionPoint saved;
  int answer = ReadCommonKeys(section, image, include_image_bound, saved);
  if (answer != kRestored) return answer;
  if (kind == CActionPt::kBreakPoint) {
    answer = ReadBreakPointKeys(section, saved);
    if (answer != kRestored) return answer;
    return RestoreBreakPoint(saved) ? kRestored : kRestoreFailed;
  }
  answer = ReadWatchPointKeys(section, saved);
  if (answer != kRestored) return answer;
  // A scoped watchpoint left out here counts as failed, not as skipped, so RestoreFromProfile
  // shows its message.
  if (leave_out_scoped && saved.has_scope) return kRestoreFailed;
  return RestoreWatchPoint(saved) ? kRestored : kRestoreFailed;
}

int CActionPtList::ReadCommonKeys(LPCSTR section, CImage *image, BOOL include_image_bound,
                                  CSavedActionPoint &saved) {
  CInstanceSettings *settings = Settings();
  // This answer, unlike kRestoreFailed, ends the loop in RestoreKind, which would otherwise go on
  // without end.
  if (!settings) return kNoSuchPoint;
  saved.parent_image = settings->GetSessionString(section, kKeyParentImage, "");
  bool skipped = false;
  // With an image, only points of that parent image are wanted and include_image_bound has no
  // effect. Without one, points that have a parent image are left out unless include_image_bound
  // is set.
  if (image)
    skipped = saved.parent_image != EngineNameOf(image->GetEngineImage());
  else
    skipped = !include_image_bound && !saved.parent_image.IsEmpty();
  saved.processor = settings->GetSessionString(section, kKeyProcessor, "");
  saved.target_count = ReadInt(*settings, section, kKeyTargetCount, kMissing);
  saved.condition = settings->GetSessionString(section, kKeyCondition, "");
  saved.action = ReadInt(*settings, section, kKeyAction, kMissing);
  saved.log_text = settings->GetSessionString(section, kKeyLogText, "");
  saved.state = ReadInt(*settings, section, kKeyState, kMissing);
  // These four keys are the ones a usable section must have. Condition, log text and parent image
  // are not counted, because empty is a valid value for them.
  int missing = (saved.processor.IsEmpty() ? 1 : 0) + (saved.target_count == kMissing ? 1 : 0) +
                (saved.action == kMissing ? 1 : 0) + (saved.state == kMissing ? 1 : 0);
  if (missing == 0) return skipped ? kSkipped : kRestored;
  // All four missing means there is no such section. This must be answered before skipped is
  // looked at: a missing section has an empty parent image, so for a named image it would count as
  // skipped at each number and RestoreKind would never stop. One to three missing means a damaged
  // section, and reading goes on with the next.
  if (missing == 4) return kNoSuchPoint;
  return skipped ? kSkipped : kRestoreFailed;
}

int CActionPtList::ReadBreakPointKeys(LPCSTR section, CSavedActionPoint &saved) {
  CInstanceSettings *settings = Settings();
  if (!settings) return kRestoreFailed;
  saved.image = settings->GetSessionString(section, kKeyImage, "");
  saved.file = settings->GetSessionString(section, kKeyFile, "");
  saved.line = ReadInt(*settings, section, kKeyLine, kMissing);
  saved.column = ReadInt(*settings, section, kKeyColumn, kMissing);
  unsigned long long address = settings->GetSessionInt64(section, kKeyAddress, kMissingWord, kMissingWord);
  saved.address_low = static_cast<unsigned long>(address & 0xFFFFFFFFu);
  saved.address_high = static_cast<unsigned long>(address >> 32);
  saved.size = ReadInt(*settings, section, kKeyBreakPointSize, kMissing);
  saved.by_source = ReadInt(*settings, section, kKeySetBySourcePos, 0);
  // Lines are stored from 1, so 0 is refused, while column 0 is valid.
  bool source_complete = !saved.image.IsEmpty() && !saved.file.IsEmpty() && saved.line > 0 && saved.column >= 0;
  bool address_absent = saved.address_low == kMissingWord && saved.address_high == kMissingWord;
  // Either a full source place or an address is enough, but a point set by source needs the source
  // place. An address alone passes with the flag at 0 and fails with it at 1.
  if (!source_complete && address_absent) return kRestoreFailed;
  if (saved.by_source && !source_complete) return kRestoreFailed;
  if (saved.size == kMissing) return kRestoreFailed;
  return kRestored;
}

int CActionPtList::ReadWatchPointKeys(LPCSTR section, CSavedActionPoint &saved) {
  CInstanceSettings *settings = Settings();
  if (!settings) return kRestoreFailed;
  saved.item = settings->GetSessionString(section, kKeyItem, "");
  saved.value = settings->GetSessionString(section, kKeyValue, "");
  unsigned long long start = settings->GetSessionInt64(section, kKeyScopeStart, kMissingWord, kMissingWord);
  // The all-ones default of a missing key means no scope.
  saved.has_scope = start != 0xFFFFFFFFFFFFFFFFull;
  saved.scope_start = start;
  saved.forced = ReadInt(*settings, section, kKeyWatchPointForcedSize, kMissing) != 0;
  if (saved.forced) {
    saved.forced_size = ReadInt(*settings, section, kKeyWatchPointSize, kMissing);
    if (saved.forced_size == kMissing) return kRestoreFailed;
  }
  return kRestored;
}

// Finds the processor, its first unit, the image and the file by name, asks the engine for the one
// line at the saved place, and creates the point on that line unless the unit already has one
// there.
BOOL CActionPtList::RestoreBreakPoint(const CSavedActionPoint &saved) {
  CProcessor *processor = FindProcessorByName(saved.processor);
  CSiteMan *site_man = SiteMan();
  // When no processor has the saved name, the site manager's only flagged processor stands in for
  // it. RestoreWatchPoint has no such fallback.
  if (!processor && site_man) processor = site_man->GetOnlyFlaggedProcessor();
  if (!processor) return FALSE;
  int position = 0;
  CUnit *unit = static_cast<CUnit *>(processor->GetNextContainedOfKind(TARGETOBJ_Unit, position));
  if (!unit) return FALSE;
  CImage *image = FindImageByName(processor, saved.image);
  CTEV3File *file = image ? FindFileByName(image, saved.file) : nullptr;
  IEngineRequests *router = Router();
  if (!router) return FALSE;
  CDBEC_LineRequest request;
  // The saved flag alone does not decide: if the image or the file is not found now, the point is
  // placed by its address instead.
  bool by_source = image && file && saved.by_source;
  if (by_source) {
    if (router->GetData(file->GetEngineFile()) != ROUTER_Ok) return FALSE;
    unsigned long line = static_cast<unsigned long>(saved.line - 1);
    request.AskForSource(image->GetEngineImage(), file->GetEngineFile(), line);
    request.SetRange(line, line);
    SetSavedModeWord(request, kSavedSourceLinesWord);
  } else {
    // The high half is widened before the shift, because unsigned long has 32 bits on Windows and
    // shifting it by 32 would be undefined. High 0x1 and low 0x80001000 give 0x180001000.
    unsigned long long address = (static_cast<unsigned long long>(saved.address_high) << 32) |
                                 static_cast<unsigned long long>(saved.address_low);
    if (image) {
      // Start and end are the same address, since only the line holding it is wanted.
      request.AskForDisassembly(image->GetEngineImage(), address, address);
      SetSavedModeWord(request, kSavedAsmByImageWord);
    } else {
      request.AskForDisassembly(processor->GetEngineProcessor(), address, address);
      SetSavedModeWord(request, kSavedAsmByProcessorWord);
    }
  }
  unsigned long status = 0;
  CDBE_External *line = FirstLine(request, status);
  if (!line) return FALSE;
  // A point already on that line (main's, set by the load, or one restored
  // before) is the saved point: it is not made twice.
  if (!FindBreakPointsAtLine(unit, line, static_cast<int>(saved.column), by_source ? file : nullptr, image)
           .empty()) {
    // No new point will use the line just fetched, so it is handed to the router for deletion.
    router->DeleteItem(line);
    return TRUE;
  }
  CActionPt *point = new CActionPt(by_source ? file : nullptr, line, static_cast<int>(saved.column), image, unit,
                                   static_cast<int>(saved.action), saved.log_text, saved.target_count,
                                   saved.condition, static_cast<int>(saved.state), saved.size);
  // The engine has a point at that place already (one of the same image
  // loaded before this one): the saved point is set.
  unsigned long created = 0;
  // Messages are held back for the single point; a failure travels up as FALSE to the one message
  // in RestoreFromProfile.
  if (CreateOnTarget(nullptr, point, kNoMessages, 0, &created)) return TRUE;
  return created == kEnginePointAtPosition || created == kEnginePointExists;
}

BOOL CActionPtList::RestoreWatchPoint(const CSavedActionPoint &saved) {
  CProcessor *processor = FindProcessorByName(saved.processor);
  if (!processor) return FALSE;
  int position = 0;
  CUnit *unit = static_cast<CUnit *>(processor->GetNextContainedOfKind(TARGETOBJ_Unit, position));
  if (!unit) return FALSE;
  // A watchpoint of the unit on the same expressions is the saved one.
  for (CActionPt *existing : m_points) {
    // Only the two expressions and the unit are compared. A saved watchpoint that differs just in
    // condition, size or scope counts as already set, and the existing one stays as it is.
    CDBE_WatchPoint *engine = existing->GetEngineWatchPoint();
    if (existing->GetUnit() == unit && engine && engine->GetExpr1() == saved.item &&
        engine->GetExpr2() == saved.value)
      return TRUE;
  }
  CActionPt *point = new CActionPt(unit, saved.item, saved.value, saved.forced ? TRUE : FALSE, saved.forced_size,
                                   saved.target_count, static_cast<int>(saved.action), saved.log_text,
                                   saved.condition, static_cast<int>(saved.state));
  // The scope start has to be in the point before CreateOnTarget, which makes the engine's
  // watchpoint from it.
  if (saved.has_scope) point->SetCreatedOutOfScope(saved.scope_start);
  return CreateOnTarget(nullptr, point, kNoMessages, 0);
}

// Walks the engine's processors but compares the names of their processor objects; the match is
// exact, including case. Null when there is no host or target yet.
CProcessor *CActionPtList::FindProcessorByName(const CString &name) const {
  IActionPointHost *host = GetActionPointHost();
  CDBE_Target *target = host ? host->GetDebugTarget() : nullptr;
  if (!target) return nullptr;
  CDBE_Index index(0);
  while (CDBE_Processor *engine = target->GetNextProcessor(index)) {
    CProcessor *processor = ProcessorObjectOf(engine);
    if (processor && processor->GetName() == name) return processor;
  }
  return nullptr;
}

CImage *CActionPtList::FindImageByName(CProcessor *processor, const CString &name) const {
  CDBE_Processor *engine = processor ? processor->GetEngineProcessor() : nullptr;
  if (!engine || name.IsEmpty()) return nullptr;
  // The image loaded last of that name: one loaded again over an earlier
  // load of the same file is the one whose points are restored.
  CImage *found = nullptr;
  CDBE_Index index(0);
  while (CDBE_Image *image = engine->GetNextImage(index))
    if (image->GetName() == name && ImageObjectOf(image)) found = ImageObjectOf(image);
  return found;
}

CTEV3File *CActionPtList::FindFileByName(CImage *image, const CString &name) const {
  if (!image || name.IsEmpty()) return nullptr;
  // Both names are brought to forward slashes, so a saved "src\main.c" finds "src/main.c". Case
  // still counts.
  CString wanted = ForwardSlashes(name);
  int position = 0;
  while (CTargetObj *object = image->GetNextLinkedOfKind(TARGETOBJ_File, position)) {
    CTEV3File *file = static_cast<CTEV3File *>(object);
    if (file->GetEngineFile() && ForwardSlashes(file->GetEngineFile()->GetName()) == wanted) return file;
  }
  return nullptr;
}
