// The current unit, processor and image: which unit becomes current, the
// state reports to the Control view under mask 0x10000000, the status bar
// names and the Command Line Interface's answer.
#include <string>

#include "image.h"
#include "site_fixture.h"

namespace current_objects_test {

using siteman_test::SiteTest;

// Checks how the site manager chooses and announces the current unit, processor and image. The
// fixtures build engine objects, the tests select them through site_, and the results are read
// from the getters, the requests recorded in views_ and the names shown in the status bar. A
// StateReport is the comparable part of one Control view record. Recorded requests accumulate, so
// tests clear them after the setup to see the reports of one selection alone.
struct StateReport {
  CDBE_External *object;
  CDBE_External *related;
  uint32_t state;
  int value;
  // Lets EXPECT_EQ compare whole vectors, so a missing, extra or reordered report fails. The
  // engine objects are compared by address.
  bool operator==(const StateReport &o) const {
    return object == o.object && related == o.related && state == o.state && value == o.value;
  }
};

class CurrentObjectsTest : public SiteTest {
 protected:
  // The Control view's state reports, in order.
  std::vector<StateReport> StateReports() const {
    // The mask is checked here for each record and then dropped, so the expected lists need only
    // the object, the related object, the state and the value.
    std::vector<StateReport> reports;
    for (const tagVIEW_OBJECT_RECORD &r : ControlRecords(SITE_Update)) {
      EXPECT_EQ(0x10000000u, r.state_mask);
      reports.push_back({r.object, r.related, r.state, r.value});
    }
    return reports;
  }
};

class CurrentFixture : public CurrentObjectsTest {
 protected:
  // P1 with its own unit U0 and a second unit U1 contained in it.
  void MakeTwoUnits() {
    // Nothing is selected here: both units exist, but each test makes its own first selection.
    p1_ = AddProcessor("P1");
    u0_ = OwnUnit(p1_);
    CDBE_Thread *second = EngineThread("T1", p1_->GetEngineProcessor());
    ASSERT_EQ(SITEMAN_Ok, site_->AddUnitObject(second));
    u1_ = UnitOf(second);
    site_->LinkContained(p1_, u1_);
  }
  // Null until MakeTwoUnits has run in the test body.
  CProcessor *p1_ = nullptr;
  CUnit *u0_ = nullptr;
  CUnit *u1_ = nullptr;
};

TEST_P(CurrentFixture, AProcessorsOwnThreadDecidesTheUnit) {
  MakeTwoUnits();
  // U1 is passed, but the processor is new: the unit of its own thread wins.
  EXPECT_EQ(SITEMAN_Ok, site_->SetCurrentUnit(u1_, p1_));
  CUnit *unit = nullptr;
  CProcessor *processor = nullptr;
  EXPECT_EQ(SITEMAN_Ok, site_->GetCurrentUnit(unit));
  EXPECT_EQ(SITEMAN_Ok, site_->GetCurrentProcessor(processor));
  EXPECT_EQ(u0_, unit);
  EXPECT_EQ(p1_, processor);

  // The processor is current now: selecting U1 makes U1 current.
  EXPECT_EQ(SITEMAN_Ok, site_->SelectUnit(u1_));
  site_->GetCurrentUnit(unit);
  EXPECT_EQ(u1_, unit);
  EXPECT_EQ(AsShown({"P1", "P1"}, false), UnitNamesShown());
}

TEST_P(CurrentFixture, ProcessorsThatDoNotFitAreRefused) {
  MakeTwoUnits();
  CProcessor *p2 = AddProcessor("P2");
  // U1 is contained in P1, so pairing it with P2 is refused. Neither refused call may leave a
  // current unit behind, which the null check below confirms.
  EXPECT_EQ(SITEMAN_WrongProcessor, site_->SetCurrentUnit(u1_, p2));
  EXPECT_EQ(SITEMAN_WrongProcessor, site_->SelectProcessor(nullptr));
  CUnit *unit = nullptr;
  site_->GetCurrentUnit(unit);
  EXPECT_EQ(nullptr, unit);
  EXPECT_EQ(SITEMAN_Ok, site_->SelectProcessor(p2));
  site_->GetCurrentUnit(unit);
  EXPECT_EQ(OwnUnit(p2), unit);
}

TEST_P(CurrentFixture, SwitchingProcessorsReportsProcessorsImagesAndUnits) {
  // The Control bar has to be open before the selections, since the reports are read from the
  // requests sent to it.
  OpenSystemBar(SYSVIEW_Control);
  MakeTwoUnits();
  CProcessor *p2 = AddProcessor("P2");
  CDBE_Image *image = EngineImage("one.axf", p1_->GetEngineProcessor());
  site_->AddImageObject(image);
  views_.requests.clear();

  CDBE_External *e1 = p1_->GetEngineProcessor();
  CDBE_External *e2 = p2->GetEngineProcessor();
  CDBE_External *t0 = u0_->GetEngineThread();
  CDBE_External *t2 = OwnUnit(p2)->GetEngineThread();
  const uint32_t on = 0x10000000;

  site_->SelectProcessor(p1_);
  // Value 0 marks a report about the object itself, and value 4 one about a processor together
  // with its related image.
  EXPECT_EQ((std::vector<StateReport>{{e1, nullptr, on, 0}, {e1, image, on, 4}, {t0, nullptr, on, 0}}),
            StateReports());

  views_.requests.clear();
  site_->SelectProcessor(p2);
  // Processors come first, then images, then units, with the old object switched off before the
  // new one is switched on. P2 has no image, so the image pair gets an off report with no on
  // report after it.
  EXPECT_EQ((std::vector<StateReport>{{e1, nullptr, 0, 0},
                                      {e2, nullptr, on, 0},
                                      {e1, image, 0, 4},
                                      {t0, nullptr, 0, 0},
                                      {t2, nullptr, on, 0}}),
            StateReports());

  // Selecting what is current already reports nothing.
  views_.requests.clear();
  site_->SelectProcessor(p2);
  EXPECT_TRUE(StateReports().empty());
}

TEST_P(CurrentObjectsTest, SelectingTheCurrentImageAgainSendsNoReport) {
  OpenSystemBar(SYSVIEW_Control);
  CDBE_Image *first = EngineImage("first.axf", nullptr);
  CDBE_Image *second = EngineImage("second.axf", nullptr);
  site_->AddImageObject(first);  // made current
  site_->AddImageObject(second);
  CImage *current = nullptr;
  EXPECT_NE(0, site_->GetCurrentImage(current));
  // Adding the second image made it current too, so selecting it below changes nothing.
  EXPECT_EQ(ImageObjectOf(second), current);
  views_.requests.clear();

  EXPECT_EQ(SITEMAN_Ok, site_->SetCurrentImage(ImageObjectOf(second)));
  EXPECT_TRUE(StateReports().empty());

  EXPECT_EQ(SITEMAN_Ok, site_->SetCurrentImage(ImageObjectOf(first)));
  EXPECT_EQ((std::vector<StateReport>{{second, nullptr, 0, 0}, {first, nullptr, 0x10000000, 0}}), StateReports());
  // The names cover the whole test, as only the requests were cleared: one for each image added
  // and one for the change back to the first. Selecting the second again added none.
  EXPECT_EQ(AsShown({"first.axf", "second.axf", "first.axf"}, true), ImageNamesShown());
  EXPECT_EQ(SITEMAN_NotImage, site_->SetCurrentImage(nullptr));
}

TEST_P(CurrentObjectsTest, NoCurrentImageAnswersZero) {
  // A non-null start value shows that the call itself writes null. The pointer is compared but
  // never dereferenced.
  CImage *image = reinterpret_cast<CImage *>(1);
  EXPECT_EQ(0, site_->GetCurrentImage(image));
  EXPECT_EQ(nullptr, image);
}

TEST_P(CurrentFixture, TheCommandLineInterfaceIsGivenTheUnit) {
  siteman_test::BarUnderTest *cli = OpenSystemBar(SYSVIEW_CommandLine);
  ASSERT_NE(nullptr, cli);
  MakeTwoUnits();
  // 77 is an arbitrary answer: getting it back from SelectProcessor shows that the command line
  // view's result is passed on to the caller.
  views_.answers[VIEW_CommandLine] = 77;
  EXPECT_EQ(77, site_->SelectProcessor(p1_));
  std::vector<vyx_fakes::BarRequest> sent = views_.system_requests(SYSVIEW_CommandLine, VIEW_CommandLine);
  ASSERT_EQ(1u, sent.size());
  // The request carries the site manager's CUnit, not the engine thread that the Control view's
  // reports name.
  EXPECT_EQ(static_cast<const void *>(u0_), static_cast<const void *>(sent[0].data));
}

// TEST_P bodies run only for an instantiated suite. Instantiating CurrentFixture does not cover
// the tests of its base class, so CurrentObjectsTest has its own line.
VYX_TEST_OVER_SHELLS(CurrentFixture, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealShell,
                     vyx_fakes::ShellKind::kRealBars);
VYX_TEST_OVER_SHELLS(CurrentObjectsTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealShell,
                     vyx_fakes::ShellKind::kRealBars);

}  // namespace current_objects_test
