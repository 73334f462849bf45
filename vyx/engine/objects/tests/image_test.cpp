// Image objects: the address index built from the engine image and looked
// up with a sign-extended key, the load options, the items of the
// collection members, AsmLines' line request, what deleting an image undoes,
// and the dispatch ids.
#include <gtest/gtest.h>

#include "automation_objects.h"
#include "engine_objects_fixture.h"
#include "image.h"
#include "target_objects.h"
#include "tev3_file.h"

namespace image_test {

using engine_objects_test::EngineObjectsTest;
using engine_objects_test::TakeItems;

// Drives CImage, the object that wraps a CDBE_Image, and the Image...Items functions behind its
// collection members. A test usually makes an engine image with EngineImage, attaches symbols,
// threads or settings to it, wraps it in a CImage and compares what comes back with the pointers
// it put in. The two address tests add their symbols first and call BuildAddressIndex before
// LookupAsmLine, since lookups go through that index. Requests to the engine and permission checks
// are recorded by the fixture, so a test can also show that a call was not made.
class ImageTest : public EngineObjectsTest {
 protected:
  // The default path is read back word for word by CommandLineAndHandleAreTheEngineImages, so the
  // two texts have to change together.
  CDBE_Image *EngineImage(const char *name = "C:\\Work\\app\\prog.axf") { return Own(new CDBE_Image(name)); }
  // A symbol the engine image owns.
  CDBE_LowLevel *Symbol(CDBE_Image *image, const char *name, unsigned long long address) {
    // Made without Own, unlike the image itself, because the image takes the symbol over. The
    // pointer returned is for comparing and must not be deleted by the test.
    CDBE_LowLevel *symbol = new CDBE_LowLevel(name, address);
    image->AddLowLevel(symbol);
    return symbol;
  }
};

TEST_P(ImageTest, LookupSignExtendsTheAddress) {
  CDBE_Image *engine = EngineImage();
  // Bit 31 of 0x80001000 is set, so sign extension turns the 32-bit address into
  // 0xFFFFFFFF80001000, exactly the key stored here.
  CDBE_LowLevel *high = Symbol(engine, "high", 0xFFFFFFFF80001000ull);
  // Stored with an upper half of zeros, a key that no sign-extended 32-bit address with bit 31 set
  // can produce.
  CDBE_LowLevel *unextended = Symbol(engine, "unextended", 0x80002000ull);
  CDBE_LowLevel *low = Symbol(engine, "low", 0x1000);
  CImage image(engine);
  image.BuildAddressIndex();

  CDBE_LowLevel *found = nullptr;
  EXPECT_EQ(image.LookupAsmLine(0x80001000ul, found), 1);
  EXPECT_EQ(found, high);
  // 0x80002000 is looked up as 0xFFFFFFFF80002000, where nothing is.
  EXPECT_EQ(image.LookupAsmLine(0x80002000ul, found), 0);
  // found still held the symbol of the lookup before, so null here shows that a miss clears the
  // result instead of leaving it alone.
  EXPECT_EQ(found, nullptr);
  // Asking the index itself with the 64-bit key skips the sign extension. The symbol is found, so
  // the miss above came from the key and not from a symbol left out of the index.
  EXPECT_EQ(image.GetAddressIndex().Lookup(0x80002000ull), unextended);
  // Bit 31 of 0x1000 is clear, so extension leaves the address as it is.
  EXPECT_EQ(image.LookupAsmLine(0x1000ul, found), 1);
  EXPECT_EQ(found, low);
}

TEST_P(ImageTest, BuildingTheIndexAgainStartsEmptyAndTheLastSymbolOfAnAddressWins) {
  CDBE_Image *engine = EngineImage();
  Symbol(engine, "first", 0x8000);
  CDBE_LowLevel *second = Symbol(engine, "second", 0x8000);
  Symbol(engine, "other", 0x8010);
  CImage image(engine);
  image.BuildAddressIndex();
  image.BuildAddressIndex();
  // Three symbols share two addresses, 0x8000 and 0x8010, so the count is 2 however often the
  // index is built.
  EXPECT_EQ(image.GetAddressIndex().GetCount(), 2);
  CDBE_LowLevel *found = nullptr;
  image.LookupAsmLine(0x8000, found);
  EXPECT_EQ(found, second);
}

TEST_P(ImageTest, LoadOptionsComeFromTheEngineImageAndGoBackBeforeAReload) {
  struct Case {
    bool profiling, call_graph;
    unsigned long options;
  };
  // Profiling counts 2 and the call graph 1, so both together give 3.
  const Case kOptions[] = {{false, false, 0}, {true, false, 2}, {false, true, 1}, {true, true, 3}};
  for (const Case &c : kOptions) {
    CDBE_Image *engine = EngineImage();
    engine->SetWantProfiling(c.profiling);
    engine->SetProfilingWithCallGraph(c.call_graph);
    engine->SetProfilingInterval(250);
    // Wrapped after the engine's values are set; the getters are asked straight away, with no
    // loading call in between.
    CImage image(engine);
    EXPECT_EQ(image.GetLoadOptions(), c.options);
    EXPECT_EQ(image.GetProfilingInterval(), 250ul);

    // Written back: the options the other way round.
    image.SetLoadOptions(c.options ^ 3);
    image.SetProfilingInterval(100);
    // The checks after this read the engine image, not the wrapper. The ^ 3 flipped both bits (2
    // became 1, 0 became 3), so in each case both flags must change, and a write-back that missed
    // one would fail.
    image.WriteLoadOptions();
    EXPECT_EQ(engine->WantProfiling(), !c.profiling);
    EXPECT_EQ(engine->ProfilingWithCallGraph(), !c.call_graph);
    EXPECT_EQ(engine->GetProfilingInterval(), 100ul);
  }
}

TEST_P(ImageTest, DeletingAnImageClearsItsUnitsImageSlotAndLeavesItsFilesLinks) {
  CDBE_Image *engine = EngineImage();
  // On the heap, because its deletion is what is tested; the units and the file live on the stack
  // and outlast it.
  CImage *image = new CImage(engine);
  EXPECT_EQ(engine->GetGUIHandle(), image);
  CTargetObj unit_a(nullptr, "a", 4), unit_b(nullptr, "b", 4);
  for (CTargetObj *unit : {&unit_a, &unit_b}) {
    // Both directions are set by hand: slot 2 of the unit is the reference that must be cleared,
    // and the image's contained list is how the image knows the unit.
    unit->SetContainer(2, image);
    image->AddContained(unit);
  }
  CDBE_File *engine_file = Own(new CDBE_File("C:\\Work\\app\\main.c"));
  engine_file->SetImage(engine);
  CTEV3File file(engine_file);
  file.AddLinked(image);
  image->AddLinked(&file);

  delete image;
  EXPECT_EQ(unit_a.GetContainer(2), nullptr);
  EXPECT_EQ(unit_b.GetContainer(2), nullptr);
  // A walk starts from position 0, so null from the first call means that no link is left at all.
  int position = 0;
  EXPECT_EQ(file.GetNextLinked(position), nullptr);
  // The engine image is given back once, and no longer points to the object.
  EXPECT_EQ(Deletions(engine), 1);
  EXPECT_EQ(engine->GetGUIHandle(), nullptr);
}

TEST_P(ImageTest, FilesAreTheLinkedSourceFilesInOrder) {
  CImage image(EngineImage());
  CTargetObj file_a(nullptr, "a.c", 5), unit(nullptr, "unit", 4), file_b(nullptr, "b.c", 5);
  image.AddLinked(&file_a);
  // A unit (kind 4) between two files (kind 5) shows that the walk passes over it and goes on,
  // rather than stopping there.
  image.AddLinked(&unit);
  image.AddLinked(&file_b);
  std::vector<CTEV3File *> files = ImageFileItems(&image);
  ASSERT_EQ(files.size(), 2u);
  // The linked objects are plain CTargetObj of kind 5, so the pointers are compared as the base
  // type and not used as files.
  EXPECT_EQ(static_cast<CTargetObj *>(files[0]), &file_a);
  EXPECT_EQ(static_cast<CTargetObj *>(files[1]), &file_b);
  EXPECT_TRUE(ImageFileItems(nullptr).empty());
}

TEST_P(ImageTest, SymbolListsAreSortedByNameBeforeTheyAreHandedOut) {
  CDBE_Image *engine = EngineImage();
  for (const char *name : {"zeta", "alpha", "mid"}) {
    engine->AddFunction(new CDBE_Function(name));
    engine->AddVariable(new CDBE_Variable(name));
    engine->AddClass(new CDBE_Class(name));
  }
  const char *kSorted[] = {"alpha", "mid", "zeta"};
  std::vector<CDBE_Function *> functions = ImageFunctionItems(engine);
  std::vector<CDBE_Variable *> variables = ImageVariableItems(engine);
  std::vector<CDBE_Class *> classes = ImageClassItems(engine);
  ASSERT_EQ(functions.size(), 3u);
  ASSERT_EQ(variables.size(), 3u);
  ASSERT_EQ(classes.size(), 3u);
  for (int i = 0; i < 3; i++) {
    EXPECT_STREQ(functions[i]->GetName(), kSorted[i]);
    EXPECT_STREQ(variables[i]->GetName(), kSorted[i]);
    EXPECT_STREQ(classes[i]->GetName(), kSorted[i]);
  }
  // Low-level symbols keep the image's order.
  Symbol(engine, "b", 8);
  // "b" at 8 goes in before "a" at 4. Sorting by name or by address would put "a" first, so the
  // order checked below can only be the order of adding.
  Symbol(engine, "a", 4);
  std::vector<CDBE_LowLevel *> symbols = ImageLowLevelItems(engine);
  ASSERT_EQ(symbols.size(), 2u);
  EXPECT_STREQ(symbols[0]->GetName(), "b");
  EXPECT_STREQ(symbols[1]->GetName(), "a");
}

TEST_P(ImageTest, ThreadsAreTheUnitsOfTheImagesThreads) {
  // The image owns its threads; the processor's own thread has a unit, the
  // other none.
  CDBE_Processor *processor = Own(new CDBE_Processor("core"));
  CDBE_Image *engine = EngineImage();
  CDBE_Thread *stray = new CDBE_Thread("stray");
  CDBE_Thread *own = new CDBE_Thread("core");
  engine->AddThread(stray);
  engine->AddThread(own);
  // The thread and the processor are tied in both directions before the processor is added, so
  // that its own thread is known when the unit is looked up.
  own->SetProcessor(processor);
  own->SetParent(processor);
  processor->SetDefaultThread(own);
  ASSERT_EQ(site_man_->AddProcessorObject(processor), 4);
  CUnit *unit = UnitOf(own);
  ASSERT_NE(unit, nullptr);

  std::vector<CUnit *> units = ImageThreadItems(engine);
  // The image has two threads but one item comes back: a thread without a unit is left out, not
  // handed out as null.
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0], unit);
  // The member hands the same out in a collection.
  CImage image(engine);
  std::vector<CCmdTarget *> items = TakeItems(image.Threads());
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0], unit);
}

