// Memory bank, register bank and register objects: sizes in bytes, values
// read and written as text with their availability checks, a value
// formatted through the display-format control, the register objects of a
// bank found again on a second request, the 16-bit register count, and the
// dispatch ids.
#include <gtest/gtest.h>

#include <string>

#include "banks.h"
#include "engine_objects_fixture.h"
#include "list_requests.h"
#include "target_objects.h"

namespace banks_test {

using engine_objects_test::EngineObjectsTest;
using engine_objects_test::TakeItems;
using engine_objects_test::TakeText;

// Checks the bank and register objects against engine objects built in memory, with a fake router
// recording the engine calls. A test builds a bank through the helpers or directly, wraps it or
// its registers, calls a member, then compares the answer with the engine object, the recorded
// calls and the last reported automation code. Reported codes persist between calls, so tests
// clear them before the call under study.
class BanksTest : public EngineObjectsTest {
 protected:
  // A register bank of the fixture's with registers of these widths.
  CDBE_RegBank *Bank(std::initializer_list<unsigned short> widths) {
    CDBE_RegBank *bank = Own(new CDBE_RegBank("Core"));
    int n = 0;
    // Registers are named r0, r1 and so on in the order of the widths, so a position in the list
    // is also the position RegisterAt takes.
    for (unsigned short bits : widths) bank->AddReg(new CDBE_Reg(("r" + std::to_string(n++)).c_str(), bits));
    return bank;
  }
  static CDBE_Reg *RegisterAt(CDBE_RegBank *bank, int position) {
    // An index that starts at the position makes GetNextReg answer the register there: position 0
    // gives the first one.
    CDBE_Index index(position);
    return bank->GetNextReg(index);
  }
};

TEST_P(BanksTest, SizeInBytesRoundsUpToWholeBytesAndMarksWideRegisters) {
  struct Case {
    unsigned short bits;
    short bytes;
  };
  // Up to 64 bits the size is rounded up, so 9 bits take 2 bytes and 33 take 5. Wider registers
  // answer the marker 127 instead of a size, so 65 and 128 bits give the same result.
  const Case kSizes[] = {{1, 1}, {8, 1}, {9, 2}, {32, 4}, {33, 5}, {64, 8}, {65, 127}, {128, 127}};
  for (const Case &c : kSizes) {
    CDBE_Reg engine("r", c.bits);
    CRegister reg(&engine);
    EXPECT_EQ(reg.GetSizeInBytes(), c.bytes) << c.bits;
    EXPECT_EQ(RegisterSizeInBytes(c.bits), c.bytes) << c.bits;
  }
  CRegister bare;
  EXPECT_EQ(bare.GetSizeInBytes(), 0);
}

TEST_P(BanksTest, GetValueReadsTheRegisterAndAnswersItsDecimalText) {
  CDBE_RegBank *bank = Bank({64});
  CDBE_Thread *thread = Own(new CDBE_Thread("core"));
  bank->SetThread(thread);
  CDBE_Reg *engine = RegisterAt(bank, 0);
  // A value just past 32 bits: cut to its low word it would read as 0, so the text below proves
  // the full width is kept.
  engine->SetData(1ull << 32);
  CRegister reg(engine);

  // Through the dispatch interface: id 7.
  LPDISPATCH dispatch = reg.GetIDispatch(FALSE);
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(dispatch->Invoke(7, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  // TakeText frees the string held by the variant, so the variant must not be cleared afterwards.
  EXPECT_EQ(TakeText(result.bstrVal), "4294967296");

  std::vector<vyx_fakes::EngineRequestCall> reads = Calls("GetData");
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].first, CDBE_Param(engine));
  // One read asks for permission exactly once, and with the read action rather than the write
  // action.
  ASSERT_EQ(CommandCalls().size(), 1u);
  EXPECT_EQ(CommandCalls()[0].action, GUI_ReadRegister);
}

TEST_P(BanksTest, GetValueRefusedAnswersEmptyWithoutReading) {
  CRegister reg(RegisterAt(Bank({32}), 0));
  AllowActions(false);
  ClearReported();
  EXPECT_EQ(TakeText(reg.GetValue()), "");
  EXPECT_EQ(Reported(), static_cast<unsigned long>(AUTO_ActionRefused));
  // The refusal has to come before the router is asked, not merely blank the text afterwards.
  EXPECT_TRUE(Calls("GetData").empty());
}

TEST_P(BanksTest, SetValueStoresTheNumberClearsTheCachedBitAndWritesTheRegister) {
  CDBE_Reg *engine = RegisterAt(Bank({64}), 0);
  // Both bits are set beforehand so that the checks can tell clearing the cached bit alone from
  // wiping all the options.
  engine->SetOptions(CDBE_Reg::kCached | CDBE_Reg::kReadable, CDBE_Reg::kCached | CDBE_Reg::kReadable);
  CRegister reg(engine);
  // The text is hexadecimal and needs 33 bits, which covers both the 0x prefix and values beyond
  // 32 bits.
  reg.SetValue("0x100000002");
  EXPECT_EQ(engine->GetData(), 0x100000002ull);
  EXPECT_FALSE(engine->IsCached());
  EXPECT_TRUE(engine->IsReadable());
  std::vector<vyx_fakes::EngineRequestCall> writes = Calls("SetData");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].first, CDBE_Param(engine));
  ASSERT_EQ(CommandCalls().size(), 1u);
  EXPECT_EQ(CommandCalls()[0].action, GUI_WriteRegister);

  // Refused: nothing changes.
  AllowActions(false);
  reg.SetValue("7");
  EXPECT_EQ(engine->GetData(), 0x100000002ull);
  // The one call counted here is the earlier permitted write; the refused one adds none.
  EXPECT_EQ(Calls("SetData").size(), 1u);
}

