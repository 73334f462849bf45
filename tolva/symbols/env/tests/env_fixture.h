// What the environment, stack-frame and text-decoder tests run against: the
// hand-built toolbox records, and programs assembled and described in DWARF 2.
#ifndef TOLVA_ENV_TESTS_ENV_FIXTURE_H
#define TOLVA_ENV_TESTS_ENV_FIXTURE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <functional>

#include "assembler.h"
#include "capturing_hostif.h"
#include "target_records.h"
#include "dwarf_description.h"
#include "image_description.h"
#include "image_file.h"
#include "scripted_agent.h"
#include "test_toolbox.h"
#include "decl_items.h"
#include "symtab.h"

namespace env_test {

using Bytes = symtest::Bytes;

using Toolbox = symtest::Toolbox;

using testkit::symbol_address;

// A program assembled from source, described in DWARF 2 by describe (given
// the assembled labels and the line program of the source's .line marks) and
// written as an ELF image.
struct BuiltImage {
  testkit::image::ImageSpec image;
  Bytes elf;
  std::string error;
  uint32_t at(const std::string &label) const { return symbol_address(image, label); }
};
using Describe = std::function<void(const BuiltImage &labels, const testkit::image::LineProgram &lines,
                                    testkit::image::DebugInfo &debug)>;
BuiltImage build_image(const std::string &source, testkit::image::ByteOrder order, const Describe &describe);

// A procedure item of a table by name (the newest of the name), or null.
Dbg_DeclItem *procedure_named(const Dbg_SymTable *table, const char *name);

}  // namespace env_test

#endif
