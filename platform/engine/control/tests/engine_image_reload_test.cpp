// An image loaded while the processor has one at the same addresses (the
// same image, or another program built for them): the load is refused with an entry naming the loaded image and
// the answer that nothing was loaded, the loaded image staying whole; once
// the image is handed back, the load makes a new image that replaces it in
// everything (the processor's list, breakpoints, runs).  A breakpoint of an
// image handed back leaves the target with it: it reads back as not set
// (state 3) and never stops the program loaded next.
//
// Hand-worked facts of sample.c: line 30 of fill starts at 0x8088; fill's
// symbol is at 0x8060; main calls fill, which calls add_point from line 30
// in its loop, and the program then ends.  The looping program's code
// starts at 0x8000 as well.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "looping_program.h"
#include "released_program.h"
#include "scratch_file.h"

namespace engine_control_test {
namespace {

constexpr unsigned long kAlreadyLoaded = 18498, kNotLoaded = 18754, kImageChanged = 8258;
constexpr unsigned long kCatchSoftwareInterrupt = 1ul << 2;

class EngineImageReload : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(connect());
  }
  // Asks for a load of the path onto the processor: its image-loaded event.
  RecordedEvent request_load(const std::string &path) {
    CDBEC_FileRequest request(path.c_str());
    request.AddProcessor(processor());
    size_t before = sink_.count(EV_ImageLoaded);
    accept(DBE_METHOD_LoadImage, &request);
    EXPECT_TRUE(sink_.wait_for(EV_ImageLoaded, before + 1));
    std::vector<RecordedEvent> events = sink_.events();
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->kind == EV_ImageLoaded) return *it;
    return RecordedEvent();
  }
  std::vector<CDBE_Image *> processor_images() {
    std::vector<CDBE_Image *> images;
    CDBE_Index index(0);
    while (CDBE_Image *image = processor()->GetNextImage(index)) images.push_back(image);
    return images;
  }
  // The looping program, as a second program for the processor.
  testkit::ScratchFile looping_{"engine_reload_looping.elf",
                                program_bytes(testkit::sample::build_looping_program())};
  CDBE_Function *function_named(CDBE_Image *image, const char *name) {
    CDBE_Index index(0);
    while (CDBE_Function *function = image->GetNextFunction(index))
      if (function->GetName() == name) return function;
    return nullptr;
  }
};

// A program reloaded from its file is downloaded again while the file is
// the one loaded; once another program has been written over it (the
// program rebuilt), the reload is refused as changed (8258), so that the
// debugger loads it as a new image with its own symbols, and the image
// stays as it was.
TEST_F(EngineImageReload, AReloadOfAProgramRebuiltSinceItsLoadIsRefusedAsChanged) {
  ASSERT_NO_FATAL_FAILURE(load_program(looping_.name()));
  CDBE_Image *loaded = image_;
  size_t before = sink_.count(EV_ImageLoaded);
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_ReloadImage, loaded));
  EXPECT_TRUE(sink_.wait_for(EV_ImageLoaded, before + 1));
  {
    testkit::ScratchFile rebuilt{looping_.name(), program_bytes(testkit::sample::build_released_program())};
    before = sink_.count(EV_ImageLoaded);
    ErrorFacts refused = error_of(engine_.Call(DBE_METHOD_ReloadImage, loaded));
    EXPECT_EQ(refused.codes, std::vector<unsigned long>{kImageChanged});
    EXPECT_EQ(sink_.count(EV_ImageLoaded), before) << "nothing was loaded";
    EXPECT_EQ(processor_images(), std::vector<CDBE_Image *>{loaded});
    EXPECT_NE(function_named(loaded, "spin"), nullptr) << "the image keeps its symbols";
  }
}

TEST_F(EngineImageReload, ALoadOfAnImageTheProcessorHasIsRefusedNamingTheImage) {
  // The path of the first load, and the same file written otherwise.
  struct Case {
    const char *loaded;
    const char *again;
  };
  const Case cases[] = {
      {"sample.elf", "sample.elf"},
      {"sample.elf", "SAMPLE.Elf"},
      {"./sample.elf", ".\\Sample.elf"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.loaded) + " then " + c.again);
    ASSERT_NO_FATAL_FAILURE(load_program(c.loaded));
    CDBE_Image *loaded = image_;
    RecordedEvent refused = request_load(c.again);
    EXPECT_EQ(refused.originator, processor());
    EXPECT_TRUE(refused.values.empty()) << "no image was made";
    EXPECT_EQ(refused.error_codes, (std::vector<unsigned long>{kAlreadyLoaded, kNotLoaded}));
    EXPECT_EQ(refused.error_reasons, (std::vector<CQuillet *>{loaded, nullptr}));
    // The loaded image stays as it was.
    EXPECT_EQ(processor_images(), std::vector<CDBE_Image *>{loaded});
    ASSERT_TRUE(CQuillet::IsLiveObject(loaded));
    CDBE_Function *fill = function_named(loaded, "fill");
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetAddress(), 0x8060u);
    ASSERT_NO_FATAL_FAILURE(unload_image());
    EXPECT_TRUE(processor_images().empty());
  }
}

