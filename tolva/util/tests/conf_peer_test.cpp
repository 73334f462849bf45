// Two DLLs of one process share one configuration tree: tolva.dll makes it, a
// peer DLL with its own copy of the tree code grows it, and either frees it.
#include "toolconf.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

template <typename F>
F entry(HMODULE module, const char *name) {
  return reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}

TEST(SharedTree, ATreeMadeByOneLibraryIsGrownAndFreedByAnother) {
  HMODULE tolva = LoadLibraryA("tolva.dll");
  HMODULE peer = LoadLibraryA("conf_peer.dll");
  ASSERT_NE(tolva, nullptr);
  ASSERT_NE(peer, nullptr);
  auto tolva_new = entry<ToolConf *(*)(int)>(tolva, "ToolConf_New");
  auto tolva_add = entry<ToolConf *(*)(ToolConf *, const char *)>(tolva, "ToolConf_Add");
  auto tolva_lookup = entry<const char *(*)(ToolConf *, const char *)>(tolva, "ToolConf_Lookup");
  auto tolva_reset = entry<void (*)(ToolConf *)>(tolva, "ToolConf_Reset");
  auto peer_add = entry<ToolConf *(*)(ToolConf *, const char *)>(peer, "peer_add");
  auto peer_lookup = entry<const char *(*)(ToolConf *, const char *)>(peer, "peer_lookup");
  auto peer_child = entry<ToolConf *(*)(ToolConf *, const char *)>(peer, "peer_child");
  auto peer_reset = entry<void (*)(ToolConf *)>(peer, "peer_reset");
  ASSERT_TRUE(tolva_new && tolva_add && tolva_lookup && tolva_reset);
  ASSERT_TRUE(peer_add && peer_lookup && peer_child && peer_reset);

  // Made by tolva, grown by the peer: A, I and Q share one probe chain of a
  // 16-slot table, so the third add reallocates tolva's slot array.
  ToolConf *tree = tolva_new(-1);
  tolva_add(tree, "A=1");
  tolva_add(tree, "I=2");
  peer_add(tree, "Q=3");
  EXPECT_EQ(tree->size, 64);
  ToolConf *child = peer_child(tree, "MODEL:KYN");
  ASSERT_NE(child, nullptr);
  peer_add(child, "FPSID=0x41");
  EXPECT_STREQ(tolva_lookup(tree, "Q"), "3");
  EXPECT_STREQ(tolva_lookup(child, "FPSID"), "0x41");
  EXPECT_STREQ(tolva_lookup(child, "A"), "1");  // the child's lookup climbs to tolva's root
  EXPECT_STREQ(peer_lookup(tree, "I"), "2");
  peer_reset(tree);  // freed by the library that did not make it

  // And the other way round.
  ToolConf *second = tolva_new(4);
  ASSERT_NE(second, nullptr);
  for (int i = 0; i < 50; ++i) {
    char text[16];
    wsprintfA(text, "T%d=%d", i, i);
    (i % 2 ? peer_add : tolva_add)(second, text);
  }
  EXPECT_STREQ(peer_lookup(second, "T48"), "48");
  EXPECT_STREQ(tolva_lookup(second, "T49"), "49");
  tolva_reset(second);

  FreeLibrary(peer);
  FreeLibrary(tolva);
}

}  // namespace
