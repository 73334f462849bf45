// Images built for the environment and text-decoder tests.
#include "env_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assembly_image.h"
#include "controller_internal.h"
#include "core_kind.h"
#include "dbg_callback.h"
#include "dbg_environment.h"
#include "decl_items.h"
#include "dwarf_emitter.h"
#include "elf_writer.h"
#include "llsym.h"
#include "scope_text.h"
#include "symtab.h"
#include "tolva/symbols.h"

namespace env_test {

// Takes the source through assembly, conversion to an image, the DWARF description and the ELF
// writer. The first step to fail puts its message in error and returns at once with elf still
// empty, so callers must look at error before using the bytes.
BuiltImage build_image(const std::string &source, testkit::image::ByteOrder order, const Describe &describe) {
  BuiltImage out;
  testkit::asm_::Options options;
  options.big_endian = order == testkit::image::ByteOrder::big;
  testkit::asm_::Result assembled = testkit::asm_::assemble(source, options);
  if (!assembled.ok()) {
    out.error = "assembly: " + assembled.errors.front().message;
    return out;
  }
  // The entry point is the start of the first section, or 0 when the source produced none.
  uint32_t entry = assembled.sections.empty() ? 0 : assembled.sections.front().address;
  testkit::image::AssembledImage converted = testkit::image::convert_assembly(assembled, order, entry);
  if (!converted.ok()) {
    out.error = converted.error;
    return out;
  }
  // Must be stored before describe runs, because describe looks up labels through out.at, which
  // reads this image.
  out.image = converted.image;
  testkit::image::DebugInfo debug;
  describe(out, converted.lines, debug);
  testkit::image::DwarfResult dwarf = testkit::image::emit_dwarf(debug, order);
  if (!dwarf.ok()) {
    out.error = dwarf.error;
    return out;
  }
  // The debug sections have to be in the image before it is written as ELF.
  out.image.debug_sections = dwarf.sections;
  testkit::image::WriteResult elf = testkit::image::write_elf(out.image);
  if (!elf.ok()) {
    out.error = elf.error;
    return out;
  }
  out.elf = elf.bytes;
  return out;
}

Dbg_DeclItem *procedure_named(const Dbg_SymTable *table, const char *name) {
  if (!table || !table->name_index) return nullptr;
  // Different names can share a bucket, so the hash only picks the chain and the full name
  // decides.
  for (DbgNameNode *node = table->name_index->scopes[llsym_hash(name) % DbgNames_Buckets]; node; node = node->next)
    if (std::strcmp(node->name, name) == 0) return node->newest;
  return nullptr;
}

}  // namespace env_test
