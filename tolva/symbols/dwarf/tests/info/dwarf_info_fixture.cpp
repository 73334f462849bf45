// The toolbox records, entry builders, section reading and lookups of the
// DWARF 2 information tests.
#include "scratch_stream.h"
#include "dwarf_info_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "controller_internal.h"
#include "dwarf2_frame_state.h"
#include "dwarf2_readers.h"
#include "install_services.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "symtab_tasks.h"

namespace dwarf_info_test {

// Builds one controller, one task and one state by hand and links them both ways, so code handed
// any of the three records can reach the others. The state starts out stopped.
Toolbox::Toolbox(bool big_endian) : big_endian_(big_endian) {
  dbg_install_services();
  controller_.first_task = &task_;
  controller_.byte_order = big_endian ? DbgOrder_Big : DbgOrder_Little;
  // Both "differs" flags follow big_endian directly, so the fixture takes the machine running the
  // tests to be little-endian.
  controller_.byte_order_differs = big_endian ? 1 : 0;
  controller_.image_byte_order_differs = big_endian ? 1 : 0;
  controller_.hostif = host_.hostif();
  controller_.symbols.line_index_switch = 1;
  task_.controller = &controller_;
  task_.first_state = &state_;
  state_.task = &task_;
  state_.controller = &controller_;
  state_.hostif = host_.hostif();
  state_.program_state = DbgState_Stopped;
  state_.long_operation = 1;
}

Toolbox::~Toolbox() {
  // As Dbg_Finalise does: the finalisation procedures first.
  dbg_run_finalise_list(&controller_);
  // The head of the list is read afresh on each pass, because deleting a table must take its image
  // off the list. The loop ends only when that has emptied it.
  while (task_.symbols.images) {
    Dbg_SymTable *table = task_.symbols.images->table;
    Dbg_DeleteSymbols(&state_, &table);
  }
  dbg_state_free_frame_records(&state_);
  // The text is still null if no error detail was ever stored, and free accepts null.
  free(controller_.error_detail.text);
}

// Throws instead of returning null, so tests can use the result unchecked. Each call moves
// last_image on to the newest table.
Dbg_SymTable *Toolbox::new_table(const char *name) {
  Dbg_SymTable *table = Dbg_NewSymTable(&state_, name);
  if (!table) throw std::runtime_error("no table");
  task_.symbols.last_image = table;
  return table;
}

DieAttribute text(uint32_t attribute, const std::string &value) { return DieAttribute::string(attribute, value); }

DieAttribute constant(uint32_t attribute, uint32_t form, int64_t value) {
  return DieAttribute::constant(attribute, form, value);
}

// The label is the number given to the target entry through die(), not an offset into the section.
DieAttribute ref(uint32_t attribute, int label, uint32_t form) {
  return DieAttribute::reference(attribute, form, label);
}

DieAttribute block(uint32_t attribute, Bytes bytes, uint32_t form) {
  return DieAttribute::bytes(attribute, form, std::move(bytes));
}

DieAttribute flag(uint32_t attribute) { return DieAttribute::constant(attribute, dw::FORM_flag, 1); }

Die die(uint32_t tag, std::vector<DieAttribute> attributes, std::vector<Die> children, int label) {
  Die entry;
  entry.tag = tag;
  entry.attributes = std::move(attributes);
  entry.children = std::move(children);
  entry.label = label;
  return entry;
}

// Both bounds use the address form, so high is an address, the first one past the unit's code, and
// not a length.
Die unit(const std::string &name, uint32_t language, std::vector<Die> children, uint32_t low, uint32_t high,
         const std::string &producer) {
  std::vector<DieAttribute> attributes = {text(dw::AT_name, name),
                                          constant(dw::AT_language, dw::FORM_data1, language),
                                          constant(dw::AT_low_pc, dw::FORM_addr, low),
                                          constant(dw::AT_high_pc, dw::FORM_addr, high)};
  // An empty producer leaves the attribute out altogether, which differs from a unit whose
  // producer is an empty string.
  if (!producer.empty()) attributes.push_back(text(dw::AT_producer, producer));
  return die(dw::TAG_compile_unit, std::move(attributes), std::move(children));
}

Die base_type(int label, const std::string &name, uint32_t encoding, uint32_t byte_size) {
  return die(dw::TAG_base_type,
             {text(dw::AT_name, name), constant(dw::AT_encoding, dw::FORM_data1, encoding),
              constant(dw::AT_byte_size, dw::FORM_data1, byte_size)},
             {}, label);
}

Die int_type(int label) { return base_type(label, "int", dw::ATE_signed, 4); }

// Turns the entry trees into named section bytes that read_dwarf can take. An encoding failure is
// thrown with the encoder's message, and layout, if given, is then left untouched.
std::vector<NamedSection> encode(const std::vector<Die> &units, bool big_endian,
                                 testkit::image::InfoSections *layout) {
  testkit::image::InfoSections sections;
  std::string error;
  auto order = big_endian ? testkit::image::ByteOrder::big : testkit::image::ByteOrder::little;
  if (!testkit::image::encode_info(units, order, sections, error)) throw std::runtime_error(error);
  if (layout) *layout = sections;
  std::vector<NamedSection> named = {{".debug_info", sections.info}, {".debug_abbrev", sections.abbrev}};
  // With no string bytes the section is missing from the result, not present with size zero.
  if (!sections.str.empty()) named.push_back({".debug_str", sections.str});
  return named;
}

// Lays the sections end to end in a scratch file, records where each one lies, and runs the reader
// over them. Sections of 100 and 40 bytes land at offsets 16 and 116. The reader's result is
// passed back unchanged. With a null producer, the record goes to a local that is dropped.
int read_dwarf(Toolbox &toolbox, Dbg_SymTable *table, const std::vector<NamedSection> &sections,
               DbgProducerRecord *producer) {
  FILE *file = testkit::scratch_stream();
  if (!file) throw std::runtime_error("no scratch file");
  DbgDebugSectionLists lists;
  debug_sections_init(&lists);
  // This must equal the number of filler bytes written below, or every recorded offset is wrong.
  long offset = 16;  // the sections do not start at the file's start
  std::fwrite("scratch image!!!", 1, 16, file);
  for (const NamedSection &section : sections) {
    if (!section.bytes.empty()) std::fwrite(section.bytes.data(), 1, section.bytes.size(), file);
    // An empty section is still listed, with size zero and the same offset as the section after
    // it.
    debug_sections_add(&lists, DbgSections_Dwarf2, section.name.c_str(), uint32_t(offset),
                       uint32_t(section.bytes.size()));
    offset += long(section.bytes.size());
  }
  // C requires a flush or a reposition between writing a stream and reading it, and the reader is
  // given this same stream.
  std::fflush(file);
  DbgProducerRecord own = {0, 0, 0};
  int result =
      dwarf2_read(toolbox.state(), file, table, lists.heads[DbgSections_Dwarf2], producer ? producer : &own);
  debug_sections_free(&lists);
  std::fclose(file);
  return result;
}

// Appends four bytes in the chosen order. 0x12345678 gives 12 34 56 78 when big-endian and 78 56
// 34 12 otherwise.
void put_word(Bytes &bytes, uint32_t value, bool big_endian) {
  for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * (big_endian ? 3 - i : i))));
}

