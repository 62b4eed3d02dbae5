// SPDX-License-Identifier: GPL-3.0-or-later
#include "png_file.hpp"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zarn::icon {
namespace {

// -- deflate's fixed codes ------------------------------------------------------------------

struct CodeRange {
  int base;       // the first length or distance of the code
  int extraBits;  // the bits after the code that add to the base
};

// Lengths 3 to 258, codes 257 to 285.
constexpr std::array<CodeRange, 29> kLengthCodes = {{
    {3, 0},  {4, 0},  {5, 0},  {6, 0},   {7, 0},   {8, 0},   {9, 0},   {10, 0},  {11, 1},  {13, 1},
    {15, 1}, {17, 1}, {19, 2}, {23, 2},  {27, 2},  {31, 2},  {35, 3},  {43, 3},  {51, 3},  {59, 3},
    {67, 4}, {83, 4}, {99, 4}, {115, 4}, {131, 5}, {163, 5}, {195, 5}, {227, 5}, {258, 0},
}};

// Distances 1 to 32768, codes 0 to 29.
constexpr std::array<CodeRange, 30> kDistanceCodes = {{
    {1, 0},     {2, 0},     {3, 0},     {4, 0},      {5, 1},      {7, 1},
    {9, 2},     {13, 2},    {17, 3},    {25, 3},     {33, 4},     {49, 4},
    {65, 5},    {97, 5},    {129, 6},   {193, 6},    {257, 7},    {385, 7},
    {513, 8},   {769, 8},   {1025, 9},  {1537, 9},   {2049, 10},  {3073, 10},
    {4097, 11}, {6145, 11}, {8193, 12}, {12289, 12}, {16385, 13}, {24577, 13},
}};

// The fixed literal/length code: its value and its bit count, by symbol (0 to 287).
struct FixedCode {
  int first, last, value, bits;  // symbols first..last have codes value.. of bits each
};
constexpr std::array<FixedCode, 4> kFixedCodes = {{
    {0, 143, 0x30, 8},
    {144, 255, 0x190, 9},
    {256, 279, 0x00, 7},
    {280, 287, 0xC0, 8},
}};

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr int kWindow = 32768;
constexpr int kMaxChain = 128;  // earlier places tried for each repeat

// Bits packed from the lowest bit of each byte up, as deflate packs them.
class BitWriter {
 public:
  void put(std::uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) putBit((value >> i) & 1);
  }
  // A Huffman code, its highest bit first.
  void putCode(std::uint32_t code, int bits) {
    for (int i = bits - 1; i >= 0; --i) putBit((code >> i) & 1);
  }
  std::string finish() {
    if (filled_ > 0) bytes_.push_back(static_cast<char>(current_));
    current_ = filled_ = 0;
    return std::move(bytes_);
  }

 private:
  void putBit(std::uint32_t bit) {
    current_ |= bit << filled_;
    if (++filled_ == 8) {
      bytes_.push_back(static_cast<char>(current_));
      current_ = filled_ = 0;
    }
  }

  std::string bytes_;
  std::uint32_t current_ = 0;
  int filled_ = 0;
};

void putSymbol(BitWriter& out, int symbol) {
  for (const FixedCode& code : kFixedCodes) {
    if (symbol >= code.first && symbol <= code.last) {
      out.putCode(static_cast<std::uint32_t>(code.value + symbol - code.first), code.bits);
      return;
    }
  }
  throw std::logic_error("no deflate symbol " + std::to_string(symbol));
}

// The range whose base is the greatest not above value.
template <std::size_t N>
std::size_t rangeOf(const std::array<CodeRange, N>& ranges, int value) {
  std::size_t i = N - 1;
  while (ranges[i].base > value) --i;
  return i;
}

void putRepeat(BitWriter& out, int length, int distance) {
  std::size_t l = rangeOf(kLengthCodes, length);
  putSymbol(out, 257 + static_cast<int>(l));
  out.put(static_cast<std::uint32_t>(length - kLengthCodes[l].base), kLengthCodes[l].extraBits);
  std::size_t d = rangeOf(kDistanceCodes, distance);
  out.putCode(static_cast<std::uint32_t>(d), 5);
  out.put(static_cast<std::uint32_t>(distance - kDistanceCodes[d].base),
          kDistanceCodes[d].extraBits);
}