TEST_P(ImageTest, AsmLinesModeWords) {
  struct Case {
    short mode;
    unsigned long word;
  };
  // Modes 0, 1 and 3 have words of their own. Mode 2 shares 0x8000 with values outside the range,
  // such as 4 and -1.
  const Case kWords[] = {{0, 0x1000}, {1, 0x2000}, {2, 0x8000}, {3, 0x4000}, {4, 0x8000}, {-1, 0x8000}};
  for (const Case &c : kWords) EXPECT_EQ(AsmLinesModeWord(c.mode), c.word) << c.mode;
}

TEST_P(ImageTest, AsmLinesAsksForTheRangeWithTheModeWordPlusEight) {
  CDBE_Image *engine = EngineImage();
  CImage image(engine);
  CDBE_AsmLine *line_a = Own(new CDBE_AsmLine());
  CDBE_AsmLine *line_b = Own(new CDBE_AsmLine());
  unsigned long word = 0;
  unsigned long long start = 0, end = 0;
  CDBE_Image *asked = nullptr;
  vyx_fakes::EngineRequestScript script;
  // Plays the engine's part: it notes what was asked and answers by filling the list passed as the
  // second parameter.
  script.fill = [&](CDBE_Param first, CDBE_Param second) {
    CDBEC_LineRequest *request = dynamic_cast<CDBEC_LineRequest *>(first.GetObject());
    // A failed ASSERT leaves this lambda only, not the test; asked then stays null and the checks
    // below fail too.
    ASSERT_NE(request, nullptr);
    word = request->GetModeWord();
    start = request->GetStart();
    end = request->GetEnd();
    asked = request->GetImage();
    CDBEC_List *list = dynamic_cast<CDBEC_List *>(second.GetObject());
    list->AddValue(line_a);
    list->AddValue(line_b);
  };
  router_.Script("GetLines", script);
  std::vector<CDBE_External *> lines;
  EXPECT_EQ(ImageAsmLineItems(&image, 0x8000, 0x20, 1, lines), ROUTER_Ok);
  // Mode 1 gives 0x2000, and 8 is added to it.
  EXPECT_EQ(word, 0x2008ul);
  EXPECT_EQ(start, 0x8000ull);
  // The end is the last address inside the range: 0x8000 + 0x20 - 1 = 0x801F.
  EXPECT_EQ(end, 0x801Full);
  EXPECT_EQ(asked, engine);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], line_a);
  EXPECT_EQ(lines[1], line_b);
}

