// Target-described variables: the agent's and modules' descriptions, the
// names and types made from them, the requests of reads and writes, the
// aci_command short-cut, the table's capacity and the freeing.
#include <gtest/gtest.h>

#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "dbg_errors.h"
#include "rdi_info.h"
#include "target_variables.h"
#include "target_records.h"
#include "tolva/target.h"
#include "tolva/values.h"
#include "variables_session.h"

namespace variables_test {
namespace {

// One description as the agent delivers it.
struct Description {
  // At most 187 characters, so that the name and its end stay in front of the number at byte 188
  // of the record.
  std::string name;
  // What read and write requests carry in their first argument to say which variable they mean.
  uint32_t number;
  // Not 0 for a variable that is read and written with the string requests, unless shown_as_text
  // is set too.
  int32_t text = 0;
  // The longest text in characters, not counting its end.
  int32_t max_length = 0;
  // Not 0 for a variable whose value is a number but which prints as a text fetched from the
  // agent; reads and writes then use the value requests although text is set as well.
  int32_t shown_as_text = 0;
};

// Lays the descriptions out as the byte records the toolbox reads: 228 bytes each, the name at 0
// and four 32-bit fields at 188, 192, 196 and 200. The third record starts at byte 456, so its
// number is at 644. Bytes not written stay 0.
std::vector<uint8_t> description_block(const std::vector<Description> &descriptions) {
  std::vector<uint8_t> block(228 * descriptions.size(), 0);
  for (size_t i = 0; i < descriptions.size(); ++i) {
    uint8_t *at = block.data() + 228 * i;
    // Only the characters are copied; the zero-filled block supplies the end of the name.
    memcpy(at, descriptions[i].name.c_str(), descriptions[i].name.size());
    memcpy(at + 188, &descriptions[i].number, 4);
    memcpy(at + 192, &descriptions[i].text, 4);
    memcpy(at + 196, &descriptions[i].max_length, 4);
    memcpy(at + 200, &descriptions[i].shown_as_text, 4);
  }
  return block;
}

// One request the agent saw for a variable: where it went, its code and
// the variable number it named.
struct VariableRequest {
  // The module's index, or testkit::kAgentTarget for a request to the agent itself.
  int module;
  unsigned code;
  uint32_t number;
  // Lets a test compare whole request lists, so that the order and any surplus request are checked
  // too.
  bool operator==(const VariableRequest &other) const {
    return module == other.module && code == other.code && number == other.number;
  }
};

// The agent's side of the variables: descriptions per level, values and
// texts per variable number, and the requests that may fail.
class DescribingAgent {
 public:
  // The handlers keep a pointer to this object, so it has to stay where it was made for as long as
  // the session sends requests. They are set without a level and serve the agent and the modules
  // alike; the request's module tells them apart.
  explicit DescribingAgent(VariablesSession &v) : v_(v) {
    for (unsigned code :
         {RDIInfo_ReadCoreValue, RDIInfo_ReadCoreString, RDIInfo_WriteCoreValue, RDIInfo_WriteCoreString})
      v.agent().on_info(code, [this](const testkit::InfoRequest &request) { return serve(request); });
  }

  // The variables of the agent (testkit::kAgentTarget) or of a module.
  void describe(int level, const std::vector<Description> &descriptions) {
    // Block and count are captured by value, because the handlers run during start(), when these
    // locals are gone. For the same reason describe() has to be called before start(), where the
    // table is made from the descriptions.
    std::vector<uint8_t> block = description_block(descriptions);
    uint32_t count = uint32_t(descriptions.size());
    // A level that is never described gets no such answer.
    v_.agent().answer_info(RDIInfo_TargetVarsPresent, 0, {}, {}, level);
    v_.agent().on_info(
        RDIInfo_TargetVarCount,
        [count](const testkit::InfoRequest &request) {
          // The group number is passed in the pointer argument itself, so group 0 arrives as a
          // null pointer.
          EXPECT_EQ(request.arg1, nullptr) << "group 0";
          RDITargetVarGroup group = {};
          group.variable_count = count;
          memcpy(request.arg2, &group, sizeof group);
          return 0;
        },
        level);
    v_.agent().on_info(
        RDIInfo_TargetVarDescriptions,
        [block](const testkit::InfoRequest &request) {
          EXPECT_EQ(request.arg1, nullptr) << "group 0";
          // Writes the whole block, so the caller's buffer needs room for 228 bytes for each
          // variable the count request reported.
          memcpy(request.arg2, block.data(), block.size());
          return 0;
        },
        level);
  }

