// The five line operations of a source file read from the older tables: its
// line fragments, each a run of code with a first and last line, walked
// entry by entry into statements.
#include <string.h>

#include "dbg_errors.h"
#include "oldsym_reader.h"

namespace {

// Copies through memcpy because the table data is a byte stream: a cast to uint32_t would break on
// unaligned addresses. The bytes are taken in the host's own order.
uint32_t word_at(const uint8_t *bytes) {
  uint32_t word;
  memcpy(&word, bytes, 4);
  return word;
}

uint16_t half_at(const uint8_t *bytes) {
  uint16_t half;
  memcpy(&half, bytes, 2);
  return half;
}

struct Fragment {
  uint32_t length;
  int32_t first;
  int32_t last;
  uint32_t start;
  uint32_t size;
  const uint8_t *entries;
  uint32_t entries_size;
  // Compares the offset rather than start + size, which could wrap: with start 0xFFFFFFF0 and size
  // 0x10 the sum is 0, yet 0xFFFFFFF8 is still held. The first test keeps the subtraction from
  // going below zero.
  bool holds_address(uint32_t address) const { return address >= start && address - start < size; }
  bool holds_line(int32_t line) const { return first <= line && line <= last; }
};

// The fragments of a file's reader data in order.
class Fragments {
 public:
  // A null file or one without reader data gives a count of zero, so next() returns false at once
  // and callers need no check of their own.
  explicit Fragments(const Dbg_SourceFile *file)
      : lines_(file ? static_cast<const OldsymLines *>(file->reader_data) : nullptr),
        count_(lines_ ? lines_->fragment_count : 0),
        next_(lines_ ? lines_->fragments : nullptr) {}
  int count() const { return count_ > 0 ? count_ : 0; }
  bool next(Fragment *fragment) {
    if (taken_ >= count_) return false;
    fragment->length = word_at(next_);
    fragment->first = int32_t(word_at(next_ + 4));
    fragment->last = int32_t(word_at(next_ + 8));
    fragment->start = word_at(next_ + 12);
    fragment->size = word_at(next_ + 16);
    // Points into the reader data without copying, so a Fragment is usable just as long as that
    // data stays in place.
    fragment->entries = next_ + OldsymFragmentHeader;
    fragment->entries_size = fragment->length - OldsymFragmentHeader;
    // Fragments start on four-byte boundaries, while length leaves the padding out: a length of 50
    // moves on by 52, and entries_size still ends at the 50.
    next_ += (fragment->length + 3) & ~3u;
    ++taken_;
    return true;
  }

 private:
  // The declaration order matters: count_ and next_ are initialised from lines_, so it has to come
  // first.
  const OldsymLines *lines_;
  int count_;
  const uint8_t *next_;
  int taken_ = 0;
};

struct Statement {
  uint32_t address;
  uint32_t advance;
  int32_t line;
  uint16_t number;
  uint16_t column;
  bool last_of_line;     // its entry advances the line
  uint16_t next_column;  // the column of the statement after it
};

// The statements of one fragment, by the entry forms of the table version.
class StatementWalk {
 public:
  StatementWalk(const Fragment &fragment, int version)
      : fragment_(fragment), version_(version), address_(fragment.start), line_(fragment.first) {}
  // The address and line the walk has reached.
  uint32_t address() const { return address_; }
  int32_t line() const { return line_; }

