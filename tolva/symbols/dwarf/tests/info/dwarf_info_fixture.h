// The toolbox records, debug-entry builders and lookups the tests of the
// DWARF 2 information reader and of declarations share.
#ifndef TOLVA_DWARF_TESTS_DWARF_INFO_FIXTURE_H
#define TOLVA_DWARF_TESTS_DWARF_INFO_FIXTURE_H

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "capturing_hostif.h"
#include "debug_sections.h"
#include "decl_items.h"
#include "dwarf_constants.h"
#include "dwarf_die.h"
#include "symtab.h"
#include "target_records.h"
#include "type_records.h"

namespace dwarf_info_test {

namespace dw = testkit::image::dw;
using Bytes = std::vector<uint8_t>;
using testkit::image::Die;
using testkit::image::DieAttribute;

// The toolbox's result codes for a debug-data item the reader cannot take and
// for a table whose debug data is corrupt.
const int kBadItem = 0x1038;
const int kCorrupt = 0x101E;

// A controller, task and processor state built in code; prints are captured.
class Toolbox {
 public:
  explicit Toolbox(bool big_endian = false);
  ~Toolbox();
  Toolbox(const Toolbox &) = delete;
  Toolbox &operator=(const Toolbox &) = delete;

  DbgProcessorState *state() { return &state_; }
  DbgController *controller() { return &controller_; }
  std::string printed() const { return host_.text(); }
  void set_strict(bool strict) { controller_.strict_dwarf2 = strict ? 1 : 0; }
  bool big_endian() const { return big_endian_; }

  // A table on the task's list, made the task's last image (deleted with the toolbox).
  Dbg_SymTable *new_table(const char *name = "image.elf");

 private:
  bool big_endian_;
  testkit::CapturingHostIF host_;
  DbgController controller_{};
  DbgTask task_{};
  DbgProcessorState state_{};
};

// ---- Building debug entries ----

DieAttribute text(uint32_t attribute, const std::string &value);
DieAttribute constant(uint32_t attribute, uint32_t form, int64_t value);
DieAttribute ref(uint32_t attribute, int label, uint32_t form = dw::FORM_ref4);
DieAttribute block(uint32_t attribute, Bytes bytes, uint32_t form = dw::FORM_block1);
DieAttribute flag(uint32_t attribute);
Die die(uint32_t tag, std::vector<DieAttribute> attributes, std::vector<Die> children = {}, int label = -1);
// A compile unit of a language, named, over [low, high), with a producer when given.
Die unit(const std::string &name, uint32_t language, std::vector<Die> children, uint32_t low = 0x8000,
         uint32_t high = 0x9000, const std::string &producer = "");
Die base_type(int label, const std::string &name, uint32_t encoding, uint32_t byte_size);
// The 4-byte signed base type "int".
Die int_type(int label);

// ---- Sections and reading ----

struct NamedSection {
  std::string name;
  Bytes bytes;
};

// .debug_info and .debug_abbrev of units, and .debug_str when an entry keeps
// a text there (the encoder's message on failure).
std::vector<NamedSection> encode(const std::vector<Die> &units, bool big_endian = false,
                                 testkit::image::InfoSections *layout = nullptr);

// Writes the sections into a scratch file, lists them as the image reader
// does and runs the DWARF 2 reader over them into the table.
int read_dwarf(Toolbox &toolbox, Dbg_SymTable *table, const std::vector<NamedSection> &sections,
               DbgProducerRecord *producer = nullptr);

// Bytes of values in an order.
void put_word(Bytes &bytes, uint32_t value, bool big_endian = false);
void put_half(Bytes &bytes, uint32_t value, bool big_endian = false);
Bytes uleb(uint32_t value);
Bytes sleb(int32_t value);

// ---- Lookups over the name index (hidden items included) ----

// The items of a name in one hash array, newest first.
std::vector<Dbg_DeclItem *> items_named(const Dbg_SymTable *table, const char *name, bool scope_array);
// The newest item of the name and kind (DbgDecl_Hidden included), or null.
Dbg_DeclItem *item_of_kind(const Dbg_SymTable *table, const char *name, int32_t kind);
DbgProcItem *procedure(const Dbg_SymTable *table, const char *name);
DbgVarItem *variable(const Dbg_SymTable *table, const char *name);
Dbg_DeclItem *type_name(const Dbg_SymTable *table, const char *name);
DbgClassItem *class_scope(const Dbg_SymTable *table, const char *name);
// The names of a block's declarations and procedures, in list order.
std::vector<std::string> declaration_names(const Dbg_Block *block);
std::vector<std::string> procedure_names(const Dbg_Block *block);
Dbg_SourceFile *source_file(const Dbg_SymTable *table, const std::string &name);
int frame_base_count(const Dbg_SymTable *table);

template <typename Record>
Record *record_of(const Dbg_TypeSpec &type) {
  return static_cast<Record *>(dbg_type_record(type));
}

}  // namespace dwarf_info_test

#endif
