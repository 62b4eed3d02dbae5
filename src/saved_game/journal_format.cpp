// SPDX-License-Identifier: GPL-3.0-or-later
// The journal document is read in passes over the text, none of them recursive: its size, a
// byte order mark taken off, its UTF-8, its JSON syntax (with the nesting bounded), then which kind
// of document it is (format and version), then its members one by one. The later passes walk text
// whose syntax is known to be sound, so they only look at what each member holds.
#include "saved_game/journal_format.hpp"

#include <algorithm>
#include <limits>

#include "terminal/terminal.hpp"

namespace zarn {
namespace {

constexpr std::string_view kFormatName = "zarn-journal";
constexpr std::string_view kTyped = "typed";
constexpr std::string_view kAhead = "ahead";
constexpr std::size_t kNoPosition = std::string_view::npos;

// The shortest entry of "lines" with the comma after it: [1,"","typed",0], (18 characters).
// The largest document holds fewer entries than the most lines a journal may have, so the
// size alone keeps the number of lines within bounds.
constexpr std::size_t kShortestLineEntry = 18;
static_assert(kLargestJournal / kShortestLineEntry < kMostJournalLines);

// What editors may put before a document's text: the UTF-8 byte order mark (U+FEFF).
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The refusals that name no part of the document.
constexpr std::string_view kTooLarge = "it is larger than 8 MiB";
constexpr std::string_view kNotUtf8 = "it is not a saved game (not UTF-8 text)";
constexpr std::string_view kNotJson = "it is not a saved game (not JSON)";
constexpr std::string_view kTooDeep = "it is not a saved game (nested more than 32 deep)";
constexpr std::string_view kAnotherFormat = "it is not a saved game (another format)";
constexpr std::string_view kNewerVersion = "it was made by a newer version of zarn";
static_assert(kLargestJournal == std::size_t{8} << 20 && kDeepestNesting == 32 &&
              kLargestScreen == std::size_t{1} << 20 && kMaxLineLength == 254);

// The two-character escapes of a JSON string and the byte each stands for.
constexpr std::array<std::pair<char, char>, 8> kShortEscapes = {{{'"', '"'},
                                                                 {'\\', '\\'},
                                                                 {'/', '/'},
                                                                 {'b', '\b'},
                                                                 {'f', '\f'},
                                                                 {'n', '\n'},
                                                                 {'r', '\r'},
                                                                 {'t', '\t'}}};

constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::string_view kBase64Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// --- UTF-8 ---------------------------------------------------------------------------------

// The length of the UTF-8 sequence at `p` (1..4), or 0 when it is not a whole, shortest-form
// sequence of a character U+0000..U+10FFFF outside the surrogates.
std::size_t utf8SequenceAt(std::string_view t, std::size_t p) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(t[i]); };
  const unsigned char lead = byte(p);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char lowest = 0x80, highest = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) lowest = 0xA0;   // not overlong
    if (lead == 0xED) highest = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) lowest = 0x90;   // not overlong
    if (lead == 0xF4) highest = 0x8F;  // at most U+10FFFF
  } else {
    return 0;
  }
  if (t.size() - p < length) return 0;
  if (byte(p + 1) < lowest || byte(p + 1) > highest) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(p + i) < 0x80 || byte(p + i) > 0xBF) return 0;
  return length;
}

bool isUtf8(std::string_view t) {
  for (std::size_t p = 0; p < t.size();) {
    const std::size_t length = utf8SequenceAt(t, p);
    if (length == 0) return false;
    p += length;
  }
  return true;
}

