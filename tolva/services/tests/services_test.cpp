// The one list of service installers: it fills every slot of every service
// table, and the library's start-up installs what it fills.
#include <gtest/gtest.h>

#include <stddef.h>
#include <string.h>

#include <string>
#include <vector>

#include "capturing_hostif.h"
#include "install_services.h"
#include "scripted_agent.h"
#include "tolva/target.h"
#include "toolconf.h"

namespace services_test {

typedef void (*Slot)();

static_assert(sizeof(DbgServiceTables) % sizeof(Slot) == 0, "the service tables hold procedure slots only");

// Where each table lies in the record of all of them.
struct TableSpan {
  const char *name;
  size_t offset;
  size_t size;
};

const TableSpan spans[] = {
    {"variable services", offsetof(DbgServiceTables, variables), sizeof(DbgVariableServices)},
    {"literal pool services", offsetof(DbgServiceTables, literal_pools), sizeof(DbgLiteralPoolServices)},
    {"controller services", offsetof(DbgServiceTables, controller), sizeof(DbgControllerServices)},
    {"kind services", offsetof(DbgServiceTables, kinds), sizeof(DbgKindServices)},
    {"task table procedures", offsetof(DbgServiceTables, task_tables), sizeof(DbgTaskTableProcs)},
    {"symbol table services", offsetof(DbgServiceTables, symtab), sizeof(DbgSymtabServices)},
    {"scope services", offsetof(DbgServiceTables, scope), sizeof(DbgScopeServices)},
    {"point services", offsetof(DbgServiceTables, points), sizeof(DbgPointServices)},
    {"exec services", offsetof(DbgServiceTables, exec), sizeof(DbgExecServices)},
};

// "<table> slot <n>" for every empty slot of the record, counting slots from
// 0 within each table; a slot of a table this test does not know is named by
// its place in the whole record.
std::vector<std::string> empty_slots(const DbgServiceTables &tables) {
  std::vector<std::string> empty;
  for (size_t at = 0; at < sizeof tables; at += sizeof(Slot)) {
    Slot slot;
    memcpy(&slot, reinterpret_cast<const char *>(&tables) + at, sizeof slot);
    if (slot) continue;
    std::string name = "an unlisted table's slot at byte " + std::to_string(at);
    for (const TableSpan &span : spans)
      if (at >= span.offset && at < span.offset + span.size)
        name = std::string(span.name) + " slot " + std::to_string((at - span.offset) / sizeof(Slot));
    empty.push_back(name);
  }
  return empty;
}

TEST(ServiceList, FillsEverySlotOfEveryTable) {
  DbgServiceTables tables = {};
  dbg_fill_services(&tables);
  EXPECT_EQ(empty_slots(tables), std::vector<std::string>{});
}

TEST(ServiceList, TheTablesThisTestNamesCoverTheWholeRecord) {
  size_t covered = 0;
  for (const TableSpan &span : spans) covered += span.size;
  EXPECT_EQ(covered, sizeof(DbgServiceTables));
}

// The library's start-up (the top's installer, run as the first step of
// Dbg_Initialise) puts the filled tables in place of whatever was installed.
TEST(ServiceList, StartUpInstallsEveryFilledTable) {
  dbg_install_variable_services(nullptr);
  dbg_install_literal_pool_services(nullptr);
  dbg_install_controller_services(nullptr);
  dbg_install_kind_services(nullptr);
  dbg_install_task_table_procs(nullptr);
  dbg_install_symtab_services(nullptr);
  dbg_install_scope_services(nullptr);
  dbg_install_point_services(nullptr);
  dbg_install_exec_services(nullptr);
  DbgServiceTables filled = {};
  dbg_fill_services(&filled);
  ASSERT_NE(0, memcmp(dbg_kind_services(), &filled.kinds, sizeof filled.kinds));

  // Started as a client starts it (the test controller would install some
  // tables itself).
  testkit::ScriptedAgent agent;
  agent.add_module(testkit::ModuleSetup{});
  testkit::CapturingHostIF host;
  ToolConf *config = ToolConf_New(-1);
  uintptr_t inout = 0;
  ASSERT_EQ(0, Dbg_Initialise(config, host.hostif(), nullptr, agent.vector(), &inout, nullptr));
  Dbg_Finalise(reinterpret_cast<DbgProcessorState *>(inout), 0);
  ToolConf_Reset(config);
  EXPECT_EQ(0, memcmp(dbg_variable_services(), &filled.variables, sizeof filled.variables));
  EXPECT_EQ(0, memcmp(dbg_literal_pool_services(), &filled.literal_pools, sizeof filled.literal_pools));
  EXPECT_EQ(0, memcmp(dbg_controller_services(), &filled.controller, sizeof filled.controller));
  EXPECT_EQ(0, memcmp(dbg_kind_services(), &filled.kinds, sizeof filled.kinds));
  EXPECT_EQ(0, memcmp(dbg_task_table_procs(), &filled.task_tables, sizeof filled.task_tables));
  EXPECT_EQ(0, memcmp(dbg_symtab_services(), &filled.symtab, sizeof filled.symtab));
  EXPECT_EQ(0, memcmp(dbg_scope_services(), &filled.scope, sizeof filled.scope));
  EXPECT_EQ(0, memcmp(dbg_point_services(), &filled.points, sizeof filled.points));
  EXPECT_EQ(0, memcmp(dbg_exec_services(), &filled.exec, sizeof filled.exec));
}

}  // namespace services_test
