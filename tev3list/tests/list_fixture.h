// The fixtures of the list tests: engine values that live as long as the
// fixture, rows bound to them, and a scripted host (scripted_host.h) that
// the rows are put into.  RowsFixture's host is no window; ListFixture's is a
// real list in a window of its own.  Rows put into the host belong to it
// (they go when it goes); rows kept out of it belong to the test.
#ifndef TEV3LIST_TESTS_LIST_FIXTURE_H
#define TEV3LIST_TESTS_LIST_FIXTURE_H

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "scripted_host.h"

namespace tev3list_test {

template <class Host>
class HostFixture : public ::testing::Test {
 protected:
  // An engine value kept by the fixture.
  CDBE_Value *Value(const char *name, tagVAR_TYPE type, unsigned long long data = 0, const char *text = "") {
    values_.push_back(std::make_unique<CDBE_Value>(name));
    CDBE_Value *v = values_.back().get();
    v->SetType(type);
    v->SetData(data);
    v->SetString(text);
    v->SetValid(true);
    v->SetSize(4);
    return v;
  }
  template <class T>
  T *Keep(T *object) {
    others_.emplace_back(object);
    return object;
  }

  // A watch row bound to a value, initialised into the host (calculated) at
  // index, inserted when insert is set.
  CListOrgWatchData *WatchRow(CDBE_Value *value, int index = 0, bool insert = true, unsigned long owner = 7) {
    CListOrgWatchData *row = new CListOrgWatchData(0, 0);
    row->SetExpression(value, owner);
    row->Initialise(&host_, index, insert, TRUE);
    return row;
  }

  // REQ_GetChildren answers these values and ROUTER_Ok.
  void ChildrenAnswer(std::vector<CDBE_Value *> children) {
    host_.Script(REQ_GetChildren, [children](tagROUTER_BLOCK &b) {
      CDBEC_List *list = reinterpret_cast<CDBEC_List *>(b.second);
      for (CDBE_Value *v : children) list->AddValue(v);
      b.status = ROUTER_Ok;
    });
  }

  // Declared before the host, so that the rows the host deletes find their
  // values still alive.
  std::vector<std::unique_ptr<CDBE_Value>> values_;
  std::vector<std::unique_ptr<CQuillet>> others_;
  Host host_;
};

using RowsFixture = HostFixture<ScriptedRowHost>;

class ListFixture : public HostFixture<ScriptedList> {
 protected:
  void SetUp() override {
    ASSERT_NE(frame_.GetSafeHwnd(), nullptr);
    ASSERT_TRUE(host_.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 260), &frame_, 100));
  }
  void TearDown() override {
    if (host_.GetSafeHwnd()) host_.DestroyWindow();
  }

  // One top-level window holds the list of every test of the program:
  // destroying a shown top-level window makes the system wait for the window
  // manager (some two seconds when there is none), so it lives until the
  // program ends.
  static CWnd &SharedFrame() {
    static CWnd *frame = nullptr;
    if (!frame) {
      frame = new CWnd;
      frame->CreateEx(0, AFX_WND_CLASS, "rows", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 300), nullptr, 0);
    }
    return *frame;
  }

  CWnd &frame_ = SharedFrame();
};

}  // namespace tev3list_test

#endif
