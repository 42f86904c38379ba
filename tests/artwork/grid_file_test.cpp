// The artwork's grid files: the legend, the rows, comments, and a mistake
// named by its line (and column) so that a broken picture fails the build
// with a message that leads to it.
#include "tools/artwork/grid_file.h"

#include <gtest/gtest.h>

namespace {

using artwork::Image;
using artwork::Rgba;

// The text mixes what the reader must tolerate: a comment and a blank line before the legend, one
// row ending in CR LF, trailing spaces after another, and a blank line after the last row. None of
// these may add to the picture, so it must come out 3 wide and 2 high. A colour given without a
// fourth number gets alpha 255, while 't' sets its own alpha of 0.
TEST(GridFile, ReadsTheLegendAndOneCharacterAPixel) {
  const char *text = "# a comment, then blank lines\n"
                     "\n"
                     "colour . 0 0 0\n"
                     "colour G 10 200 30\n"
                     "colour t 1 2 3 0\n"
                     "pixels\n"
                     ".Gt\r\n"
                     "tG.   \n"
                     "\n";
  Image image;
  std::string error;
  ASSERT_TRUE(artwork::parseGrid(text, image, error)) << error;
  ASSERT_EQ(image.width(), 3);
  ASSERT_EQ(image.height(), 2);
  const Rgba black{0, 0, 0, 255}, green{10, 200, 30, 255}, clear{1, 2, 3, 0};
  EXPECT_EQ(image.at(0, 0), black);
  EXPECT_EQ(image.at(1, 0), green);
  EXPECT_EQ(image.at(2, 0), clear);
  EXPECT_EQ(image.at(0, 1), clear);
  EXPECT_EQ(image.at(1, 1), green);
  EXPECT_EQ(image.at(2, 1), black);
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct BadGrid {
  const char *name;
  const char *text;
  const char *error; // the whole message
};
void PrintTo(const BadGrid &c, std::ostream *os) { *os << c.name; }

class GridFileMistake : public ::testing::TestWithParam<BadGrid> {};

TEST_P(GridFileMistake, IsNamedByItsLine) {
  // The picture starts as one pixel of an unlikely colour, so the checks after the failed read can
  // tell an untouched image from one that was cleared or partly filled.
  Image image(1, 1, Rgba{9, 9, 9, 9});
  std::string error;
  EXPECT_FALSE(artwork::parseGrid(GetParam().text, image, error));
  EXPECT_EQ(error, GetParam().error);
  // A failed read leaves the picture as it was.
  ASSERT_EQ(image.width(), 1);
  EXPECT_EQ(image.at(0, 0), (Rgba{9, 9, 9, 9}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridFileMistake,
    ::testing::Values(
        BadGrid{"UnknownCharacter", "colour . 0 0 0\npixels\n...\n.x.\n",
                "line 4: column 2: 'x' is not in the legend"},
        BadGrid{"RowsOfOtherWidths", "colour . 0 0 0\npixels\n...\n..\n",
                "line 4: row is 2 pixels wide, the first is 3"},
        BadGrid{"BlankLineAmongTheRows", "colour . 0 0 0\npixels\n..\n\n..\n",
                "line 5: blank line inside the pixel rows"},
        BadGrid{"CommentAmongTheRows", "colour . 0 0 0\npixels\n..\n#.\n",
                "line 4: column 1: '#' is not in the legend"},
        BadGrid{"NoPixels", "colour . 0 0 0\n", "line 2: no 'pixels' section"},
        BadGrid{"NoRows", "colour . 0 0 0\npixels\n\n",
                "line 4: no pixel rows"},
        BadGrid{"UnknownWord", "color . 0 0 0\n",
                "line 1: expected 'colour' or 'pixels', found 'color'"},
        BadGrid{"ColourWithoutBlue", "colour . 0 0\n",
                "line 1: a colour is: colour <char> <red> <green> <blue> "
                "[alpha]"},
        BadGrid{"ComponentTooLarge", "colour . 0 256 0\n",
                "line 1: '256' is not 0 to 255"},
        BadGrid{"ComponentNotANumber", "colour . 0 x1 0\n",
                "line 1: 'x1' is not 0 to 255"},
        BadGrid{"NameOfTwoCharacters", "colour ab 0 0 0\n",
                "line 1: the colour's name must be one printable character"},
        BadGrid{"HashAsAName", "colour # 0 0 0\n",
                "line 1: the colour's name must be one printable character"},
        BadGrid{"NameDefinedTwice", "colour . 0 0 0\ncolour . 1 1 1\n",
                "line 2: colour '.' defined twice"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