  // A number not set by the test reads as 0, since the lookup adds a zero entry.
  std::map<uint32_t, uint32_t> values;
  std::map<uint32_t, std::string> texts;  // written with their end, as far as they fit the text given
  std::map<unsigned, int> failing;        // codes answered with a refusal
  // In order of arrival, refused requests included.
  std::vector<VariableRequest> requests;

 private:
  // Each request is recorded before a refusal is looked up, and a refusal returns before values or
  // texts are touched, so a refused write leaves the old contents.
  int serve(const testkit::InfoRequest &request) {
    // The first argument word carries the variable's number (never an address).
    uint32_t number = uint32_t(reinterpret_cast<uintptr_t>(request.arg1));
    requests.push_back({request.module, request.code, number});
    auto fails = failing.find(request.code);
    if (fails != failing.end()) return fails->second;
    switch (request.code) {
      case RDIInfo_ReadCoreValue: *static_cast<uint32_t *>(request.arg2) = values[number]; break;
      case RDIInfo_WriteCoreValue: values[number] = *static_cast<uint32_t *>(request.arg2); break;
      // Copies the end of the text too and does not look at the maximum length: a text of 8
      // characters writes 9 bytes into the caller's buffer.
      case RDIInfo_ReadCoreString: memcpy(request.arg2, texts[number].c_str(), texts[number].size() + 1); break;
      case RDIInfo_WriteCoreString: texts[number] = static_cast<const char *>(request.arg2); break;
      default: break;
    }
    return 0;
  }
  VariablesSession &v_;
};

const int kAgent = testkit::kAgentTarget;

// A Qor module with its own name (a long one through the module record's
// long-name form).
void add_named_module(VariablesSession &v, const std::string &name) {
  // A name of more than 8 characters gets a leading quote: "main core" has 9 and is passed on as
  // "'main core", while "core" goes as it is.
  v.session.add_module("Qor", name.size() > 8 ? "'" + name : name);
}

// speed has no text flag and uses the value requests, label has one and uses the string requests.
TEST(TargetVariables, TheAgentsVariablesAreReadAndWrittenThroughTheAgent) {
  VariablesSession v;
  DescribingAgent described(v);
  described.describe(kAgent, {{"speed", 0x21}, {"label", 0x22, 1, 8}});
  ASSERT_TRUE(v.start());
  described.values[0x21] = 77;
  described.texts[0x22] = "fast";

  uint32_t word = 0;
  EXPECT_EQ(0, v.read("$speed", &word));
  EXPECT_EQ(word, 77u);
  EXPECT_EQ(0, v.write("$speed", 5));
  EXPECT_EQ(described.values[0x21], 5u);
  std::string text;
  EXPECT_EQ(0, v.read_text("$label", &text));
  EXPECT_EQ(text, "fast");
  char given[] = "slow";
  EXPECT_EQ(0, v.write_text("$label", given));
  EXPECT_EQ(described.texts[0x22], "slow");
  // The list is not cleared after start(), so these four requests also show that making the table
  // reads no variable's value.
  EXPECT_EQ(described.requests, (std::vector<VariableRequest>{{kAgent, RDIInfo_ReadCoreValue, 0x21},
                                                              {kAgent, RDIInfo_WriteCoreValue, 0x21},
                                                              {kAgent, RDIInfo_ReadCoreString, 0x22},
                                                              {kAgent, RDIInfo_WriteCoreString, 0x22}}));
}

// A refusal of any of the four requests comes back unchanged, both for a number and for a text.
TEST(TargetVariables, AFailingRequestIsTheResult) {
  VariablesSession v;
  DescribingAgent described(v);
  described.describe(0, {{"speed", 0x21}, {"label", 0x22, 1, 8}});
  ASSERT_TRUE(v.start());
  const unsigned codes[] = {RDIInfo_ReadCoreValue, RDIInfo_WriteCoreValue, RDIInfo_ReadCoreString,
                            RDIInfo_WriteCoreString};
  for (unsigned code : codes) described.failing[code] = 0x66;
  uint32_t word = 0;
  std::string text;
  char given[] = "x";
  EXPECT_EQ(0x66, v.read("$speed", &word));
  EXPECT_EQ(0x66, v.write("$speed", 1));
  EXPECT_EQ(0x66, v.read_text("$label", &text));
  EXPECT_EQ(0x66, v.write_text("$label", given));
}

// Eight characters are the declared maximum, and the end of the text is a ninth byte. The reader
// has to leave room for it, or the last character or the end would be lost.
TEST(TargetVariables, ATextOfTheFullLengthReadsWhole) {
  VariablesSession v;
  DescribingAgent described(v);
  described.describe(0, {{"label", 0x22, 1, 8}});
  ASSERT_TRUE(v.start());
  described.texts[0x22] = "abcdefgh";
  std::string text;
  EXPECT_EQ(0, v.read_text("$label", &text));
  EXPECT_EQ(text, "abcdefgh");
}

// The request must go to module 0 and not to the agent, though the name shows nothing of the
// module.
TEST(TargetVariables, AModulesVariableKeepsItsNameInATaskOfOneModule) {
  VariablesSession v;
  DescribingAgent described(v);
  described.describe(0, {{"gear", 0x40}});
  ASSERT_TRUE(v.start());
  described.values[0x40] = 3;
  uint32_t word = 0;
  EXPECT_EQ(0, v.read("$gear", &word));
  EXPECT_EQ(word, 3u);
  EXPECT_EQ(described.requests, (std::vector<VariableRequest>{{0, RDIInfo_ReadCoreValue, 0x40}}));
}

// Blanks and control characters in a module's name become underscores, so "dsp\tunit\n" gives
// "dsp_unit_", followed by "$" and the variable's own name. The prefix keeps the two variables
// called gear apart.
TEST(TargetVariables, InATaskOfSeveralModulesTheModulesNameComesFirst) {
  VariablesSession v;
  add_named_module(v, "main core");
  add_named_module(v, "dsp\tunit\n");
  DescribingAgent described(v);
  described.describe(0, {{"gear", 0x40}});
  described.describe(1, {{"gear", 0x41}, {"ratio", 0x42}});
  ASSERT_TRUE(v.start());
  std::vector<std::string> names = variable_names(v.controller()->symbols.base_image);
  ASSERT_GE(names.size(), 3u);
  // The described variables stand at the end of the table, module by module and in the order of
  // their descriptions.
  EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
            (std::vector<std::string>{"main_core$gear", "dsp_unit_$gear", "dsp_unit_$ratio"}));
  described.values[0x41] = 9;
  uint32_t word = 0;
  EXPECT_EQ(0, v.read("$dsp_unit_$gear", &word));
  EXPECT_EQ(word, 9u);
  // Module 1 and number 0x41 show that the second gear was asked; the first would be module 0 with
  // 0x40.
  EXPECT_EQ(described.requests, (std::vector<VariableRequest>{{1, RDIInfo_ReadCoreValue, 0x41}}));
  EXPECT_TRUE(v.exists("main_core$gear"));
  EXPECT_TRUE(v.exists("dsp_unit_$ratio"));
  EXPECT_FALSE(v.exists("gear"));
}

// The short-cut through which the aci_command variable is reached: "$" and
// the composed name while that is shorter than 79 characters.
struct ShortCutCase {
  const char *title;
  std::vector<std::string> modules;  // module names (several: the names are composed)
  // Empty where no short-cut is made.
  std::string shortcut;
};

// "$aci_command" adds 12 characters to the module's name: 66 + 12 = 78 is still short enough, 67 +
// 12 = 79 is not. The "$" put in front of the composed name does not count towards the limit.
const ShortCutCase kShortCuts[] = {
    {"one module", {"core"}, "$aci_command"},
    {"two modules", {"main core", "dsp"}, "$main_core$aci_command"},
    {"78 characters", {std::string(66, 'm'), "dsp"}, "$" + std::string(66, 'm') + "$aci_command"},
    {"79 characters", {std::string(67, 'm'), "dsp"}, ""},
};

// Only the first module describes the variable; a second one is there just to have the names
// composed.
TEST(TargetVariables, AciCommandMakesTheShortCutWhileItsNameIsShort) {
  for (const ShortCutCase &c : kShortCuts) {
    SCOPED_TRACE(c.title);
    VariablesSession v;
    for (const std::string &module : c.modules) add_named_module(v, module);
    DescribingAgent described(v);
    described.describe(0, {{"aci_command", 0x50, 1, 64}});
    ASSERT_TRUE(v.start());
    EXPECT_EQ(std::string(v.controller()->variables.aci_command), c.shortcut);
  }
}

// A longer name that begins the same and one that differs only in case both leave the short-cut
// empty.
TEST(TargetVariables, OnlyTheExactNameMakesTheShortCut) {
  VariablesSession v;
  DescribingAgent described(v);
  described.describe(0, {{"aci_commands", 0x50}, {"ACI_COMMAND", 0x51}});
  ASSERT_TRUE(v.start());
  EXPECT_EQ(std::string(v.controller()->variables.aci_command), "");
}

// The composed name would be 100 + 5 characters. The cut falls inside the module's part, so
// "$gear" is lost and only 79 times n remains.
TEST(TargetVariables, ANameLongerThanTheEntryHoldsIsCutTo79Characters) {
  VariablesSession v;
  add_named_module(v, std::string(100, 'n'));
  add_named_module(v, "other one");
  DescribingAgent described(v);
  described.describe(0, {{"gear", 0x40}});
  ASSERT_TRUE(v.start());
  std::vector<std::string> names = variable_names(v.controller()->symbols.base_image);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), std::string(79, 'n'));
}

