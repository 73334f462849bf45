// The texts of the views without a channel, without a window: kinds that
// are not such a view have none.
#include <gtest/gtest.h>

#include "nochannel_model.h"

namespace views_nochannel_model_test {
namespace {

TEST(NoChannelViews, TextsOfOtherKindsAreNone) {
  EXPECT_EQ(nullptr, NoChannelText(7));
  EXPECT_EQ(nullptr, NoChannelText(11));
}

}  // namespace
}  // namespace views_nochannel_model_test