  bool next(Statement *statement) {
    if (address_ - fragment_.start >= fragment_.size) return false;
    if (offset_ + 2 > fragment_.entries_size) return false;
    const uint8_t *entry = fragment_.entries + offset_;
    uint8_t a = entry[0];
    uint8_t b = entry[1];
    uint32_t address_advance = a;
    int32_t line_advance = b;
    // From version 3 on, an entry that says nothing of columns puts the next statement at column
    // 1. Older tables carry no columns, so theirs stays at 0.
    uint32_t column = version_ >= 3 ? 1 : column_;
    // Two zero bytes announce 16-bit advances for distances too large for the short form. The line
    // comes first here, the reverse of the short form.
    if (a == 0 && b == 0) {
      if (offset_ + 6 > fragment_.entries_size) return false;
      line_advance = half_at(entry + 2);
      address_advance = half_at(entry + 4);
      offset_ += 6;
    } else if (version_ >= 3 && a == 0 && b == 64) {
      if (offset_ + 8 > fragment_.entries_size) return false;
      line_advance = half_at(entry + 2);
      address_advance = half_at(entry + 4);
      column = half_at(entry + 6);
      offset_ += 8;
    } else if (version_ >= 3 && b >= 64) {
      line_advance = 0;
      column = column_ + (b - 64u);
      offset_ += 2;
    } else {
      offset_ += 2;
    }
    *statement = Statement{address_, address_advance, line_, number_, column_, line_advance != 0, uint16_t(column)};
    address_ += address_advance;
    column_ = uint16_t(column);
    line_ += line_advance;
    // Statements are numbered from 1 within a line, so the count restarts whenever the line moves.
    number_ = line_advance != 0 ? 1 : uint16_t(number_ + 1);
    return true;
  }

