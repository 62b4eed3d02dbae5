// SPDX-License-Identifier: GPL-3.0-or-later
// A PNG file of 8-bit RGBA pixels, made with the standard library: the rows, unfiltered, in
// one zlib stream of one deflate block with the fixed codes. The same pixels always make the
// same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zarn::icon {

// The CRC-32 of a PNG chunk (and of zip and gzip): polynomial 0xEDB88320, reflected.
std::uint32_t crc32(std::string_view bytes);
// The Adler-32 checksum that ends a zlib stream.
std::uint32_t adler32(std::string_view bytes);
// The bytes as one final deflate block with the fixed codes, repeats found in the last 32 KiB.
std::string deflateFixed(std::string_view bytes);

// The file's bytes for width x height pixels given row by row, four bytes each (red, green,
// blue and alpha, the colour not multiplied by the alpha).
std::string pngFile(int width, int height, std::span<const unsigned char> rgba);

}  // namespace zarn::icon
