// Loads tolva.dll as the debug controller does: the value, printing and
// text-buffer operations are exported under their plain names, and the
// variable-argument appenders work across the library boundary.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dbg_buf.h"

namespace {

// An export as a procedure of its own type (through the generic procedure
// type, which any procedure type may be cast to and from).
template <typename Proc>
Proc *export_of(HMODULE module, const char *name) {
  return reinterpret_cast<Proc *>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

TEST(ValueExports, EveryOperationIsExportedUndecorated) {
  HMODULE module = LoadLibraryA("tolva.dll");
  ASSERT_NE(module, nullptr) << "tolva.dll not found beside the test program";
  const char *names[] = {
      "Dbg_TypeSize",          "Dbg_ValueOfVar",      "Dbg_DerefMoving",
      "Dbg_DereferenceValue",  "Dbg_RealLocation",    "Dbg_Assign",
      "Dbg_UnaliasObject",     "Dbg_OnObjectWrite",   "Dbg_RemoveOnObjectWrite",
      "Dbg_ObjectWritten",     "Dbg_NewBuf",          "Dbg_FreeBuf",
      "Dbg_CharToBuf",         "Dbg_StringToBuf",     "Dbg_MsgToBuf",
      "Dbg_BufPrintf",         "Dbg_BufMsgPrintf",    "Dbg_TypeToChars",
      "Dbg_ValToChars",        "Dbg_TypeSortOfValue", "Dbg_NthElementEx",
      "Dbgcpp_ParTypeToChars", "Dbg_CIStrCmp",        "Dbg_CIStrnCmp",
  };
  for (const char *name : names) EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
  FreeLibrary(module);
}

TEST(ValueExports, TheFormattingAppendersTakeVariableArguments) {
  HMODULE module = LoadLibraryA("tolva.dll");
  ASSERT_NE(module, nullptr);
  typedef int NewBuf(Dbg_Buf **, int);
  typedef int FreeBuf(Dbg_Buf *);
  typedef int Printf(Dbg_Buf *, const char *, ...);
  NewBuf *new_buf = export_of<NewBuf>(module, "Dbg_NewBuf");
  FreeBuf *free_buf = export_of<FreeBuf>(module, "Dbg_FreeBuf");
  Printf *buf_printf = export_of<Printf>(module, "Dbg_BufPrintf");
  Printf *msg_printf = export_of<Printf>(module, "Dbg_BufMsgPrintf");
  ASSERT_TRUE(new_buf && free_buf && buf_printf && msg_printf);
  Dbg_Buf *buffer = nullptr;
  ASSERT_EQ(new_buf(&buffer, 128), 0);
  EXPECT_EQ(buf_printf(buffer, "%d/%s;", 7, "x"), 0);
  // The message file beside the library gives the text of the tag; its two
  // conversions take a word and a text.
  EXPECT_EQ(msg_printf(buffer, "ErrMess_BadDbgDataItemPos", 0x1F, "loc"), 0);
  EXPECT_EQ(std::string(buffer->data, size_t(buffer->length)), "7/x;Bad item in debug data at offset 0x1f (loc)");
  free_buf(buffer);
  FreeLibrary(module);
}

}  // namespace
