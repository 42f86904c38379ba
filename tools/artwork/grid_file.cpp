/*
 * Turns grid text into an image in two passes. parseGrid first walks the lines, filling the legend
 * until "pixels" and collecting rows after it; paintRows then sizes the image from the first row
 * and looks each character up. Helpers return a message, empty for success, and parseGrid puts the
 * line number before it. readGrid adds the path in front of that.
 */
#include "tools/artwork/grid_file.h"

#include "platform/base/fields.h"

#include <array>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace artwork {

namespace {

std::optional<uint8_t> parseComponent(std::string_view word) {
  int value = 0;
  auto [end, ec] =
      std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be consumed, so "12x" is refused. Parsing into an int lets 256 and -1 be
  // seen as out of range instead of wrapping.
  if (ec != std::errc() || end != word.data() + word.size() || value < 0 ||
      value > 255)
    return std::nullopt;
  return static_cast<uint8_t>(value);
}

std::string_view trimRight(std::string_view line) {
  while (!line.empty() &&
         (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.remove_suffix(1);
  return line;
}

// A pixel character is any printable character that cannot be mistaken for
// layout or a comment.
bool isPixelChar(char c) { return c > ' ' && c < 127 && c != '#'; }

using Legend = std::array<std::optional<Rgba>, 128>;

// One "colour <char> <red> <green> <blue> [alpha]" line into the legend;
// what is wrong with it, or nothing.
std::string readColour(const std::vector<std::string_view> &words,
                       Legend &legend) {
  if (words.size() != 5 && words.size() != 6)
    return "a colour is: colour <char> <red> <green> <blue> [alpha]";
  if (words[1].size() != 1 || !isPixelChar(words[1][0]))
    return "the colour's name must be one printable character";
  Rgba colour;
  // In the order of the words, so words[2] is red. With five words, alpha keeps the value Rgba
  // starts with.
  uint8_t *fields[] = {&colour.r, &colour.g, &colour.b, &colour.a};
  for (size_t i = 2; i < words.size(); ++i) {
    auto value = parseComponent(words[i]);
    if (!value)
      return "'" + std::string(words[i]) + "' is not 0 to 255";
    *fields[i - 2] = *value;
  }
  // isPixelChar has limited the character to 33 to 126, which keeps the index inside the 128
  // slots.
  auto &slot = legend[static_cast<unsigned char>(words[1][0])];
  if (slot)
    return "colour '" + std::string(words[1]) + "' defined twice";
  slot = colour;
  return {};
}

// The pixel rows through the legend; what is wrong with the row at
// rowLines[badRow], or nothing.
std::string paintRows(const std::vector<std::string_view> &rows,
                      const Legend &legend, Image &image, size_t &badRow) {
  // The caller must pass at least one row; parseGrid checks that first.
  const size_t width = rows[0].size();
  image = Image(static_cast<int>(width), static_cast<int>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y) {
    // Set before the row's checks, so that on either failure it names the row at fault.
    badRow = y;
    if (rows[y].size() != width)
      return "row is " + std::to_string(rows[y].size()) +
             " pixels wide, the first is " + std::to_string(width);
    for (size_t x = 0; x < width; ++x) {
      char c = rows[y][x];
      // The check comes before the lookup because a byte above 127 would index past the legend. A
      // space or tab inside a row fails here too.
      const auto &colour =
          isPixelChar(c) ? legend[static_cast<unsigned char>(c)] : std::nullopt;
      if (!colour)
        return "column " + std::to_string(x + 1) + ": '" + std::string(1, c) +
               "' is not in the legend";
      image.at(static_cast<int>(x), static_cast<int>(y)) = *colour;
    }
  }
  return {};
}

} // namespace

bool parseGrid(std::string_view text, Image &out, std::string &error) {
  Legend legend;
  // Views into `text`, which therefore has to outlive this call. rowLines runs parallel to it with
  // each row's line number.
  std::vector<std::string_view> rows;
  std::vector<int> rowLines;
  bool inPixels = false;
  int lineNumber = 0;
  auto fail = [&](const std::string &what) {
    error = "line " + std::to_string(lineNumber) + ": " + what;
    return false;
  };

  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = trimRight(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNumber;

    if (inPixels) {
      if (line.empty())
        continue;
      if (!rows.empty() && rowLines.back() != lineNumber - 1)
        return fail("blank line inside the pixel rows");
      rows.push_back(line);
      rowLines.push_back(lineNumber);
      continue;
    }
    if (line.empty() || line.front() == '#')
      continue;
    auto words = device::base::splitFields(line);
    if (words[0] == "pixels" && words.size() == 1) {
      inPixels = true;
      continue;
    }
    if (words[0] != "colour")
      return fail("expected 'colour' or 'pixels', found '" +
                  std::string(words[0]) + "'");
    if (std::string wrong = readColour(words, legend); !wrong.empty())
      return fail(wrong);
  }

  if (!inPixels)
    return fail("no 'pixels' section");
  if (rows.empty())
    return fail("no pixel rows");
  Image image;
  size_t badRow = 0;
  if (std::string wrong = paintRows(rows, legend, image, badRow);
      !wrong.empty()) {
    // The loop left lineNumber at the last line of the text, so it is moved back to the faulty row
    // for the message.
    lineNumber = rowLines[badRow];
    return fail(wrong);
  }
  // Assigned after every check has passed, so a failed parse leaves `out` as it was.
  out = std::move(image);
  return true;
}

bool readGrid(const std::string &path, Image &out, std::string &error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot open";
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (!parseGrid(text.str(), out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

} // namespace artwork