 private:
  // Held by reference: the Fragment must not be refilled by Fragments::next() while a walk over it
  // is in use.
  const Fragment &fragment_;
  int version_;
  uint32_t offset_ = 0;
  uint32_t address_;
  int32_t line_;
  uint16_t column_ = 0;
  uint16_t number_ = 1;
};

// The file's count field serves as the table version here; a null file gives 0, which selects the
// older entry forms.
int version_of(const Dbg_SourceFile *file) { return file ? file->count : 0; }

int addr_to_pos(DbgProcessorState *, Dbg_SourceFile *file, uint32_t address, int nearest, DbgLineInfoPos *position,
                Dbg_AddressRange *range, int) {
  Fragments fragments(file);
  Fragment fragment;
  while (fragments.next(&fragment)) {
    if (!fragment.holds_address(address)) continue;
    StatementWalk walk(fragment, version_of(file));
    Statement statement;
    while (walk.next(&statement)) {
      // Also passes over statements of zero advance, since they cover no address.
      if (address < statement.address || address - statement.address >= statement.advance) continue;
      position->file = file;
      position->line = statement.line;
      position->statement = statement.number;
      position->column = statement.column;
      // The range end is exclusive. The nearest-line answer further down leaves range untouched.
      if (range) *range = Dbg_AddressRange{statement.address, statement.address + statement.advance};
      return 0;
    }
    return ErrMess_Lost;
  }
  if (!nearest || fragments.count() == 0) return ErrMess_Lost;
  // The nearest line: the one before the first fragment that starts above
  // the address, else the one after the last fragment.
  Fragments again(file);
  int32_t line = 0;
  while (again.next(&fragment)) {
    if (fragment.start > address) {
      line = fragment.first - 1;
      break;
    }
    line = fragment.last + 1;
  }
  position->file = file;
  position->line = line;
  position->statement = 1;
  position->column = 0;
  return 0;
}

int pos_to_addr(DbgProcessorState *, Dbg_SourceFile *file, DbgLineInfoPos *position, uint32_t *address) {
  *address = 0;
  uint16_t wanted = position->statement;
  uint16_t column = position->column;
  // A nonzero statement number takes precedence over the column; with neither given, the first
  // statement of the line is meant.
  if (wanted == 0 && column == 0) wanted = 1;
  int version = version_of(file);
  // A search by column needs columns in the table, which older versions lack.
  if (version < 3 && wanted == 0) return ErrMess_DbgTableVersion;
  int32_t line = position->line;
  Fragments fragments(file);
  Fragment fragment;
  bool found = false;
  while (!found && fragments.next(&fragment)) found = fragment.holds_line(line);
  if (!found) return ErrMess_LineNotFound;
  // The latest statement with code: before the first one, the fragment's
  // start on its first line.
  int32_t coded_line = fragment.first;
  // Zero is at or below any column, so an empty first-line statement ahead of all code resolves to
  // the fragment's start.
  uint16_t coded_column = 0;
  uint32_t coded_address = fragment.start;
  StatementWalk walk(fragment, version);
  Statement statement;
  while (walk.next(&statement)) {
    if (statement.line == line) {
      if (statement.advance > 0) {
        // By column, a statement owns the columns up to the next one, and the line's last
        // statement owns the rest. With statements at 1 and 9, column 5 finds the first and 12 the
        // second.
        bool answers =
            wanted > 0 ? statement.number == wanted
                       : column >= statement.column && (statement.last_of_line || column < statement.next_column);
        if (answers) {
          *address = statement.address;
          return 0;
        }
      } else if (coded_line == line && coded_column <= column) {
        *address = coded_address;
        return 0;
      }
    }
    if (statement.advance > 0) {
      coded_line = statement.line;
      coded_column = statement.column;
      coded_address = statement.address;
    }
  }
  return ErrMess_LineNotFound;
}

int line_ranges(DbgProcessorState *, Dbg_SourceFile *file, int32_t first_line, int32_t last_line,
                Dbg_LineRangeProc *proc, void *arg, void *) {
  Fragments fragments(file);
  Fragment fragment;
  bool started = false;
  int count = 0;
  while (fragments.next(&fragment)) {
    // Fragments ahead of the first overlapping one are skipped whatever their lines; after it, one
    // starting above last_line ends the search.
    if (!started) {
      if (fragment.first > last_line || fragment.last < first_line) continue;
      started = true;
    }
    if (fragment.first > last_line) break;
    // A fragment wholly inside the range needs no walk, as its header already gives the addresses.
    if (first_line <= fragment.first && fragment.last <= last_line) {
      Dbg_AddressRange range = {fragment.start, fragment.start + fragment.size};
      if (proc) proc(arg, first_line, last_line, &range);
      continue;
    }
    if (fragment.last < first_line) continue;
    StatementWalk walk(fragment, version_of(file));
    Statement statement;
    bool in_range = false;
    int32_t reported_first = 0;
    uint32_t range_start = 0;
    bool beyond = false;
    while (walk.next(&statement)) {
      if (statement.line > last_line) {
        beyond = true;
        break;
      }
      if (!in_range && statement.line >= first_line) {
        in_range = true;
        reported_first = statement.line;
        range_start = statement.address;
      }
    }
    // A fragment in which no statement reaches the first line of the range
    // holds no code of it.
    if (!in_range) continue;
    Dbg_AddressRange range = {range_start, beyond ? statement.address : walk.address()};
    int32_t reached = beyond ? statement.line : walk.line();
    if (proc) proc(arg, reported_first, reached, &range);
    ++count;
  }
  return count;
}

int has_line(DbgProcessorState *, Dbg_SourceFile *file, int32_t line) {
  if (line == 0) return 1;
  Fragments fragments(file);
  Fragment fragment;
  // Goes by the fragment headers alone, so a line between first and last counts even if no
  // statement begins on it.
  while (fragments.next(&fragment))
    if (fragment.holds_line(line)) return 1;
  return 0;
}

int has_addr(DbgProcessorState *, Dbg_SourceFile *file, uint32_t address) {
  Fragments fragments(file);
  Fragment fragment;
  while (fragments.next(&fragment))
    if (fragment.holds_address(address)) return 1;
  return 0;
}

}  // namespace

// The functions have internal linkage and are reached through this table. Its initialisers are
// positional, so their order must follow the struct's fields; the last slot is left null.
const Dbg_LineInfoOps kOldsymLineInfo = {addr_to_pos, pos_to_addr, line_ranges, has_line, has_addr, nullptr};
