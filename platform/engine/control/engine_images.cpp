// Images, their files and lines: loading and reloading images and symbols,
// memory files, the source, disassembly and interleaved lines of the line
// requests, opening a file and its interleaved listing, and profiling.
#include <algorithm>
#include <cctype>

#include "disassembly.h"
#include "engine_codes.h"
#include "engine_core.h"
#include "images.h"
#include "memory_files.h"
#include "toolbox_results.h"

namespace engine_control {

using engine::Export;

namespace {

// Option bits of a line request's word: source lines, interleaved lines,
// disassembly of an image, disassembly of a processor.
enum : unsigned long { LineSource = 0x2, LineInterleaved = 0x4, LineImage = 0x8, LineProcessor = 0x10 };
// Display modes in the request's mode bits: Lisk, Qor, bytecode, mixed by image.
enum : unsigned long { ModeLisk = 0x1, ModeQor = 0x2, ModeBytecode = 0x4, ModeMixed = 0x8 };
// The most lines one request answers: more than any window of the views asks.
constexpr int32_t kMaxLines = 65535;
// Profile operations of a file request: start, stop, clear, write the file.
enum : unsigned long { ProfileStart = 1, ProfileStop = 2, ProfileClear = 3, ProfileWrite = 4 };

engine::InstructionSetChoice choice_of(unsigned long mode) {
  switch (mode) {
    case ModeLisk: return engine::InstructionSetChoice::lisk;
    case ModeQor: return engine::InstructionSetChoice::qor;
    case ModeBytecode: return engine::InstructionSetChoice::bytecode;
    default: return engine::InstructionSetChoice::from_symbols;
  }
}

bool same_name(const CString &a, const std::string &b) { return a.CompareNoCase(b.c_str()) == 0; }

// A host path as compared: either slash, any letter case.
std::string folded_path(std::string text) {
  for (char &c : text) c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Whether two host paths name the same file as they are written.
bool same_path(const std::string &a, const std::string &b) { return folded_path(a) == folded_path(b); }

// Whether a path on the host names a source file of the debug data: its
// last components are the file's name (either slash, any letter case), as a
// file dialog gives the full path of the file the data names by its name.
bool path_ends_with_name(const std::string &path, const CString &name) {
  std::string whole = folded_path(path), tail = folded_path(static_cast<const char *>(name));
  if (tail.empty() || whole.size() <= tail.size()) return false;
  if (whole.compare(whole.size() - tail.size(), tail.size(), tail) != 0) return false;
  char before = whole[whole.size() - tail.size() - 1];
  return before == '\\' || before == ':';
}

}  // namespace

// ------------------------------------------------------------------ images

// The processor a file request names (its first processor), or the target's
// first when it names none; null when the one named is gone or not ours.
EngineCore::ProcessorRecord *EngineCore::processor_of_request(CDBEC_FileRequest *request) {
  CDBE_Index index(0);
  CDBE_Processor *asked = request->GetNextProcessor(index);
  if (!asked) return first_processor();
  return CQuillet::IsLiveObject(asked) ? processor_of(asked) : nullptr;
}

Outcome EngineCore::load_image(CQuillet *argument, bool symbols_only) {
  CDBEC_FileRequest *request = dynamic_cast<CDBEC_FileRequest *>(argument);
  if (!request) return failure(engine::EngineFailure_WrongObject);
  if (!session_.started() || !target_) return failure(engine::EngineFailure_NotConnected);
  ProcessorRecord *processor = processor_of_request(request);
  if (!processor) return failure(engine::EngineFailure_WrongObject);
  std::string path = static_cast<const char *>(request->GetName());
  // An image is not loaded over an image the processor holds: the same one
  // again, or one whose addresses overlap it (the toolbox tells which as it
  // reads the new image, before anything is written).  The images met keep
  // their records, symbols and points until the caller hands them back
  // (DeleteItem) and asks for the load again.  The refusal comes as the
  // load's event: an entry naming each such image, then that nothing was
  // loaded.  Images at other addresses load beside each other.
  std::vector<CDBE_Image *> loaded_already;
  for (auto &image : images_)
    if (image->processor == processor && same_path(image->path, path)) loaded_already.push_back(image->image);
  Dbg_SymTable *table = nullptr;
  int result = 0;
  if (loaded_already.empty()) {
    std::vector<Dbg_SymTable *> overlapped;
    result = engine::load_image(session_, processor->state, path, symbols_only, table, &overlapped);
    if (result == ErrMess_NoImage)
      for (auto &image : images_)
        if (image->processor == processor &&
            std::find(overlapped.begin(), overlapped.end(), image->table) != overlapped.end())
          loaded_already.push_back(image->image);
  }
  if (!loaded_already.empty()) {
    CDBE_Error *refusal = new CDBE_Error;
    for (CDBE_Image *image : loaded_already) refusal->AddError(engine::EngineFailure_ImageAlreadyLoaded, image);
    refusal->AddError(engine::EngineFailure_ImageNotLoaded,
                      engine::engine_failure_text(engine::EngineFailure_ImageNotLoaded));
    refusal->SetReason(1);
    keep(refusal);
    CDBEC_EventList *event = new CDBEC_EventList;
    event->SetOriginator(processor->processor);
    thread_.post([this, refusal, event] { raise(EngineEvent::image_loaded, refusal, event); });
    return Outcome();
  }
  Outcome outcome = file_outcome(result, path);
  if (!outcome.ok() || !table) return outcome.ok() ? file_outcome(ErrMess_BadQIF, path) : outcome;
  // A program loaded anew starts again: its end, if it had come, is undone.
  if (!symbols_only && processor->thread) processor->thread->SetTerminated(false);

  auto record = std::make_unique<ImageRecord>();
  record->table = table;
  record->processor = processor;
  record->path = path;
  record->symbols_only = symbols_only;
  record->fingerprinted = !symbols_only && engine::file_fingerprint(path, record->fingerprint);
  record->image = new CDBE_Image(path.c_str());
  record->image->SetProcessor(processor->processor);
  record->image->SetWantProfiling(request->WantProfiling());
  record->image->SetProfilingWithCallGraph(request->ProfilingWithCallGraph());
  record->image->SetProfilingInterval(request->GetProfileInterval());
  record->image->AddThread(processor->thread);
  processor->processor->AddImage(record->image);
  CDBEC_EventList *event = new CDBEC_EventList;
  event->SetOriginator(processor->processor);
  fill_image(*record, *event);
  ImageRecord &loaded = *record;
  images_.push_back(std::move(record));
  ++stops_;
  refresh_thread(*processor);
  // A warning of the load goes with its event; the load itself is done.
  CDBE_Error *warning = nullptr;
  if (result != 0) {
    Outcome warned;
    warned.code = engine::engine_code_of(result);
    warned.text = session_.error_text(result);
    warning = make_error(warned);
  }
  (void)loaded;
  thread_.post([this, warning, event] { raise(EngineEvent::image_loaded, warning, event); });
  return Outcome();
}

void EngineCore::fill_image(ImageRecord &record, CDBEC_EventList &event) {
  engine::ImageFacts facts;
  engine::describe_image(session_, record.processor->state, record.table, facts);
  record.lines.build(session_, record.processor->state, record.table);
  event.AddValue(record.image);
  for (const engine::SourceFileFacts &file : facts.files) {
    CDBE_File *object = nullptr;
    for (CDBE_File *known : record.files)
      if (same_name(known->GetName(), file.name)) object = known;
    if (!object) {
      object = new CDBE_File(file.name.c_str());
      object->SetImage(record.image);
      record.files.push_back(object);
    }
    object->SetSize(static_cast<unsigned long>(file.line_count));
    object->SetOriginalName(file.full_path.empty() ? file.name.c_str() : file.full_path.c_str());
    event.AddValue(object);
  }
  // The symbols are made anew: the image's lists name the new ones only.
  for (CDBE_External *symbol : record.symbols) delete symbol;
  record.symbols.clear();
  record.function_lines.clear();
  CDBE_Image *image = record.image;
  image->ClearSymbols();
  for (const engine::SymbolFacts &symbol : facts.functions) {
    CDBE_Function *function = new CDBE_Function(symbol.name.c_str());
    function->SetAddress(symbol.address);
    function->SetTypeString(symbol.type_text.c_str());
    function->SetParamString(symbol.params.c_str());
    // Where the function's code starts: its source line and assembly line.
    place(*function, *record.processor, symbol.address, &record.function_lines[function], &record);
    function->SetImage(image);
    image->AddFunction(function);
    record.symbols.push_back(function);
  }
  for (const engine::SymbolFacts &symbol : facts.variables) {
    CDBE_Variable *variable = new CDBE_Variable(symbol.name.c_str());
    variable->SetTypeString(symbol.type_text.c_str());
    variable->SetImage(image);
    image->AddVariable(variable);
    record.symbols.push_back(variable);
  }
  for (const engine::SymbolFacts &symbol : facts.low_level) {
    CDBE_LowLevel *low = new CDBE_LowLevel(symbol.name.c_str(), symbol.address);
    low->SetLowLevelType(symbol.code ? DBE_LL_Code : DBE_LL_Data);
    low->SetImage(image);
    image->AddLowLevel(low);
    record.symbols.push_back(low);
  }
}

void EngineCore::free_image(ImageRecord &record) {
  for (auto &processor : processors_) {
    if (processor.get() != record.processor) continue;
    // The processor's list keeps every other image.
    std::vector<CDBE_Image *> kept;
    CDBE_Index index(0);
    while (CDBE_Image *image = processor->processor->GetNextImage(index))
      if (image != record.image) kept.push_back(image);
    processor->processor->ClearImages();
    for (CDBE_Image *image : kept) processor->processor->AddImage(image);
  }
  // The image's breakpoints leave the target with its code: one whose
  // owner still holds it reads back as not set and never stops another
  // program loaded there.
  for (auto it = breakpoints_.begin(); it != breakpoints_.end(); ++it) {
    if (it->second.image != &record) continue;
    if (it->second.processor) engine::remove_breakpoint(session_, it->second.processor->state, it->second.point);
    it->first->SetState(3);
    it->second.image = nullptr;
  }
  for (CDBE_External *symbol : record.symbols) delete symbol;
  for (CDBE_File *file : record.files) delete file;
  delete record.image;
  record.symbols.clear();
  record.function_lines.clear();
  record.files.clear();
  record.image = nullptr;
}

Outcome EngineCore::reload_image(CQuillet *argument) {
  CDBE_Image *image = dynamic_cast<CDBE_Image *>(argument);
  ImageRecord *record = image ? image_of(image) : nullptr;
  if (!record) return failure(engine::EngineFailure_WrongObject);
  // A program rebuilt since its load is not downloaded under the symbols
  // of the old one: the caller loads it as a new image (asking the user).
  uint64_t now = 0;
  if (!record->symbols_only && record->fingerprinted && engine::file_fingerprint(record->path, now) &&
      now != record->fingerprint)
    return failure(engine::EngineFailure_ImageChanged);
  int result = record->symbols_only
                   ? engine::load_image(session_, record->processor->state, record->path, true, record->table)
                   : engine::reload_image(session_, record->processor->state, record->table);
  Outcome outcome = toolbox_outcome(result);
  if (!outcome.ok()) return outcome;
  if (!record->symbols_only && record->processor->thread) record->processor->thread->SetTerminated(false);
  CDBEC_EventList *event = new CDBEC_EventList;
  event->SetOriginator(record->image);
  fill_image(*record, *event);
  CDBE_Error *lost_points = resolve_breakpoints_again(*record);
  if (lost_points) keep(lost_points);
  ++stops_;
  refresh_thread(*record->processor);
  thread_.post([this, lost_points, event] { raise(EngineEvent::image_loaded, lost_points, event); });
  return Outcome();
}

CDBE_Error *EngineCore::resolve_breakpoints_again(ImageRecord &image) {
  // A point set by source line moves with its line, one set on a function
  // with the function (the first of its name that starts where it did, else
  // the first of its name), each spread anew.  A point whose line or
  // function has gone, or that cannot be set where it is now, comes off the
  // target and is shown not set, named with the reason's code in the
  // event's error (null when every point is set).
  CDBE_Error *lost = nullptr;
  for (auto &entry : breakpoints_) {
    BreakRecord &record = entry.second;
    if (record.image != &image || (record.file.empty() && record.function.empty())) continue;
    engine::remove_breakpoint(session_, image.processor->state, record.point);
    uint32_t address = 0;
    bool found = false;
    if (!record.file.empty()) {
      found = image.lines.first_address(record.file, record.line, address);
    } else {
      CDBE_Index index(0);
      while (CDBE_Function *function = image.image->GetNextFunction(index)) {
        if (record.function != static_cast<const char *>(function->GetName())) continue;
        if (!found || uint32_t(function->GetAddress()) == record.point.address)
          address = uint32_t(function->GetAddress());
        found = true;
      }
    }
    Outcome outcome = failure(engine::EngineFailure_NoPosition);
    if (found) {
      record.point.address = address;
      spread_point(record);
      outcome = toolbox_outcome(engine::set_breakpoint(session_, image.processor->state, record.point));
    }
    entry.first->SetState(point_state(record.point));
    if (outcome.ok()) continue;
    if (!lost) lost = new CDBE_Error;
    lost->AddError(outcome.code, entry.first);
  }
  return lost;
}

void EngineCore::spread_point(BreakRecord &record) {
  // A function with copies inlined elsewhere is set at each place its code
  // starts, and there alone (not at other code of its first line); a source
  // line with code in several places (the instances of a template) at each
  // of them: one point for the user.
  if (!record.function.empty())
    engine::spread_over_function(session_, record.processor->state, record.function, record.point);
  else if (record.image && !record.file.empty())
    engine::spread_over_line(session_, record.processor->state, record.image->table, record.file, record.line,
                             record.point);
}

EngineCore::ImageRecord *EngineCore::image_of_file(CDBE_File *file, std::string &name) {
  for (auto &image : images_)
    for (CDBE_File *known : image->files)
      if (known == file) {
        name = static_cast<const char *>(file->GetName());
        return image.get();
      }
  return nullptr;
}

// ------------------------------------------------------------------ memory files

Outcome EngineCore::load_memory(CQuillet *argument) {
  CDBEC_FileRequest *request = dynamic_cast<CDBEC_FileRequest *>(argument);
  if (!request) return failure(engine::EngineFailure_WrongObject);
  ProcessorRecord *processor = processor_of_request(request);
  if (!processor) return failure(engine::EngineFailure_WrongObject);
  uint32_t loaded = 0;
  const std::string path = static_cast<const char *>(request->GetName());
  Outcome outcome = file_outcome(engine::load_memory_file(session_, processor->state, path.c_str(),
                                                          static_cast<uint32_t>(request->GetStart()),
                                                          static_cast<uint32_t>(request->GetSize()), loaded),
                                 path);
  if (!outcome.ok()) return outcome;
  CDBEC_Event *event = new CDBEC_Event(processor->processor, loaded);
  thread_.post([this, event] { raise(EngineEvent::memory_loaded, nullptr, event); });
  return Outcome();
}

Outcome EngineCore::dump_memory(CQuillet *argument) {
  CDBEC_FileRequest *request = dynamic_cast<CDBEC_FileRequest *>(argument);
  if (!request) return failure(engine::EngineFailure_WrongObject);
  ProcessorRecord *processor = processor_of_request(request);
  if (!processor) return failure(engine::EngineFailure_WrongObject);
  const std::string path = static_cast<const char *>(request->GetName());
  Outcome outcome = file_outcome(engine::dump_memory_file(session_, processor->state, path.c_str(),
                                                          static_cast<uint32_t>(request->GetStart()),
                                                          static_cast<uint32_t>(request->GetSize())),
                                 path);
  if (!outcome.ok()) return outcome;
  CDBEC_Event *event = new CDBEC_Event(processor->processor, static_cast<unsigned long>(request->GetSize()));
  thread_.post([this, event] { raise(EngineEvent::memory_dumped, nullptr, event); });
  return Outcome();
}

// ------------------------------------------------------------------ files and lines

Outcome EngineCore::open_file(CQuillet *argument, CQuillet *second) {
  CDBEC_FileRequest *request = dynamic_cast<CDBEC_FileRequest *>(argument);
  CDBEC_Single *single = dynamic_cast<CDBEC_Single *>(second);
  if (!request || !single) return failure(engine::EngineFailure_WrongObject);
  std::string wanted = static_cast<const char *>(request->GetName());
  CDBE_Image *image = request->GetImage();
  // A file is found by its name in the debug data or by its path on the
  // host; failing both, by a host path that ends with its name.
  for (bool by_tail : {false, true}) {
    for (auto &record : images_) {
      if (image && record->image != image) continue;
      for (CDBE_File *file : record->files) {
        bool found = by_tail ? path_ends_with_name(wanted, file->GetName())
                             : same_name(file->GetName(), wanted) || same_name(file->GetOriginalName(), wanted);
        if (found) {
          single->SetValue(file);
          return Outcome();
        }
      }
    }
  }
  // A file no image names (when no image was asked for) is opened as a text
  // of no image, by its host path.
  if (image) return failure(engine::EngineFailure_FileNotInImage);
  for (auto &loose : loose_files_)
    if (same_path(loose.second.path, wanted)) {
      single->SetValue(loose.first);
      return Outcome();
    }
  CDBE_File *file = nullptr;
  Outcome opened = open_loose_file(wanted, file);
  if (opened.ok()) single->SetValue(file);
  return opened;
}

Outcome EngineCore::open_loose_file(const std::string &path, CDBE_File *&file) {
  file = nullptr;
  LooseFile record;
  record.path = path;
  Outcome read = read_loose_lines(record);
  if (!read.ok()) return read;
  file = new CDBE_File(path.c_str());
  file->SetOriginalName(path.c_str());
  file->SetSize(static_cast<unsigned long>(record.lines.size()));
  keep(file);
  loose_files_[file] = std::move(record);
  return Outcome();
}

Outcome EngineCore::read_loose_file(CDBE_File *file, LooseFile &record) {
  Outcome read = read_loose_lines(record);
  if (read.ok()) file->SetSize(static_cast<unsigned long>(record.lines.size()));
  return read;
}

Outcome EngineCore::read_loose_lines(LooseFile &record) const {
  std::vector<std::string> lines;
  std::string reason;
  if (engine::read_text_lines(record.path, lines, reason)) {
    record.lines = std::move(lines);
    return Outcome();
  }
  Outcome outcome = file_outcome(ErrMess_FileNotFound, record.path);
  if (!reason.empty()) outcome.text = "The file " + record.path + " cannot be opened: " + reason;
  return outcome;
}

Outcome EngineCore::file_outcome(int result, const std::string &path) const {
  Outcome outcome = toolbox_outcome(result);
  if (!outcome.ok()) outcome.text += ": " + path;
  return outcome;
}

Outcome EngineCore::source_lines(ImageRecord &image, const std::string &file, int32_t first, int32_t last,
                                 CDBEC_List &list) {
  std::vector<engine::SourceLineFacts> lines;
  int result = engine::read_source_lines(session_, image.processor->state, image.table, file, first, last,
                                         image.lines, lines);
  for (const engine::SourceLineFacts &facts : lines) {
    CDBE_SourceLine *line = new CDBE_SourceLine(static_cast<unsigned long>(facts.line - 1));
    line->SetLine(facts.text.c_str());
    line->SetCodeStart(facts.code_starts, facts.address);
    list.AddValue(keep(line));
  }
  return toolbox_outcome(result);
}

void EngineCore::disassembly_lines(ProcessorRecord &processor, ImageRecord *image, uint32_t start, uint32_t end,
                                   unsigned long mode, CDBEC_List &list) {
  std::vector<engine::AsmLineFacts> lines;
  engine::disassemble(session_, processor.state, image ? image->table : nullptr, start, end, choice_of(mode), lines,
                      size_t(kMaxLines));
  for (const engine::AsmLineFacts &facts : lines) {
    CDBE_AsmLine *line = new CDBE_AsmLine(facts.address, facts.length);
    line->SetLine(facts.text.c_str());
    line->SetFunctionName(facts.function.c_str());
    line->SetInstructionSet(facts.instruction_set);
    line->SetCode(facts.bytes);
    // A line the target's memory could not give is read again at the next stop.
    if (facts.unreadable) line->SetOptions(CDBE_AsmLine::kDisassemblyFailed, CDBE_AsmLine::kDisassemblyFailed);
    list.AddValue(keep(line));
  }
}

Outcome EngineCore::get_lines(CQuillet *argument, CQuillet *second) {
  CDBEC_LineRequest *request = dynamic_cast<CDBEC_LineRequest *>(argument);
  CDBEC_List *list = dynamic_cast<CDBEC_List *>(second);
  if (!request || !list) return failure(engine::EngineFailure_WrongObject);
  unsigned long options = request->GetLineOptions();
  unsigned long mode = request->GetMode();
  uint64_t start = request->GetStart();
  uint64_t end = request->GetEnd();
  if (options & (LineImage | LineProcessor)) {
    ImageRecord *image = (options & LineImage) && CQuillet::IsLiveObject(request->GetImage())
                             ? image_of(request->GetImage())
                             : nullptr;
    ProcessorRecord *processor = image ? image->processor
                                 : CQuillet::IsLiveObject(request->GetProcessor())
                                     ? processor_of(request->GetProcessor())
                                     : first_processor();
    if (!processor || ((options & LineImage) && !image)) return failure(engine::EngineFailure_WrongObject);
    if (start > 0xFFFFFFFFull || end < start) return Outcome();
    disassembly_lines(*processor, image, uint32_t(start), uint32_t(std::min<uint64_t>(end, 0xFFFFFFFFull)), mode,
                      *list);
    return Outcome();
  }
  CQuillet *named = request->GetFile();
  if (!CQuillet::IsLiveObject(named)) return failure(engine::EngineFailure_WrongObject);
  int64_t first = int64_t(start), last = int64_t(end);
  if (first < 0) first = 0;
  if (last < first) return Outcome();
  if (last - first >= kMaxLines) last = first + kMaxLines - 1;
  if (CDBE_Interleave *interleave = dynamic_cast<CDBE_Interleave *>(named)) {
    auto found = interleaves_.find(interleave);
    if (found == interleaves_.end() || !found->second.image) return failure(engine::EngineFailure_WrongObject);
    InterleaveRecord &listing = found->second;
    for (int64_t row = first; row <= last && size_t(row) < listing.rows.size(); ++row) {
      const engine::InterleavedRow &entry = listing.rows[size_t(row)];
      if (entry.source)
        source_lines(*listing.image, listing.file, entry.line, entry.line, *list);
      else
        disassembly_lines(*listing.image->processor, listing.image, entry.address, entry.address, ModeMixed, *list);
    }
    return Outcome();
  }
  CDBE_File *file = dynamic_cast<CDBE_File *>(named);
  auto loose = file ? loose_files_.find(file) : loose_files_.end();
  if (loose != loose_files_.end()) {
    // A text of no image: its lines as read, none with code.
    const std::vector<std::string> &lines = loose->second.lines;
    for (int64_t row = first; row <= last && size_t(row) < lines.size(); ++row) {
      CDBE_SourceLine *line = new CDBE_SourceLine(static_cast<unsigned long>(row));
      line->SetLine(lines[size_t(row)].c_str());
      line->SetCodeStart(false, 0);
      list->AddValue(keep(line));
    }
    return Outcome();
  }
  std::string name;
  ImageRecord *image = file ? image_of_file(file, name) : nullptr;
  if (!image) return failure(engine::EngineFailure_WrongObject);
  // Rows count from 0: row r is line r + 1.
  return source_lines(*image, name, int32_t(first + 1), int32_t(last + 1), *list);
}

Outcome EngineCore::interleave_file(CQuillet *argument, CQuillet *second) {
  CDBEC_InterleaveRequest *request = dynamic_cast<CDBEC_InterleaveRequest *>(argument);
  CDBEC_Single *single = dynamic_cast<CDBEC_Single *>(second);
  if (!request || !single) return failure(engine::EngineFailure_WrongObject);
  CDBE_File *file = CQuillet::IsLiveObject(request->GetFile()) ? request->GetFile() : nullptr;
  std::string name;
  ImageRecord *image = file ? image_of_file(file, name) : nullptr;
  if (!image) return failure(engine::EngineFailure_WrongObject);
  InterleaveRecord listing;
  listing.image = image;
  listing.file = name;
  int result = engine::interleave_rows(session_, image->processor->state, image->lines, name,
                                       static_cast<int32_t>(file->GetSize()), listing.rows);
  if (result != 0) return toolbox_outcome(result);
  // The row of each source line, by its number from 0.
  std::vector<unsigned long> rows(file->GetSize(), static_cast<unsigned long>(-1));
  for (size_t row = 0; row < listing.rows.size(); ++row)
    if (listing.rows[row].source && listing.rows[row].line >= 1 && size_t(listing.rows[row].line) <= rows.size())
      rows[size_t(listing.rows[row].line - 1)] = static_cast<unsigned long>(row);
  CDBE_Interleave *interleave = new CDBE_Interleave;
  interleave->SetFile(file);
  interleave->SetImage(image->image);
  interleave->SetLineNumbers(rows.data(), static_cast<unsigned long>(rows.size()));
  interleave->SetNumRows(static_cast<unsigned long>(listing.rows.size()));
  interleave->SetName(name.c_str());
  interleaves_[interleave] = std::move(listing);
  single->SetValue(keep(interleave));
  return Outcome();
}

// ------------------------------------------------------------------ profiling

Outcome EngineCore::profile(CQuillet *argument) {
  CDBEC_FileRequest *request = dynamic_cast<CDBEC_FileRequest *>(argument);
  if (!request) return failure(engine::EngineFailure_WrongObject);
  ProcessorRecord *processor = processor_of_request(request);
  if (!processor) return failure(engine::EngineFailure_WrongObject);
  engine::ProfileAction action;
  switch (static_cast<unsigned long>(request->GetProfileOperation())) {
    case ProfileStart: action = engine::ProfileAction::start; break;
    case ProfileStop: action = engine::ProfileAction::stop; break;
    case ProfileClear: action = engine::ProfileAction::clear; break;
    case ProfileWrite: action = engine::ProfileAction::write; break;
    default: return failure(engine::EngineFailure_NotSupported);
  }
  return toolbox_outcome(engine::profile(session_, processor->state, action, request->GetProfileInterval(),
                                         static_cast<const char *>(request->GetName())));
}

}  // namespace engine_control
