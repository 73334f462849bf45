// The automation wrapper of a value (see expression.h).
#include "expression.h"

#include "contexts.h"
#include "helpers.h"
#include "list_requests.h"
#include "object_automation.h"
#include "object_host.h"
#include "router.h"
#include "status_words.h"
#include "target_objects.h"

using namespace objects_auto;

namespace {

// {A5C1C4FD-626D-11D2-BD8D-0060B0C2F8F1}
const IID IID_IExpression = {0xA5C1C4FD, 0x626D, 0x11D2, {0xBD, 0x8D, 0x00, 0x60, 0xB0, 0xC2, 0xF8, 0xF1}};

// The display data's kind of an automation value, and the row kind of its
// record.
enum { kAutomationValueKind = 6, kAutomationRowKind = 2 };

// Only the low two bits mark a failure: status 4 passes, while 5 fails because 5 & 3 is 1.
bool Failed(unsigned long status) { return (status & 3) != 0; }

// The value's context when it is a live context, thread or call-stack entry.
CDBE_Context *LiveContextOf(const CDBE_Value *value) {
  // The static_cast relies on the tag list, so a tag may be added only if its class derives from
  // CDBE_Context.
  return static_cast<CDBE_Context *>(
      LiveObjectOfTags(value->GetContext(), {QC_Context, QC_Thread, QC_CallStackEntry}));
}

}  // namespace

// Chooses what Format hands to the control: the address for a struct, union or array, and the
// value's own data otherwise.
ValueFormatInput ValueFormatInputOf(const CDBE_Value &value) {
  ValueFormatInput input;
  const char *target = value.GetTarget();
  // Only a reference to members with a non-empty target gets an annotation: target "foo" gives "
  // { &foo }".
  if (value.GetType() == VT_ReferenceToMembers && target && *target)
    input.annotation = CString("    { &") + target + " }";
  unsigned long long address = 0;
  tagVAR_TYPE type = value.GetType();
  // GetAddress is asked only for the three aggregate types. When it fails, the value falls back to
  // its data like a plain one.
  bool address_valued = (type == VT_Struct || type == VT_Union || type == VT_Array) && value.GetAddress(address);
  if (address_valued) {
    // The address stands in for the contents, with a size of 4 whatever the aggregate's own size:
    // an array at 0x2000 gives data 0x2000 and size 4.
    input.data = address;
    input.size = 4;
  } else {
    input.data = value.GetData();
    // The data is a single 8-byte number, so a larger size is cut to 8: a value of 12 bytes is
    // passed as 8.
    input.size = value.GetSize() > 8 ? 8 : value.GetSize();
  }
  return input;
}

IMPLEMENT_DYNCREATE(CExpression, CCmdTarget)

CExpression::CExpression() : m_bAttached(false), m_bOwnsValue(false) { EnableAutomation(); }

// A null value is never counted as attached, so the body can use pValue whenever m_bAttached is
// set. Attaching replaces whatever the value's user word held before.
CExpression::CExpression(CDBE_Value *pValue, Attachment attachment, Ownership ownership)
    : m_value(pValue), m_bAttached(pValue && attachment == kAttached), m_bOwnsValue(ownership == kOwnsValue) {
  EnableAutomation();
  if (m_bAttached) pValue->SetGUIHandle(static_cast<CCmdTarget *>(this));
}

// A value the model no longer has is left alone, so it is not given back a second time. Otherwise
// the user word is cleared first, and only if it still names this wrapper, because the value must
// not be used after DeleteItem.
CExpression::~CExpression() {
  CDBE_Value *value = m_value.Get();
  if (!value) return;
  if (m_bAttached && value->GetGUIHandle() == static_cast<CCmdTarget *>(this)) value->SetGUIHandle(nullptr);
  if (m_bOwnsValue)
    if (IEngineRequests *router = Router()) router->DeleteItem(value);
  m_value.Reset(nullptr);
}

