// The file dialogs' table, processor list and confirmations.
#include "file_dialog_rules.h"

#include "vyx_dialogs.h"
#include "vyx_strings.h"

namespace vyx_dialogs {

namespace {

// The common dialog's flags, by their platform names.
constexpr unsigned long kHideReadOnly = 0x4;
constexpr unsigned long kOverwritePrompt = 0x2;
constexpr unsigned long kEnableTemplate = 0x40;
constexpr unsigned long kPathMustExist = 0x800;
constexpr unsigned long kFileMustExist = 0x1000;
constexpr unsigned long kShareAware = 0x4000;

// The combined values are 0x1804 for opening and 0x806 for saving.
constexpr unsigned long kOpenFlags = kHideReadOnly | kPathMustExist | kFileMustExist;
constexpr unsigned long kSaveFlags = kOverwritePrompt | kHideReadOnly | kPathMustExist;
// The system's dialog ignores a template name unless the template bit is set, so settings with a
// nonzero template_id must use flags that contain kEnableTemplate, as this set and kMemoryFlags
// do.
constexpr unsigned long kImageFlags =
    kShareAware | kFileMustExist | kPathMustExist | kEnableTemplate | kHideReadOnly;
constexpr unsigned long kMemoryFlags = kFileMustExist | kPathMustExist | kEnableTemplate | kHideReadOnly;

// The "All Files" pattern is "*.*" without a blank before it: the system's
// dialog reads " *.*" as a pattern that leaves out the files without an
// extension.
const char kFormatsFilter[] = "User Format Descriptions (*.sdm) |*.sdm|All Files (*.*) |*.*||";
const char kSessionsFilter[] = "Debug Session Files (*.ses) |*.ses|All Files (*.*) |*.*||";
const char kImagesFilter[] = "ZOF Image (*.zof) |*.zof|All Files (*.*) |*.*||";
const char kAllFilesFilter[] = "All Files (*.*) |*.*||";

// Any nonzero severity counts as failure: status 4 has low bits 0 and passes, status 5 has low
// bits 1 and fails.
bool Failed(unsigned long status) { return (status & 3) != 0; }

}  // namespace

const FileDialogSettings kImportFormatsSettings = {true, ".sdm", kOpenFlags, kFormatsFilter, "Import Formats", 0};
const FileDialogSettings kLoadSessionSettings = {true, ".ses", kOpenFlags, kSessionsFilter, "Load Session", 0};
const FileDialogSettings kSaveSessionSettings = {false, ".ses", kSaveFlags, kSessionsFilter, "Save Session", 0};
const FileDialogSettings kLoadImageSettings = {true,          "zof",        kImageFlags,
                                               kImagesFilter, "Load Image", IDD_LOAD_IMAGE_OPTIONS};
const FileDialogSettings kLoadSymbolsSettings = {
    true, "zof", kImageFlags, kImagesFilter, "Load Debug Symbols", IDD_LOAD_SYMBOLS_OPTIONS};
const FileDialogSettings kLoadMemorySettings = {
    true, nullptr, kMemoryFlags, kAllFilesFilter, "Load Memory From File ", IDD_LOAD_MEMORY_OPTIONS};
const FileDialogSettings kSaveMemorySettings = {
    false, nullptr, kMemoryFlags, kAllFilesFilter, "Save Memory To File", IDD_SAVE_MEMORY_OPTIONS};

ProcessorList BuildProcessorList(const std::vector<ProcessorCandidate> &processors, ProcessorListKind kind,
                                 const void *preselected) {
  ProcessorList list;
  int first_without_image = -1;
  for (const ProcessorCandidate &processor : processors) {
    if (!processor.engine || processor.has_parent || !processor.has_default_thread) continue;
    ProcessorLine line{processor.name, processor.engine};
    if (kind == ProcessorListKind::kImage && !processor.image.empty())
      line.text += " - has image <" + processor.image + "> loaded.";
    else if (first_without_image < 0)
      first_without_image = static_cast<int>(list.lines.size());
    // Read before the line is appended, so the size equals the index the line is about to get.
    if (preselected && processor.engine == preselected) list.selected = static_cast<int>(list.lines.size());
    list.lines.push_back(line);
  }
  if (list.selected >= 0) return list;
  if (kind == ProcessorListKind::kImage)
    list.selected = first_without_image;
  else if (!list.lines.empty())
    list.selected = 0;
  return list;
}

// An empty selection is refused before any action runs. For an image, profiling without the call
// graph gives flags 2 and with it 3. The symbols branch passes 0 for both flags and interval, so
// the profiling values do not reach it.
Confirmation ConfirmLoadImage(IFileDialogActions &actions, const std::string &path,
                              const std::vector<const void *> &selected, bool load_image, bool profile,
                              bool call_graph, unsigned long interval) {
  if (selected.empty()) return {true, FieldCheck::Refuse(IDS_SELECT_PROCESSOR, IDC_LOADIMAGE_PROCESSORS)};
  unsigned long status;
  if (load_image) {
    unsigned long flags = (profile ? 2ul : 0ul) | (call_graph ? 1ul : 0ul);
    status = actions.LoadImageFile(path, selected, flags, interval);
  } else {
    status = actions.LoadSymbols(path, selected, 0, 0);
  }
  return {Failed(status), {}};
}

// Flat profiling is passed as flag 2. The interval goes along even when the flag is 0.
Confirmation ConfirmLoadSymbols(IFileDialogActions &actions, const std::string &path,
                                const std::vector<const void *> &selected, bool flat_profiling,
                                unsigned long interval) {
  if (selected.empty()) return {true, FieldCheck::Refuse(IDS_SELECT_PROCESSOR, IDC_LOADIMAGE_PROCESSORS)};
  return {Failed(actions.LoadSymbols(path, selected, flat_profiling ? 2 : 0, interval)), {}};
}

// The address is checked before the selection, so with both wrong the message is about the
// address.
Confirmation ConfirmLoadMemory(IFileDialogActions &actions, const std::string &path, const std::string &address,
                               const std::vector<const void *> &selected) {
  uint32_t value = 0;
  if (!ParseAddress32(address, value)) return {true, FieldCheck::Refuse(IDS_BAD_ADDRESS, IDC_LOADMEMORY_ADDRESS)};
  if (selected.empty()) return {true, FieldCheck::Refuse(IDS_SELECT_PROCESSOR, IDC_LOADMEMORY_PROCESSORS)};
  bool loaded = false;
  // Loading stops at the first failure, and the dialog stays open only if nothing was loaded. With
  // three processors and a failure on the second, the first keeps its data, the third is not tried
  // and the dialog closes.
  for (const void *processor : selected) {
    if (Failed(actions.LoadMemory(path, processor, value))) break;
    loaded = true;
  }
  return {!loaded, {}};
}

// The checks run in the order start, length, limit, processor, and the first refusal is the one
// shown. A length of 0x1000000 is accepted; 0x1000001 is refused with the limit as the number in
// the message. Once the fields pass, the dialog closes whatever status SaveMemory answers.
Confirmation ConfirmSaveMemory(IFileDialogActions &actions, const std::string &path, const std::string &start,
                               const std::string &length, const void *processor) {
  uint32_t from = 0, count = 0;
  if (!ParseAddress32(start, from)) return {true, FieldCheck::Refuse(IDS_BAD_ADDRESS, IDC_SAVEMEMORY_ADDRESS)};
  if (!ParseAddress32(length, count) || count == 0)
    return {true, FieldCheck::Refuse(IDS_BAD_LENGTH, IDC_SAVEMEMORY_LENGTH)};
  if (count > kMaxSaveLength)
    return {true, FieldCheck::RefuseWith(IDS_LENGTH_TOO_LARGE, kMaxSaveLength, IDC_SAVEMEMORY_LENGTH)};
  if (!processor) return {true, FieldCheck::Refuse(IDS_SELECT_PROCESSOR, IDC_SAVEMEMORY_PROCESSOR)};
  actions.SaveMemory(path, processor, from, count);
  return {false, {}};
}

}  // namespace vyx_dialogs
