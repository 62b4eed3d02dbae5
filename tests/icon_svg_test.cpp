// SPDX-License-Identifier: GPL-3.0-or-later
// The icon drawn from SVG for the desktop (desktop/icon_svg.*) and its PNG file
// (desktop/png_file.*): pixels worked out from the shapes' geometry, the SVG refused where it
// asks for what is not drawn, and PNG files read back by Python's zlib.
#include "icon_svg.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "png_file.hpp"

namespace zarn::icon {
namespace {

// Puts the body between the tags of a complete document, with an XML declaration and a comment
// ahead of the root, so the reader has to pass over both before it meets a shape. Texts that test
// the root itself are written out by hand in the refusals below.
std::string svg(const std::string& viewBox, const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<!-- a test -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
         "viewBox=\"" +
         viewBox + "\">\n" + body + "\n</svg>\n";
}

// x counts columns from the left and y rows from the top. Half-covered red is written {0.5, 0, 0,
// 0.5}, not {1, 0, 0, 0.5}.
struct Expected {
  int x, y;
  Rgba colour;  // multiplied by its alpha
};

// The image is a square of size by size pixels, into which the viewBox is fitted whole and
// centred: "0 0 8 4" at size 4 is scaled by a half to 4 x 2, which leaves row 0 and row 3 clear.
struct DrawCase {
  const char* what;
  std::string viewBox;
  std::string body;
  int size;
  std::vector<Expected> pixels;
};

// With an alpha of 0 or 1 these read the same whether multiplied by it or not; partly covered
// pixels are spelled out in their cases.
constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kRed{1, 0, 0, 1};
constexpr Rgba kBlue{0, 0, 1, 1};
constexpr Rgba kBlack{0, 0, 0, 1};
constexpr Rgba kWhite{1, 1, 1, 1};

// Each pixel is 16 x 16 points: an edge through a pixel's middle covers 128 of them.
const std::vector<DrawCase> kDrawCases = {
    {"a rect, its viewBox scaled to the size",
     "0 0 4 4",
     R"(<rect width="2" height="4" fill="#f00"/>)",
     8,
     {{0, 0, kRed}, {3, 7, kRed}, {4, 0, kClear}, {7, 7, kClear}}},
    {"an edge through the middle of a pixel",
     "0 0 4 4",
     R"(<rect x="0.5" width="1" height="4" fill="#ff0000"/>)",
     4,
     {{0, 1, {0.5, 0, 0, 0.5}}, {1, 1, {0.5, 0, 0, 0.5}}, {2, 1, kClear}}},
    {"later shapes over earlier ones",
     "0 0 4 4",
     R"(<rect width="4" height="4" fill="#00f"/><rect width="1.5" height="4" fill="#f00"/>)",
     4,
     {{0, 0, kRed}, {1, 0, {0.5, 0, 0.5, 1}}, {2, 0, kBlue}}},
    {"a wide viewBox centred",
     "0 0 8 4",
     R"(<rect width="8" height="4" fill="#fff"/>)",
     4,
     {{0, 0, kClear}, {3, 0, kClear}, {0, 1, kWhite}, {3, 2, kWhite}, {0, 3, kClear}}},
    {"a tall viewBox centred",
     "0 0 2 4",
     R"(<rect width="2" height="4" fill="#fff"/>)",
     4,
     {{0, 0, kClear}, {1, 0, kWhite}, {2, 3, kWhite}, {3, 3, kClear}}},
    {"a viewBox away from the origin",
     "10 20 4 4",
     R"(<rect x="10" y="20" width="2" height="2" fill="#f00"/>)",
     4,
     {{0, 0, kRed}, {1, 1, kRed}, {2, 1, kClear}, {1, 2, kClear}}},
    {"the fill black when not given, and none",
     "0 0 4 4",
     R"(<rect width="2" height="4"/><rect x="2" width="2" height="4" fill="none"/>)",
     4,
     {{1, 1, kBlack}, {2, 1, kClear}}},
    {"a path's relative lines",
     "0 0 4 4",
     R"(<path d="m1 1 h2 v2 h-2 z" fill="#f00"/>)",
     4,
     {{0, 0, kClear}, {1, 1, kRed}, {2, 2, kRed}, {3, 3, kClear}}},
    {"an inner outline the same way round still filled (nonzero)",
     "0 0 4 4",
     R"(<path d="M0 0H4V4H0ZM1 1H3V3H1Z" fill="#f00"/>)",
     4,
     {{0, 0, kRed}, {1, 1, kRed}}},
    {"an inner outline the other way round a hole",
     "0 0 4 4",
     R"(<path d="M0 0H4V4H0Z M1,1 V3 H3 V1 Z" fill="#f00"/>)",
     4,
     {{0, 0, kRed}, {1, 1, kClear}, {2, 2, kClear}, {3, 3, kRed}}},
    {"a line after a close starts where the outline did",
     "0 0 4 4",
     R"(<path d="M0 0h2v2zh2v4h-2z" fill="#f00"/>)",
     4,
     {{0, 3, kRed}, {1, 3, kRed}, {3, 3, kClear}}},
    {"a circle's stroke, centred on its outline, over its fill",
     "0 0 16 16",
     R"(<circle cx="8" cy="8" r="5" fill="#fff" stroke="#000" stroke-width="2"/>)",
     16,
     // Ring 4 to 6 from the centre; the fill within 5 under it.
     {{8, 8, kWhite}, {12, 7, kBlack}, {3, 7, kBlack}, {7, 1, kClear}, {15, 15, kClear}}},
    {"#rgb as #rrggbb",
     "0 0 1 1",
     R"(<rect width="1" height="1" fill="#0f8"/>)",
     1,
     {{0, 0, {0, 1, 0x88 / 255.0, 1}}}},
};

// GoogleTest finds this by the argument's namespace and prints the case's description instead of
// the bytes of the struct. It must stay in the namespace of DrawCase.
void PrintTo(const DrawCase& c, std::ostream* out) {
  *out << c.what;
}

class DrawCaseTest : public ::testing::TestWithParam<DrawCase> {};

// The size is asserted before a pixel is looked up, because the coordinates in the table hold only
// for an image of that size.
TEST_P(DrawCaseTest, DrawsThePixelsTheGeometryGives) {
  const DrawCase& c = GetParam();
  Image image = renderSvg(svg(c.viewBox, c.body), c.size);
  ASSERT_EQ(image.size, c.size);
  ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(c.size * c.size));
  for (const Expected& e : c.pixels) {
    const Rgba& p = image.at(e.x, e.y);
    SCOPED_TRACE(std::to_string(e.x) + "," + std::to_string(e.y));
    // Colours such as 0x88 / 255 have no exact binary form, hence a tolerance. It is far below the
    // 1/256 that one point is worth, so a single point miscounted still fails.
    EXPECT_NEAR(p.r, e.colour.r, 1e-9);
    EXPECT_NEAR(p.g, e.colour.g, 1e-9);
    EXPECT_NEAR(p.b, e.colour.b, 1e-9);
    EXPECT_NEAR(p.a, e.colour.a, 1e-9);
  }
}

// Test names may hold only letters, digits and underscores, which the descriptions do not keep to,
// so the index is used. A case put in the middle of the table renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Shapes, DrawCaseTest, ::testing::ValuesIn(kDrawCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(IconSvgTest, EdgesAreCoveredInPart) {
  // A rounded corner: the corner pixel outside the corner's circle (radius 4 about 4,4), the
  // next one inside it but for 0.060 of it (the integral of the circle's edge over it), and
  // the four corners alike.
  Image rounded = renderSvg(svg("0 0 16 16", R"(<rect width="16" height="16" rx="4"/>)"), 16);
  // The pixel's nearest corner to the circle's centre is (1,1), 3 * sqrt(2) = 4.24 from (4,4) and
  // so beyond the radius of 4: no point is covered and the zero is exact.
  EXPECT_EQ(rounded.at(0, 0).a, 0);
  // 0.940 of 256 points is about 241; the tolerance of 1/64 allows four points either way.
  EXPECT_NEAR(rounded.at(1, 1).a, 0.940, 1.0 / 64);
  // In a width of 16, column 14 mirrors column 1. Exact equality asks that the points within a
  // pixel, too, give mirrored shapes the same count.
  EXPECT_EQ(rounded.at(14, 1).a, rounded.at(1, 1).a);
  EXPECT_EQ(rounded.at(1, 14).a, rounded.at(1, 1).a);
  EXPECT_EQ(rounded.at(14, 14).a, rounded.at(1, 1).a);
  // The corner's arc ends at x = 4, so this pixel lies wholly under the straight part of the top
  // edge.
  EXPECT_EQ(rounded.at(4, 0).a, 1);
  EXPECT_EQ(rounded.at(8, 8).a, 1);
  // A diagonal through a pixel's corners covers half of it, give or take the points on it.
  Image triangle = renderSvg(svg("0 0 4 4", R"(<path d="M0 0L4 0L0 4z"/>)"), 4);
  EXPECT_EQ(triangle.at(0, 0).a, 1);
  // The edge is x + y = 4 and runs through this pixel's corners (2,2) and (1,3). The tolerance is
  // 16 points, as many as a row of the pixel's grid holds.
  EXPECT_NEAR(triangle.at(1, 2).a, 0.5, 1.0 / 16);
  EXPECT_EQ(triangle.at(3, 3).a, 0);
}