char32_t decodeUtf8(std::string_view t, std::size_t p, std::size_t length) {
  constexpr std::array<unsigned char, 5> kLeadBits = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t c = static_cast<unsigned char>(t[p]) & kLeadBits[length];
  for (std::size_t i = 1; i < length; ++i)
    c = (c << 6) | (static_cast<unsigned char>(t[p + i]) & 0x3F);
  return c;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// --- JSON tokens -----------------------------------------------------------------------------

bool isJsonWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t skipWhitespace(std::string_view t, std::size_t p) {
  while (p < t.size() && isJsonWhitespace(t[p])) ++p;
  return p;
}

// The value of the four hex digits at `p`, or nothing.
std::optional<char32_t> hexQuadAt(std::string_view t, std::size_t p) {
  if (t.size() - p < 4) return std::nullopt;
  char32_t v = 0;
  for (std::size_t i = p; i < p + 4; ++i) {
    const char c = t[i] >= 'A' && t[i] <= 'F' ? static_cast<char>(t[i] - 'A' + 'a') : t[i];
    const std::size_t digit = kHexDigits.find(c);
    if (digit == kNoPosition) return std::nullopt;
    v = v * 16 + static_cast<char32_t>(digit);
  }
  return v;
}

bool isHighSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

bool isShortEscape(char c) {
  return std::any_of(kShortEscapes.begin(), kShortEscapes.end(),
                     [c](const auto& e) { return e.first == c; });
}

// Where the string token starting at `p` (a quote) ends, or kNoPosition when it is not a
// sound JSON string: unescaped control characters, unknown escapes and lone surrogates are
// refused. The text is known to be UTF-8.
std::size_t endOfString(std::string_view t, std::size_t p) {
  for (++p; p < t.size(); ++p) {
    const char c = t[p];
    if (c == '"') return p + 1;
    if (static_cast<unsigned char>(c) < 0x20) return kNoPosition;
    if (c != '\\') continue;
    if (++p == t.size()) return kNoPosition;
    if (isShortEscape(t[p])) continue;
    if (t[p] != 'u') return kNoPosition;
    const std::optional<char32_t> unit = hexQuadAt(t, p + 1);
    if (!unit || isLowSurrogate(*unit)) return kNoPosition;
    p += 4;
    if (!isHighSurrogate(*unit)) continue;
    if (t.size() - p < 3 || t[p + 1] != '\\' || t[p + 2] != 'u') return kNoPosition;
    const std::optional<char32_t> low = hexQuadAt(t, p + 3);
    if (!low || !isLowSurrogate(*low)) return kNoPosition;
    p += 6;
  }
  return kNoPosition;
}

std::size_t endOfDigits(std::string_view t, std::size_t p) {
  while (p < t.size() && isDigit(t[p])) ++p;
  return p;
}

// Where the number token starting at `p` ends, or kNoPosition.
std::size_t endOfNumber(std::string_view t, std::size_t p) {
  if (p < t.size() && t[p] == '-') ++p;
  if (p == t.size() || !isDigit(t[p])) return kNoPosition;
  p = t[p] == '0' ? p + 1 : endOfDigits(t, p);
  if (p < t.size() && t[p] == '.') {
    const std::size_t end = endOfDigits(t, p + 1);
    if (end == p + 1) return kNoPosition;
    p = end;
  }
  if (p < t.size() && (t[p] == 'e' || t[p] == 'E')) {
    ++p;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) ++p;
    const std::size_t end = endOfDigits(t, p);
    if (end == p) return kNoPosition;
    p = end;
  }
  return p;
}

// Where the string, number or literal starting at `p` ends, or kNoPosition.
std::size_t endOfScalar(std::string_view t, std::size_t p) {
  if (p >= t.size()) return kNoPosition;
  if (t[p] == '"') return endOfString(t, p);
  if (t[p] == '-' || isDigit(t[p])) return endOfNumber(t, p);
  for (const std::string_view literal : {"true", "false", "null"})
    if (t.substr(p, literal.size()) == literal) return p + literal.size();
  return kNoPosition;
}

// Past a member's name, the colon and the whitespace around it, or kNoPosition.
std::size_t afterMemberName(std::string_view t, std::size_t p) {
  if (p >= t.size() || t[p] != '"') return kNoPosition;
  p = endOfString(t, p);
  if (p == kNoPosition) return kNoPosition;
  p = skipWhitespace(t, p);
  if (p == t.size() || t[p] != ':') return kNoPosition;
  return skipWhitespace(t, p + 1);
}

enum class Syntax { Json, NotJson, TooDeep };