BEGIN_DISPATCH_MAP(CExpression, CCmdTarget)
DISP_PROPERTY_EX(CExpression, "Handle", GetHandle, SetNotSupported, VT_I4)
DISP_PROPERTY_EX(CExpression, "Parent", GetParent, SetNotSupported, VT_DISPATCH)
DISP_FUNCTION(CExpression, "IsParent", IsParent, VT_BOOL, VTS_NONE)
DISP_FUNCTION(CExpression, "IsGlobal", IsGlobal, VT_BOOL, VTS_NONE)
DISP_FUNCTION(CExpression, "Format", Format, VT_BSTR, VTS_BSTR VTS_BSTR)
DISP_FUNCTION(CExpression, "GetContext", GetContext, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CExpression, "GetName", GetName, VT_BSTR, VTS_NONE)
DISP_FUNCTION(CExpression, "SetName", SetName, VT_EMPTY, VTS_BSTR)
DISP_FUNCTION(CExpression, "GetSize", GetSize, VT_I2, VTS_NONE)
DISP_FUNCTION(CExpression, "GetValue", GetValue, VT_BSTR, VTS_NONE)
DISP_FUNCTION(CExpression, "SetValue", SetValue, VT_EMPTY, VTS_BSTR)
DISP_FUNCTION(CExpression, "SetContext", SetContext, VT_EMPTY, VTS_I4)
DISP_FUNCTION(CExpression, "Dereference", Dereference, VT_DISPATCH, VTS_NONE)
DISP_FUNCTION(CExpression, "GetType", GetType, VT_I2, VTS_NONE)
DISP_FUNCTION(CExpression, "GetString", GetString, VT_BSTR, VTS_NONE)
DISP_FUNCTION(CExpression, "SetString", SetString, VT_EMPTY, VTS_BSTR)
DISP_FUNCTION(CExpression, "NumOfChildren", NumOfChildren, VT_I2, VTS_NONE)
DISP_FUNCTION(CExpression, "GetTarget", GetTarget, VT_BSTR, VTS_NONE)
DISP_FUNCTION(CExpression, "IsValid", IsValid, VT_BOOL, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CExpression, CCmdTarget)
INTERFACE_DISPATCH(CExpression, IID_IExpression)
END_INTERFACE_MAP()

// ------------------------------------------------------------------ helpers

CUnit *CExpression::UnitOfValue(CDBE_Value *value, CDBE_Thread *&thread) const {
  // Cleared first, so that each early return leaves the caller with no thread.
  thread = nullptr;
  CDBE_Context *context = value ? LiveContextOf(value) : nullptr;
  CDBE_Processor *processor = context ? context->GetProcessor() : nullptr;
  if (!processor || !CQuillet::IsLiveObject(processor)) return nullptr;
  thread = processor->GetDefaultThread();
  // A default thread that is gone is dropped, so UnitOf and the callers' permission checks do not
  // receive a stale pointer.
  if (thread && !CQuillet::IsLiveObject(thread)) thread = nullptr;
  return UnitOf(thread);
}

// Permission comes before the request, so a refusal sends nothing to the engine. GetData refreshes
// the value object itself, and callers take the result from it afterwards. Without a router the
// status is AUTO_WrongObject.
bool CExpression::ReadValue(CDBE_Value *value) {
  CDBE_Thread *thread = nullptr;
  CUnit *unit = UnitOfValue(value, thread);
  if (!ActionAllowed(GUI_ReadValue, unit, thread)) return false;
  IEngineRequests *router = Router();
  unsigned long status = router ? router->GetData(value) : AUTO_WrongObject;
  if (Failed(status)) {
    ReportAutoError(status);
    return false;
  }
  return true;
}

// Does not ask for permission itself: SetValue and SetString do that before they change the value
// object, and a new caller must do the same. A failed write is reported, but the value object is
// not set back to its former data.
void CExpression::WriteValue(CDBE_Value *value) {
  IEngineRequests *router = Router();
  unsigned long status = router ? router->SetData(value) : AUTO_WrongObject;
  if (Failed(status)) ReportAutoError(status);
}

// ------------------------------------------------------------------ members

long CExpression::GetHandle() { return HandleOf(m_value.Get()); }

// Uses the object already attached to the parent if there is one. A new wrapper attaches itself,
// so later calls find it again while it lives. GetIDispatch(FALSE) adds no reference: the one the
// new object starts with passes to the client.
LPDISPATCH CExpression::GetParent() {
  CDBE_Value *value = m_value.Get();
  CDBE_Value *parent = value ? value->GetParent() : nullptr;
  if (!parent || !CQuillet::IsLiveObject(parent)) return nullptr;
  if (CCmdTarget *attached = AttachedObjectOf(parent)) return DispatchOf(attached);
  // The parent belongs to whoever made it (a list, a scope or another
  // wrapper's value): the new wrapper does not give it back.
  return (new CExpression(parent, kAttached, kBorrowsValue))->GetIDispatch(FALSE);
}