// Only the low 16 bits of value are written; higher bits are dropped silently.
void put_half(Bytes &bytes, uint32_t value, bool big_endian) {
  for (int i = 0; i < 2; ++i) bytes.push_back(uint8_t(value >> (8 * (big_endian ? 1 - i : i))));
}

// Emits seven bits at a time, lowest first, with the top bit set on all but the last byte. 300
// gives AC 02. The test comes after the body so that zero still yields one byte.
Bytes uleb(uint32_t value) {
  Bytes bytes;
  do {
    uint8_t byte = value & 0x7F;
    value >>= 7;
    bytes.push_back(value ? byte | 0x80 : byte);
  } while (value);
  return bytes;
}

Bytes sleb(int32_t value) {
  Bytes bytes;
  for (;;) {
    uint8_t byte = value & 0x7F;
    value >>= 7;
    // Stopping needs the rest to be pure sign and bit 6 of this byte to agree with it, since a
    // decoder extends the sign from that bit. 64 leaves zero but has bit 6 set, so it takes two
    // bytes, C0 00, while -64 fits in the single byte 40. Negative values rely on the right shift
    // keeping the sign.
    bool done = (value == 0 && !(byte & 0x40)) || (value == -1 && (byte & 0x40));
    bytes.push_back(done ? byte : byte | 0x80);
    if (done) return bytes;
  }
}

