// A router made and initialised for one test over the fake engine and the
// fake display-format control, with the recording seams reset; the main
// frame is the seams' hidden window.  The registry's EDM list is read from a
// scratch key of the test's own (none unless the test writes one).
#ifndef VYX_ROUTER_TESTS_ROUTER_FIXTURE_H
#define VYX_ROUTER_TESTS_ROUTER_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "router.h"
#include "shell/frame/main_frame.h"
#include "shell_seams.h"
#include "test_doubles.h"

namespace router_test {

// A scratch key below HKEY_CURRENT_USER\Software\QorTests\vyx_router that
// stands for the product key while it lives; removed with everything below
// it at the end.
class ScratchProductKey {
 public:
  explicit ScratchProductKey(const std::string &name) : path_("Software\\QorTests\\vyx_router\\" + name) {
    ::RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
    seams::registry_product_path() = path_;
  }
  ~ScratchProductKey() { ::RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str()); }
  // Writes a string value (creating the keys on the way); subkey is relative
  // to the product key.
  void SetString(const std::string &subkey, const char *name, const char *value) {
    HKEY key = Create(subkey);
    ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value), DWORD(strlen(value) + 1));
    ::RegCloseKey(key);
  }
  void SetDword(const std::string &subkey, const char *name, DWORD value) {
    HKEY key = Create(subkey);
    ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value);
    ::RegCloseKey(key);
  }
  void CreateKey(const std::string &subkey) { ::RegCloseKey(Create(subkey)); }

 private:
  HKEY Create(const std::string &subkey) {
    HKEY key = nullptr;
    ::RegCreateKeyExA(HKEY_CURRENT_USER, (path_ + "\\" + subkey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr);
    return key;
  }
  std::string path_;
};

class RouterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    seams::reset_shell();
    seams::registry_product_path() = "Software\\QorTests\\vyx_router\\NoProduct";
    testkit::FakeEngineControl::Reset();
    testkit::FakeDisplayFormatControl::Reset();
  }
  void TearDown() override { Destroy(); }

  // Makes and initialises the router; the status of its initialisation.
  unsigned long Make() {
    router_ = new CRouter;
    seams::app().router = router_;
    return router_->Initialise(seams::main_frame_window());
  }
  void Destroy() {
    delete router_;
    router_ = nullptr;
    seams::app().router = nullptr;
  }

  CRouter *router_ = nullptr;
};

}  // namespace router_test

#endif