// Tells whether the value can be dereferenced, thus whether Dereference will accept it; it says
// nothing about what GetParent returns.
BOOL CExpression::IsParent() {
  CDBE_Value *value = m_value.Get();
  return value && value->IsDereferenciable();
}

BOOL CExpression::IsGlobal() {
  CDBE_Value *value = m_value.Get();
  return value && (value->GetFlags() & CDBE_Value::kGlobal) != 0;
}

// Formats the data the value object already holds; nothing is read from the target first. The
// control's text arrives in output through the record. With no value or no router the result is
// empty and no error is reported.
BSTR CExpression::Format(LPCSTR format_name, LPCSTR definition) {
  CString output;
  CDBE_Value *value = m_value.Get();
  IEngineRequests *router = Router();
  if (!value || !router) return output.AllocSysString();
  ValueFormatInput input = ValueFormatInputOf(*value);
  CDisplayData record = CDisplayData::Make();
  record.rowKind = kAutomationRowKind;
  // The record gets the site's current unit, which need not be the unit of the value's own
  // context.
  if (IObjectSite *site_man = SiteMan()) site_man->GetCurrentUnit(record.unit);
  record.word12 = 0;
  record.annotation = input.annotation;
  record.output = &output;
  // The display object is given a pointer to this local and the record a pointer to output, so
  // both must stay in scope until EDMFormatValue returns.
  unsigned long long data = input.data;
  CDTBBaseData display(static_cast<unsigned>(-1), static_cast<tagVAR_SIZES>(input.size), MOD_NeverRead, &data);
  display.SetType(value->GetType());
  display.SetSubType(kAutomationValueKind);
  display.SetDisplayFormat(new CDisplayFormatExternal(format_name ? format_name : "", definition ? definition : ""));
  display.SetMenuOption(static_cast<unsigned>(-1));
  // Both addresses travel as plain integers, so the compiler cannot catch a wrong type or order
  // here: the value description goes first, the record second.
  router->EDMFormatValue(reinterpret_cast<LONG_PTR>(&display), reinterpret_cast<LONG_PTR>(&record));
  return output.AllocSysString();
}

// A context, thread or call-stack entry with no attached object is wrapped as a plain CContext,
// whose first reference passes to the client.
LPDISPATCH CExpression::GetContext() {
  CDBE_Value *value = m_value.Get();
  CDBE_Context *context = value ? LiveContextOf(value) : nullptr;
  if (!context) return nullptr;
  if (CCmdTarget *attached = AttachedObjectOf(context)) return DispatchOf(attached);
  return (new CContext(context))->GetIDispatch(FALSE);
}

BSTR CExpression::GetName() {
  CDBE_Value *value = m_value.Get();
  return TextResult(value ? static_cast<const char *>(value->GetName()) : "");
}

// Renames the value object only; nothing is sent through the router.
void CExpression::SetName(LPCSTR name) {
  if (CDBE_Value *value = m_value.Get()) value->SetName(name ? name : "");
}

short CExpression::GetSize() {
  CDBE_Value *value = m_value.Get();
  if (!value) {
    ReportAutoError(AUTO_WrongObject);
    return 0;
  }
  return static_cast<short>(value->GetSize());
}

// Reads the value through the router on every call, then gives its data as a signed decimal text.
// A refused or failed read gives an empty text, which a client can tell from "0".
BSTR CExpression::GetValue() {
  CDBE_Value *value = m_value.Get();
  if (!value) {
    ReportAutoError(AUTO_WrongObject);
    return TextResult("");
  }
  if (!ReadValue(value)) return TextResult("");
  char buffer[72];
  TEV3i64toa(static_cast<long long>(value->GetData()), buffer, 10);
  return TextResult(buffer);
}

// The number is stored in the value object first and then sent by WriteValue. The permission check
// stands before both, so a refusal leaves the old data in place.
void CExpression::SetValue(LPCSTR number) {
  CDBE_Value *value = m_value.Get();
  if (!value) return ReportAutoError(AUTO_WrongObject);
  CDBE_Thread *thread = nullptr;
  CUnit *unit = UnitOfValue(value, thread);
  if (!ActionAllowed(GUI_WriteValue, unit, thread)) return;
  value->SetData(static_cast<unsigned long long>(TEV3atoi64(number ? number : "")));
  WriteValue(value);
}

