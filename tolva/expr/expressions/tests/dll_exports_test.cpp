// Loads tolva.dll as the debug controller does: the parser's and the
// evaluator's operations are exported under their plain names and work
// across the library boundary.
#include <windows.h>

#include <gtest/gtest.h>

#include "dbg_expr.h"
#include "type_records.h"

namespace {

// Proc is a plain function type, so the result is a pointer to that function. The cast goes
// through void (*)(), a neutral function pointer type, because some compilers warn when FARPROC is
// cast straight to an unrelated signature. A missing export stays null through both casts, so
// callers must test the pointer before they call it.
template <typename Proc>
Proc *export_of(HMODULE module, const char *name) {
  return reinterpret_cast<Proc *>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

TEST(ExpressionExports, EveryOperationIsExportedUndecorated) {
  // ASSERT ends the test here when the load fails, so no name is looked up with a null module
  // handle.
  HMODULE module = LoadLibraryA("tolva.dll");
  ASSERT_NE(module, nullptr) << "tolva.dll not found beside the test program";
  // GetProcAddress compares names exactly, including case. An export that carried C++ mangling or
  // a stdcall suffix would not be found under these spellings.
  const char *names[] = {
      "Dbg_ParseExpr",           "Dbg_ParseExprCheckEnd", "Dbg_FreeExpr",
      "Dbg_IsCastToArrayType",   "Dbg_SetInputRadix",     "Dbg_CopyType",
      "Dbg_FreeCopiedType",      "Dbg_ParsedExprToValue", "Dbg_EvalExpr",
      "Dbg_EvalExpr_ep",         "Dbg_TypeOfExpr",        "Dbg_ExprToVar",
      "Dbg_RegisterHistoryProc", "Dbg_PruneType",
  };
  // EXPECT lets the loop go on after a miss, so one run reports each absent name.
  for (const char *name : names) EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
  FreeLibrary(module);
}

// The client's flat calls over environments, declarations, types, values,
// positions, execution settings and profiling.
TEST(ExpressionExports, TheClientsFlatCallsAreExportedUndecorated) {
  HMODULE module = LoadLibraryA("tolva.dll");
  ASSERT_NE(module, nullptr);
  // Presence is all that is tested here: no signature is checked and nothing in the list is
  // called.
  const char *names[] = {
      "Dbgcpp_Register_Ask_SetBPinLitPool",
      "Dbgcpp_Register_EndiannessChange",
      "Dbgcpp_InformTOLVofYieldCallback",
      "Dbgcpp_SetNoMangledFileNames",
      "Dbgcpp_SetExecPreferences",
      "Dbgcpp_DeselectState",
      "Dbgcpp_ExecutingDebugee",
      "Dbgcpp_GetEndianness",
      "Dbgcpp_InstallHostIF",
      "Dbgcpp_UninstallHostIF",
      "Dbgcpp_CalculateStepOverBP",
      "Dbgcpp_CalculateStepOutBP",
      "Dbgcpp_GetSkippedInstructions",
      "Dbgcpp_AddressToProcPos",
      "Dbgcpp_AddressToLimits",
      "Dbgcpp_FilePosToAddress",
      "Dbgcpp_AddressToProcedureName",
      "Dbgcpp_CodeToST",
      "Dbgcpp_TypeIsPointer",
      "Dbgcpp_VarTypeOfTypeSpec",
      "Dbgcpp_GetEnumerationName",
      "Dbgcpp_GetBinaryValueOfConstant",
      "Dbgcpp_GetCharString",
      "Dbgcpp_OffsetToSubField",
      "Dbgcpp_SetACICommand",
      "Dbgcpp_CopyEnvironment",
      "Dbgcpp_CurrentStatement",
      "Dbgcpp_CurrentFP",
      "Dbgcpp_RootEnvironment",
      "Dbgcpp_AddrOfEnvironment",
      "Dbgcpp_SymTableOfEnvironment",
      "Dbgcpp_DeclSpecOfEnvironment",
      "Dbgcpp_SameEnvironment",
      "Dbgcpp_GetStackFrameID",
      "Dbgcpp_SetCurrentContext",
      "Dbgcpp_AddrOfDeclSpec",
      "Dbgcpp_TypeToChars",
      "Dbgcpp_ClassScopeOfDeclSpec",
      "Dbgcpp_ClassScopeToEnvironment",
      "Dbgcpp_ScopeOfDeclSpec",
      "Dbgcpp_FileScopeOfEnvironment",
      "Dbgcpp_DeclSpecIsDefinition",
      "Dbgcpp_AttrOfDeclSpec",
      "Dbgcpp_ExtentOfDeclSpec",
      "Dbgcpp_EnumerateMembers",
      "Dbgcpp_GetArrayLength",
      "Dbgcpp_VarInScope",
      "Dbgcpp_BetterDeclaration",
      "Dbgcpp_GetBrowseInfo",
      "Dbg_ProfileStart",
      "Dbg_ProfileLoad",
      "Dbg_ProfileStop",
      "Dbg_ProfileClear",
      "Dbg_WriteProfile",
  };
  for (const char *name : names) EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
  FreeLibrary(module);
}

// Goes beyond looking names up and calls three of the exports through pointers, with type records
// built on this side of the library boundary.
TEST(ExpressionExports, TypesAreCopiedAndPrunedThroughTheLibrary) {
  HMODULE module = LoadLibraryA("tolva.dll");
  ASSERT_NE(module, nullptr);
  // These are function types, not pointer types, as export_of adds the pointer. The compiler
  // cannot check them against the library, so they have to follow the exported declarations by
  // hand.
  typedef int CopyType(Dbg_TypeSpec *, const Dbg_TypeSpec *);
  typedef void FreeCopiedType(Dbg_TypeSpec *);
  typedef int PruneType(Dbg_TypeSpec *, const Dbg_TypeSpec *);
  CopyType *copy_type = export_of<CopyType>(module, "Dbg_CopyType");
  FreeCopiedType *free_copied = export_of<FreeCopiedType>(module, "Dbg_FreeCopiedType");
  PruneType *prune_type = export_of<PruneType>(module, "Dbg_PruneType");
  // Each pointer is called below without a further test, so a missing export has to stop the test
  // here.
  ASSERT_TRUE(copy_type && free_copied && prune_type);

  // Both bounds are flagged as constants, with lower 0 and upper 7. The record lives on this
  // test's stack, which makes its address easy to tell from that of a copy.
  DbgArrayRecord array = {DbgArray_LowerConstant | DbgArray_UpperConstant, dbg_primitive_type(DbgPrim_Char), 0, 7};
  // For an array type the detail field carries the address of the record.
  Dbg_TypeSpec original = dbg_type_of(DbgSort_Array, 0, reinterpret_cast<uintptr_t>(&array));
  Dbg_TypeSpec copy = {};
  ASSERT_EQ(copy_type(&copy, &original), 0);
  const DbgArrayRecord *copied = reinterpret_cast<const DbgArrayRecord *>(copy.detail);
  // The copy must have a record of its own. If it shared this one, the check of upper would still
  // pass, and free_copied would be handed a record on the stack.
  ASSERT_NE(copied, &array);
  EXPECT_EQ(copied->upper, 7);
  // The library made the copied record, so the library releases it; copied must not be read after
  // this call.
  free_copied(&copy);

  // A primitive type keeps its code directly in detail, so pruning has to give back the same code.
  Dbg_TypeSpec plain = dbg_primitive_type(DbgPrim_Double);
  Dbg_TypeSpec pruned = {};
  EXPECT_EQ(prune_type(&pruned, &plain), 0);
  EXPECT_EQ(pruned.detail, uintptr_t(DbgPrim_Double));
  // Unloading comes last because the three function pointers point into the module.
  FreeLibrary(module);
}

}  // namespace
