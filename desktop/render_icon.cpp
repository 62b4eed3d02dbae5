// SPDX-License-Identifier: GPL-3.0-or-later
// zarn_icon_png SVG SIZE PNG: draws the icon's SVG file as a SIZE x SIZE PNG file. The PNG is
// written whole under a temporary name and then renamed, so that a failed run leaves no
// part of one; an SVG that cannot be drawn is named on standard error with status 1.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "icon_svg.hpp"
#include "png_file.hpp"

namespace {

std::string readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot be read: " + std::string(std::strerror(errno)));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw std::runtime_error("cannot be read");
  return text.str();
}

void writeWhole(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path partial = path;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::filesystem::remove(partial);
      throw std::runtime_error(path.string() + " cannot be written");
    }
  }
  std::filesystem::rename(partial, path);
}

int sizeArgument(const std::string& text) {
  int size = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  if (error != std::errc() || end != text.data() + text.size() || size < 1 || size > 4096)
    throw std::runtime_error("the size " + text + " is not a number from 1 to 4096");
  return size;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: zarn_icon_png SVG SIZE PNG\n";
    return 2;
  }
  std::string svgPath = argv[1];
  try {
    int size = sizeArgument(argv[2]);
    zarn::icon::Image image = zarn::icon::renderSvg(readWhole(svgPath), size);
    writeWhole(argv[3], zarn::icon::pngFile(size, size, zarn::icon::straightRgba8(image)));
  } catch (const std::exception& e) {
    std::cerr << "zarn_icon_png: " << svgPath << ": " << e.what() << '\n';
    return 1;
  }
  return 0;
}