TEST_F(EngineImageReload, AnotherProgramAtTheLoadedImagesAddressesIsRefusedNamingTheLoadedImage) {
  ASSERT_NO_FATAL_FAILURE(load_sample());
  CDBE_Image *loaded = image_;
  RecordedEvent refused = request_load(looping_.name());
  EXPECT_EQ(refused.originator, processor());
  EXPECT_TRUE(refused.values.empty()) << "no image was made";
  EXPECT_EQ(refused.error_codes, (std::vector<unsigned long>{kAlreadyLoaded, kNotLoaded}));
  EXPECT_EQ(refused.error_reasons, (std::vector<CQuillet *>{loaded, nullptr}));
  EXPECT_EQ(processor_images(), std::vector<CDBE_Image *>{loaded});
  // Handed back, the sample makes room: the looping program loads.
  ASSERT_NO_FATAL_FAILURE(unload_image());
  ASSERT_NO_FATAL_FAILURE(load_program(looping_.name()));
  EXPECT_EQ(processor_images(), std::vector<CDBE_Image *>{image_});
  EXPECT_NE(function_named(image_, "spin"), nullptr);
  EXPECT_EQ(function_named(image_, "fill"), nullptr);
}

TEST_F(EngineImageReload, APointOfAnImageHandedBackIsOffTheTargetAndStopsNoLaterProgram) {
  ASSERT_NO_FATAL_FAILURE(load_sample());
  CDBE_BreakPoint *old_point = break_at_line(30);
  ASSERT_NE(old_point, nullptr);
  // The image goes; its point's owner still holds the point.
  ASSERT_NO_FATAL_FAILURE(unload_image());
  EXPECT_EQ(old_point->GetState(), 3ul) << "the point still reads as set";

  // The same program loaded again and run: the old point's address (0x8088)
  // is passed each time round fill's loop, and the run goes to the end.
  ASSERT_NO_FATAL_FAILURE(load_sample());
  RecordedEvent stop = run(DBE_METHOD_Go, thread());
  for (const Cause &cause : stop.causes) EXPECT_NE(cause.object, old_point);
  EXPECT_TRUE(thread()->IsTerminated()) << "the run stopped before the program's end, at 0x" << std::hex
                                        << (thread()->GetAsmLine() ? thread()->GetAsmLine()->GetAddress() : 0);
  hand_back(old_point);
}

TEST_F(EngineImageReload, TheImageHandedBackAndLoadedAgainIsReplacedWhole) {
  ASSERT_NO_FATAL_FAILURE(load_sample());
  CDBE_BreakPoint *old_point = break_at_line(30);
  ASSERT_NE(old_point, nullptr);
  RecordedEvent refused = request_load("sample.elf");
  ASSERT_FALSE(refused.error_codes.empty());
  // The image goes before its breakpoint: the point must not lead to it.
  ASSERT_NO_FATAL_FAILURE(unload_image());
  ASSERT_NO_FATAL_FAILURE(hand_back(old_point));

  ASSERT_NO_FATAL_FAILURE(load_sample());
  EXPECT_EQ(processor_images(), std::vector<CDBE_Image *>{image_});
  std::vector<RecordedEvent> events = sink_.events();
  EXPECT_TRUE(events.back().error_codes.empty());
  EXPECT_EQ(events.back().originator, processor());
  ASSERT_NE(function_named(image_, "fill"), nullptr);
  EXPECT_EQ(function_named(image_, "fill")->GetAddress(), 0x8060u);
  EXPECT_EQ(image_->GetProcessor(), processor());

  // A breakpoint on the new image stops the run at line 30.
  thread()->SetExceptionCatchVector(kCatchSoftwareInterrupt, 0xFFFFFFFFul);
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_SetData, thread()));
  CDBE_BreakPoint *point = break_at_line(30);
  ASSERT_NE(point, nullptr);
  RecordedEvent stop = run(DBE_METHOD_Go, thread());
  ASSERT_EQ(stop.causes.size(), 1u);
  EXPECT_EQ(stop.causes[0].object, point);
  ASSERT_NE(thread()->GetAsmLine(), nullptr);
  EXPECT_EQ(thread()->GetAsmLine()->GetAddress(), 0x8088u);
  EXPECT_EQ(thread()->GetFile(), sample_c());
  hand_back(point);
}

}  // namespace
}  // namespace engine_control_test
