// Tests of the qualified names of symbols mangled by the common C++ ABI.
#include <gtest/gtest.h>

#include <string>

#include "unmangle.h"

namespace unmangle_standard_test {
namespace {

TEST(UnmangleStandardScope, NestedNamesGiveTheirQualifiedNames) {
  struct Case {
    const char *mangled;
    const char *expected;  // null: not taken
  };
  const Case cases[] = {
      {"_ZN4geom5scaleERK3Vecf", "geom::scale"},
      {"_ZN5Shape5countE", "Shape::count"},
      {"_ZNK6Square4areaEv", "Square::area"},
      {"_ZN4geom6CircleC2Ei", "geom::Circle::Circle"},
      {"_ZN4geom6CircleD1Ev", "geom::Circle::~Circle"},
      {"_ZNSt6vector4sizeEv", "std::vector::size"},
      {"_ZNKR1A1fEv", "A::f"},
      // Not nested, or with parts this reading does not take.
      {"_Z3sumR3Vec", nullptr},
      {"main", nullptr},
      {"_ZN4RingIiLi8EE4pushEi", nullptr},
      {"_ZN1AplERKS_", nullptr},
      {"_ZN1A", nullptr},      // no end
      {"_ZN9short", nullptr},  // a length past the text
      {"_ZNC1Ev", nullptr},    // a constructor without a class
      {"f__1AFv", nullptr},    // the maker's scheme
  };
  for (const Case &c : cases) {
    char buffer[64];
    int result = unmangle_standard_scope(c.mangled, buffer, sizeof buffer);
    if (!c.expected) {
      EXPECT_EQ(0, result) << c.mangled;
      continue;
    }
    EXPECT_EQ(1, result) << c.mangled;
    EXPECT_STREQ(c.expected, buffer) << c.mangled;
  }
}

TEST(UnmangleStandardScope, ATextThatDoesNotFitIsRefused) {
  // "Shape::count" is 12 characters: it needs 13 bytes with its terminator.
  char buffer[13];
  EXPECT_EQ(0, unmangle_standard_scope("_ZN5Shape5countE", buffer, 12));
  EXPECT_EQ(1, unmangle_standard_scope("_ZN5Shape5countE", buffer, 13));
  EXPECT_STREQ("Shape::count", buffer);
}

TEST(UnmangleStandardQualify, ANameTakesTheNamespacesAndClassesItsSymbolPutsInFront) {
  struct Case {
    const char *symbol;
    const char *name;
    const char *expected;  // null: not taken
  };
  const Case cases[] = {
      {"_ZN4geom3dotERKNS_3VecES2_", "dot", "geom::dot"},
      // Operators and template arguments are not read: the name gives them.
      {"_ZNK4geom3VecmlERKS0_", "Vec::operator*", "geom::Vec::operator*"},
      {"_ZN4geom7largestIiEET_S1_S1_", "largest<int>", "geom::largest<int>"},
      {"_ZN4geom4RingIiLi8EE4pushEi", "Ring<int, 8>::push", "geom::Ring<int, 8>::push"},
      {"_ZN4geom3VecC2Eii", "Vec::Vec", "geom::Vec::Vec"},
      {"_ZN4geom3VecD1Ev", "Vec::~Vec", "geom::Vec::~Vec"},
      // A namespace of the class's own name.
      {"_ZN3Vec3Vec4sizeEv", "Vec::size", "Vec::Vec::size"},
      // Nothing in front, no nested name, another procedure, a name longer
      // than the symbol's whole, or one qualified already.
      {"_ZNK6Square4areaEv", "Square::area", nullptr},
      {"_Z3sumR3Vec", "sum", nullptr},
      {"_ZN4geom5scaleEv", "other", nullptr},
      {"_ZN4geom5scaleEv", "scale::more", nullptr},
      {"_ZN4geom3dotEv", "geom::dot", nullptr},
  };
  for (const Case &c : cases) {
    char buffer[64];
    int result = unmangle_standard_qualify(c.symbol, c.name, buffer, sizeof buffer);
    if (!c.expected) {
      EXPECT_EQ(0, result) << c.symbol << " " << c.name;
      continue;
    }
    EXPECT_EQ(1, result) << c.symbol << " " << c.name;
    EXPECT_STREQ(c.expected, buffer) << c.symbol << " " << c.name;
  }
  // "geom::dot" is 9 characters: it needs 10 bytes with its terminator.
  char small[10];
  EXPECT_EQ(0, unmangle_standard_qualify("_ZN4geom3dotEv", "dot", small, 9));
  EXPECT_EQ(1, unmangle_standard_qualify("_ZN4geom3dotEv", "dot", small, 10));
}

}  // namespace
}  // namespace unmangle_standard_test