// A full table does not make start() fail: the variables that fit stay usable and the next one is
// just absent. The refusal shows only in the result of the calls that add entries.
TEST(TargetVariables, TheTableTakes1999VariablesAndRefusesThe2000th) {
  VariablesSession v;
  DescribingAgent described(v);
  std::vector<Description> many;
  for (uint32_t i = 1; i <= 2000; ++i) many.push_back({"v" + std::to_string(i), i});
  described.describe(0, many);
  ASSERT_TRUE(v.start());
  EXPECT_TRUE(v.exists("v1"));
  EXPECT_TRUE(v.exists("v1999"));
  EXPECT_FALSE(v.exists("v2000"));
  int32_t index = 0;
  EXPECT_EQ(ErrMess_BufferFull,
            tgtvar_make_entry(v.controller(), v.state()->variables.target_var_descriptions, 0, &index));
  // Adding them again over a fresh table: the last description's result.
  EXPECT_EQ(ErrMess_BufferFull, dbg_add_target_variables(v.state(), v.controller()->symbols.base_image));
}

// Printing asks for the number first and then for its text. A write sends the number and fetches
// the text again, because the new value may have another one; a plain read still gives the number
// 3.
TEST(TargetVariables, ANumberShownThroughATextPrintsTheAgentsText) {
  VariablesSession v;
  DescribingAgent described(v);
  described.describe(0, {{"mode", 0x30, 1, 12, 1}, {"short", 0x31, 1, 2, 1}});
  ASSERT_TRUE(v.start());
  described.values[0x30] = 2;
  described.texts[0x30] = "second";
  EXPECT_EQ(v.print("$mode"), "second");
  EXPECT_EQ(described.requests,
            (std::vector<VariableRequest>{{0, RDIInfo_ReadCoreValue, 0x30}, {0, RDIInfo_ReadCoreString, 0x30}}));

  // Leaves only the requests of the write in the list compared below.
  described.requests.clear();
  described.texts[0x30] = "third";
  EXPECT_EQ(0, v.write("$mode", 3));
  EXPECT_EQ(described.values[0x30], 3u);
  EXPECT_EQ(described.requests,
            (std::vector<VariableRequest>{{0, RDIInfo_WriteCoreValue, 0x30}, {0, RDIInfo_ReadCoreString, 0x30}}));
  uint32_t word = 0;
  EXPECT_EQ(0, v.read("$mode", &word));
  EXPECT_EQ(word, 3u);
}