// Whether the text is one JSON value with nothing but whitespace around it, arrays and
// objects at most kDeepestNesting within one another.
Syntax syntaxOf(std::string_view t) {
  std::array<char, kDeepestNesting> closers{};  // what closes each open array or object
  std::size_t depth = 0;
  std::size_t p = skipWhitespace(t, 0);
  for (;;) {
    // A value starts at p.
    if (p < t.size() && (t[p] == '{' || t[p] == '[')) {
      if (depth == kDeepestNesting) return Syntax::TooDeep;
      const bool object = t[p] == '{';
      closers[depth++] = object ? '}' : ']';
      p = skipWhitespace(t, p + 1);
      if (p < t.size() && t[p] == closers[depth - 1]) {
        --depth;
        ++p;
      } else {
        if (object && (p = afterMemberName(t, p)) == kNoPosition) return Syntax::NotJson;
        continue;
      }
    } else if ((p = endOfScalar(t, p)) == kNoPosition) {
      return Syntax::NotJson;
    }
    // A value ended before p: the container it is in goes on or closes.
    for (;;) {
      p = skipWhitespace(t, p);
      if (depth == 0) return p == t.size() ? Syntax::Json : Syntax::NotJson;
      if (p == t.size()) return Syntax::NotJson;
      if (t[p] == closers[depth - 1]) {
        --depth;
        ++p;
        continue;
      }
      if (t[p] != ',') return Syntax::NotJson;
      p = skipWhitespace(t, p + 1);
      if (closers[depth - 1] == '}' && (p = afterMemberName(t, p)) == kNoPosition)
        return Syntax::NotJson;
      break;
    }
  }
}

// --- Values --------------------------------------------------------------------------------

// Calls `take` with each character of a string token that syntaxOf passed, in order; stops
// early, returning false, when `take` does.
template <typename Take>
bool forEachCharacter(std::string_view token, Take take) {
  const std::string_view s = token.substr(1, token.size() - 2);
  for (std::size_t p = 0; p < s.size();) {
    char32_t c = 0;
    if (s[p] != '\\') {
      const std::size_t length = utf8SequenceAt(s, p);
      c = decodeUtf8(s, p, length);
      p += length;
    } else if (s[p + 1] != 'u') {
      for (const auto& [letter, byte] : kShortEscapes)
        if (letter == s[p + 1]) c = static_cast<unsigned char>(byte);
      p += 2;
    } else {
      c = *hexQuadAt(s, p + 2);
      p += 6;
      if (isHighSurrogate(c)) {
        c = 0x10000 + ((c - 0xD800) << 10) + (*hexQuadAt(s, p + 2) - 0xDC00);
        p += 6;
      }
    }
    if (!take(c)) return false;
  }
  return true;
}

// The bytes a string token stands for, a character U+0000..U+00FF each; nothing when it holds
// a character above U+00FF.
std::optional<std::string> bytesOf(std::string_view token) {
  std::string bytes;
  const bool all = forEachCharacter(token, [&](char32_t c) {
    if (c > 0xFF) return false;
    bytes += static_cast<char>(c);
    return true;
  });
  if (!all) return std::nullopt;
  return bytes;
}

// The text of a string token in UTF-8, as the names of members are compared.
std::string textOf(std::string_view token) {
  std::string text;
  forEachCharacter(token, [&](char32_t c) {
    appendUtf8(text, c);
    return true;
  });
  return text;
}

// A name from the document as a message may show it: printable ASCII, any other character as
// '?', cut short after 40 characters.
std::string shownName(std::string_view token) {
  constexpr std::size_t kLongestShown = 40;
  std::string shown;
  std::size_t count = 0;
  forEachCharacter(token, [&](char32_t c) {
    if (count++ == kLongestShown) {
      shown += "...";
      return false;
    }
    shown += c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : '?';
    return true;
  });
  return shown;
}