TEST_P(ImageTest, AsmLinesRefusedAsksTheEngineNothing) {
  // The check names the processor through its own thread.
  CDBE_Processor *processor = Own(new CDBE_Processor("core"));
  CDBE_Thread *thread = Own(new CDBE_Thread("core"));
  thread->SetParent(processor);
  processor->SetDefaultThread(thread);
  CDBE_Image *engine = EngineImage();
  engine->SetProcessor(processor);
  CImage image(engine);
  AllowActions(false);
  ClearReported();
  EXPECT_EQ(image.AsmLines("0x8000", 16, 0), nullptr);
  EXPECT_EQ(Reported(), static_cast<unsigned long>(AUTO_ActionRefused));
  // Permission is asked for before the engine is, so a refusal leaves no GetLines call behind.
  EXPECT_TRUE(Calls("GetLines").empty());
  ASSERT_EQ(CommandCalls().size(), 1u);
  EXPECT_EQ(CommandCalls()[0].action, GUI_DisassemblyLines);
  EXPECT_EQ(CommandCalls()[0].processor, processor);

  // Allowed: the lines are read; without a line maker (the views') no
  // collection can be handed out.
  AllowActions(true);
  // The line maker is set through a free function and outlives this image, so it is kept here and
  // put back at the end. The checks in between are EXPECTs, which do not leave the test before
  // that happens.
  ILineObjects *maker = GetLineObjects();
  SetLineObjects(nullptr);
  ClearReported();
  EXPECT_EQ(image.AsmLines("0x8000", 16, 0), nullptr);
  // One call in total, since the refused attempt made none.
  EXPECT_EQ(Calls("GetLines").size(), 1u);
  EXPECT_EQ(Reported(), static_cast<unsigned long>(AUTO_NoCollection));
  SetLineObjects(maker);
}

