// Source lines of an image's files as the engine hands them out: the text of
// each line, whether code starts on it and the first address of that code,
// and the interleaved listing of a file (each line with code followed by
// its instructions).
#ifndef ENGINE_SOURCE_LINES_H
#define ENGINE_SOURCE_LINES_H

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "model_support.h"

namespace engine {

struct SourceLineFacts {
  int32_t line = 0;  // 1 for the first line
  std::string text;  // without its line end
  bool code_starts = false;
  uint32_t address = 0;  // the lowest address of the line's code, when code starts on it
};

// Which lines of a table's source files hold code, and where each line's
// code starts: made once per table by walking the table's procedures
// instruction by instruction and asking the toolbox for each one's line.
class LineMap {
 public:
  // Builds the map of a table (again, after a reload): 0 or the failure.
  int build(const Session &session, DbgProcessorState *state, Dbg_SymTable *table);
  bool built() const { return built_; }
  // The lowest address of the line's code; false when no code starts there.
  bool first_address(const std::string &file, int32_t line, uint32_t &address) const;
  // The lines with code of a file, ascending, with their lowest addresses.
  const std::map<int32_t, uint32_t> *lines_of(const std::string &file) const;
  // Every address where a statement of the line begins, ascending.
  std::vector<uint32_t> statement_starts(const std::string &file, int32_t line) const;
  // Whether a statement begins at the address.
  bool statement_starts_at(uint32_t address) const;

 private:
  struct Statement {
    uint32_t start;
    uint32_t end;   // the address after the statement's last instruction
    uint32_t step;  // the size of its instructions: 4 Qor, 2 Lisk
    std::string file;
    int32_t line;
  };
  bool built_ = false;
  std::map<std::string, std::map<int32_t, uint32_t>> first_;
  std::vector<Statement> statements_;  // ascending by address
  friend int interleave_rows(const Session &, DbgProcessorState *, const LineMap &, const std::string &, int32_t,
                             std::vector<struct InterleavedRow> &);
};

// Lines first to last (1-based, inclusive; cut at the file's end) of a
// table's file, with the map's code marks.
int read_source_lines(const Session &session, DbgProcessorState *state, Dbg_SymTable *table, const std::string &file,
                      int32_t first, int32_t last, const LineMap &map, std::vector<SourceLineFacts> &out);

// The lines of a text file on the host, each without its line end: false,
// with the system's reason, when the file does not open or read.
bool read_text_lines(const std::string &path, std::vector<std::string> &lines, std::string &reason);

// One row of an interleaved listing: a source line, or an instruction that
// belongs to the source line before it.
struct InterleavedRow {
  bool source = true;
  int32_t line = 0;      // the source line (of an instruction: the line it belongs to)
  uint32_t address = 0;  // instructions only
  uint32_t length = 0;   // instructions only, in bytes
};

// The interleaved listing of a file of line_count lines: every source line,
// and after each line the instructions of the statements that begin on it.
int interleave_rows(const Session &session, DbgProcessorState *state, const LineMap &map, const std::string &file,
                    int32_t line_count, std::vector<InterleavedRow> &out);

}  // namespace engine

#endif
