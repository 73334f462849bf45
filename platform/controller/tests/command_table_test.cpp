// The command table, its lookup, and how the exports a command needs are
// found and reported missing.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "command_support.h"
#include "command_table.h"
#include "toolbox_entries.h"

namespace dbgctl {
namespace {

void placeholder_entry() {}

// Entries bound only for the named exports (to a placeholder that is never called).
ToolboxEntries entries_with(const std::set<std::string> &names) {
  // Starts with nothing resolved, so the lookup below alone decides what counts as present.
  ToolboxEntries entries;
  // A non-null address is what makes an export count as bound. A name outside the set gets null,
  // which missing_export then reports.
  entries.resolve([&names](const char *name) -> AnyProc { return names.count(name) ? placeholder_entry : nullptr; });
  return entries;
}

struct LookupCase {
  const char *word;
  const char *command;  // null: no command
};

// The null rows fix how strict the match is: "Break" fails on case, "brea" because a prefix is not
// enough, and "continue" because it is neither a name nor an alias.
const LookupCase kLookupCases[] = {
    {"break", "break"}, {"b", "break"},     {"go", "go"},          {"g", "go"},          {"step", "step"},
    {"s", "step"},      {"stepi", "stepi"}, {"si", "stepi"},       {"finish", "finish"}, {"out", "finish"},
    {"where", "where"}, {"bt", "where"},    {"regs", "registers"}, {"x", "memory"},      {"dis", "disassemble"},
    {"p", "print"},     {"l", "list"},      {"q", "quit"},         {"?", "help"},        {"Break", nullptr},
    {"", nullptr},      {"brea", nullptr},  {"continue", nullptr},
};

TEST(CommandTable, FindsCommandsByNameAndAliasExactly) {
  for (const LookupCase &c : kLookupCases) {
    const CommandSpec *found = find_command(c.word);
    if (!c.command) {
      EXPECT_EQ(found, nullptr) << c.word;
    } else {
      // Fatal, because the next line dereferences found; the remaining cases are then not checked.
      ASSERT_NE(found, nullptr) << c.word;
      EXPECT_STREQ(found->name, c.command) << c.word;
    }
  }
}

TEST(CommandTable, NamesAndAliasesAreNeverShared) {
  // Maps each word to the command that claimed it first.
  std::map<std::string, std::string> owner;
  for (size_t i = 0; i < kCommandCount; ++i) {
    const CommandSpec &command = kCommands[i];
    ASSERT_NE(command.handler, nullptr) << command.name;
    for (const char *word : {command.name, command.alias}) {
      // A command without an alias has null here, which must not reach the std::string key.
      if (!word) continue;
      // On a clash emplace keeps the earlier entry and returns it, so the message can name both
      // commands. An alias equal to its own command's name fails too.
      auto placed = owner.emplace(word, command.name);
      EXPECT_TRUE(placed.second) << word << " names both " << placed.first->second << " and " << command.name;
    }
  }
}

TEST(CommandTable, AMissingExportIsTheFirstOneTheCommandNeeds) {
  const CommandSpec *step = find_command("step");
  ASSERT_NE(step, nullptr);
  // The answer follows the command's own order of needs: with nothing bound it is Dbg_Step, with
  // that bound Dbg_ReadRegisters, and with both bound Export::Count, meaning nothing is missing.
  EXPECT_EQ(missing_export(*step, entries_with({})), Export::Dbg_Step);
  EXPECT_EQ(missing_export(*step, entries_with({"Dbg_Step"})), Export::Dbg_ReadRegisters);
  EXPECT_EQ(missing_export(*step, entries_with({"Dbg_Step", "Dbg_ReadRegisters"})), Export::Count);
  const CommandSpec *help = find_command("help");
  ASSERT_NE(help, nullptr);
  // help needs no export, so it stays available even with nothing bound.
  EXPECT_EQ(missing_export(*help, entries_with({})), Export::Count);
}

TEST(CommandTable, AMissingExportIsNamedInTheMessage) {
  EXPECT_EQ(not_available_text("go", Export::Dbg_Go), "go: not available in this build (tolva.dll has no Dbg_Go)");
  EXPECT_EQ(not_available_text("watch", Export::Dbg_SetWatchPoint),
            "watch: not available in this build (tolva.dll has no Dbg_SetWatchPoint)");
}

TEST(ToolboxEntries, EachExportIsBoundToTheAddressFoundUnderItsName) {
  std::map<std::string, int> asked;
  // Only the addresses matter: two distinct ones show whether bindings were swapped.
  static int markers[kExportCount];
  ToolboxEntries entries;
  entries.resolve([&asked](const char *name) -> AnyProc {
    ++asked[name];
    if (std::string(name) == "Dbg_Go") return reinterpret_cast<AnyProc>(&markers[0]);
    if (std::string(name) == "Dbgcpp_SetBreakPoint") return reinterpret_cast<AnyProc>(&markers[1]);
    return nullptr;
  });
  // If two exports shared a name, the map would be one entry short and that name's tally would be
  // 2.
  EXPECT_EQ(asked.size(), kExportCount) << "every export is asked for once, by a name of its own";
  for (const auto &name : asked) EXPECT_EQ(name.second, 1) << name.first;
  EXPECT_EQ(reinterpret_cast<void *>(entries.get<Export::Dbg_Go>()), static_cast<void *>(&markers[0]));
  EXPECT_EQ(reinterpret_cast<void *>(entries.get<Export::Dbgcpp_SetBreakPoint>()), static_cast<void *>(&markers[1]));
  // Asked for but answered with null, so it stays unbound.
  EXPECT_FALSE(entries.has(Export::Dbg_Step));
  // Dbg_Go was bound until here, so the next check shows that clearing drops it.
  entries.clear();
  EXPECT_FALSE(entries.has(Export::Dbg_Go));
}

TEST(ToolboxEntries, NamesAreTheExportedNames) {
  EXPECT_STREQ(export_name(Export::Dbg_Initialise), "Dbg_Initialise");
  EXPECT_STREQ(export_name(Export::Dbgcpp_RemoveBreakPoint), "Dbgcpp_RemoveBreakPoint");
  EXPECT_STREQ(export_name(Export::Dbg_GetFileLine_fr), "Dbg_GetFileLine_fr");
  // Count is no export, yet it must still yield a string: a null pointer would fail this
  // comparison.
  EXPECT_STREQ(export_name(Export::Count), "");
}

}  // namespace
}  // namespace dbgctl
