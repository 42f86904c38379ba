#include "platform/gdi/text_layout.h"

#include "platform/gdi/font_face.h"

#include <algorithm>
#include <utility>

namespace device::gdi {

namespace {

struct Run {
  std::wstring text;
  std::vector<bool> underlined;
};

// "&x" draws x underlined and "&&" one '&'; a '&' that ends the line is
// drawn as it is.
Run removePrefixes(const wchar_t *p, size_t n, UINT format) {
  Run run;
  // One allocation each, not one each time they grow.
  run.text.reserve(n);
  run.underlined.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    bool underline = false;
    if (!(format & DT_NOPREFIX) && p[i] == L'&' && i + 1 < n) {
      ++i;
      underline = p[i] != L'&';
    }
    run.text += p[i];
    run.underlined.push_back(underline);
  }
  return run;
}

// The paragraphs between line breaks ("\r\n", "\n" or "\r"); a break at the
// very end starts no further line.
std::vector<std::pair<size_t, size_t>> paragraphs(const wchar_t *text,
                                                  size_t length) {
  std::vector<std::pair<size_t, size_t>> out;
  size_t start = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != L'\n' && text[i] != L'\r')
      continue;
    out.emplace_back(start, i - start);
    if (text[i] == L'\r' && i + 1 < length && text[i + 1] == L'\n')
      ++i;
    start = i + 1;
  }
  if (start < length || out.empty())
    out.emplace_back(start, length - start);
  return out;
}

// A whole run as one line: its text moved, not copied.
TextLine wholeLine(FontFace &face, Run &&run, UINT format) {
  TextLine line;
  line.text = std::move(run.text);
  line.underlined = std::move(run.underlined);
  line.width = measure(face, line.text, format);
  return line;
}

TextLine lineOf(FontFace &face, const Run &run, size_t from, size_t to,
                UINT format) {
  TextLine line;
  line.text = run.text.substr(from, to - from);
  line.underlined.assign(run.underlined.begin() + long(from),
                         run.underlined.begin() + long(to));
  line.width = measure(face, line.text, format);
  return line;
}

// Greedy wrapping: a line ends at the last space that lets it fit; a word
// wider than the rectangle on its own is cut where it stops fitting (at
// least one character a line). The spaces at a break belong to no line.
void wrap(FontFace &face, const Run &run, UINT format, int maxWidth,
          std::vector<TextLine> &out) {
  const std::wstring &t = run.text;
  size_t n = t.size();
  size_t start = 0;
  if (n == 0) {
    out.push_back(TextLine{});
    return;
  }
  while (start < n) {
    int x = 0;
    size_t breakAt = std::wstring::npos; // end of the text before a space
    size_t i = start;
    for (; i < n; ++i) {
      if (t[i] == L' ') {
        if (i > start && t[i - 1] != L' ')
          breakAt = i;
        x = advanceAt(face, t[i], x, format);
        continue;
      }
      int next = advanceAt(face, t[i], x, format);
      if (next > maxWidth)
        break;
      x = next;
    }
    if (i >= n) {
      out.push_back(lineOf(face, run, start, n, format));
      return;
    }
    size_t end =
        breakAt != std::wstring::npos ? breakAt : std::max(i, start + 1);
    out.push_back(lineOf(face, run, start, end, format));
    start = end;
    while (start < n && t[start] == L' ')
      ++start;
  }
}

void addEllipsis(FontFace &face, TextLine &line, UINT format, int maxWidth) {
  if (line.width <= maxWidth)
    return;
  const std::wstring dots = L"...";
  while (!line.text.empty() &&
         measure(face, line.text + dots, format) > maxWidth) {
    line.text.pop_back();
    line.underlined.pop_back();
  }
  line.text += dots;
  line.underlined.resize(line.text.size(), false);
  line.width = measure(face, line.text, format);
}

} // namespace

int advanceAt(FontFace &face, wchar_t c, int x, UINT format) {
  if (c == L'\t' && (format & DT_EXPANDTABS)) {
    int stop = std::max(1, face.averageCharWidth() * 8);
    return (x / stop + 1) * stop;
  }
  return x + face.advance(char32_t(c));
}

int measure(FontFace &face, const std::wstring &text, UINT format) {
  int x = 0;
  for (wchar_t c : text)
    x = advanceAt(face, c, x, format);
  return x;
}

TextLayout layoutText(FontFace &face, const wchar_t *text, size_t length,
                      UINT format, int maxWidth) {
  TextLayout layout;
  layout.lineHeight = face.lineHeight();
  bool wrapping = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
  auto add = [&](size_t start, size_t count) {
    Run run = removePrefixes(text + start, count, format);
    if (wrapping)
      wrap(face, run, format, maxWidth, layout.lines);
    else
      layout.lines.push_back(wholeLine(face, std::move(run), format));
  };
  // A single line is the whole text: no list of paragraphs to make.
  if (format & DT_SINGLELINE)
    add(0, length);
  else
    for (auto [start, count] : paragraphs(text, length))
      add(start, count);
  for (TextLine &line : layout.lines) {
    if (format & DT_END_ELLIPSIS)
      addEllipsis(face, line, format, maxWidth);
    layout.width = std::max(layout.width, line.width);
  }
  return layout;
}

} // namespace device::gdi
