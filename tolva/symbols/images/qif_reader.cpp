// The QIF image reader: identification by the marker word, the header with
// its load areas and extra-area chain, and the debug area with its symbol
// table naming the debug sections.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "byte_cursor.h"
#include "byte_order.h"
#include "dbg_errors.h"
#include "debug_sections.h"
#include "image_readers.h"
#include "llsym.h"
#include "qif_layout.h"
#include "symtab.h"
#include "symtab_services.h"
#include "target_records.h"

namespace {

// The header copy: the debug area's file offset, then the 32 header words as read.
enum { CopyWords = 1 + qif::kHeaderSize / 4 };

uint32_t *copy_of(const Dbg_ImageInfo *info) { return static_cast<uint32_t *>(info->header_copy); }

// Takes a byte offset into the file header. Slot 0 of the copy holds the debug area's file offset,
// so the header words start at slot 1: offset 0x14 is found in slot 6. The copy keeps the words as
// read, and each use converts them here.
uint32_t header_word(DbgProcessorState *state, const Dbg_ImageInfo *info, uint32_t offset) {
  return dbg_image_word(state, copy_of(info)[1 + offset / 4]);
}

bool marker_matches(uint32_t word) {
  return (word & qif::kBranchWithLinkMask) == qif::kBranchWithLink || word == qif::kMarkerAlternative ||
         word == qif::kMarkerNop;
}

bool is_branch(uint32_t word) { return (word & qif::kBranchWithLinkMask) == qif::kBranchWithLink; }

// Puts the new area at the head of the list, so the areas end up in reverse order of adding. When
// memory runs out, the list and its count are unchanged.
int add_load_area(Dbg_ImageInfo *info, uint32_t offset, uint32_t address, uint32_t file_size, uint32_t memory_size) {
  DbgLoadArea *area = static_cast<DbgLoadArea *>(calloc(1, sizeof(DbgLoadArea)));
  if (!area) return ErrMess_OutOfStore;
  *area = DbgLoadArea{info->load_areas, offset, address, file_size, memory_size};
  info->load_areas = area;
  ++info->load_area_count;
  return 0;
}

// Follows the extra-area chain.  Each record must lie in the file with its
// data, and the chain must move forward, so a looping chain is refused.
int read_extra_areas(DbgProcessorState *state, Dbg_ImageInfo *info, FILE *file, uint32_t first) {
  int64_t file_length = image_file_length(file);
  for (uint32_t record_offset = first; record_offset != 0;) {
    uint8_t record[qif::kExtraRecordSize];
    int result = image_read_at(file, record_offset, sizeof record, record);
    if (result != 0) return result;
    uint32_t address = dbg_image_word(state, dbg_raw_word(record + qif::kExtraAddress));
    uint32_t size = dbg_image_word(state, dbg_raw_word(record + qif::kExtraSize));
    uint32_t data_offset = record_offset + qif::kExtraRecordSize;
    // The sum is made in 64 bits so that a huge size cannot wrap round and pass the check.
    if (file_length < 0 || int64_t(data_offset) + size > file_length) return ErrMess_BadQIF;
    // An extra area has no zero-initialised part, so its file and memory sizes are equal. Areas
    // added before a later record fails stay on the list.
    if ((result = add_load_area(info, data_offset, address, size, size)) != 0) return result;
    uint32_t next = dbg_image_word(state, dbg_raw_word(record + qif::kExtraNext));
    if (next != 0 && next <= record_offset) return ErrMess_BadQIF;
    record_offset = next;
  }
  return 0;
}

// What add_named_section needs, passed through the enumeration's void pointer. The area offset is
// a file position, while the symbol values are relative to it and are checked against the area
// size.
struct SectionFinder {
  Dbg_SymTable *table;
  DbgDebugSectionLists *lists;
  uint32_t area_offset;
  uint32_t area_size;
  int result;
};

bool qif_starts_with(const char *text, const char *prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

// One "<name>$$DbgOffset" symbol: the section <name> at that offset in the
// debug area, as long as "<name>$$Limit" says.
int add_named_section(const char *symbol, uint32_t offset, void *arg) {
  SectionFinder *finder = static_cast<SectionFinder *>(arg);
  // The enumeration pattern ends in the 11-character suffix, so the subtraction cannot go below
  // zero: "C$$debug$$DbgOffset" has 19 characters and leaves "C$$debug".
  std::string name(symbol, strlen(symbol) - qif::kOffsetSuffixLength);
  uint32_t size;
  // The limit symbol's value is used as the section's length, not its end address. The size is
  // read only once the look-up has succeeded, and a section without a limit symbol fails the whole
  // read.
  if (!llsym_lookup_address(finder->table, (name + qif::kLimitSuffix).c_str(), &size) ||
      uint64_t(offset) + size > finder->area_size) {
    finder->result = ErrMess_BadQIF;
    return finder->result;
  }
  // The underscore matters: ".debug_info" goes to the DWARF 2 list, while ".debug", ".line" and
  // every name not recognised here fall to DWARF 1.
  int list = (qif_starts_with(name.c_str(), "C$$fpmap") || qif_starts_with(name.c_str(), "C$$debug"))
                 ? DbgSections_Older
             : qif_starts_with(name.c_str(), ".debug_") ? DbgSections_Dwarf2
                                                        : DbgSections_Dwarf1;
  finder->result = debug_sections_add(finder->lists, list, name.c_str(), finder->area_offset + offset, size);
  return finder->result;
}

// Chooses between two forms of debug area. With no symbol table at its end, the whole area is one
// unnamed older section; otherwise the symbols are entered first and then name the sections to
// read. A debug size of 0 is success with nothing read.
int read_debug(Dbg_ImageInfo *info, DbgProcessorState *state, FILE *file, Dbg_SymTable *table,
               DbgDebugSectionLists *lists) {
  uint32_t debug_size = header_word(state, info, qif::kDebugSize);
  if (debug_size == 0) return 0;
  uint32_t debug_offset = copy_of(info)[0];
  uint32_t symbols_size = header_word(state, info, qif::kDebugType) >> qif::kDebugSizeShift;

  if (symbols_size == 0) {
    DbgProducerRecord producer = {info->entry, 0, 0};
    int result = debug_sections_add(lists, DbgSections_Older, nullptr, debug_offset, debug_size);
    DbgDebugTableReader *read_older = dbg_symtab_services()->read_older;
    // With no older reader installed the result stays 0, and the languages are still set from the
    // initial producer record.
    if (result == 0 && read_older)
      result = read_older(state, file, table, lists->heads[DbgSections_Older], &producer);
    if (result == 0 || dbg_error_is_warning(result)) debug_sections_set_languages(table, &producer);
    return result;
  }

  // Keeps the subtraction below from wrapping. The symbols are the tail of the area: at offset
  // 0x1000 with size 0x400 and 0x100 bytes of symbols, the read starts at 0x1300.
  if (symbols_size > debug_size) return ErrMess_BadQIF;
  uint8_t *symbols;
  int result = image_read_block(file, debug_offset + debug_size - symbols_size, symbols_size, &symbols);
  if (result != 0) return result;
  result = oldsym_read_symbols(state, table, symbols, symbols_size);
  free(symbols);
  if (result != 0) return result;

  SectionFinder finder{table, lists, debug_offset, debug_size, 0};
  // The symbols must already be in the table, because each offset symbol found makes the callback
  // look up its limit symbol there.
  result = llsym_enumerate_matching(table, qif::kOffsetPattern, add_named_section, &finder);
  if (result != 0) return result;
  if ((result = image_find_areas(state, table, info)) != 0) return result;
  return debug_sections_read(state, file, table, lists, info->entry);
}

}  // namespace

// Returns 0 both for a QIF image and for a file that is not one; a header copy left in info is
// what tells them apart. A marker that is right only after swapping its bytes gives
// ErrMess_WrongByteSex.
int image_qif_identify(DbgProcessorState *state, Dbg_ImageInfo *info, const uint8_t *first, FILE *) {
  DbgController *controller = state->controller;
  controller->image_byte_order_differs = controller->byte_order_differs;
  uint32_t raw = dbg_raw_word(first + qif::kMarker);
  if (marker_matches(dbg_image_word(state, raw))) {
    uint32_t *copy = static_cast<uint32_t *>(calloc(CopyWords, sizeof(uint32_t)));
    if (!copy) return ErrMess_OutOfStore;
    // Only the identification bytes are at hand here; image_qif_read_header reads the rest of the
    // header and fills slot 0.
    memcpy(copy + 1, first, DbgImage_IdentifySize);
    info->header_copy = copy;
    return 0;
  }
  if (marker_matches(dbg_swap_word(dbg_image_word(state, raw)))) return ErrMess_WrongByteSex;
  return 0;
}

int image_qif_read_header(DbgProcessorState *state, Dbg_ImageInfo *info, FILE *file) {
  uint32_t *copy = copy_of(info);
  // This read takes no offset, so the file must still stand just after the identification bytes.
  if (image_read(file, qif::kHeaderSize - DbgImage_IdentifySize, copy + 1 + DbgImage_IdentifySize / 4) != 0)
    return ErrMess_BadQIF;

  uint32_t base = header_word(state, info, qif::kImageBase);
  uint32_t ro_size = header_word(state, info, qif::kReadOnlySize);
  uint32_t rw_size = header_word(state, info, qif::kReadWriteSize);
  uint32_t zi_size = header_word(state, info, qif::kZeroInitSize);
  uint32_t mode = header_word(state, info, qif::kAddressMode);
  uint32_t entry_word = header_word(state, info, qif::kEntryWord);

  info->ro_base = base;
  info->ro_limit = base + ro_size;
  info->rw_base = (mode & qif::kSeparateDataBase) ? header_word(state, info, qif::kDataBase) : info->ro_limit;
  info->rw_limit = info->rw_base + rw_size;
  info->header_loaded = is_branch(entry_word) ? 1 : 0;
  info->address_width = (mode & 0xFFu) == qif::kAddressMode32 ? 32 : 26;

  uint32_t data_offset;
  if (is_branch(entry_word)) {
    // Shifting up and back down drops the opcode byte and extends the sign of the 24-bit word
    // count. For 0xEBFFFFFE the count is -2, and the entry is base + 20 - 8 = base + 12.
    int32_t words = int32_t(entry_word << 8) >> 8;
    info->entry = base + qif::kBranchBase + uint32_t(words) * 4u;
    data_offset = 0;
  } else {
    info->entry = base + entry_word;
    data_offset = qif::kHeaderSize;
  }
  // The debug area follows the read-only and read-write data; zero-initialised data takes no file
  // space and is left out. Sizes 0x2000 and 0x400 with a separate header give 0x2480.
  copy[0] = ro_size + rw_size + data_offset;

  info->load_area_count = 0;
  info->load_areas = nullptr;
  int result = add_load_area(info, data_offset, base, ro_size + rw_size, ro_size + rw_size + zi_size);
  if (result == 0) result = read_extra_areas(state, info, file, header_word(state, info, qif::kFirstExtraArea));
  info->has_entry = 1;
  return result;
}

// Uses up the header copy: it is freed on success and failure alike and its pointer cleared, so a
// second call returns ErrMess_BadQIF.
int image_qif_read_debug(Dbg_ImageInfo *info, DbgProcessorState *state, FILE *file, Dbg_SymTable *table) {
  DbgDebugSectionLists lists;
  debug_sections_init(&lists);
  int result = info->header_copy ? read_debug(info, state, file, table, &lists) : ErrMess_BadQIF;
  debug_sections_free(&lists);
  free(info->header_copy);
  info->header_copy = nullptr;
  return result;
}
