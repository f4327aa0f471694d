// The form's lengths at a text's scale: controls side by side in the form stay side by side however
// the rounding falls, and what a control keeps as its own stays its own.
#include "app/FormLengths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using tarvik::FormLengths;

class FormLengthsAtAScale : public ::testing::TestWithParam<double> {};

TEST_P(FormLengthsAtAScale, NeighboursMeetAndOwnLengthsStayOwn) {
  const double scale = GetParam();
  // A row of the form: each control's far edge is the next one's near edge.
  struct Control {
    int x, width;
  };
  const std::vector<Control> row = {{0, 38}, {38, 75}, {113, 75}, {188, 75}, {263, 4}, {267, 110}};
  std::vector<FormLengths::Pixels> placed;
  for (const Control& c : row) {
    FormLengths lengths;
    lengths.Place(c.x, 2, c.width, 21);
    placed.push_back(lengths.At(scale));
  }
  for (std::size_t i = 0; i < row.size(); ++i) {
    SCOPED_TRACE(row[i].x);
    EXPECT_TRUE(placed[i].placed);
    EXPECT_NEAR(placed[i].x, row[i].x * scale, 0.5);
    EXPECT_NEAR(placed[i].width, row[i].width * scale, 1);
    EXPECT_EQ(placed[i].y + placed[i].height, std::lround(23 * scale));
    if (i + 1 < row.size()) {
      EXPECT_EQ(placed[i].x + placed[i].width, placed[i + 1].x);
    }
  }

  FormLengths own;
  own.Place(383, 2, FormLengths::kOwn, 21);
  EXPECT_EQ(own.At(scale).width, FormLengths::kOwn);
  // Sized again from the panel's corner: the size no longer depends on the place.
  own.Size(161, FormLengths::kOwn);
  EXPECT_EQ(own.At(scale).width, std::lround(161 * scale));
  EXPECT_EQ(own.At(scale).height, FormLengths::kOwn);
  EXPECT_TRUE(own.At(scale).placed);

  FormLengths band;
  band.Height(25);
  EXPECT_EQ(band.At(scale).width, FormLengths::kAsSet);
  EXPECT_EQ(band.At(scale).height, std::lround(25 * scale));
  EXPECT_FALSE(band.At(scale).placed);
  EXPECT_FALSE(band.At(scale).margins);
  band.Margins(28, 8, 8);
  EXPECT_TRUE(band.At(scale).margins);
  EXPECT_EQ(band.At(scale).top, std::lround(28 * scale));
  EXPECT_EQ(band.At(scale).end, std::lround(8 * scale));
}

INSTANTIATE_TEST_SUITE_P(Scales, FormLengthsAtAScale,
                         ::testing::Values(1.0, 1.125, 1.25, 4.0 / 3, 1.5, 1.75, 2.0),
                         [](const auto& info) { return "Scale" + std::to_string(info.index); });

}  // namespace