// The rect runs from x = 0.5 to 3.5, so pixel 0 is half covered and pixel 1 wholly. Half of 255 is
// 127.5, expected as 128, while the colour must come back undimmed.
TEST(IconSvgTest, StraightRgbaUndoesTheAlpha) {
  Image image =
      renderSvg(svg("0 0 4 4", R"(<rect x="0.5" width="3" height="4" fill="#3b2a1a"/>)"), 4);
  std::vector<unsigned char> bytes = straightRgba8(image);
  ASSERT_EQ(bytes.size(), 4u * 4u * 4u);
  // The first pixel half covered: its colour as given, its alpha a half; then a whole one.
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8),
            (std::vector<unsigned char>{0x3b, 0x2a, 0x1a, 128, 0x3b, 0x2a, 0x1a, 255}));
  // Nothing is drawn, so the alpha is 0 and there is nothing to divide the colour by; four zero
  // bytes are expected.
  Image empty = renderSvg(svg("0 0 1 1", ""), 1);
  EXPECT_EQ(straightRgba8(empty), (std::vector<unsigned char>{0, 0, 0, 0}));
}

TEST(IconSvgTest, RefusesWhatItDoesNotDraw) {
  struct Refusal {
    std::string text;
    // A part of the error's text, looked for anywhere in it, so the rest of the wording may change
    // freely.
    std::string message;
  };
  const std::string ns = R"(xmlns="http://www.w3.org/2000/svg")";
  // In "M0 0 1" the number after the first pair counts as the start of a line, which is why the
  // message names L though no L is written. The transform case needs the delimiter x, as its text
  // contains the two characters that would end a plain raw string.
  const std::vector<Refusal> refusals = {
      {svg("0 0 4 4", R"(<g><rect width="1" height="1"/></g>)"), "the element g is not drawn"},
      {svg("0 0 4 4", R"(<path d="M0 0C1 1 2 2 3 3z"/>)"), "the command C is not drawn"},
      {svg("0 0 4 4", R"(<path d="M0 0 1"/>)"), "the command L lacks a number"},
      {svg("0 0 4 4", R"(<path d="0 0"/>)"), "a number without its command"},
      {svg("0 0 4 4", R"(<rect width="1" height="1" fill="red"/>)"), "the paint red is not drawn"},
      {svg("0 0 4 4", R"(<rect width="1" height="1" stroke="#000"/>)"),
       "rect: the attribute stroke is not drawn"},
      {svg("0 0 4 4", R"(<circle r="1" opacity="0.5"/>)"), "the attribute opacity is not drawn"},
      {svg("0 0 4 4", R"x(<rect width="1" height="1" transform="scale(2)"/>)x"),
       "the attribute transform is not drawn"},
      {svg("0 0 4 4", R"(<rect width="4px" height="1"/>)"), "units are not read"},
      {svg("0 0 4 4", R"(<rect height="1"/>)"), "rect: no width"},
      {svg("0 0 4 4", R"(<circle r="-1"/>)"), "circle: r is negative"},
      {svg("0 0 4 4", R"(<rect width="1" height="1">x</rect>)"), "an element inside it"},
      {svg("0 0 4 4", "hello"), "text outside the tags"},
      {"<svg " + ns + R"( width="64" viewBox="0 0 4 4"></svg>)",
       "the attribute width is not drawn"},
      {"<svg " + ns + "></svg>", "svg: no viewBox"},
      {"<svg " + ns + R"( viewBox="0 0 0 4"></svg>)", "not a left, top, width and height"},
      {R"(<svg viewBox="0 0 4 4"></svg>)", "xmlns is not"},
      {R"(<rect width="1" height="1"/>)", "does not start with <svg>"},
      {"<svg " + ns + R"( viewBox="0 0 4 4">)", "no </svg>"},
      {svg("0 0 4 4", "") + "<rect/>", "something after </svg>"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.text);
    try {
      renderSvg(r.text, 4);
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining texts are still tried.
      ADD_FAILURE() << "drawn";
    } catch (const SvgError& e) {
      EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
    }
  }
}

TEST(PngFileTest, ChecksumsOfKnownText) {
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);  // the CRC-32 check value
  EXPECT_EQ(crc32("IEND"), 0xAE426082u);       // every PNG file's last four bytes
  // Adler-32 starts its low half at 1 and its high half at 0, so no bytes at all give 1.
  EXPECT_EQ(adler32(""), 1u);
  EXPECT_EQ(adler32("Wikipedia"), 0x11E60398u);
}