// The whole number a number token writes in digits alone (no sign, fraction or exponent);
// anything above 2^32 - 1 as 2^32.
std::optional<std::uint64_t> wholeNumberOf(std::string_view token) {
  constexpr std::uint64_t kTooLarge = std::uint64_t{1} << 32;
  if (token.empty() || !std::all_of(token.begin(), token.end(), isDigit)) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : token)
    value = std::min(kTooLarge, value * 10 + static_cast<unsigned>(c - '0'));
  return value;
}

// The bytes of strict base64 (RFC 4648: padded, no other characters, the unused bits 0).
std::optional<std::string> base64Bytes(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t p = 0; p < text.size(); p += 4) {
    const bool last = p + 4 == text.size();
    const std::size_t padding = !last ? 0 : text[p + 3] != '=' ? 0 : text[p + 2] != '=' ? 1 : 2;
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const std::size_t digit = i < 4 - padding ? kBase64Digits.find(text[p + i]) : 0;
      if (digit == kNoPosition) return std::nullopt;
      group = (group << 6) | static_cast<std::uint32_t>(digit);
    }
    if (padding > 0 && (group & ((1u << (8 * padding)) - 1)) != 0) return std::nullopt;
    for (std::size_t i = 0; i < 3 - padding; ++i)
      bytes += static_cast<char>((group >> (16 - 8 * i)) & 0xFF);
  }
  return bytes;
}

std::string base64Of(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t p = 0; p < bytes.size(); p += 3) {
    const std::size_t taken = std::min<std::size_t>(3, bytes.size() - p);
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 3; ++i)
      group = (group << 8) | (i < taken ? static_cast<unsigned char>(bytes[p + i]) : 0u);
    for (std::size_t i = 0; i < 4; ++i)
      text += i <= taken ? kBase64Digits[(group >> (18 - 6 * i)) & 0x3F] : '=';
  }
  return text;
}

// --- The document's members ------------------------------------------------------------------

// Walks text that syntaxOf passed.
class JsonWalk {
 public:
  explicit JsonWalk(std::string_view text) : t_(text) {}
  void restart() { p_ = 0; }
  char next() {
    p_ = skipWhitespace(t_, p_);
    return p_ < t_.size() ? t_[p_] : '\0';
  }
  bool atObject() { return next() == '{'; }
  bool atArray() { return next() == '['; }
  // Into the array or object here: false, past its end, when it is empty.
  bool enter() {
    const char closer = next() == '{' ? '}' : ']';
    ++p_;
    if (next() != closer) return true;
    ++p_;
    return false;
  }
  // Past the comma after an element: false, past the end, after the last one.
  bool more() {
    const bool comma = next() == ',';
    ++p_;  // the comma, or what closes the array or object
    return comma;
  }
  // A member's name token, past the colon after it.
  std::string_view name() {
    const std::string_view token = scalar();
    p_ = skipWhitespace(t_, p_) + 1;
    return token;
  }
  // Past the value here: its token when it is a string, number or literal, nothing when it is
  // an array or object.
  std::optional<std::string_view> takeValue() {
    if (next() == '{' || next() == '[') {
      skipValue();
      return std::nullopt;
    }
    return scalar();
  }
  void skipValue() {
    std::size_t depth = 0;
    do {
      const char c = next();
      if (c == '{' || c == '[') {
        ++depth;
        ++p_;
      } else if (c == '}' || c == ']') {
        --depth;
        ++p_;
      } else if (c == ',' || c == ':') {
        ++p_;
      } else {
        scalar();
      }
    } while (depth > 0);
  }

 private:
  std::string_view scalar() {
    const std::size_t start = skipWhitespace(t_, p_);
    p_ = endOfScalar(t_, start);
    return t_.substr(start, p_ - start);
  }

  std::string_view t_;
  std::size_t p_ = 0;
};

enum class Member { Format, Version, Build, Files, Lines, Digest, Screen };
struct MemberRule {
  Member member;
  std::string_view name;
  bool required;
};
constexpr std::array<MemberRule, 7> kMembers = {{{Member::Format, "format", true},
                                                 {Member::Version, "version", true},
                                                 {Member::Build, "build", true},
                                                 {Member::Files, "files", true},
                                                 {Member::Lines, "lines", true},
                                                 {Member::Digest, "digest", true},
                                                 {Member::Screen, "screen", false}}};