// The router's EDM forward takes the value description first and the record
// second (the control itself receives them the other way round).
TEST_P(BanksTest, FormatHandsTheValueAndTheNamedFormatToTheDisplayFormatControl) {
  // At 33 bits the register needs 5 bytes, and the value set next uses bits 28 to 32, so its top
  // bit lies in the fifth byte.
  CDBE_Reg *engine = RegisterAt(Bank({33}), 0);
  engine->SetData(0x1F0000000ull);
  engine->SetRegType(17);
  engine->SetFormatTypeName("flags");
  CRegister reg(engine);
  bool called = false;
  vyx_fakes::EngineRequestScript format;
  // The script runs inside the Format call and captures locals by reference, so it may only be
  // used while this test body is active.
  format.fill = [&](CDBE_Param first, CDBE_Param second) {
    called = true;
    CDTBBaseData *data = reinterpret_cast<CDTBBaseData *>(first.GetWord());
    CDisplayData *record = reinterpret_cast<CDisplayData *>(second.GetWord());
    EXPECT_EQ(record->object, engine);
    EXPECT_EQ(record->rowKind, 2);
    EXPECT_EQ(record->word12, 0);
    EXPECT_EQ(data->GetMenuOption(), 0xFFFFFFFFu);
    EXPECT_EQ(data->GetSize(), 5);
    EXPECT_EQ(*static_cast<unsigned long long *>(data->GetDataPtr()), 0x1F0000000ull);
    EXPECT_EQ(data->GetType(), 4);
    EXPECT_EQ(data->GetFlags(), 17ul);
    EXPECT_EQ(data->GetSubType(), 3ul);
    EXPECT_STREQ(data->GetFormatTypeName(), "flags");
    CDisplayFormatExternal *format = dynamic_cast<CDisplayFormatExternal *>(data->GetDisplayFormat());
    // A failed assertion here returns from the lambda alone. The output then stays unwritten and
    // the text comparison after the call fails as well.
    ASSERT_NE(format, nullptr);
    EXPECT_STREQ(format->getFormat(), "Bits");
    EXPECT_STREQ(format->getFormatParams(), "width=33");
    ASSERT_NE(record->output, nullptr);
    *record->output = "N Z C V";
  };
  router_.Script("EDMFormatValue", format);
  EXPECT_EQ(TakeText(reg.Format("Bits", "width=33")), "N Z C V");
  // Without this flag the checks inside the script would pass unnoticed if the router were never
  // called.
  EXPECT_TRUE(called);

  CRegister bare;
  EXPECT_EQ(TakeText(bare.Format("Bits", "")), "");
}

TEST_P(BanksTest, RegistersAskedTwiceAreTheSameObjects) {
  CDBE_RegBank *bank = Bank({32, 32, 16});
  std::vector<CRegister *> first = RegBankRegisterItems(bank);
  std::vector<CRegister *> second = RegBankRegisterItems(bank);
  ASSERT_EQ(first.size(), 3u);
  // The vectors hold pointers, so equality means the very same objects, not new ones with equal
  // contents.
  EXPECT_EQ(first, second);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(first[i]->GetEngineRegister(), RegisterAt(bank, i));
    EXPECT_EQ(RegisterAt(bank, i)->GetGUIHandle(), first[i]);
  }
  // Every register is read again on every request.
  EXPECT_EQ(Calls("GetData").size(), 6u);
  EXPECT_TRUE(RegBankRegisterItems(nullptr).empty());
}