// Where each three bytes were seen last, and before that, back to the window's start.
class RepeatFinder {
 public:
  explicit RepeatFinder(std::string_view bytes)
      : bytes_(bytes), head_(1 << 15, -1), previous_(bytes.size(), -1) {}

  void remember(int at) {
    if (at + kMinMatch > static_cast<int>(bytes_.size())) return;
    std::size_t h = hash(at);
    previous_[static_cast<std::size_t>(at)] = head_[h];
    head_[h] = at;
  }

  // The longest earlier copy of the bytes at at: its length (0 for none) and distance.
  std::pair<int, int> longest(int at) const {
    int limit = std::min(kMaxMatch, static_cast<int>(bytes_.size()) - at);
    if (limit < kMinMatch) return {0, 0};
    int bestLength = 0, bestDistance = 0;
    int candidate = head_[hash(at)];
    for (int tries = 0; candidate >= 0 && at - candidate <= kWindow && tries < kMaxChain; ++tries) {
      int length = 0;
      while (length < limit && bytes_[static_cast<std::size_t>(candidate + length)] ==
                                   bytes_[static_cast<std::size_t>(at + length)])
        ++length;
      if (length > bestLength) bestLength = length, bestDistance = at - candidate;
      if (length == limit) break;
      candidate = previous_[static_cast<std::size_t>(candidate)];
    }
    return bestLength >= kMinMatch ? std::pair{bestLength, bestDistance} : std::pair{0, 0};
  }

 private:
  std::size_t hash(int at) const {
    auto byte = [&](int i) {
      return static_cast<std::uint32_t>(
          static_cast<unsigned char>(bytes_[static_cast<std::size_t>(at + i)]));
    };
    return ((byte(0) << 10) ^ (byte(1) << 5) ^ byte(2)) & 0x7FFF;
  }

  std::string_view bytes_;
  std::vector<int> head_;
  std::vector<int> previous_;
};

void putBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void putChunk(std::string& file, std::string_view type, std::string_view data) {
  putBigEndian(file, static_cast<std::uint32_t>(data.size()));
  std::string typed = std::string(type) + std::string(data);
  file += typed;
  putBigEndian(file, crc32(typed));
}

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (char b : bytes) c = table[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(std::string_view bytes) {
  std::uint32_t a = 1, b = 0;
  for (char byte : bytes) {
    a = (a + static_cast<unsigned char>(byte)) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::string deflateFixed(std::string_view bytes) {
  BitWriter out;
  out.put(1, 1);  // the final block
  out.put(1, 2);  // with the fixed codes
  RepeatFinder finder(bytes);
  int size = static_cast<int>(bytes.size());
  for (int at = 0; at < size;) {
    auto [length, distance] = finder.longest(at);
    if (length == 0) {
      putSymbol(out, static_cast<unsigned char>(bytes[static_cast<std::size_t>(at)]));
      finder.remember(at++);
      continue;
    }
    putRepeat(out, length, distance);
    for (int end = at + length; at < end; ++at) finder.remember(at);
  }
  putSymbol(out, 256);  // the block's end
  return out.finish();
}

std::string pngFile(int width, int height, std::span<const unsigned char> rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
    throw std::invalid_argument("the pixels are not width x height x 4 bytes");
  std::string header;
  putBigEndian(header, static_cast<std::uint32_t>(width));
  putBigEndian(header, static_cast<std::uint32_t>(height));
  // 8 bits a part, RGBA, deflate, the one filter method, no interlace.
  header += std::string{'\x08', '\x06', '\0', '\0', '\0'};
  std::string rows;
  std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);  // the row unfiltered
    auto row = rgba.subspan(static_cast<std::size_t>(y) * rowBytes, rowBytes);
    rows.append(row.begin(), row.end());
  }
  std::string zlib = "\x78\x9c";  // deflate with a 32 KiB window, no dictionary
  zlib += deflateFixed(rows);
  putBigEndian(zlib, adler32(rows));
  std::string file(kSignature);
  putChunk(file, "IHDR", header);
  putChunk(file, "IDAT", zlib);
  putChunk(file, "IEND", "");
  return file;
}

}  // namespace zarn::icon