const MemberRule* memberNamed(std::string_view name) {
  const auto rule = std::find_if(kMembers.begin(), kMembers.end(),
                                 [&](const MemberRule& r) { return r.name == name; });
  return rule == kMembers.end() ? nullptr : &*rule;
}

std::string quoted(std::string_view name) {
  std::string text = "\"";
  text.append(name);
  text += '"';
  return text;
}

std::string lineRefusal(std::size_t number, std::string_view what) {
  return "line " + std::to_string(number) + " " + std::string(what);
}

constexpr std::string_view kNotADigest =
    "has a digest that is not a whole number from 0 to 4294967295";

// Reads a document whose syntax is sound, member by member; the first fault found refuses it.
class JournalReading {
 public:
  explicit JournalReading(std::string_view text) : walk_(text) {}

  std::optional<Journal> read() {
    if (!readKind() || !readMembers()) return std::nullopt;
    std::sort(journal_.files.begin(), journal_.files.end());
    return std::move(journal_);
  }
  std::string& whyNot() { return why_; }

 private:
  bool refuse(std::string why) {
    why_ = std::move(why);
    return false;
  }

  // Whether this is a journal of a version this reader knows, from its "format" and "version"
  // alone: a later version may hold members this one does not.
  bool readKind() {
    if (!walk_.atObject() || !walk_.enter()) return refuse(std::string(kAnotherFormat));
    std::size_t formats = 0, versions = 0;
    bool ours = false;
    std::optional<std::string_view> version;
    do {
      const std::string name = textOf(walk_.name());
      if (name == "format") {
        const std::optional<std::string_view> value = walk_.takeValue();
        if (formats++ == 0) ours = value && value->front() == '"' && textOf(*value) == kFormatName;
      } else if (name == "version") {
        const std::optional<std::string_view> value = walk_.takeValue();
        if (versions++ == 0) version = value;
      } else {
        walk_.skipValue();
      }
    } while (walk_.more());
    if (!ours) return refuse(std::string(kAnotherFormat));
    if (formats > 1) return refuse("it has the member \"format\" twice");
    if (versions == 0) return refuse("it lacks the member \"version\"");
    if (versions > 1) return refuse("it has the member \"version\" twice");
    const std::optional<std::uint64_t> number = version ? wholeNumberOf(*version) : std::nullopt;
    if (!number || *number < 1) return refuse("its \"version\" is not a whole number from 1 up");
    if (*number > kJournalVersion) return refuse(std::string(kNewerVersion));
    return true;
  }

  bool readMembers() {
    walk_.restart();
    std::array<bool, kMembers.size()> seen{};
    walk_.enter();
    do {
      const std::string_view token = walk_.name();
      const MemberRule* rule = memberNamed(textOf(token));
      if (!rule) return refuse("it has a member zarn does not know: " + quoted(shownName(token)));
      const std::size_t index = static_cast<std::size_t>(rule - kMembers.data());
      if (seen[index]) return refuse("it has the member " + quoted(rule->name) + " twice");
      seen[index] = true;
      if (!readMember(rule->member)) return false;
    } while (walk_.more());
    for (std::size_t i = 0; i < kMembers.size(); ++i)
      if (kMembers[i].required && !seen[i])
        return refuse("it lacks the member " + quoted(kMembers[i].name));
    return true;
  }

  bool readMember(Member member) {
    switch (member) {
      case Member::Format:
      case Member::Version:
        walk_.skipValue();  // read with the kind of document
        return true;
      case Member::Build:
        return readBuild();
      case Member::Files:
        return readFiles();
      case Member::Lines:
        return readLines();
      case Member::Digest:
        if (!readWhole(journal_.digest, 0))
          return refuse("its \"digest\" is not a whole number from 0 to 4294967295");
        return true;
      case Member::Screen:
        return readScreen();
    }
    return false;
  }