TEST(TargetVariables, ANumberWhoseTextCannotBeHadPrintsQuestionMarks) {
  VariablesSession v;
  DescribingAgent described(v);
  described.describe(0, {{"mode", 0x30, 1, 12, 1}, {"short", 0x31, 1, 2, 1}});
  ASSERT_TRUE(v.start());
  described.values[0x30] = 2;
  described.texts[0x30] = "second";
  // A text is fetched successfully first, so that the question marks below must replace it and an
  // old text left standing would fail.
  EXPECT_EQ(v.print("$mode"), "second");
  described.failing[RDIInfo_ReadCoreString] = 0x66;
  EXPECT_EQ(v.print("$mode"), "???");
  EXPECT_EQ(v.print("$short"), "??") << "at most the maximum text length";
  // The string request works again, so only the refusal of the value can cause the error.
  described.failing.clear();
  described.failing[RDIInfo_ReadCoreValue] = 0x67;
  EXPECT_EQ(v.print("$mode"), "<error 103>") << "the value request's failure is the read's";
}

// The agent's descriptions hang on the controller and a module's on the processor state, so both
// kinds are set up here. A copied task holds the same array, and freeing through one state has to
// clear the pointer in the other too; otherwise the copy would keep a pointer to freed memory.
TEST(TargetVariables, FreeingClearsEveryDescriptionArrayOnceAcrossTasks) {
  VariablesSession v;
  DescribingAgent described(v);
  described.describe(kAgent, {{"speed", 0x21}});
  described.describe(0, {{"gear", 0x40}});
  ASSERT_TRUE(v.start());
  ASSERT_NE(v.controller()->variables.target_vars, nullptr);
  ASSERT_NE(v.controller()->variables.agent_target_var_descriptions, nullptr);
  ASSERT_NE(v.state()->variables.target_var_descriptions, nullptr);
  DbgProcessorState *copy = nullptr;
  ASSERT_EQ(0, Dbg_CreateTask(&copy, v.state(), 1));
  EXPECT_EQ(copy->variables.target_var_descriptions, v.state()->variables.target_var_descriptions)
      << "a task copy shares them";
  dbg_free_target_variables(v.state());
  EXPECT_EQ(v.controller()->variables.target_vars, nullptr);
  EXPECT_EQ(v.controller()->variables.agent_target_var_descriptions, nullptr);
  EXPECT_EQ(v.state()->variables.target_var_descriptions, nullptr);
  EXPECT_EQ(copy->variables.target_var_descriptions, nullptr);
  uint32_t word = 0;
  // The name is no longer found, so the freed description is not reached through it.
  EXPECT_EQ(ErrMess_NotFound, v.read("$gear", &word)) << "the variable's entry is gone";
}

}  // namespace
}  // namespace variables_test