// The rows that Python's zlib reads back from a PNG file, one row a line in hex.
std::string readBack(const std::string& png) {
  // The process id keeps test programs running side by side apart, and the counter keeps the calls
  // within one of them apart.
  static int files = 0;
  std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("zarn-png-" + std::to_string(getpid()) + "-" + std::to_string(++files) + ".png");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the reader opens it.
  std::ofstream(path, std::ios::binary) << png;
  std::string command = "/usr/bin/python3 " ZARN_PNG_READER " rgba " + path.string();
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      text.append(buffer, n);
    // The prefix makes the text differ from any hex rows, so a failed reader cannot pass, and what
    // it printed stays visible in the failure.
    if (pclose(pipe) != 0) text = "(png-pixels failed) " + text;
  }
  std::filesystem::remove(path);
  return text;
}

// The expected side of the comparison: four bytes a pixel, a line end after each full row. One
// pixel {1, 2, 3, 4} gives "01020304" and a line end.
std::string hexRows(const std::vector<unsigned char>& bytes, int width) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
    if ((i + 1) % (static_cast<std::size_t>(width) * 4) == 0) text += '\n';
  }
  return text;
}

TEST(PngFileTest, PythonReadsBackThePixels) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  // Flat runs (long repeats near and a row away), runs of every length from 1 to 300 bytes
  // (every length code, and many distances), noise (literals), 28 KiB of noise twice (repeats
  // from the farthest distance code) and a single pixel.
  std::vector<unsigned char> flat(300 * 7 * 4);
  // i / 4 is the pixel's number: the left 150 pixels of a row are 0x3b in all four bytes, the
  // right 150 are 0xff. A row repeats the one above it 1200 bytes back.
  for (std::size_t i = 0; i < flat.size(); ++i) flat[i] = (i / 4) % 300 < 150 ? 0x3b : 0xff;
  std::vector<unsigned char> noise(37 * 29 * 4);
  unsigned state = 12345;
  // Unsigned arithmetic wraps, so the bytes are the same on every run. They are taken from bit 16
  // up because the low bits of such a generator repeat after a short period.
  for (auto& b : noise) b = static_cast<unsigned char>((state = state * 1103515245 + 12345) >> 16);
  std::vector<unsigned char> half(28 * 1024);
  for (auto& b : half) b = static_cast<unsigned char>((state = state * 1103515245 + 12345) >> 16);
  std::vector<unsigned char> twice = half;
  // The second copy lies 28672 bytes after the first, still within deflate's window of 32768.
  twice.insert(twice.end(), half.begin(), half.end());
  std::vector<unsigned char> steps;
  for (int run = 1; run <= 300; ++run)
    steps.insert(steps.end(), run, static_cast<unsigned char>(run));
  // Cuts the bytes to whole rows of 64 pixels: 45150 bytes hold 176 rows of 256, so 45056 are kept
  // and the last run is shortened.
  steps.resize(steps.size() / (64 * 4) * (64 * 4));
  struct Picture {
    int width, height;
    std::vector<unsigned char> rgba;
  };
  // Width times height times 4 must equal the number of bytes, as in 128 * 112 * 4 = 57344, twice
  // 28 KiB.
  const std::vector<Picture> pictures = {{300, 7, flat},
                                         {64, static_cast<int>(steps.size() / (64 * 4)), steps},
                                         {37, 29, noise},
                                         {128, 112, twice},
                                         {1, 1, {1, 2, 3, 4}}};
  for (const Picture& p : pictures) {
    SCOPED_TRACE(std::to_string(p.width) + "x" + std::to_string(p.height));
    EXPECT_EQ(readBack(pngFile(p.width, p.height, p.rgba)), hexRows(p.rgba, p.width));
  }
}

TEST(PngFileTest, FileStartsWithTheSignatureAndHeader) {
  std::string file = pngFile(48, 256, std::vector<unsigned char>(48 * 256 * 4));
  EXPECT_EQ(file.substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));
  // IHDR's length, its name, then the width and height, big-endian.
  EXPECT_EQ(file.substr(8, 16), std::string("\0\0\0\x0dIHDR\0\0\0\x30\0\0\x01\x00", 16));
  // An empty IEND chunk: length 0, the name, and the checksum checked above. The explicit length
  // is needed because the literal begins with zero bytes.
  EXPECT_EQ(file.substr(file.size() - 12), std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12));
  // A picture of 2 x 2 needs 16 bytes; one byte short must be refused, not filled up.
  EXPECT_THROW(pngFile(2, 2, std::vector<unsigned char>(15)), std::invalid_argument);
}

}  // namespace
}  // namespace zarn::icon