// Collects the items under a name from one of the two hash arrays, newest first within a node. A
// null table or one without an index gives an empty list.
std::vector<Dbg_DeclItem *> items_named(const Dbg_SymTable *table, const char *name, bool scope_array) {
  std::vector<Dbg_DeclItem *> items;
  if (!table || !table->name_index) return items;
  DbgNameNode *const *buckets = scope_array ? table->name_index->scopes : table->name_index->declarations;
  for (DbgNameNode *node = buckets[llsym_hash(name) % DbgNames_Buckets]; node; node = node->next) {
    // Different names can share a bucket, so the hash alone doesn't prove a match.
    if (std::strcmp(node->name, name) != 0) continue;
    for (Dbg_DeclItem *item = node->newest; item; item = item->same_name) items.push_back(item);
  }
  return items;
}

// The scope array is tried first, so an item there wins over one of the same kind and name among
// the declarations. Returns null if neither has one.
Dbg_DeclItem *item_of_kind(const Dbg_SymTable *table, const char *name, int32_t kind) {
  for (bool scopes : {true, false})
    for (Dbg_DeclItem *item : items_named(table, name, scopes))
      if (item->kind == kind) return item;
  return nullptr;
}

// Searches the scope array only and accepts hidden procedures too. The kind test is what justifies
// the unchecked downcast.
DbgProcItem *procedure(const Dbg_SymTable *table, const char *name) {
  for (Dbg_DeclItem *item : items_named(table, name, true))
    if (item->kind == DbgDecl_Procedure || item->kind == DbgDecl_Hidden) return static_cast<DbgProcItem *>(item);
  return nullptr;
}

// A null result passes through the cast as null, so callers must check for a variable that wasn't
// found.
DbgVarItem *variable(const Dbg_SymTable *table, const char *name) {
  return static_cast<DbgVarItem *>(item_of_kind(table, name, DbgDecl_Variable));
}

Dbg_DeclItem *type_name(const Dbg_SymTable *table, const char *name) {
  return item_of_kind(table, name, DbgDecl_TypeName);
}

DbgClassItem *class_scope(const Dbg_SymTable *table, const char *name) {
  return static_cast<DbgClassItem *>(item_of_kind(table, name, DbgDecl_ClassScope));
}

// Names come in chain order, and a null block gives an empty list. Each item must have a name,
// because a std::string can't be built from null.
std::vector<std::string> declaration_names(const Dbg_Block *block) {
  std::vector<std::string> names;
  for (const Dbg_DeclItem *item = block ? block->declarations : nullptr; item; item = item->scope_link)
    names.push_back(item->name);
  return names;
}

// Walks the block's separate procedure chain, which is threaded through the same scope_link field
// as the declarations.
std::vector<std::string> procedure_names(const Dbg_Block *block) {
  std::vector<std::string> names;
  for (const Dbg_DeclItem *item = block ? block->procedures : nullptr; item; item = item->scope_link)
    names.push_back(item->name);
  return names;
}

// Compares the whole stored name exactly and returns the first match. Unlike items_named, it needs
// a non-null table.
Dbg_SourceFile *source_file(const Dbg_SymTable *table, const std::string &name) {
  for (Dbg_SourceFile *file = table->source_files; file; file = file->next)
    if (name == file->name) return file;
  return nullptr;
}

int frame_base_count(const Dbg_SymTable *table) {
  int count = 0;
  for (const DbgFrameBaseLink *link = table->frame_bases; link; link = link->next) ++count;
  return count;
}

}  // namespace dwarf_info_test
