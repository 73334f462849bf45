// The commands of the Command Line Interface, each made of calls of the
// debugger's automation members: the root's images, breakpoints and loads,
// the unit's execution requests, expressions, stack, registers and memory,
// and the source files' lines.  Their output takes the command-line debug
// controller's forms.
#include "cli_commands.h"

#include <stdio.h>

#include <algorithm>

#include "command_output.h"
#include "command_parser.h"

namespace qor_views {
namespace {

using command_line::CodeLocation;
using command_line::parse_location;
using command_line::parse_number;

// Largest and default word counts of the memory command.
constexpr uint32_t kDefaultMemoryWords = 16;
// The limit keeps count * 4 at 16384 bytes or less, and so bounds the one GetFromBuffer call per
// byte that CliMemory makes.
constexpr uint32_t kMaxMemoryWords = 4096;
// Source lines listed before and after the line asked for.
constexpr uint32_t kLinesBefore = 4;
constexpr uint32_t kLinesAfter = 5;
// How deep print opens structures inside structures.
constexpr int kValueDepth = 3;
// The disassembly mode of an address lookup: chosen by the image.
constexpr long long kModeByImage = 2;
// The value types whose members print shows, and the pointer type.
constexpr long long kAggregateTypes = 32 | 64 | 128 | 4096;
// The aggregate types are tested as a mask, but this one by equality: only a type of exactly 16 is
// printed as a pointer.
constexpr long long kPointerType = 16;

// Gives back failed so that a command can print its message and leave in one return statement. The
// helpers that answer with a bool drop the status and return false themselves.
CliStatus Problem(CliContext &context, const char *command, const std::string &text) {
  context.Print(std::string(command) + ": " + text);
  return CliStatus::failed;
}

// Calls a member; a failure is printed as "command: reason".
bool Call(CliContext &context, const char *command, const AutoRef &object, const char *member,
          const std::vector<AutoValue> &args, AutoValue &result) {
  std::string error;
  // A null object is reported here instead of being dereferenced. Callers can therefore pass the
  // AsObject() of an earlier answer, which is null for anything but an object, without a test of
  // their own.
  if (!object) {
    context.Print(std::string(command) + ": nothing to ask for " + member);
    return false;
  }
  // The failure text is printed below, so a caller that gets false only has to return and should
  // not print a second message.
  if (object->Call(member, args, result, error)) return true;
  context.Print(std::string(command) + ": " + error);
  return false;
}

// Calls a member whose failure only means that the fact is not known.
AutoValue Quiet(const AutoRef &object, const char *member, const std::vector<AutoValue> &args = {}) {
  AutoValue result;
  std::string error;
  // A null object and a failed call both give an Empty value, which reads as 0, an empty text or
  // null. That lets calls be chained, as in PlaceOf, where a missing File simply leads to an empty
  // file name. Anything a failed call left in result is dropped.
  if (!object || !object->Call(member, args, result, error)) return AutoValue();
  return result;
}

// The collection counterpart of Call: the failure is printed in the same form, so the two can be
// joined with || or && and still give one message for one failure.
bool Items(CliContext &context, const char *command, const AutoRef &collection, std::vector<AutoRef> &items) {
  std::string error;
  if (CollectionItems(collection, items, error)) return true;
  context.Print(std::string(command) + ": " + error);
  return false;
}

std::string Hex32(unsigned long long value) {
  char text[24];
  // Pads to eight digits but does not cut: 4096 gives 0x00001000, and a 64-bit value may take up
  // to sixteen digits. That is 18 characters and the terminator at most, which fits the buffer.
  snprintf(text, sizeof text, "0x%08llx", value);
  return text;
}

// A signed or unsigned whole number, decimal or hexadecimal, as decimal text.
bool NumberAsDecimal(const std::string &text, std::string &decimal) {
  bool negative = !text.empty() && text[0] == '-';
  uint32_t value = 0;
  // The sign is taken off first because parse_number fills an unsigned value, and it is put back
  // in front of the digits: "-16" is parsed as 16 and becomes "-16" again. The output is written
  // only on success.
  if (!parse_number(negative ? text.substr(1) : text, value)) return false;
  decimal = (negative ? "-" : "") + std::to_string(value);
  return true;
}

// Compares without regard to ASCII case or to the kind of slash, and accepts a partial path on
// either side. "C:\Src\Sample.c" and "src/sample.c" are the same file here, while "mysample.c" and
// "sample.c" are not, because the shorter name must begin right after a slash.
bool SameFileName(const std::string &held, const std::string &asked) {
  auto lower = [](std::string text) {
    for (char &c : text) {
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
      if (c == '\\') c = '/';
    }
    return text;
  };
  std::string a = lower(held), b = lower(asked);
  if (a == b) return true;
  // One is the other's last parts: "src/sample.c" and "sample.c".
  const std::string &longer = a.size() > b.size() ? a : b;
  const std::string &shorter = a.size() > b.size() ? b : a;
  // The longer name must be strictly longer, or the index of the character before the match would
  // wrap below zero. An empty name is refused because it would count as the ending of any text.
  return !shorter.empty() && longer.size() > shorter.size() &&
         longer.compare(longer.size() - shorter.size(), shorter.size(), shorter) == 0 &&
         longer[longer.size() - shorter.size() - 1] == '/';
}

// ------------------------------------------------------------------ code places

struct CodePlace {
  bool has_address = false;
  uint32_t address = 0;
  std::string name;
  AutoRef file;  // the source file object
  std::string file_name;
  long long line = 0;  // from 1; 0 when none
  std::string text;    // the source line's text
};

// What a position object (a stack entry, a function, a breakpoint) tells
// of its place.
CodePlace PlaceOf(const AutoRef &position) {
  CodePlace place;
  if (AutoRef asm_line = Quiet(position, "AsmLine").AsObject())
    place.has_address = parse_number(Quiet(asm_line, "FormatAddress").AsText(), place.address);
  place.name = Quiet(position, "Name").AsText();
  // A position that no symbol names is named by its address, which the
  // address already says: the controller prints the address alone.  The
  // debugger tells which names stand in for a symbol's; a position that
  // cannot tell keeps its name.
  if (place.has_address && Quiet(position, "NameIsAddress").AsNumber() != 0) place.name.clear();
  place.file = Quiet(position, "File").AsObject();
  place.file_name = Quiet(place.file, "Name").AsText();
  if (AutoRef source_line = Quiet(position, "SourceLine").AsObject()) {
    place.line = Quiet(source_line, "LineNumber").AsNumber() + 1;
    place.text = Quiet(source_line, "Text").AsText();
  }
  return place;
}

// Joins whatever parts are known, as in "0x00001000 in main at sample.c:42". The leading space of
// a part is left out when nothing stands before it. A file name without a line is not shown.
std::string Describe(const CodePlace &place) {
  std::string text;
  if (place.has_address) text = Hex32(place.address);
  if (!place.name.empty()) text += (text.empty() ? "in " : " in ") + place.name;
  if (!place.file_name.empty() && place.line > 0)
    text += (text.empty() ? "at " : " at ") + place.file_name + ":" + std::to_string(place.line);
  return text.empty() ? "an unknown place" : text;
}

// The unit's selected stack entry, else the first of its stack.
AutoRef CurrentEntry(const AutoRef &unit) {
  // Both ways of finding an entry are quiet, so a unit without a stack gives null and no message.
  // Callers have to test for null and decide whether that matters.
  if (AutoRef entry = Quiet(unit, "CurrentStackEntry").AsObject()) return entry;
  std::vector<AutoRef> entries;
  std::string error;
  if (CollectionItems(Quiet(unit, "GetStackEntries", {AutoValue::Of(0LL)}).AsObject(), entries, error) &&
      !entries.empty())
    return entries.front();
  return nullptr;
}

// ------------------------------------------------------------------ symbols

bool AllImages(CliContext &context, const char *command, std::vector<AutoRef> &images) {
  // Keeps the order of the root's collection. The searches below stop at their first match, so an
  // earlier image wins when two hold the same name.
  AutoValue collection;
  if (!Call(context, command, context.Root(), "Images", {}, collection)) return false;
  return Items(context, command, collection.AsObject(), images);
}

// The image and function object of a procedure; false with the reason
// printed.
bool FindProcedure(CliContext &context, const char *command, const std::string &name, AutoRef &image,
                   AutoRef &function) {
  std::vector<AutoRef> images;
  if (!AllImages(context, command, images)) return false;
  for (const AutoRef &candidate : images) {
    AutoValue collection;
    if (!Call(context, command, candidate, "Functions", {}, collection)) return false;
    std::vector<AutoRef> functions;
    if (!Items(context, command, collection.AsObject(), functions)) return false;
    for (const AutoRef &f : functions) {
      // The name must match exactly, case included, unlike a file name. A function that cannot
      // tell its name reads as an empty text and is passed over.
      if (Quiet(f, "Name").AsText() == name) {
        image = candidate;
        function = f;
        return true;
      }
    }
  }
  // Reached only when each image could be searched; a failing call has already printed its own
  // reason and returned above.
  Problem(context, command, "no procedure '" + name + "'");
  return false;
}

// The image and source file object of a file name; false with the reason
// printed.
bool FindFile(CliContext &context, const char *command, const std::string &name, AutoRef &image, AutoRef &file) {
  std::vector<AutoRef> images;
  if (!AllImages(context, command, images)) return false;
  for (const AutoRef &candidate : images) {
    AutoValue collection;
    if (!Call(context, command, candidate, "Files", {}, collection)) return false;
    std::vector<AutoRef> files;
    if (!Items(context, command, collection.AsObject(), files)) return false;
    for (const AutoRef &f : files) {
      // The name asked for may be only the end of a path, so two files of the same name in
      // different directories both match and the first one found is taken. Giving more of the path
      // tells them apart.
      if (SameFileName(Quiet(f, "Name").AsText(), name)) {
        image = candidate;
        file = f;
        return true;
      }
    }
  }
  Problem(context, command, "no source file '" + name + "'");
  return false;
}

// The source line objects of the lines `first` to `last` (from 1) of a
// file.  The range is asked for a line wider on the first side and the
// lines are picked by their numbers, so the answer holds the lines asked
// for whether the file counts its range from 0 or from 1.
bool ReadFileLines(const AutoRef &file, uint32_t first, uint32_t last, std::vector<AutoRef> &lines,
                   std::string &error) {
  AutoValue collection;
  std::vector<AutoRef> found;
  const long long from = (long long)first - 1, count = (long long)last - first + 2;
  if (!file) {
    error = "nothing to ask for Lines";
    return false;
  }
  if (!file->Call("Lines", {AutoValue::Of(from), AutoValue::Of(count)}, collection, error) ||
      !CollectionItems(collection.AsObject(), found, error))
    return false;
  // The caller's list is replaced only after the calls have succeeded. An empty list returned with
  // true means that the file has no line in the range, a case CliBreak reports in its own words.
  lines.clear();
  for (const AutoRef &line : found) {
    long long number = Quiet(line, "LineNumber").AsNumber() + 1;
    if (number >= first && number <= last) lines.push_back(line);
  }
  return true;
}

// The same, a failure printed as "command: reason".
bool FileLines(CliContext &context, const char *command, const AutoRef &file, uint32_t first, uint32_t last,
               std::vector<AutoRef> &lines) {
  std::string error;
  if (ReadFileLines(file, first, last, lines, error)) return true;
  context.Print(std::string(command) + ": " + error);
  return false;
}

// The text of one line as its file gives it; empty when the file does not.
std::string FileLineText(const AutoRef &file, long long line) {
  std::vector<AutoRef> lines;
  std::string error;
  if (line <= 0 || line > 0xFFFFFFFFll || !ReadFileLines(file, uint32_t(line), uint32_t(line), lines, error) ||
      lines.empty())
    return std::string();
  return Quiet(lines.front(), "Text").AsText();
}

// Written from the parsed request and not from what was found, so messages name the place the user
// asked for. An address is put in the common form: 4096 reads 0x00001000.
std::string LocationText(const CodeLocation &location) {
  switch (location.kind) {
    case CodeLocation::Address: return Hex32(location.address);
    case CodeLocation::FileLine: return location.file + ":" + std::to_string(location.line);
    default: return location.procedure;
  }
}

long long BreakpointCount(CliContext &context, const char *command, bool &ok) {
  AutoValue collection, count;
  // The second call needs the collection that the first one fills, and && skips it when the first
  // fails. Test ok before using the number, since a failed count reads as 0 and looks like an
  // empty list.
  ok = Call(context, command, context.Root(), "BreakPoints", {}, collection) &&
       Call(context, command, collection.AsObject(), "Count", {}, count);
  return count.AsNumber();
}

// ------------------------------------------------------------------ values

// An expression's value as text: a number, a pointer in hexadecimal, or
// the members of a structure or array in braces.
bool ValueText(CliContext &context, const char *command, const std::string &shown, const AutoRef &expression,
               int depth, std::string &text) {
  // Works by recursion: an aggregate is opened with Dereference and each member goes through this
  // method again, one level deeper. False means that the reason has been printed.
  AutoValue value, valid;
  if (!Call(context, command, expression, "GetValue", {}, value) ||
      !Call(context, command, expression, "IsValid", {}, valid))
    return false;
  // GetValue can succeed for an expression that has no valid value, so a zero from IsValid is a
  // failure of its own and needs its own message.
  if (!valid.AsNumber()) {
    Problem(context, command, "cannot evaluate '" + shown + "'");
    return false;
  }
  // Asked quietly: an expression that cannot tell its type reads as 0, which is neither aggregate
  // nor pointer, and is printed as its plain value.
  long long type = Quiet(expression, "GetType").AsNumber();
  if (type & kAggregateTypes) {
    // The outermost value has depth 0, so three levels are opened and an aggregate at depth 3
    // prints as "{...}". This also bounds the recursion for deeply nested data.
    if (depth >= kValueDepth) {
      text = "{...}";
      return true;
    }
    AutoValue members;
    std::vector<AutoRef> items;
    if (!Call(context, command, expression, "Dereference", {}, members) ||
        !Items(context, command, members.AsObject(), items))
      return false;
    text = "{";
    for (size_t i = 0; i < items.size(); ++i) {
      std::string name = Quiet(items[i], "GetName").AsText();
      // Keeps only the last part of a member's name: "s.pos.x" becomes "x", and "p->next" becomes
      // "next".
      size_t cut = name.find_last_of(".>");
      if (cut != std::string::npos) name = name.substr(cut + 1);
      std::string member;
      // The text the user typed is passed down unchanged, so a member that cannot be evaluated is
      // reported under the whole expression. One such member fails the whole value.
      if (!ValueText(context, command, shown, items[i], depth + 1, member)) return false;
      if (i) text += ", ";
      // A name that begins with '[' is an array index and is left out. An array then reads {1, 2,
      // 3} and a structure {x = 1, y = 2}.
      text += (name.empty() || name[0] == '[') ? member : name + " = " + member;
    }
    text += "}";
    return true;
  }
  if (type == kPointerType) {
    unsigned long long address = static_cast<unsigned long long>(value.AsNumber());
    // Drops the upper half that a sign-extended 32-bit pointer carries: -4096 prints as 0xfffff000
    // and not with sixteen digits. A size that is not known reads as 0 and is treated as four
    // bytes too.
    if (Quiet(expression, "GetSize").AsNumber() <= 4) address &= 0xFFFFFFFFull;
    text = Hex32(address);
    return true;
  }
  text = value.AsText();
  return true;
}

AutoRef Expression(CliContext &context, const char *command, const AutoRef &unit, const std::string &text) {
  AutoValue expression;
  // Null comes back either because the call failed, which Call has printed, or because it answered
  // no object, which is printed below. A caller therefore only tests for null.
  if (!Call(context, command, unit, "CreateExpression", {AutoValue::Of(text)}, expression)) return nullptr;
  if (!expression.AsObject()) Problem(context, command, "cannot evaluate '" + text + "'");
  return expression.AsObject();
}

// An address: a number, or the value of an expression.
bool AddressOf(CliContext &context, const char *command, const AutoRef &unit, const std::string &text,
               uint32_t &address) {
  // A plain number is used as it stands and needs no call to the debugger. Only other text is
  // evaluated as an expression.
  if (parse_number(text, address)) return true;
  AutoRef expression = Expression(context, command, unit, text);
  AutoValue value;
  if (!expression || !Call(context, command, expression, "GetValue", {}, value)) return false;
  // Keeps the low 32 bits, so a value that arrives as -4096 becomes the address 0xfffff000.
  address = uint32_t(static_cast<unsigned long long>(value.AsNumber()));
  return true;
}

// The common path of go and the three step commands, which differ only in the member called and
// its arguments. The call starts the target and does not wait for it, hence the answer started
// instead of done.
CliStatus ExecutionRequest(CliContext &context, const char *command, const char *member,
                           const std::string &arguments, const std::vector<AutoValue> &args) {
  if (!arguments.empty()) return Problem(context, command, "takes no arguments");
  AutoRef unit = context.Unit(command);
  AutoValue ignored;
  if (!unit || !Call(context, command, unit, member, args, ignored)) return CliStatus::failed;
  // Registered only after the request was accepted, so a refused one leaves no stop pending.
  context.ExpectDone(CliContext::Pending::stop, std::string());
  return CliStatus::started;
}

// The statement steps: source steps of one statement.
const std::vector<AutoValue> kSourceStep = {AutoValue::Of(1LL), AutoValue::Of(1LL)};

// A command without arguments gets no trailing space, which keeps the widths measured in CliHelp
// exact.
std::string CommandTitle(const CliCommand &command) {
  std::string title = command.name;
  if (command.arguments[0]) title += std::string(" ") + command.arguments;
  return title;
}

void DescribeCommand(CliContext &context, const CliCommand &command, size_t width) {
  std::string title = CommandTitle(command);
  std::string summary = command.summary;
  if (command.alias) summary += std::string(" (also ") + command.alias + ")";
  // The width is never taken below the title's own length, because resize would otherwise cut the
  // title. CliHelp relies on this when it passes 0 to describe a single command.
  title.resize(std::max(width, title.size()), ' ');
  context.Print("  " + title + "  " + summary);
}

}  // namespace

// Prints the place of the current stack entry and, when its line is known, the line's number and
// text. With no stack entry it prints nothing, and with no line only the "at" part appears.
void ReportCliPosition(CliContext &context, const AutoRef &unit) {
  AutoRef entry = CurrentEntry(unit);
  if (!entry) return;
  CodePlace place = PlaceOf(entry);
  context.Print("  at " + Describe(place));
  if (place.line <= 0) return;
  // The line object of a stop's position names its line by number and may
  // carry no text: the text is then the file's.
  std::string text = !place.text.empty() ? place.text : FileLineText(place.file, place.line);
  context.Print("  " + std::to_string(place.line) + "\t" + text);
}

// ------------------------------------------------------------------ the commands

CliStatus CliHelp(CliContext &context, const std::string &arguments) {
  if (!arguments.empty()) {
    const CliCommand *command = FindCliCommand(arguments);
    if (!command) return Problem(context, "help", "no command '" + arguments + "'");
    DescribeCommand(context, *command, 0);
    return CliStatus::done;
  }
  size_t width = 0;
  // A first pass over the table finds the widest title, so that the second pass can line up the
  // summaries.
  for (size_t i = 0; i < kCliCommandCount; ++i) width = std::max(width, CommandTitle(kCliCommands[i]).size());
  context.Print("Commands:");
  for (size_t i = 0; i < kCliCommandCount; ++i) DescribeCommand(context, kCliCommands[i], width);
  return CliStatus::done;
}

CliStatus CliLoad(CliContext &context, const std::string &arguments) {
  if (arguments.empty()) return Problem(context, "load", "name the image to load");
  AutoValue loaded;
  // Processor handle 0: the current processor.
  if (!Call(context, "load", context.Root(), "LoadImage", {AutoValue::Of(arguments), AutoValue::Of(0LL)}, loaded))
    return CliStatus::failed;
  // The call itself can succeed and still answer 0, which means that the image was not loaded.
  // Only a non-zero answer leads to the pending load below.
  if (!loaded.AsNumber()) return Problem(context, "load", "cannot load '" + arguments + "'");
  context.ExpectDone(CliContext::Pending::load, arguments);
  return CliStatus::started;
}

// Turns the location into the name of a positioning method and the handles it takes, and only then
// makes the breakpoint. A location that cannot be found thus fails before anything is created. The
// three kinds of location differ only in that first part.
CliStatus CliBreak(CliContext &context, const std::string &arguments) {
  const char *command = "break";
  CodeLocation location;
  std::string problem;
  if (!parse_location(arguments, location, problem)) return Problem(context, command, problem);
  AutoRef unit = context.Unit(command);
  if (!unit) return CliStatus::failed;

  AutoRef image, point;
  std::string method;
  std::vector<AutoValue> position;
  // The line objects found are held until the breakpoint has taken its
  // position: a line object's handle is good only while the object lives.
  std::vector<AutoRef> lines;
  if (location.kind == CodeLocation::Procedure) {
    AutoRef function;
    if (!FindProcedure(context, command, location.procedure, image, function)) return CliStatus::failed;
    method = "SetPosFromObject";
    position = {Quiet(function, "Handle")};
  } else if (location.kind == CodeLocation::FileLine) {
    AutoRef file;
    if (!FindFile(context, command, location.file, image, file) ||
        !FileLines(context, command, file, location.line, location.line, lines))
      return CliStatus::failed;
    // The file was found but holds no such line, which FileLines does not count as a failure.
    if (lines.empty())
      return Problem(context, command, "no line " + std::to_string(location.line) + " in '" + location.file + "'");
    method = "SetPosFromSource";
    position = {Quiet(image, "Handle"), Quiet(file, "Handle"), Quiet(lines.front(), "Handle")};
  } else {
    std::vector<AutoRef> images;
    if (!AllImages(context, command, images)) return CliStatus::failed;
    for (const AutoRef &candidate : images) {
      // Each image starts with an empty list, so the test for lines below speaks of this image
      // alone.
      lines.clear();
      std::string error;
      AutoValue found =
          Quiet(candidate, "AsmLines",
                {AutoValue::Of(std::to_string(location.address)), AutoValue::Of(4LL), AutoValue::Of(kModeByImage)});
      // An image that does not know the address is no error: the lookup is quiet, its reason is
      // dropped and the next image is tried.
      if (CollectionItems(found.AsObject(), lines, error) && !lines.empty()) {
        image = candidate;
        method = "SetPosFromAsm";
        position = {Quiet(image, "Handle"), Quiet(lines.front(), "Handle")};
        break;
      }
    }
    // The image is set only by a match in the loop, so null also serves as the sign that no image
    // had code there.
    if (!image) return Problem(context, command, "no code is known at " + Hex32(location.address));
  }

  bool ok = false;
  // The count is taken before the breakpoint is made, to compare with the count after InitSet.
  long long before = BreakpointCount(context, command, ok);
  if (!ok) return CliStatus::failed;
  AutoValue made, ignored;
  if (!Call(context, command, context.Root(), "CreateBreakPoint", {}, made)) return CliStatus::failed;
  point = made.AsObject();
  if (!point) return Problem(context, command, "no breakpoint could be made");
  // The breakpoint gets its position first, then its thread, and InitSet comes last, when both are
  // in place. The || stops at the first failure, so InitSet is not reached with a step undone.
  if (!Call(context, command, point, method.c_str(), position, ignored) ||
      !Call(context, command, point, "InitThread", {Quiet(unit, "Handle")}, ignored) ||
      !Call(context, command, point, "InitSet", {}, ignored))
    return CliStatus::failed;
  long long after = BreakpointCount(context, command, ok);
  if (!ok) return CliStatus::failed;
  // The calls above can all succeed without a breakpoint being added, so the growth of the list is
  // the proof: 2 before and 2 after is reported as a failure.
  if (after <= before) return Problem(context, command, "no breakpoint was set at " + LocationText(location));
  context.Print("Breakpoint set at " + LocationText(location));
  return CliStatus::done;
}

// Reduces the request to a file and line or to an address, collects the breakpoints at that place,
// and deletes each of them. A procedure is matched by the source line its function object gives.
CliStatus CliClear(CliContext &context, const std::string &arguments) {
  const char *command = "clear";
  CodeLocation location;
  std::string problem;
  if (!parse_location(arguments, location, problem)) return Problem(context, command, problem);
  // The place to match: a source line (of a file, or where a procedure
  // starts) or an address.
  std::string file;
  long long line = 0;
  if (location.kind == CodeLocation::Procedure) {
    AutoRef image, function;
    if (!FindProcedure(context, command, location.procedure, image, function)) return CliStatus::failed;
    CodePlace place = PlaceOf(function);
    file = place.file_name;
    line = place.line;
  } else if (location.kind == CodeLocation::FileLine) {
    file = location.file;
    line = location.line;
  }
  AutoValue collection;
  std::vector<AutoRef> points;
  if (!Call(context, command, context.Root(), "BreakPoints", {}, collection) ||
      !Items(context, command, collection.AsObject(), points))
    return CliStatus::failed;
  std::vector<long long> matching;
  for (size_t i = 0; i < points.size(); ++i) {
    CodePlace place = PlaceOf(points[i]);
    bool match = location.kind == CodeLocation::Address
                     ? place.has_address && place.address == location.address
                     : line > 0 && place.line == line && SameFileName(place.file_name, file);
    // The index in the collection, from 0, is the number that DeleteBreakPoint is given later, so
    // the list must not change in between.
    if (match) matching.push_back((long long)i);
  }
  if (matching.empty()) return Problem(context, command, "no breakpoint at " + LocationText(location));
  // From the last, so that the numbers of the others stay as they were.
  for (auto it = matching.rbegin(); it != matching.rend(); ++it) {
    AutoValue ignored;
    // With matches 1 and 3, number 3 is deleted first and 1 still names the same breakpoint. The
    // other way round, the old 3 would have moved to 2. If a call fails, the breakpoints deleted
    // before it stay deleted.
    if (!Call(context, command, context.Root(), "DeleteBreakPoint", {AutoValue::Of(*it)}, ignored))
      return CliStatus::failed;
  }
  context.Print("Breakpoint cleared at " + LocationText(location));
  return CliStatus::done;
}

CliStatus CliGo(CliContext &context, const std::string &arguments) {
  return ExecutionRequest(context, "go", "Run", arguments, {AutoValue::Of(0LL)});
}

CliStatus CliStep(CliContext &context, const std::string &arguments) {
  return ExecutionRequest(context, "step", "Step", arguments, kSourceStep);
}

CliStatus CliStepIn(CliContext &context, const std::string &arguments) {
  return ExecutionRequest(context, "stepin", "StepIn", arguments, kSourceStep);
}

CliStatus CliStepOut(CliContext &context, const std::string &arguments) {
  return ExecutionRequest(context, "stepout", "StepOut", arguments, kSourceStep);
}

CliStatus CliStop(CliContext &context, const std::string &arguments) {
  if (!arguments.empty()) return Problem(context, "stop", "takes no arguments");
  AutoRef unit = context.Unit("stop");
  if (!unit) return CliStatus::failed;
  // A running program's stop is reported as any stop is, with its place,
  // when the debugger says it has stopped.
  bool running = context.ProgramRunning();
  AutoValue ignored;
  // The running state is read before this call because Break may change it.
  if (!Call(context, "stop", unit, "Break", {}, ignored)) return CliStatus::failed;
  // With no program running there is no stop to wait for, so the command ends here and is not left
  // pending.
  if (!running) return CliStatus::done;
  context.ExpectDone(CliContext::Pending::stop, std::string());
  return CliStatus::started;
}

CliStatus CliPrint(CliContext &context, const std::string &arguments) {
  if (arguments.empty()) return Problem(context, "print", "name the expression to show");
  AutoRef unit = context.Unit("print");
  // A missing unit becomes a null expression, so the single test below covers both cases.
  AutoRef expression = unit ? Expression(context, "print", unit, arguments) : nullptr;
  std::string text;
  if (!expression || !ValueText(context, "print", arguments, expression, 0, text)) return CliStatus::failed;
  context.Print(arguments + " = " + text);
  return CliStatus::done;
}

CliStatus CliSet(CliContext &context, const std::string &arguments) {
  const char *command = "set";
  // The first '=' divides the text, so the value may hold others: "a = b == c" assigns "b == c" to
  // "a".
  size_t equals = arguments.find('=');
  if (arguments.empty() || equals == std::string::npos) return Problem(context, command, "give LVALUE = EXPRESSION");
  std::string target = command_line::trimmed(arguments.substr(0, equals));
  std::string source = command_line::trimmed(arguments.substr(equals + 1));
  if (target.empty()) return Problem(context, command, "give LVALUE = EXPRESSION");
  if (source.empty()) return Problem(context, command, "no value after '='");
  AutoRef unit = context.Unit(command);
  if (!unit) return CliStatus::failed;
  std::string decimal;
  // A whole number goes straight to SetValue as decimal text. Other text is evaluated first, and
  // its value is read as text, so both paths hand over the same form.
  if (!NumberAsDecimal(source, decimal)) {
    AutoRef value = Expression(context, command, unit, source);
    AutoValue read;
    if (!value || !Call(context, command, value, "GetValue", {}, read)) return CliStatus::failed;
    decimal = read.AsText();
  }
  AutoRef destination = Expression(context, command, unit, target);
  AutoValue ignored;
  if (!destination || !Call(context, command, destination, "SetValue", {AutoValue::Of(decimal)}, ignored))
    return CliStatus::failed;
  std::string text;
  // The destination is read back after the assignment, so the line printed shows the value the
  // debugger now gives and not the text that was sent.
  if (!ValueText(context, command, target, destination, 0, text)) return CliStatus::failed;
  context.Print(target + " = " + text);
  return CliStatus::done;
}

CliStatus CliWhere(CliContext &context, const std::string &arguments) {
  if (!arguments.empty()) return Problem(context, "where", "takes no arguments");
  AutoRef unit = context.Unit("where");
  AutoValue collection;
  std::vector<AutoRef> entries;
  if (!unit || !Call(context, "where", unit, "GetStackEntries", {AutoValue::Of(0LL)}, collection) ||
      !Items(context, "where", collection.AsObject(), entries))
    return CliStatus::failed;
  if (entries.empty()) return Problem(context, "where", "no call stack");
  for (size_t level = 0; level < entries.size(); ++level) {
    char number[16];
    // The level is padded to three places, "#0   " and "#12  ", so the places line up for stacks
    // of up to 1000 entries.
    snprintf(number, sizeof number, "#%-3d ", int(level));
    context.Print(number + Describe(PlaceOf(entries[level])));
  }
  return CliStatus::done;
}

CliStatus CliRegisters(CliContext &context, const std::string &arguments) {
  const char *command = "registers";
  if (!arguments.empty()) return Problem(context, command, "takes no arguments");
  AutoRef unit = context.Unit(command);
  AutoValue collection;
  std::vector<AutoRef> banks;
  if (!unit || !Call(context, command, unit, "RegBanks", {}, collection) ||
      !Items(context, command, collection.AsObject(), banks))
    return CliStatus::failed;
  if (banks.empty()) return Problem(context, command, "no register banks");
  std::vector<AutoRef> registers;
  // Only the first bank is shown. The collection variable can be reused here because banks already
  // holds its own references.
  if (!Call(context, command, banks.front(), "Registers", {}, collection) ||
      !Items(context, command, collection.AsObject(), registers))
    return CliStatus::failed;
  command_line::RegisterColumns columns(command_line::kRegisterColumns);
  std::string line;
  for (const AutoRef &reg : registers) {
    AutoValue value;
    if (!Call(context, command, reg, "GetValue", {}, value)) return CliStatus::failed;
    unsigned long long bits = static_cast<unsigned long long>(value.AsNumber());
    // As with pointers, a register of four bytes or fewer loses its sign extension: -1 prints as
    // 0xffffffff. A size that is not known reads as 0 and is masked too.
    if (Quiet(reg, "SizeInBytes").AsNumber() <= 4) bits &= 0xFFFFFFFFull;
    if (columns.add(Quiet(reg, "Name").AsText(), Hex32(bits), line)) context.Print(line);
  }
  // The columns object gathers registers until a line is full, and add then hands that line over.
  // This last call gives what remains, without which the final, partly filled line would be lost.
  if (columns.finish(line)) context.Print(line);
  return CliStatus::done;
}

CliStatus CliMemory(CliContext &context, const std::string &arguments) {
  const char *command = "memory";
  if (arguments.empty()) return Problem(context, command, "name the address to show");
  uint32_t count = kDefaultMemoryWords;
  std::string address_text, count_text;
  // The count is checked only when the arguments contain one; otherwise the default of 16 words
  // stands. Zero is refused along with text that is no number.
  if (command_line::split_address_and_count(arguments, address_text, count_text) &&
      (!parse_number(count_text, count) || count == 0 || count > kMaxMemoryWords))
    return Problem(context, command,
                   "the count must be a number from 1 to " + std::to_string(kMaxMemoryWords) + ": '" + count_text +
                       "'");
  AutoRef unit = context.Unit(command);
  uint32_t address = 0;
  if (!unit || !AddressOf(context, command, unit, address_text, address)) return CliStatus::failed;
  AutoValue block, ignored;
  // The address is passed as decimal text and the size in bytes, so the default 16 words ask for
  // 64.
  if (!Call(context, command, unit, "CreateMemory",
            {AutoValue::Of(std::to_string(address)), AutoValue::Of((long long)count * 4)}, block))
    return CliStatus::failed;
  AutoRef memory = block.AsObject();
  if (!memory) return Problem(context, command, "cannot read memory at " + Hex32(address));
  // This has to come before the loop, whose GetFromBuffer calls take the bytes one by one by their
  // offset in the block.
  if (!Call(context, command, memory, "GetFromTarget", {}, ignored)) return CliStatus::failed;
  // A memory object that cannot tell its bank or byte order is read as little-endian, since the
  // quiet calls then give 0.
  bool big_endian = Quiet(Quiet(memory, "Bank").AsObject(), "IsBigEndian").AsNumber() != 0;
  std::vector<uint32_t> words(count);
  for (uint32_t i = 0; i < count * 4; ++i) {
    AutoValue byte;
    if (!Call(context, command, memory, "GetFromBuffer", {AutoValue::Of((long long)i), AutoValue::Of(0LL)}, byte))
      return CliStatus::failed;
    // Bytes 12 34 56 78 (hexadecimal) give shifts 24, 16, 8, 0 on a big-endian bank and the word
    // 0x12345678. On a little-endian one the shifts are 0, 8, 16, 24 and the word is 0x78563412.
    uint32_t shift = big_endian ? 8 * (3 - i % 4) : 8 * (i % 4);
    // The mask keeps a byte that arrives as a negative number from spilling into its neighbours.
    // Adding the bytes with |= relies on the vector having started at zero.
    words[i / 4] |= (uint32_t(byte.AsNumber()) & 0xFF) << shift;
  }
  for (const std::string &line : command_line::memory_lines(address, words)) context.Print(line);
  return CliStatus::done;
}

CliStatus CliList(CliContext &context, const std::string &arguments) {
  const char *command = "list";
  AutoRef unit = context.Unit(command);
  if (!unit) return CliStatus::failed;
  AutoRef current = CurrentEntry(unit);
  // The current place is worked out even when a location is given, because the listing marks the
  // current line wherever it appears. Without a stack entry the place is empty and nothing is
  // marked.
  CodePlace here = current ? PlaceOf(current) : CodePlace();
  AutoRef file;
  long long line = 0;
  if (arguments.empty()) {
    // Without arguments the listing needs both the file object and a line; a file name alone
    // cannot be asked for its lines.
    if (!here.file || here.line <= 0) return Problem(context, command, "no source line is known here");
    file = here.file;
    line = here.line;
  } else {
    CodeLocation location;
    std::string problem;
    if (!parse_location(arguments, location, problem)) return Problem(context, command, problem);
    AutoRef image;
    if (location.kind == CodeLocation::FileLine) {
      if (!FindFile(context, command, location.file, image, file)) return CliStatus::failed;
      line = location.line;
    } else if (location.kind == CodeLocation::Procedure) {
      AutoRef function;
      if (!FindProcedure(context, command, location.procedure, image, function)) return CliStatus::failed;
      CodePlace place = PlaceOf(function);
      file = place.file;
      line = place.line;
      if (!file || line <= 0) return Problem(context, command, "no source line is known for " + location.procedure);
    } else {
      return Problem(context, command, "name a FILE:LINE or a procedure");
    }
  }
  // The comparison is made before the subtraction, so a line near the top gives 1 and not a
  // wrapped, huge number.
  uint32_t first = line > static_cast<long long>(kLinesBefore) ? uint32_t(line - kLinesBefore) : 1;
  uint32_t last = uint32_t(line) + kLinesAfter;
  std::vector<AutoRef> lines;
  if (!FileLines(context, command, file, first, last, lines)) return CliStatus::failed;
  std::string file_name = Quiet(file, "Name").AsText();
  // The names are compared as well as the numbers, since the same line number in another file is
  // not the current line.
  bool same_file = here.line > 0 && SameFileName(here.file_name, file_name);
  for (const AutoRef &source : lines) {
    long long number = Quiet(source, "LineNumber").AsNumber() + 1;
    char head[40];
    snprintf(head, sizeof head, "%s%4lld  ", same_file && number == here.line ? "=>" : "  ", number);
    context.Print(head + Quiet(source, "Text").AsText());
  }
  return CliStatus::done;
}

}  // namespace qor_views