namespace variables_test {
namespace {

// The client's command text goes to the aci_command variable only as a
// quoted text of at least its two quotes.
TEST(TargetVariables, TheAciCommandTakesAQuotedText) {
  struct Case {
    const char *text;
    int result;
    bool written;
    // The text without its quotes; looked at only where written is true.
    std::string command;
  };
  // A single quote character is both the first and the last of its text, so testing the two ends
  // is not enough and the length has to be checked as well. Two quotes are valid and send an empty
  // command.
  const Case cases[] = {
      {"\"step 5\"", 0, true, "step 5"},          {"\"\"", 0, true, ""},
      {"abc", ErrMess_ExprNotFound, false, ""},   {"\"", ErrMess_ExprNotFound, false, ""},
      {"\"abc", ErrMess_ExprNotFound, false, ""}, {"abc\"", ErrMess_ExprNotFound, false, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    VariablesSession v;
    DescribingAgent described(v);
    described.describe(0, {{"aci_command", 0x50, 1, 64}});
    ASSERT_TRUE(v.start());
    // A text that no case sends, so that the empty command of "\"\"" can be told from no write at
    // all.
    described.texts[0x50] = "unset";
    EXPECT_EQ(c.result, Dbgcpp_SetACICommand(v.state(), c.text));
    bool written = false;
    // Only string writes are looked for; other requests made on the way do not matter to this
    // test.
    for (const VariableRequest &request : described.requests)
      if (request.code == RDIInfo_WriteCoreString) written = true;
    EXPECT_EQ(c.written, written);
    EXPECT_EQ(c.written ? c.command : std::string("unset"), described.texts[0x50]);
  }
}

}  // namespace
}  // namespace variables_test
