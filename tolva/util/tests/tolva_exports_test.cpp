// Loads tolva.dll as a debug controller would: checks its export table, the
// COM entry points, and that a tree made by the DLL is read and grown by code
// compiled into another module (one layout, one heap).
#include "toolconf_internal.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class TolvaLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA("tolva.dll");
    ASSERT_NE(module_, nullptr) << "tolva.dll not found beside the test program";
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  template <typename F>
  F entry(const char *name) {
    return reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(module_, name)));
  }
  HMODULE module_ = nullptr;
};

TEST_F(TolvaLibrary, ExportsEveryConfigurationOperationUndecorated) {
  const char *names[] = {
      "ToolConf_New",
      "ToolConf_Reset",
      "ToolConf_Clone",
      "ToolConf_Add",
      "ToolConf_Update",
      "ToolConf_AddTyped",
      "ToolConf_UpdateTyped",
      "ToolConf_AddTagged",
      "ToolConf_UpdateTagged",
      "ToolConf_AddChild",
      "ToolConf_Delete",
      "ToolConf_Lookup",
      "ToolConf_FlatLookup",
      "ToolConf_Child",
      "ToolConf_FlatChild",
      "ToolConf_Parent",
      "ToolConf_EnumerateTags",
      "ToolConf_NumberOfTags",
      "ToolConf_DLookupBool",
      "ToolConf_DLookupInt",
      "ToolConf_DLookupUInt",
      "ToolConf_DLookupPtr",
      "ToolConf_DLookupChildInt",
      "ToolConf_LookupChild",
      "ToolConf_UpdateChildInt",
      "ToolConf_UpdateChild",
      "ToolConf_Power",
      "ToolConf_AddFlag",
      "ToolConf_Cmp",
      "ToolConf_Read",
      "ToolConf_ReadFromFile",
      "ToolConf_Write",
      "DllCanUnloadNow",
      "DllGetClassObject",
      "DllRegisterServer",
      "DllUnregisterServer",
  };
  for (const char *name : names) EXPECT_NE(GetProcAddress(module_, name), nullptr) << name;
}

TEST_F(TolvaLibrary, ComEntryPointsServeAnEmptyClassTable) {
  using Plain = HRESULT(WINAPI *)();
  using GetClassObject = HRESULT(WINAPI *)(REFCLSID, REFIID, void **);
  EXPECT_EQ(entry<Plain>("DllRegisterServer")(), S_OK);
  EXPECT_EQ(entry<Plain>("DllUnregisterServer")(), S_OK);
  EXPECT_EQ(entry<Plain>("DllCanUnloadNow")(), S_OK);
  void *object = reinterpret_cast<void *>(1);
  EXPECT_EQ(entry<GetClassObject>("DllGetClassObject")(CLSID_NULL, IID_IUnknown, &object),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
}

TEST_F(TolvaLibrary, ATreeMadeByTheLibraryIsReadGrownAndFreedAcrossModules) {
  auto dll_new = entry<ToolConf *(*)(int)>("ToolConf_New");
  auto dll_add = entry<ToolConf *(*)(ToolConf *, const char *)>("ToolConf_Add");
  auto dll_delete = entry<ToolConf *(*)(ToolConf *, const char *)>("ToolConf_Delete");
  auto dll_lookup = entry<const char *(*)(ToolConf *, const char *)>("ToolConf_Lookup");
  auto dll_reset = entry<void (*)(ToolConf *)>("ToolConf_Reset");
  ASSERT_TRUE(dll_new && dll_add && dll_delete && dll_lookup && dll_reset);

  ToolConf *tree = dll_new(-1);
  ASSERT_NE(tree, nullptr);
  dll_add(tree, "TARGET:CORE=Corvel");
  dll_add(tree, "A=1");
  dll_add(tree, "I=2");
  // Our own copy of the tree code reads the library's tree in place...
  EXPECT_STREQ(ToolConf_Lookup(ToolConf_Child(tree, "TARGET"), "CORE"), "Corvel");
  // ...and grows it (A, I and Q share a probe chain), reallocating the
  // library's slot array from this module.
  ASSERT_TRUE(ToolConf_Add(tree, "Q=3"));
  EXPECT_EQ(tree->size, 64);
  EXPECT_STREQ(dll_lookup(tree, "Q"), "3");
  EXPECT_STREQ(dll_lookup(tree, "A"), "1");
  // A slot deleted by the library carries the library's own marker, which this
  // module's code takes for a live tag of three 0xFF bytes.
  dll_delete(tree, "A");
  EXPECT_EQ(ToolConf_Lookup(tree, "A"), nullptr);
  EXPECT_EQ(ToolConf_NumberOfTags(tree), 4);
  bool marker_seen = false;
  ToolConf_EnumerateTags(
      tree,
      [](ToolConf *, const char *tag, const char *, ToolConf *, void *seen) {
        if (std::string(tag) == "\xFF\xFF\xFF") *static_cast<bool *>(seen) = true;
        return 0;
      },
      &marker_seen);
  EXPECT_TRUE(marker_seen);
  dll_reset(tree);  // frees what both modules allocated
}

}  // namespace
