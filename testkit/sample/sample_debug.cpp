// The sample program's DWARF 2 description.  Declared positions are lines of
// sample.c; code ranges and location ranges come from the labels of sample.s.
#include "sample_debug.h"

#include <map>

#include "dwarf_producer.h"
#include "program_parts.h"

namespace testkit::sample {
namespace {

using namespace testkit::image;

constexpr unsigned kFramePointer = 11;
constexpr std::uint32_t kSourceFile = 1;  // sample.c, the first file of the line program

Variable variable(const std::string &name, TypeId type, Location location, std::uint32_t line) {
  Variable v;
  v.name = name;
  v.type = type;
  v.location = std::move(location);
  v.decl_file = kSourceFile;
  v.decl_line = line;
  return v;
}

// A frame base equal to the CFA of a procedure that pushes `pushed` bytes in its
// first instruction: sp before the push, sp + pushed after it.
Location pushed_frame_base(std::uint32_t start, std::uint32_t after_push, std::uint32_t end, std::int32_t pushed) {
  return Location::list(
      {{start, after_push, Expr().breg(kStackPointer, 0)}, {after_push, end, Expr().breg(kStackPointer, pushed)}});
}

}  // namespace

bool describe_sample(const asm_::Result &assembled, const LineProgram &lines, DebugInfo &out, std::string &error) {
  Labels at(assembled);
  CompileUnit unit;
  unit.name = "sample.c";
  unit.producer = maker_producer(700);
  unit.language = dw::LANG_C;
  unit.low_pc = at("scale");
  unit.high_pc = at("main_end");
  unit.lines = lines;

  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  TypeId t_point = unit.add_type(struct_type("point", 8, {{"x", t_int, 0}, {"y", t_int, 4}}));
  TypeId t_point_ptr = unit.add_type(pointer_to(t_point));
  TypeId t_table = unit.add_type(array_of(t_int, {{0, 3}}));

  Variable counter = variable("counter", t_int, Location::at(Expr().addr(at("counter"))), 7);
  counter.external = true;
  Variable table = variable("table", t_table, Location::at(Expr().addr(at("table"))), 8);
  table.external = true;
  unit.globals = {counter, table};

  // scale: a leaf that never moves sp; value is in r0 until it is doubled.
  Subprogram scale = unit_procedure("scale", t_int, at("scale"), at("scale_end"), 10);
  scale.frame_base = Location::at(Expr().breg(kStackPointer, 0));
  scale.parameters = {
      variable("value", t_int, Location::list({{at("scale"), at("scale_doubled"), Expr().reg(0)}}), 10)};

  // add_point: pushes r4 and lr; p moves from r0 to r4, which later holds sum.
  Subprogram add_point = unit_procedure("add_point", t_int, at("add_point"), at("add_point_end"), 15);
  add_point.frame_base = pushed_frame_base(at("add_point"), at("add_point_body"), at("add_point_end"), 8);
  add_point.parameters = {variable("p", t_point_ptr,
                                   Location::list({{at("add_point"), at("add_point_p_kept"), Expr().reg(0)},
                                                   {at("add_point_p_kept"), at("add_point_sum"), Expr().reg(4)}}),
                                   15)};
  add_point.locals = {
      variable("sum", t_int, Location::list({{at("add_point_sum"), at("add_point_end"), Expr().reg(4)}}), 17)};

  // fill: r11 is the frame base; pt lives on the stack below it.
  Subprogram fill = unit_procedure("fill", t_int, at("fill"), at("fill_end"), 22);
  fill.frame_base = Location::at(Expr().reg(kFramePointer));
  fill.parameters = {variable("count", t_int,
                              Location::list({{at("fill"), at("fill_count_kept"), Expr().reg(0)},
                                              {at("fill_count_kept"), at("fill_end"), Expr().reg(5)}}),
                              22)};
  fill.locals = {variable("pt", t_point, Location::at(Expr().fbreg(-8)), 24),
                 variable("i", t_int, Location::at(Expr().reg(4)), 25),
                 variable("total", t_int, Location::at(Expr().reg(6)), 26)};

  // main: pushes r4 and lr; result is kept in r4.
  Subprogram main = unit_procedure("main", t_int, at("main"), at("main_end"), 36);
  main.frame_base = pushed_frame_base(at("main"), at("main_body"), at("main_end"), 8);
  main.locals = {
      variable("result", t_int, Location::list({{at("main_result"), at("main_end"), Expr().reg(4)}}), 38)};

  unit.subprograms = {scale, add_point, fill, main};
  // Two macros of the program, which only the older tables carry: the number
  // of table entries and a doubling like scale's.
  Macro points;
  points.name = "POINTS";
  points.body = "4";
  points.line = 6;
  Macro twice;
  twice.name = "TWICE";
  twice.function_like = true;
  twice.parameters = {"v"};
  twice.body = "((v) * 2)";
  twice.line = 6;
  unit.macros = {points, twice};
  out.units = {unit};

  // Call frames: the CFA is sp on entry; each push moves it and records where
  // the saved registers lie below it.  The unit's producer is the maker's
  // compiler, whose frame data gives the CFA offsets of def_cfa and
  // def_cfa_offset factored by the data alignment factor.
  out.frames.convention = CfaConvention::maker;
  out.frames.cies = {entry_cie()};

  Fde scale_frame;
  scale_frame.start = at("scale");
  scale_frame.length = at("scale_end") - at("scale");

  Fde add_point_frame;
  add_point_frame.start = at("add_point");
  add_point_frame.length = at("add_point_end") - at("add_point");
  add_point_frame.instructions.advance(at("add_point_body") - at("add_point"))
      .def_cfa_offset(8)
      .offset(kLinkRegister, -4)
      .offset(4, -8);

  Fde fill_frame;
  fill_frame.start = at("fill");
  fill_frame.length = at("fill_end") - at("fill");
  fill_frame.instructions.advance(at("fill_saved") - at("fill"))
      .def_cfa_offset(20)
      .offset(kLinkRegister, -4)
      .offset(kFramePointer, -8)
      .offset(6, -12)
      .offset(5, -16)
      .offset(4, -20)
      .advance(at("fill_framed") - at("fill_saved"))
      .def_cfa_register(kFramePointer);

  Fde main_frame;
  main_frame.start = at("main");
  main_frame.length = at("main_end") - at("main");
  main_frame.instructions.advance(at("main_body") - at("main"))
      .def_cfa_offset(8)
      .offset(kLinkRegister, -4)
      .offset(4, -8);

  out.frames.fdes = {scale_frame, add_point_frame, fill_frame, main_frame};

  if (!at.missing.empty()) {
    error = "the sample assembly has no label '" + at.missing + "'";
    return false;
  }
  return true;
}

}  // namespace testkit::sample