TEST_P(ImageTest, MembersWithoutAnEngineImageReport846) {
  CImage image;
  ClearReported();
  EXPECT_EQ(image.Functions(), nullptr);
  EXPECT_EQ(Reported(), static_cast<unsigned long>(AUTO_WrongObject));
  // Cleared again, so that the second report can only come from AsmLines.
  ClearReported();
  EXPECT_EQ(image.AsmLines("0", 4, 0), nullptr);
  EXPECT_EQ(Reported(), static_cast<unsigned long>(AUTO_WrongObject));
  EXPECT_EQ(image.GetHandle(), 0);
  EXPECT_EQ(engine_objects_test::TakeText(image.GetCmdLine()), "");
}

TEST_P(ImageTest, CommandLineAndHandleAreTheEngineImages) {
  CDBE_Image *engine = EngineImage();
  CImage image(engine);
  image.SetCmdLine("-v input.txt");
  EXPECT_STREQ(engine->GetArguments(), "-v input.txt");
  EXPECT_EQ(engine_objects_test::TakeText(image.GetCmdLine()), "-v input.txt");
  EXPECT_EQ(static_cast<unsigned long>(image.GetHandle()), engine->Handle());
  EXPECT_EQ(engine_objects_test::TakeText(image.GetNameText()), "C:\\Work\\app\\prog.axf");
}

TEST_P(ImageTest, ProcessorIsTheObjectOfTheEngineImagesProcessor) {
  CDBE_Processor *processor = Own(new CDBE_Processor("core"));
  ASSERT_EQ(site_man_->AddProcessorObject(processor), 4);
  CDBE_Image *engine = EngineImage();
  engine->SetProcessor(processor);
  CImage image(engine);
  LPDISPATCH dispatch = image.GetProcessor();
  ASSERT_NE(dispatch, nullptr);
  EXPECT_EQ(CCmdTarget::FromIDispatch(dispatch), ProcessorObjectOf(processor));
  // GetProcessor hands out a counted reference that the caller must release; FromIDispatch only
  // maps the pointer to its object and adds none.
  dispatch->Release();
  CImage bare;
  EXPECT_EQ(bare.GetProcessor(), nullptr);
}

TEST_P(ImageTest, DispatchIdsFollowTheMapOrder) {
  const char *kMembers[] = {"Handle",    "Name",      "Processor", "ID",         "Threads",    "LowLevel", "Files",
                            "Functions", "Variables", "Classes",   "SetCmdLine", "GetCmdLine", "AsmLines"};
  CImage image;
  // Ids are positions in the dispatch map counted from 1, so "Handle" is 1 and "AsmLines" 13. An
  // entry inserted in the middle would shift the ids after it and break clients that stored them.
  for (int i = 0; i < 13; i++) EXPECT_EQ(image.FindDispatchName(kMembers[i]), i + 1) << kMembers[i];
}

// Tests written with TEST_P run only once they are given parameters; here they run over the fakes
// and over the real shell.
VYX_TEST_OVER_SHELLS(ImageTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealShell);

}  // namespace image_test
