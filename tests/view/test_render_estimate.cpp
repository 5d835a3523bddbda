// What a progress display says: durations a person reads, and the rest at the pace so far.
#include <gtest/gtest.h>

#include <cmath>

#include "view/render_estimate.h"

namespace {

TEST(RenderEstimate, DurationsReadAsAPersonWouldSayThem) {
  const struct {
    double dSeconds;
    const char* text;
  } cases[] = {
      {0, "0.0 s"},          {0.44, "0.4 s"},        {9.94, "9.9 s"},
      {9.96, "10 s"},        {59.4, "59 s"},         {59.6, "1 min 00 s"},
      {185, "3 min 05 s"},   {3599.4, "59 min 59 s"}, {7380, "2 h 03 min"},
      {-3, "0.0 s"},         {NAN, "0.0 s"},
  };
  for (const auto& c : cases) EXPECT_EQ(DurationText(c.dSeconds), c.text) << c.dSeconds;
}

TEST(RenderEstimate, TheRestGoesAtThePaceSoFar) {
  EXPECT_DOUBLE_EQ(RemainingSeconds(2, 0.25), 6);
  EXPECT_DOUBLE_EQ(RemainingSeconds(5, 1), 0);
  EXPECT_LT(RemainingSeconds(5, 0), 0);  // nothing done: nothing to tell
  EXPECT_EQ(ProgressText(0.7, 0.7, 0), "0.7 s");
  // The estimate is the running part's: a reference orbit took the first 3 s.
  EXPECT_EQ(ProgressText(4, 1, 0.5), "4.0 s \u00b7 about 1.0 s left");
}

}  // namespace