TEST_P(BanksTest, TheRegistersMemberHandsOutTheRegisterObjectsInEngineOrder) {
  CDBE_RegBank *bank = Bank({32, 32});
  CRegBank object(bank);
  ClearReported();
  std::vector<CCmdTarget *> items = TakeItems(object.Registers());
  EXPECT_EQ(Reported(), 0u);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], RegisterAt(bank, 0)->GetGUIHandle());
  EXPECT_EQ(items[1], RegisterAt(bank, 1)->GetGUIHandle());
  // Two null pointers would also satisfy the comparisons above, so the object is shown to exist.
  EXPECT_NE(items[0], nullptr);
  CRegBank bare;
  ClearReported();
  EXPECT_EQ(bare.Registers(), nullptr);
  EXPECT_EQ(Reported(), static_cast<unsigned long>(AUTO_WrongObject));
}

TEST_P(BanksTest, NumRegistersAnswersASixteenBitCount) {
  CDBE_RegBank *bank = Own(new CDBE_RegBank("Wide"));
  // 300 does not fit in 8 bits; a count cut to one byte would come out as 44.
  for (int i = 0; i < 300; i++) bank->AddReg(new CDBE_Reg("r"));
  CRegBank object(bank);
  EXPECT_EQ(object.GetNumRegisters(), 300);
  EXPECT_EQ(bank->GetGUIHandle(), &object);
}

TEST_P(BanksTest, BankIsTheObjectOfTheRegistersEngineBank) {
  CDBE_RegBank *bank = Bank({32});
  // The wrapper must be made before GetBank is called, since its constructor enters it in the
  // engine bank's GUI handle.
  CRegBank bank_object(bank);
  CRegister reg(RegisterAt(bank, 0));
  LPDISPATCH dispatch = reg.GetBank();
  ASSERT_NE(dispatch, nullptr);
  EXPECT_EQ(CCmdTarget::FromIDispatch(dispatch), &bank_object);
  // GetBank hands its caller a reference, which is given back here.
  dispatch->Release();
}

TEST_P(BanksTest, MemoryBankAnswersItsByteOrderAndHandle) {
  CDBE_MemBank *engine = Own(new CDBE_MemBank());
  engine->SetName("SRAM");
  CMemBank bank(engine);
  EXPECT_EQ(bank.GetIsBigEndian(), FALSE);
  // The order is changed after the wrapper was made, so the second answer shows that the engine
  // bank is consulted on each call, not copied at construction.
  engine->SetBigEndian(true);
  EXPECT_EQ(bank.GetIsBigEndian(), TRUE);
  EXPECT_EQ(static_cast<unsigned long>(bank.GetHandle()), engine->Handle());
  EXPECT_EQ(TakeText(bank.GetNameText()), "SRAM");
  EXPECT_EQ(engine->GetGUIHandle(), &bank);

  // Made without a bank, the object wraps nothing.
  CMemBank bare;
  ClearReported();
  EXPECT_EQ(bare.GetIsBigEndian(), FALSE);
  EXPECT_EQ(Reported(), static_cast<unsigned long>(AUTO_WrongObject));
  EXPECT_EQ(bare.GetHandle(), 0);
}

TEST_P(BanksTest, DispatchIdsFollowTheMapOrder) {
  struct Case {
    CCmdTarget *object;
    std::vector<const char *> members;
  };
  // Objects that wrap nothing are enough, because names are looked up in the dispatch map and no
  // engine data is needed.
  CMemBank mem_bank;
  CRegBank reg_bank;
  CRegister reg;
  // The place in each list is the expected id: Registers stands fifth and must have id 5.
  // Inserting a member before others in a map shifts their ids and breaks clients that call by
  // number.
  const Case kMaps[] = {
      {&mem_bank, {"Handle", "Name", "IsBigEndian"}},
      {&reg_bank, {"Handle", "Name", "NumRegisters", "ID", "Registers"}},
      {&reg, {"Handle", "Name", "Bank", "SizeInBytes", "Format", "SetValue", "GetValue"}},
  };
  for (const Case &c : kMaps)
    for (size_t i = 0; i < c.members.size(); i++)
      EXPECT_EQ(c.object->FindDispatchName(c.members[i]), static_cast<DISPID>(i + 1)) << c.members[i];

  // The properties are read-only: a put is refused.
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_I4;
  value.lVal = 5;
  DISPID put = DISPID_PROPERTYPUT;
  // A property put passes its new value as a named argument, hence one argument of which one is
  // named. Id 1 is the register's Handle.
  DISPPARAMS params = {&value, &put, 1, 1};
  EXPECT_HRESULT_FAILED(
      reg.GetIDispatch(FALSE)->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr));
}

// Supplies the shell kinds for the parameterised tests above, so they run over the fakes and over
// the real shell.
VYX_TEST_OVER_SHELLS(BanksTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealShell);

}  // namespace banks_test