  // A whole number min..2^32 - 1 into `to`; false (and past it) when it is not one, with
  // `tooLarge` telling whether it is one but too large.
  bool readWhole(std::uint32_t& to, std::uint64_t min, bool* tooLarge = nullptr) {
    const std::optional<std::string_view> token = walk_.takeValue();
    const std::optional<std::uint64_t> value = token ? wholeNumberOf(*token) : std::nullopt;
    if (tooLarge) *tooLarge = value && *value > std::numeric_limits<std::uint32_t>::max();
    if (!value || *value < min || *value > std::numeric_limits<std::uint32_t>::max()) return false;
    to = static_cast<std::uint32_t>(*value);
    return true;
  }

  // The bytes of a string in the one-character-a-byte form; nothing when it is not a string,
  // with `aboveFF` telling whether it is one with a character above U+00FF.
  std::optional<std::string> readBytes(bool& aboveFF) {
    const std::optional<std::string_view> token = walk_.takeValue();
    aboveFF = false;
    if (!token || token->front() != '"') return std::nullopt;
    std::optional<std::string> bytes = bytesOf(*token);
    aboveFF = !bytes;
    return bytes;
  }

  bool readBuild() {
    bool aboveFF = false;
    std::optional<std::string> build = readBytes(aboveFF);
    const auto printable = [](char c) { return c >= 0x20 && c <= 0x7E; };
    if (!build || build->empty() || build->size() > kLongestBuild ||
        !std::all_of(build->begin(), build->end(), printable))
      return refuse("its \"build\" is not 1 to 200 printable ASCII characters");
    journal_.build = std::move(*build);
    return true;
  }

  bool readFiles() {
    if (!walk_.atObject()) return refuse("its \"files\" is not an object");
    if (!walk_.enter()) return true;
    do {
      const std::string_view token = walk_.name();
      const std::string name = textOf(token);
      if (name.find_first_of("/\\") != std::string::npos)
        return refuse("it names a file by a path: " + shownName(token));
      if (std::find(kJournalFileNames.begin(), kJournalFileNames.end(), name) ==
          kJournalFileNames.end())
        return refuse("it names a file that is not the game's: " + shownName(token));
      for (const auto& file : journal_.files)
        if (file.first == name) return refuse("it names the file " + name + " twice");
      bool aboveFF = false;
      const std::optional<std::string> text = readBytes(aboveFF);
      std::optional<std::string> bytes = text ? base64Bytes(*text) : std::nullopt;
      if (!bytes) return refuse("its file " + name + " is not in base64 (RFC 4648, padded)");
      journal_.files.emplace_back(name, std::move(*bytes));
    } while (walk_.more());
    return true;
  }

  bool readLines() {
    if (!walk_.atArray()) return refuse("its \"lines\" is not an array");
    if (!walk_.enter()) return true;
    do {
      if (!readLine(journal_.lines.size() + 1)) return false;
    } while (walk_.more());
    return true;
  }

  // One entry of "lines": [checks, line, how shown, digest].
  bool readLine(std::size_t number) {
    const std::string notFour = "is not a list of four (key waits, line, how shown, digest)";
    if (!walk_.atArray() || !walk_.enter()) return refuse(lineRefusal(number, notFour));
    JournalLine line;
    bool tooLarge = false;
    if (!readWhole(line.keyWaits, 1, &tooLarge))
      return refuse(lineRefusal(number, tooLarge ? "has a key check count larger than 4294967295"
                                                 : "has a key check count that is not a whole "
                                                   "number from 1 up"));
    if (!walk_.more()) return refuse(lineRefusal(number, notFour));
    bool aboveFF = false;
    std::optional<std::string> bytes = readBytes(aboveFF);
    if (aboveFF) return refuse(lineRefusal(number, "has a character above U+00FF"));
    if (!bytes) return refuse(lineRefusal(number, "is not given as a string"));
    if (bytes->size() > kMaxLineLength)
      return refuse(lineRefusal(number, "is longer than 254 characters"));
    line.line = std::move(*bytes);
    if (!walk_.more()) return refuse(lineRefusal(number, notFour));
    const std::optional<std::string_view> shown = walk_.takeValue();
    const std::string how = shown && shown->front() == '"' ? textOf(*shown) : std::string();
    if (how != kTyped && how != kAhead)
      return refuse(lineRefusal(number, "is shown neither \"typed\" nor \"ahead\""));
    line.shown = how == kTyped ? LineShown::Typed : LineShown::Ahead;
    if (!walk_.more()) return refuse(lineRefusal(number, notFour));
    if (!readWhole(line.digest, 0)) return refuse(lineRefusal(number, kNotADigest));
    if (walk_.more()) return refuse(lineRefusal(number, notFour));
    journal_.lines.push_back(std::move(line));
    return true;
  }

