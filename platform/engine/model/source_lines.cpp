// Source text, code marks and interleaved listings.
#include "source_lines.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

namespace engine {
namespace {

// Also the size given to the toolbox with each line buffer. The indexed read cuts at one byte
// less, 4095, so a long line comes out no longer by that way than by the other.
enum { SourceLineRoom = 4096 };
// The most bytes of code one table's map walks: more than any program of the
// target's memory holds in its code areas.
constexpr uint64_t kMaxCodeBytes = 64u << 20;

struct CodeRange {
  uint32_t start;
  uint32_t end;
  uint32_t step;
};

}  // namespace

// Collects the table's symbols, walks the code of each one instruction by instruction, and merges
// neighbouring instructions of the same line into statements. The old map is dropped first, so
// after a failure built() is false and the lookups find nothing. A table without code symbols
// still builds, to an empty map.
int LineMap::build(const Session &session, DbgProcessorState *state, Dbg_SymTable *table) {
  built_ = false;
  first_.clear();
  statements_.clear();
  if (int missing = need(session, {Export::Dbg_LLNSyms, Export::Dbg_GetLLSymbolInfo, Export::Dbg_AsmSym,
                                   Export::Dbg_AddressToProcPos}))
    return missing;
  const ToolboxEntries &toolbox = session.toolbox();
  // The code symbols, ascending; each one's code runs to the next symbol.
  std::vector<std::pair<uint32_t, uint32_t>> symbols;  // address, instruction width
  // Holds the address of every symbol, data included, while symbols keeps only code of a known
  // width. A function followed by a data symbol therefore ends at the data instead of being walked
  // on into it.
  std::vector<uint32_t> boundaries;
  int32_t count = toolbox.get<Export::Dbg_LLNSyms>()(table);
  for (int32_t i = 0; i < count; ++i) {
    uint32_t address = 0;
    const char *name = nullptr;
    if (toolbox.get<Export::Dbg_GetLLSymbolInfo>()(table, i, &address, &name) != 0) continue;
    boundaries.push_back(address);
    const Dbg_LLSymKind *kind = toolbox.get<Export::Dbg_AsmSym>()(table, address);
    if (kind && !kind->data && (kind->width == 4 || kind->width == 2))
      symbols.push_back({address, uint32_t(kind->width)});
  }
  std::sort(boundaries.begin(), boundaries.end());
  boundaries.erase(std::unique(boundaries.begin(), boundaries.end()), boundaries.end());
  std::sort(symbols.begin(), symbols.end());
  // Two symbols may share an address, and walking both would list the same statements twice. The
  // sort orders equal addresses by width, so of {0x8000, 2} and {0x8000, 4} the entry with width 2
  // stays.
  symbols.erase(std::unique(symbols.begin(), symbols.end(),
                            [](const auto &a, const auto &b) { return a.first == b.first; }),
                symbols.end());
  // Stays 0 when the toolbox lacks the call or has no areas for the table; the last symbol then
  // takes the short fallback below.
  uint32_t area_limit = 0;
  if (const Dbg_ImageAreaInfo *areas =
          toolbox.has(Export::Dbg_ImageAreas) ? toolbox.get<Export::Dbg_ImageAreas>()(table) : nullptr)
    area_limit = areas->ro_limit;

  uint64_t walked = 0;
  for (const auto &symbol : symbols) {
    auto next = std::upper_bound(boundaries.begin(), boundaries.end(), symbol.first);
    // Code runs to the next higher boundary. The last symbol has none: it runs to the read-only
    // limit if that lies above it, otherwise over 4 bytes, which is one instruction of width 4 or
    // two of width 2.
    uint32_t end = next != boundaries.end() ? *next : (area_limit > symbol.first ? area_limit : symbol.first + 4);
    Statement current = {0, 0, symbol.second, std::string(), 0};
    bool open = false;
    // The address is 64 bits wide so that a step past 0xFFFFFFFF ends the loop instead of wrapping
    // to 0. The byte limit is shared by all symbols: once it is used up, the remaining ones add no
    // statements.
    for (uint64_t address = symbol.first; address < end && walked < kMaxCodeBytes; address += symbol.second) {
      walked += symbol.second;
      Dbg_ProcPos position = {};
      bool known = toolbox.get<Export::Dbg_AddressToProcPos>()(state, uint32_t(address), &position) == 0 &&
                   position.file_name && position.line > 0;
      if (open && (!known || position.line != current.line || current.file != position.file_name)) {
        statements_.push_back(current);
        open = false;
      }
      if (!known) continue;
      if (!open) {
        current = Statement{uint32_t(address), uint32_t(address), symbol.second, position.file_name, position.line};
        open = true;
      }
      current.end = uint32_t(address + symbol.second);
    }
    // The end of a symbol also ends its statement, so none spans two symbols even if the line is
    // the same.
    if (open) statements_.push_back(current);
  }
  // statement_starts_at searches by halves and needs this order; statement_starts and
  // interleave_rows pass it on to their callers.
  std::sort(statements_.begin(), statements_.end(),
            [](const Statement &a, const Statement &b) { return a.start < b.start; });
  for (const Statement &statement : statements_) {
    auto &lines = first_[statement.file];
    auto found = lines.find(statement.line);
    if (found == lines.end() || statement.start < found->second) lines[statement.line] = statement.start;
  }
  built_ = true;
  return 0;
}

// Leaves address untouched when it returns false.
bool LineMap::first_address(const std::string &file, int32_t line, uint32_t &address) const {
  auto lines = first_.find(file);
  if (lines == first_.end()) return false;
  auto found = lines->second.find(line);
  if (found == lines->second.end()) return false;
  address = found->second;
  return true;
}

// The pointer leads into the map itself and must not be kept across another build. Null means that
// no code was found for the file, whose name has to match the toolbox's spelling exactly.
const std::map<int32_t, uint32_t> *LineMap::lines_of(const std::string &file) const {
  auto lines = first_.find(file);
  return lines == first_.end() ? nullptr : &lines->second;
}

std::vector<uint32_t> LineMap::statement_starts(const std::string &file, int32_t line) const {
  std::vector<uint32_t> starts;
  for (const Statement &statement : statements_)
    if (statement.line == line && statement.file == file) starts.push_back(statement.start);
  return starts;
}

bool LineMap::statement_starts_at(uint32_t address) const {
  auto found = std::lower_bound(statements_.begin(), statements_.end(), address,
                                [](const Statement &statement, uint32_t at) { return statement.start < at; });
  return found != statements_.end() && found->start == address;
}

namespace {

// The facts of a line of text (its line end cut off) with the map's marks.
SourceLineFacts line_facts(int32_t line, const char *text, size_t length, const std::map<int32_t, uint32_t> *code) {
  SourceLineFacts facts;
  facts.line = line;
  facts.text.assign(text, length);
  while (!facts.text.empty() && (facts.text.back() == '\n' || facts.text.back() == '\r')) facts.text.pop_back();
  // Null when the file has no code; the line then keeps its text and goes unmarked.
  if (code) {
    auto found = code->find(line);
    if (found != code->end()) {
      facts.code_starts = true;
      facts.address = found->second;
    }
  }
  return facts;
}

// Lines first to last of the file in one read: where each starts and how
// long it is come from the toolbox's index of the file, the text from the
// file it found on the host.  False (nothing added) when the toolbox cannot
// say or the file no longer holds what it indexed.
bool read_indexed_lines(const ToolboxEntries &toolbox, DbgProcessorState *state, Dbg_FileAccess *access,
                        const char *path, int32_t first, int32_t last, const std::map<int32_t, uint32_t> *code,
                        std::vector<SourceLineFacts> &out) {
  if (!path || !*path || !toolbox.has(Export::Dbg_FileLineLength)) return false;
  auto length_of = toolbox.get<Export::Dbg_FileLineLength>();
  uint64_t start = 0;
  for (int32_t line = 1; line < first; ++line) {
    int32_t length = 0;
    if (length_of(state, access, line, &length) != 0 || length < 0) return false;
    start += uint64_t(length);
  }
  std::vector<uint32_t> lengths;
  uint64_t total = 0;
  for (int32_t line = first; line <= last; ++line) {
    int32_t length = 0;
    if (length_of(state, access, line, &length) != 0 || length < 0) return false;
    lengths.push_back(uint32_t(length));
    total += uint64_t(length);
  }
  // fseek takes a long, which has only 32 bits on some platforms, so the whole range must end
  // within its positive values.
  if (start + total > 0x7FFFFFFFu) return false;
  std::vector<char> text(size_t(total) + 1);
  FILE *file = fopen(path, "rb");
  if (!file) return false;
  // A short read means the file is smaller than its index says. Since out is filled only after
  // this check, the caller can go on line by line without duplicates.
  bool read = fseek(file, long(start), SEEK_SET) == 0 && fread(text.data(), 1, size_t(total), file) == size_t(total);
  fclose(file);
  if (!read) return false;
  size_t at = 0;
  for (size_t i = 0; i < lengths.size(); ++i) {
    // As the toolbox copies a line: at most the room of its line buffer.
    size_t length = std::min<size_t>(lengths[i], SourceLineRoom - 1);
    out.push_back(line_facts(first + int32_t(i), text.data() + at, length, code));
    // Moves on by the full length even if the text was cut, or the next line would start inside
    // this one.
    at += lengths[i];
  }
  return true;
}

}  // namespace

// When a line fails to read, the lines before it stay in out and the failure is returned.
int read_source_lines(const Session &session, DbgProcessorState *state, Dbg_SymTable *table, const std::string &file,
                      int32_t first, int32_t last, const LineMap &map, std::vector<SourceLineFacts> &out) {
  out.clear();
  if (int missing =
          need(session, {Export::Dbg_GetFileDetails, Export::Dbg_GetFileLine_fr, Export::Dbg_FinishedWithFile}))
    return missing;
  const ToolboxEntries &toolbox = session.toolbox();
  Dbg_FileRequest request = {table, file.c_str()};
  Dbg_FileDetails details = {};
  int result = toolbox.get<Export::Dbg_GetFileDetails>()(state, &request, &details);
  // The access handle decides, not the result: with a handle the read goes on whatever the result,
  // and without one the caller never gets 0.
  if (!details.access) return result != 0 ? result : ErrMess_FileNotFound;
  if (first < 1) first = 1;
  if (last > details.line_count) last = details.line_count;
  std::vector<char> area(SourceLineRoom);
  result = 0;
  const std::map<int32_t, uint32_t> *code = map.lines_of(file);
  for (int32_t line = first; line <= last; ++line) {
    Dbg_LineBuffer buffer = {area.data(), int32_t(area.size()), 0};
    int read = toolbox.get<Export::Dbg_GetFileLine_fr>()(state, details.access, line, &buffer);
    // A source file newer than the image still yields its text, so this result does not stop the
    // listing.
    if (read != 0 && read != ErrMess_FileNewerThanImage) {
      result = read;
      break;
    }
    size_t length = buffer.length > 0 && buffer.length < buffer.size ? size_t(buffer.length) : 0;
    out.push_back(line_facts(line, area.data(), length, code));
    // The toolbox has read the first line itself, indexing the file again
    // if it changed on disk; the rest come in one read where they can (a
    // read of a line through the toolbox looks at the file on disk each
    // time).
    if (line == first && line < last &&
        read_indexed_lines(toolbox, state, details.access, details.full_path, line + 1, last, code, out))
      break;
  }
  // Reached from every way out of the loop, which is why a failed read breaks instead of
  // returning: the handle has to be given back.
  toolbox.get<Export::Dbg_FinishedWithFile>()(state, details.access);
  return result;
}

bool read_text_lines(const std::string &path, std::vector<std::string> &lines, std::string &reason) {
  lines.clear();
  reason.clear();
  FILE *file = fopen(path.c_str(), "rb");
  if (!file) {
    reason = strerror(errno);
    return false;
  }
  std::string text;
  char chunk[4096];
  size_t got = 0;
  while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
  // The error state and errno are taken before fclose, which ends the stream and may change errno.
  bool failed = ferror(file) != 0;
  if (failed) reason = strerror(errno);
  fclose(file);
  if (failed) return false;
  size_t start = 0;
  // A line end closes a line and does not open another: "a\n" gives one line, "a\n\n" gives "a"
  // and an empty one, and an empty file gives none.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // The test against start keeps an empty line from looking at the byte before it, which at the
    // start of the text does not exist.
    size_t stop = end > start && text[end - 1] == '\r' ? end - 1 : end;
    lines.push_back(text.substr(start, stop - start));
    start = end + 1;
  }
  return true;
}

int interleave_rows(const Session &, DbgProcessorState *, const LineMap &map, const std::string &file,
                    int32_t line_count, std::vector<InterleavedRow> &out) {
  out.clear();
  if (!map.built()) return ErrMess_NoFileData;
  // The statements of each line of the file, in address order.
  std::map<int32_t, std::vector<const LineMap::Statement *>> by_line;
  // The pointers refer to the map's own statements, which stay in place as the map is const here.
  for (const LineMap::Statement &statement : map.statements_)
    if (statement.file == file) by_line[statement.line].push_back(&statement);
  // A line without code still gets its source row. A statement from 0x8000 to 0x8008 with step 4
  // adds rows for 0x8000 and 0x8004; statements on lines beyond line_count are left out.
  for (int32_t line = 1; line <= line_count; ++line) {
    out.push_back(InterleavedRow{true, line, 0, 0});
    auto found = by_line.find(line);
    if (found == by_line.end()) continue;
    for (const LineMap::Statement *statement : found->second)
      for (uint64_t address = statement->start; address < statement->end; address += statement->step)
        out.push_back(InterleavedRow{false, line, uint32_t(address), statement->step});
  }
  return 0;
}

}  // namespace engine
