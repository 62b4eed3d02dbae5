// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/position_id.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace zarn {
namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kKeyBytes = 10;
constexpr int kIdLength = 14;

using Key = std::array<std::uint8_t, kKeyBytes>;

// Appends bits to the key; more than 80 (a position of more than 15 men a side) are dropped.
class KeyWriter {
 public:
  void put(bool one) {
    if (bit_ >= kKeyBytes * 8) return;
    if (one)
      key_[static_cast<std::size_t>(bit_ / 8)] |= static_cast<std::uint8_t>(1u << (bit_ % 8));
    ++bit_;
  }
  const Key& key() const { return key_; }

 private:
  Key key_{};
  int bit_ = 0;
};

void putSide(KeyWriter& w, const Position& p, Side side) {
  for (int point = 1; point <= 25; ++point) {
    for (int n = menOnOwnPoint(p, side, point); n > 0; --n) w.put(true);
    w.put(false);
  }
}

// The key's 80 bits six at a time, the first byte's lowest bits first as base64 takes them.
std::string base64(const Key& key) {
  std::string id;
  for (int group = 0; group < kIdLength; ++group) {
    int value = 0;
    for (int i = 0; i < 6; ++i) {
      const int bit = group * 6 + i;
      const int byte = bit / 8;
      const int inByte = 7 - bit % 8;  // base64 reads each byte from its highest bit
      if (byte < kKeyBytes && (key[static_cast<std::size_t>(byte)] >> inByte & 1) != 0)
        value |= 1 << (5 - i);
    }
    id += kBase64[value];
  }
  return id;
}

}  // namespace

int truePoint(Side side, int ownPoint) {
  return side == Side::O ? ownPoint : 25 - ownPoint;
}

int menOnOwnPoint(const Position& p, Side side, int ownPoint) {
  const int count = p.board[static_cast<std::size_t>(truePoint(side, ownPoint))] * signOf(side);
  return count > 0 ? count : 0;
}

std::string positionId(const Position& p, Side onRoll) {
  KeyWriter w;
  putSide(w, p, otherSide(onRoll));
  putSide(w, p, onRoll);
  return base64(w.key());
}

}  // namespace zarn