// Follows the same order as SetValue, with the text as the new content; a null text is stored as
// an empty one.
void CExpression::SetString(LPCSTR text) {
  CDBE_Value *value = m_value.Get();
  if (!value) return ReportAutoError(AUTO_WrongObject);
  CDBE_Thread *thread = nullptr;
  CUnit *unit = UnitOfValue(value, thread);
  if (!ActionAllowed(GUI_WriteValue, unit, thread)) return;
  value->SetString(text ? text : "");
  WriteValue(value);
}

// Takes the handle of an engine object, not an automation object. Zero, an unknown handle or an
// object of another class is answered with AUTO_NoPosition, and the value keeps its present
// context.
void CExpression::SetContext(long context) {
  CDBE_Value *value = m_value.Get();
  if (!value) return ReportAutoError(AUTO_WrongObject);
  CQuillet *object = context ? CQuillet::FromHandle(static_cast<unsigned long>(context)) : nullptr;
  tagQuilletClass tag = object ? object->Type() : QC_Unknown;
  // This test must come before the static_cast below, which does no check of its own.
  if (tag != QC_Context && tag != QC_Thread && tag != QC_CallStackEntry) return ReportAutoError(AUTO_NoPosition);
  value->SetContext(static_cast<CDBE_Context *>(object));
}

// Asks the engine to expand the value into a list of members, wraps each member that is a value,
// and returns the wrappers as one collection. An expansion without such members returns null
// without an error report.
LPDISPATCH CExpression::Dereference() {
  CDBE_Value *value = m_value.Get();
  if (!value) return ReportAutoError(AUTO_WrongObject), nullptr;
  if (!value->IsDereferenciable()) return ReportAutoError(AUTO_NotDereferenceable), nullptr;
  CDBE_Thread *thread = nullptr;
  CUnit *unit = UnitOfValue(value, thread);
  if (!ActionAllowed(GUI_Dereference, unit, thread)) return nullptr;
  // ExpandList is called on CRouter itself, so the interface pointer has to be cast; any other
  // implementation gives null and is reported.
  CRouter *router = dynamic_cast<CRouter *>(Router());
  if (!router) return ReportAutoError(AUTO_WrongObject), nullptr;
  CDBEC_List list;
  unsigned long status = router->ExpandList(value, &list);
  if (Failed(status)) return ReportAutoError(status), nullptr;
  std::vector<CCmdTarget *> items;
  // Each member is taken out of the list, so it needs a new owner: either a wrapper made with
  // kOwnsValue, which gives it back when destroyed, or the DeleteItem call below.
  while (CDBE_Param member = list.GetNextValueOut()) {
    if (CDBE_Value *member_value = dynamic_cast<CDBE_Value *>(member.GetObject()))
      items.push_back(new CExpression(member_value, kAttached, kOwnsValue));
    else
      router->DeleteItem(member);  // not a value: given back unused
  }
  if (items.empty()) return nullptr;
  return OwningCollectionOf(items);
}

short CExpression::GetType() {
  CDBE_Value *value = m_value.Get();
  if (!value) {
    ReportAutoError(AUTO_WrongObject);
    return 1;
  }
  return static_cast<short>(value->GetType());
}

BSTR CExpression::GetString() {
  CDBE_Value *value = m_value.Get();
  if (!value) {
    ReportAutoError(AUTO_WrongObject);
    return TextResult("");
  }
  // Only a value tagged QC_Expression is read again first; other kinds of value return the text
  // they already hold.
  if (value->Type() == QC_Expression && !ReadValue(value)) return TextResult("");
  return TextResult(value->GetString());
}

// The low 16 bits of the count are kept to fit the VT_I2 result, so 3 stays 3. A value that is
// gone has no children, and no error is reported.
short CExpression::NumOfChildren() {
  CDBE_Value *value = m_value.Get();
  return value ? static_cast<short>(value->GetElementNumber() & 0xFFFF) : 0;
}

BSTR CExpression::GetTarget() {
  CDBE_Value *value = m_value.Get();
  return TextResult(value ? value->GetTarget() : "");
}

// A value that is gone gives FALSE without an error, so a client can ask this before calling
// members that would report one.
BOOL CExpression::IsValid() {
  CDBE_Value *value = m_value.Get();
  return value && value->IsValid();
}
