// SPDX-License-Identifier: GPL-3.0-or-later
// The game's icon drawn from its SVG text (web/icon.svg) at the sizes of the desktop's icon
// theme, with nothing but the standard library, so that a build needs no drawing program.
//
// Only the drawing the icon uses is understood: an <svg> with a viewBox, holding <rect>
// (square or rounded corners), <path> (straight lines: M, L, H, V, Z and their relative
// forms, filled by the nonzero rule) and <circle> (filled and stroked), each painted with an
// opaque #rgb or #rrggbb colour or none, later shapes over earlier ones. Any other element,
// attribute, path command or paint is refused by name, so that a change to the icon either
// draws as a browser draws it or stops the build.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::icon {

// A colour with its coverage, the colour already multiplied by it; each part 0 to 1.
struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;
};

// A square picture, row by row from the top, each row from the left.
struct Image {
  int size = 0;
  std::vector<Rgba> pixels;
  const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * size + x)]; }
};

// What the text holds that cannot be drawn, or that is not SVG as the icon writes it.
class SvgError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Draws the SVG text on a transparent square of size pixels, its viewBox fitted and centred
// in it. Each pixel is the share of 16 x 16 points spread evenly over it that each shape
// covers. Throws SvgError.
Image renderSvg(std::string_view svg, int size);

// The image as 8-bit red, green, blue and alpha, the colour not multiplied by the alpha (as
// PNG keeps it), row by row.
std::vector<unsigned char> straightRgba8(const Image& image);

}  // namespace zarn::icon