  bool readScreen() {
    bool aboveFF = false;
    std::optional<std::string> screen = readBytes(aboveFF);
    if (aboveFF) return refuse("its \"screen\" has a character above U+00FF");
    if (!screen) return refuse("its \"screen\" is not a string");
    if (screen->size() > kLargestScreen) return refuse("its \"screen\" is longer than 1 MiB");
    journal_.screen = std::move(*screen);
    return true;
  }

  JsonWalk walk_;
  Journal journal_;
  std::string why_;
};

// Why a text that is not too large is no JSON document: its bytes or its syntax; empty when
// it is one.
std::string_view refusalOfText(std::string_view text) {
  if (!isUtf8(text)) return kNotUtf8;
  switch (syntaxOf(text)) {
    case Syntax::NotJson:
      return kNotJson;
    case Syntax::TooDeep:
      return kTooDeep;
    case Syntax::Json:
      break;
  }
  return {};
}

// --- Writing -------------------------------------------------------------------------------

// A JSON string of the bytes, one character each, in plain ASCII.
void appendString(std::string& out, std::string_view bytes) {
  out += '"';
  for (const char c : bytes) {
    const auto escape =
        std::find_if(kShortEscapes.begin(), kShortEscapes.end(),
                     [c](const auto& e) { return e.second == c && e.first != '/'; });
    const auto byte = static_cast<unsigned char>(c);
    if (escape != kShortEscapes.end()) {
      out += '\\';
      out += escape->first;
    } else if (byte < 0x20 || byte >= 0x7F) {
      out += "\\u00";
      out += kHexDigits[byte >> 4];
      out += kHexDigits[byte & 0x0F];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

std::string journalText(const Journal& j) {
  std::string out = "{\"format\":";
  appendString(out, kFormatName);
  out += ",\"version\":" + std::to_string(kJournalVersion) + ",\"build\":";
  appendString(out, j.build);
  out += ",\n\"files\":{";
  for (std::size_t i = 0; i < j.files.size(); ++i) {
    if (i > 0) out += ',';
    appendString(out, j.files[i].first);
    out += ':';
    appendString(out, base64Of(j.files[i].second));
  }
  out += "},\n\"lines\":[";
  for (std::size_t i = 0; i < j.lines.size(); ++i) {
    const JournalLine& line = j.lines[i];
    out += i > 0 ? ",\n[" : "\n[";
    out += std::to_string(line.keyWaits) + ',';
    appendString(out, line.line);
    out += ',';
    appendString(out, line.shown == LineShown::Typed ? kTyped : kAhead);
    out += ',' + std::to_string(line.digest) + ']';
  }
  out += "\n],\n\"digest\":" + std::to_string(j.digest);
  if (j.screen) {
    out += ",\n\"screen\":";
    appendString(out, *j.screen);
  }
  out += "}\n";
  return out;
}

std::optional<Journal> readJournal(std::string_view text, std::string& whyNot) {
  whyNot.clear();
  // (the byte order mark counts in the size: the file is what must fit)
  if (text.size() > kLargestJournal) {
    whyNot = kTooLarge;
    return std::nullopt;
  }
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  if (const std::string_view refusal = refusalOfText(text); !refusal.empty()) {
    whyNot = refusal;
    return std::nullopt;
  }
  JournalReading reading(text);
  std::optional<Journal> journal = reading.read();
  if (!journal) whyNot = std::move(reading.whyNot());
  return journal;
}

}  // namespace zarn
