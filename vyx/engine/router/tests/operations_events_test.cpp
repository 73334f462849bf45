// The router's engine operations that wait for the engine's events (posted
// to the router's window): the connection's processors, an image load with
// its wait, and the session reset with the status message it clears.
#include <gtest/gtest.h>

#include <vector>

#include "operations_fixture.h"

namespace router_operations_test {

// Drives router operations that finish only when the scripted engine's events have come through
// the message loop. Each test queues an EngineScript for an engine method, where `fill` acts on
// the call's own arguments and `events` arrive later. It then makes one router call and compares
// the engine's log with the objects the site manager made. Scripts must be queued before the
// router call that uses them.
class RouterOperationsEventsTest : public router_engine_test::EngineFixture {};

TEST_F(RouterOperationsEventsTest, ConnectingAddsTheProcessorsAndSelectsTheFirst) {
  CDBE_Target target;
  CDBE_Processor one("one"), two("two");
  CDBE_Thread thread("main thread");
  one.SetDefaultThread(&thread);
  target.AddProcessor(&one);
  target.AddProcessor(&two);
  // The first processor's thread has capability word 4 set.
  CDBE_LocalOptions options;
  options.SetThread(&thread);
  options.RT_AllowedWhileRunning[4] = 1;
  thread.SetLocalOptions(&options);
  // Takes the options off the thread before they are destroyed. It is declared after `options`, so
  // its destructor runs first and the thread never points at a dead object.
  struct Release {
    CDBE_Thread &thread;
    ~Release() { thread.SetLocalOptions(nullptr); }
  } release{thread};
  router_test::ObjectsScope objects(site_man_);
#ifndef VYX_REAL_SHELL
  command_state().capability_answer = 1;
#endif
  CDBE_Environment connection;
  EngineScript connect;
  connect.fill = FakeEngineControl::PutSingle(2, &connection);
  FakeEngineControl::Script(DBE_METHOD_Connect, connect);
  EngineScript load;
  // The configuration comes as an event and not in the answer to LoadTarget, so ConnectTarget has
  // to wait before it can fill `configuration`.
  load.events = {ConfigEvent(&target)};
  FakeEngineControl::Script(DBE_METHOD_LoadTarget, load);
  CDBE_Environment environment;
  CDBE_Param connectionOut;
  CDBE_Target *configuration = nullptr;
  EXPECT_EQ(router_->ConnectTarget(&environment, connectionOut, configuration), ROUTER_Ok);
  EXPECT_EQ(configuration, &target);
  EXPECT_EQ(connectionOut.GetObject(), &connection);
  // The site manager made both processors' objects and the first is current.
  CProcessor *oneObject = ProcessorObjectOf(&one);
  ASSERT_NE(oneObject, nullptr);
  EXPECT_NE(ProcessorObjectOf(&two), nullptr);
  CProcessor *current = nullptr;
  site_man_->GetCurrentProcessor(current);
  EXPECT_EQ(current, oneObject);
  EXPECT_TRUE(CapabilityFlag());
  // The in-progress mark must be gone once the connection has succeeded.
  EXPECT_FALSE(router_->IsConnectInProgress());
}

TEST_F(RouterOperationsEventsTest, LoadImageWithWaitIgnoresTheEndOfAMemoryLoad) {
  CDBE_Processor processor("core0");
  CDBE_Image image("prog.axf");
  image.SetProcessor(&processor);
  EngineEvent memory;
  memory.kind = testkit::EE_MemoryLoaded;
  memory.make_container = [&processor]() -> CDBEC_Event * { return new CDBEC_Event(&processor); };
  EngineEvent loaded;
  loaded.kind = testkit::EE_ImageLoaded;
  // The delay puts the image's event well behind the memory event. A wait that ended at the first
  // completion would return with no image loaded.
  loaded.delay_ms = 300;
  loaded.make_container = [&processor, &image]() -> CDBEC_Event * {
    CDBEC_EventList *event = new CDBEC_EventList;
    event->SetOriginator(&processor);
    event->AddValue(&image);
    return event;
  };
  EngineScript script;
  script.events = {memory, loaded};
  FakeEngineControl::Script(DBE_METHOD_LoadImage, script);
  CDBEC_FileRequest request("prog.axf");
  request.AddProcessor(&processor);
  EXPECT_EQ(router_->LoadImage(&request, FALSE, TRUE), ROUTER_Ok);
  // The loop ran until the image was loaded, past the memory load's completion message.
  EXPECT_EQ(ImagesLoaded(), 1u);
  EXPECT_NE(ImageObjectOf(&image), nullptr);
  EXPECT_EQ(site_man_->UnloadImage(ImageObjectOf(&image)), 4);  // before the image goes
  // Both events end a request, the memory load's and the image load's, but only the second ends
  // the wait.
  EXPECT_EQ(RequestsDone(), 2);
}

// ------------------------------------------------------------------ session reset
TEST_F(RouterOperationsEventsTest, DeleteAllItemsHandsBackTheListedItemsAndTheError) {
  CDBE_Value first("a"), second("b");
  // One answer carries both an error and a list, so the reset has to deal with the two together.
  EngineScript listed = Refuse({0x20000543});
  listed.fill = FakeEngineControl::PutList(2, {&first, &second});
  FakeEngineControl::Script(DBE_METHOD_GetItemList, listed);
  std::vector<CQuillet *> deleted;
  EngineScript deleteScript;
  // Used here as a probe: it notes what each DeleteItem call is given. Calls whose first argument
  // is not a CDBEC_InList are passed over.
  deleteScript.fill = [&deleted](CQuillet *items, CQuillet *) {
    CDBEC_InList *list = dynamic_cast<CDBEC_InList *>(items);
    if (!list) return;
    CDBE_Index index(0);
    for (CDBE_Param value = list->GetNextValue(index); value; value = list->GetNextValue(index))
      deleted.push_back(value.GetObject());
  };
  FakeEngineControl::Script(DBE_METHOD_DeleteItem, deleteScript);
  router_->PushRequest("typed ahead");
  // A status message shown before: the reset clears it.
  router_->ShowMessageBox(nullptr, "Stale", "VYX", 6);
  ASSERT_TRUE(testkit::pump_until([this] { return StatusMessage() == "Stale"; }));
  CDBE_Target owner;
  EXPECT_EQ(router_->DeleteAllItems(&owner), ROUTER_Ok);
  // Two listed items plus the error object of the refused answer, which goes back to the engine as
  // well.
  ASSERT_EQ(deleted.size(), 3u);
  EXPECT_EQ(deleted[0], &first);
  EXPECT_EQ(deleted[1], &second);
  CDBE_Error *error = dynamic_cast<CDBE_Error *>(deleted[2]);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(CRouter::HighestCode(error), 0x20000543u);
  // The refused first answer does not end the reset: the router asks for the list once more.
  EXPECT_EQ(EngineCalls(DBE_METHOD_GetItemList), 2);
  char *line = nullptr;
  EXPECT_EQ(router_->PopRequest(line), 0);
  testkit::pump_pending();
  EXPECT_EQ(StatusMessage(), "");
}

}  // namespace router_operations_test
