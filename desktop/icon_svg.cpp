// SPDX-License-Identifier: GPL-3.0-or-later
#include "icon_svg.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace zarn::icon {
namespace {

// -- the SVG text's tags ---------------------------------------------------------------------

struct Tag {
  std::string name;
  // Sorted by name, so when several attributes are left over, the one refuseTheRest reports is the
  // first in that order.
  std::map<std::string, std::string> attributes;
  bool closing = false;      // </name>
  bool selfClosing = false;  // <name ... />
};

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
// ASCII letters, digits and four marks. readName puts the same test to a name's first character,
// so a name may begin with a digit here.
bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == ':' || c == '.';
}

// Reads the tags one by one, stepping over the XML declaration, comments and the blanks
// between tags; any other text is refused, as the icon has none.
class TagReader {
 public:
  // Only a view of the text is kept, so the text must outlive the reader. The tags handed out own
  // copies of their strings.
  explicit TagReader(std::string_view text) : text_(text) {}

  // Gives nullopt only when the text ends between tags; a text that breaks off inside a tag or
  // comment throws instead. Tags come back flat, in text order, and pairing opening with closing
  // ones is left to readDrawing.
  std::optional<Tag> next() {
    for (;;) {
      skipSpace();
      if (at_ == text_.size()) return std::nullopt;
      if (text_[at_] != '<') throw SvgError("text outside the tags: " + excerpt());
      // The order of the tests matters: "<!--" also starts with "<!", so the comment has to be
      // tried before the refusal of declarations such as <!DOCTYPE.
      if (startsWith("<?")) {
        skipPast("?>");
      } else if (startsWith("<!--")) {
        skipPast("-->");
      } else if (startsWith("<!")) {
        throw SvgError("a declaration is not read: " + excerpt());
      } else {
        return readTag();
      }
    }
  }

 private:
  // at_ can equal the text's size but not pass it, so substr does not throw at the end of the
  // text; it gives an empty view, which matches none of the marks.
  bool startsWith(std::string_view s) const { return text_.substr(at_).starts_with(s); }
  std::string excerpt() const { return std::string(text_.substr(at_, 20)); }
  void skipSpace() {
    while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
  }
  void skipPast(std::string_view end) {
    std::size_t found = text_.find(end, at_);
    if (found == std::string_view::npos) throw SvgError("no " + std::string(end) + " to end it");
    at_ = found + end.size();
  }
  void expect(char c) {
    if (at_ == text_.size() || text_[at_] != c)
      throw SvgError(std::string("expected ") + c + " at " + excerpt());
    ++at_;
  }
  std::string readName() {
    std::size_t start = at_;
    while (at_ < text_.size() && isNameChar(text_[at_])) ++at_;
    if (at_ == start) throw SvgError("expected a name at " + excerpt());
    return std::string(text_.substr(start, at_ - start));
  }
  std::string readQuoted() {
    if (at_ == text_.size() || (text_[at_] != '"' && text_[at_] != '\''))
      throw SvgError("expected a quoted value at " + excerpt());
    char quote = text_[at_++];
    std::size_t end = text_.find(quote, at_);
    if (end == std::string_view::npos) throw SvgError("a value is not closed");
    std::string value(text_.substr(at_, end - at_));
    // Entities are not decoded, so an & is refused rather than handed on as raw characters. The
    // closing quote is the same character as the opening one, so a value in double quotes may hold
    // a single quote.
    if (value.find_first_of("&<") != std::string::npos)
      throw SvgError("an entity or < in a value is not read: " + value);
    at_ = end + 1;
    return value;
  }
  // A closing tag may hold nothing but its name and blanks. For the other kinds the loop reads one
  // attribute a round until "/>" or ">"; a / without its > falls through to readName, which
  // throws.
  Tag readTag() {
    Tag tag;
    expect('<');
    if (at_ < text_.size() && text_[at_] == '/') {
      ++at_;
      tag.closing = true;
      tag.name = readName();
      skipSpace();
      expect('>');
      return tag;
    }
    tag.name = readName();
    for (;;) {
      skipSpace();
      if (startsWith("/>")) {
        at_ += 2;
        tag.selfClosing = true;
        return tag;
      }
      if (startsWith(">")) {
        ++at_;
        return tag;
      }
      std::string name = readName();
      skipSpace();
      expect('=');
      skipSpace();
      // readQuoted runs before emplace is entered, so the second value is read in full before the
      // repeated name is noticed and refused.
      if (!tag.attributes.emplace(name, readQuoted()).second)
        throw SvgError(tag.name + ": " + name + " given twice");
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// -- numbers and colours ---------------------------------------------------------------------

// A number as SVG writes it ("6", "-2.5", ".5", "1e3"), from the front of text, which it
// leaves after the number; nullopt when text does not start with one.
std::optional<double> takeNumber(std::string_view& text) {
  // The end of the number is found by hand first, and from_chars then converts exactly that
  // stretch. text is shortened only on success, so after nullopt the caller still has the whole
  // remainder for its error message.
  std::size_t end = 0;
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
  // Counts the digits on both sides of the point together, so ".5" and "5." pass while "-" and "."
  // alone do not.
  std::size_t digits = 0;
  auto takeDigits = [&] {
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end, ++digits;
  };
  takeDigits();
  if (end < text.size() && text[end] == '.') ++end, takeDigits();
  if (digits == 0) return std::nullopt;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    // An e without digits after it is not an exponent, so end goes back to it. For "2em" the
    // number is 2 and "em" stays in text, where numberList refuses it as a unit.
    std::size_t mark = end++;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    std::size_t exponentStart = end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == exponentStart) end = mark;
  }
  std::string_view number = text.substr(0, end);
  // from_chars takes a leading minus but not a leading plus.
  if (number.front() == '+') number.remove_prefix(1);
  double value = 0;
  auto [last, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // A number out of double's range, such as 1e999, also ends here as nullopt.
  if (error != std::errc() || last != number.data() + number.size()) return std::nullopt;
  text.remove_prefix(end);
  return value;
}

void skipSeparators(std::string_view& text) {
  while (!text.empty() && (isSpace(text.front()) || text.front() == ',')) text.remove_prefix(1);
}

// Every number of a list such as a viewBox ("0 0 64 64").
std::vector<double> numberList(std::string_view text, const std::string& what) {
  // Separators are optional wherever the next number can be told apart: "10-5" gives 10 and -5,
  // and ".5.5" gives .5 twice. An empty text gives an empty list, so callers check the count
  // themselves.
  std::vector<double> numbers;
  skipSeparators(text);
  while (!text.empty()) {
    std::optional<double> number = takeNumber(text);
    if (!number) throw SvgError(what + ": not a number (units are not read): " + std::string(text));
    numbers.push_back(*number);
    skipSeparators(text);
  }
  return numbers;
}

double singleNumber(std::string_view text, const std::string& what) {
  std::vector<double> numbers = numberList(text, what);
  if (numbers.size() != 1) throw SvgError(what + ": not one number");
  return numbers.front();
}

// Each part runs from 0 to 1, not to 255.
struct Colour {
  double r = 0, g = 0, b = 0;
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "none" or an opaque colour as #rgb or #rrggbb; nullopt for none.
std::optional<Colour> paint(const std::string& text, const std::string& what) {
  if (text == "none") return std::nullopt;
  // A text without # becomes an empty string, so a colour name such as "red" fails the length test
  // and gets the same error as a malformed hex value.
  std::string hex = text.starts_with('#') ? text.substr(1) : std::string();
  if ((hex.size() != 3 && hex.size() != 6) ||
      !std::all_of(hex.begin(), hex.end(), [](char c) { return hexDigit(c) >= 0; }))
    throw SvgError(what + ": the paint " + text + " is not drawn (#rgb, #rrggbb or none)");
  // A single digit stands for itself doubled, and 16d + d is 17d: f gives 15 * 17 = 255, the same
  // as ff, and 8 gives 136, the same as 88.
  auto part = [&](int i) {
    int value = hex.size() == 3 ? hexDigit(hex[i]) * 17
                                : hexDigit(hex[2 * i]) * 16 + hexDigit(hex[2 * i + 1]);
    return value / 255.0;
  };
  return Colour{part(0), part(1), part(2)};
}

// -- shapes ------------------------------------------------------------------------------------

struct Point {
  double x = 0, y = 0;
};

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// An area painted in one colour: where it lies, and whether a point is inside.
struct Layer {
  // Must enclose every point that contains accepts: renderSvg samples only the pixels this box
  // touches, so a box too small would cut the shape off.
  Box bounds;
  // Called after the function that made the layer has returned, so it has to hold its geometry by
  // value.
  std::function<bool(Point)> contains;
  Colour colour;
};

struct Drawing {
  Box viewBox;
  // In the order of the text, which is also the painting order: a later layer covers an earlier
  // one.
  std::vector<Layer> layers;
};

// The attributes of an element, each read once; those left unread at the end are refused.
class Attributes {
 public:
  explicit Attributes(const Tag& tag) : element_(tag.name), values_(tag.attributes) {}

  // Taking removes the attribute, and that is how refuseTheRest knows what nobody asked for. A
  // second take of the same name finds nothing.
  std::optional<std::string> take(const std::string& name) {
    auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    std::string value = found->second;
    values_.erase(found);
    return value;
  }
  // Without a default the attribute is required and its absence throws. A default is used only
  // when the attribute is absent; one that is present but empty is an error.
  double number(const std::string& name, std::optional<double> byDefault = std::nullopt) {
    std::optional<std::string> text = take(name);
    if (!text) {
      if (!byDefault) throw SvgError(element_ + ": no " + name);
      return *byDefault;
    }
    return singleNumber(*text, element_ + " " + name);
  }
  double length(const std::string& name, std::optional<double> byDefault = std::nullopt) {
    double value = number(name, byDefault);
    if (value < 0) throw SvgError(element_ + ": " + name + " is negative");
    return value;
  }
  // The fill, black when not given.
  std::optional<Colour> fill() { return paint(take("fill").value_or("#000"), element_ + " fill"); }
  // To be called after the last take, since whatever has not been taken by then counts as unknown.
  void refuseTheRest() const {
    if (!values_.empty())
      throw SvgError(element_ + ": the attribute " + values_.begin()->first + " is not drawn");
  }
  const std::string& element() const { return element_; }

 private:
  std::string element_;
  std::map<std::string, std::string> values_;
};

void addLayer(Drawing& drawing, std::optional<Colour> colour, Box bounds,
              std::function<bool(Point)> contains) {
  // With the paint "none" no layer is made, yet the shape's attributes have been read and checked
  // by its reader all the same.
  if (colour) drawing.layers.push_back({bounds, std::move(contains), *colour});
}

void addRect(Drawing& drawing, Attributes attributes) {
  double x = attributes.number("x", 0), y = attributes.number("y", 0);
  double width = attributes.length("width"), height = attributes.length("height");
  // A radius given alone serves for both axes. This is settled before the limits below, so rx="40"
  // on a rectangle 20 wide and 60 high first gives 40 and 40, then 10 and 30.
  std::optional<std::string> rxText = attributes.take("rx"), ryText = attributes.take("ry");
  double rx = rxText ? singleNumber(*rxText, "rect rx") : 0;
  double ry = ryText ? singleNumber(*ryText, "rect ry") : rx;
  if (!rxText) rx = ry;
  if (rx < 0 || ry < 0) throw SvgError("rect: a corner radius is negative");
  rx = std::min(rx, width / 2);
  ry = std::min(ry, height / 2);
  std::optional<Colour> colour = attributes.fill();
  attributes.refuseTheRest();
  Box box{x, y, x + width, y + height};
  addLayer(drawing, colour, box, [box, rx, ry](Point p) {
    if (p.x < box.left || p.x > box.right || p.y < box.top || p.y > box.bottom) return false;
    // A square corner needs no more than the box test, and leaving here keeps the divisions below
    // from dividing by zero.
    if (rx == 0 || ry == 0) return true;
    // Outside the corners' ellipses only in the corners themselves.
    double dx = std::max({0.0, box.left + rx - p.x, p.x - (box.right - rx)}) / rx;
    // dx and dy are 0 between the corner zones and grow to 1 at the box's edge. With a box from 0
    // to 10 and radii of 2, the point (1, 1) gives 0.25 + 0.25 and is inside; (0, 0) gives 1 + 1
    // and is outside.
    double dy = std::max({0.0, box.top + ry - p.y, p.y - (box.bottom - ry)}) / ry;
    return dx * dx + dy * dy <= 1;
  });
}

// The closed outlines of a path's data, of straight lines only.
std::vector<std::vector<Point>> pathOutlines(std::string_view data) {
  std::vector<std::vector<Point>> outlines;
  Point current, start;
  bool closed = true;  // the next line starts a new outline at the current point
  char command = 0;
  // An outline is opened only when a line is drawn, beginning with the current point. So each
  // outline has at least two points, and a move with no line after it leaves none.
  auto lineTo = [&](Point to) {
    if (closed) {
      outlines.push_back({current});
      closed = false;
    }
    outlines.back().push_back(to);
    current = to;
  };
  auto take = [&] {
    skipSeparators(data);
    std::optional<double> number = takeNumber(data);
    if (!number) throw SvgError("path: the command " + std::string(1, command) + " lacks a number");
    return *number;
  };
  skipSeparators(data);
  while (!data.empty()) {
    char c = data.front();
    // The cast is needed because isalpha is undefined for negative char values. Anything that is
    // not a letter is taken as more numbers for the last command, so "L 1 1 2 2" draws two lines;
    // z takes no numbers and cannot be repeated that way.
    if (std::isalpha(static_cast<unsigned char>(c))) {
      command = c;
      data.remove_prefix(1);
    } else if (command == 0 || command == 'z' || command == 'Z') {
      throw SvgError("path: a number without its command: " + std::string(data.substr(0, 20)));
    }
    // Small letters come after the capitals in ASCII, so this one comparison tells relative
    // commands from absolute ones.
    bool relative = command >= 'a';
    Point origin = relative ? current : Point{};
    switch (command) {
      case 'M':
      case 'm': {
        // Declared one after the other so that x is surely read before y; as two arguments of a
        // function call their order would be unspecified.
        double x = take(), y = take();
        current = start = {origin.x + x, origin.y + y};
        closed = true;
        command = relative ? 'l' : 'L';  // the pairs after the first draw lines
        break;
      }
      case 'L':
      case 'l': {
        double x = take(), y = take();
        lineTo({origin.x + x, origin.y + y});
        break;
      }
      case 'H':
      case 'h':
        lineTo({(relative ? current.x : 0) + take(), current.y});
        break;
      case 'V':
      case 'v':
        lineTo({current.x, (relative ? current.y : 0) + take()});
        break;
      case 'Z':
      case 'z':
        // The start is not added to the outline again, as windsRound joins the last point to the
        // first. A line straight after Z opens a new outline from here.
        current = start;
        closed = true;
        break;
      default:
        throw SvgError("path: the command " + std::string(1, command) +
                       " is not drawn (straight lines only: M, L, H, V, Z)");
    }
    skipSeparators(data);
  }
  return outlines;
}

// Inside by the nonzero rule: the outlines wind round the point.
bool windsRound(const std::vector<std::vector<Point>>& outlines, Point p) {
  // Counts the edges that a ray from p towards larger x crosses, +1 where y grows along the edge
  // and -1 where it falls. For the square (0,0) (4,0) (4,4) (0,4), the point (1,1) meets only the
  // edge at x = 4 and gets 1; (-1,1) meets both upright edges, +1 and -1, and gets 0.
  int winding = 0;
  for (const auto& outline : outlines) {
    for (std::size_t i = 0; i < outline.size(); ++i) {
      // The remainder leads from the last point back to the first, so an outline without Z is
      // filled as if closed.
      Point a = outline[i], b = outline[(i + 1) % outline.size()];
      double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
      // One end of the edge counts and the other does not, so a ray through a corner shared by two
      // edges running the same way is counted once. A level edge meets neither condition.
      if (a.y <= p.y && p.y < b.y && side > 0) ++winding;
      if (b.y <= p.y && p.y < a.y && side < 0) --winding;
    }
  }
  return winding != 0;
}

void addPath(Drawing& drawing, Attributes attributes) {
  std::optional<std::string> data = attributes.take("d");
  if (!data) throw SvgError("path: no d");
  std::vector<std::vector<Point>> outlines = pathOutlines(*data);
  std::optional<Colour> colour = attributes.fill();
  attributes.refuseTheRest();
  // Nothing was drawn, as with an empty d. The box below reads the first point, so it needs at
  // least one outline; the attributes have been checked by now either way.
  if (outlines.empty()) return;
  // Starts from a real point rather than from zeros, which would stretch the box to the origin.
  Box bounds{outlines[0][0].x, outlines[0][0].y, outlines[0][0].x, outlines[0][0].y};
  for (const auto& outline : outlines) {
    for (Point p : outline) {
      bounds = {std::min(bounds.left, p.x), std::min(bounds.top, p.y), std::max(bounds.right, p.x),
                std::max(bounds.bottom, p.y)};
    }
  }
  addLayer(drawing, colour, bounds, [outlines](Point p) { return windsRound(outlines, p); });
}

// The points between two distances of a centre.
void addRing(Drawing& drawing, std::optional<Colour> colour, Point centre, double inner,
             double outer) {
  Box bounds{centre.x - outer, centre.y - outer, centre.x + outer, centre.y + outer};
  addLayer(drawing, colour, bounds, [centre, inner, outer](Point p) {
    // Squared distances are compared, which needs no square root. With an inner distance of 0 the
    // ring is a full disc.
    double dx = p.x - centre.x, dy = p.y - centre.y, d2 = dx * dx + dy * dy;
    return d2 <= outer * outer && d2 >= inner * inner;
  });
}

void addCircle(Drawing& drawing, Attributes attributes) {
  Point centre{attributes.number("cx", 0), attributes.number("cy", 0)};
  double r = attributes.length("r");
  std::optional<Colour> fill = attributes.fill();
  std::optional<Colour> stroke = paint(attributes.take("stroke").value_or("none"), "circle stroke");
  double width = attributes.length("stroke-width", 1);
  attributes.refuseTheRest();
  // The fill, then the stroke over it, centred on the outline.
  addRing(drawing, fill, centre, 0, r);
  // A radius of 10 and a width of 4 give a ring from 8 to 12. A stroke wider than the circle would
  // make the inner distance negative, whose square would wrongly leave a hole, hence the limit at
  // 0.
  if (width > 0) addRing(drawing, stroke, centre, std::max(0.0, r - width / 2), r + width / 2);
}

Box viewBoxOf(Attributes& svg) {
  std::optional<std::string> text = svg.take("viewBox");
  if (!text) throw SvgError("svg: no viewBox");
  std::vector<double> numbers = numberList(*text, "svg viewBox");
  // The width and height must be above zero because place divides by them.
  if (numbers.size() != 4 || numbers[2] <= 0 || numbers[3] <= 0)
    throw SvgError("svg viewBox: not a left, top, width and height: " + *text);
  return {numbers[0], numbers[1], numbers[0] + numbers[2], numbers[1] + numbers[3]};
}

using ShapeReader = void (*)(Drawing&, Attributes);
// The whole set of shapes that can be drawn. A reader gets its own copy of the attributes and must
// take or refuse each one; the error text in readDrawing names the shapes separately and has to be
// kept in step.
const std::map<std::string, ShapeReader, std::less<>> kShapeReaders = {
    {"rect", addRect}, {"path", addPath}, {"circle", addCircle}};

Drawing readDrawing(std::string_view text) {
  TagReader reader(text);
  std::optional<Tag> root = reader.next();
  if (!root || root->name != "svg" || root->closing || root->selfClosing)
    throw SvgError("the text does not start with <svg>");
  Attributes svg(*root);
  // A missing xmlns is an empty optional, which compares unequal to the text, so it is refused
  // too.
  if (svg.take("xmlns") != "http://www.w3.org/2000/svg")
    throw SvgError("svg: xmlns is not http://www.w3.org/2000/svg");
  Drawing drawing{viewBoxOf(svg), {}};
  // Only xmlns and viewBox have been taken, so a width or height on the svg element is refused.
  svg.refuseTheRest();
  for (;;) {
    std::optional<Tag> tag = reader.next();
    if (!tag) throw SvgError("no </svg>");
    // Has to come before the lookup, since svg is not among the shapes and closing tags are
    // refused there.
    if (tag->closing && tag->name == "svg") break;
    auto shape = kShapeReaders.find(tag->name);
    if (shape == kShapeReaders.end() || tag->closing)
      throw SvgError("the element " + tag->name + " is not drawn (rect, path, circle)");
    // Refuses <rect ...></rect> as well, even with nothing between the tags.
    if (!tag->selfClosing) throw SvgError(tag->name + ": an element inside it is not drawn");
    shape->second(drawing, Attributes(*tag));
  }
  // next steps over blanks and comments, so those may follow the end; stray text makes next itself
  // throw.
  if (reader.next()) throw SvgError("something after </svg>");
  return drawing;
}

// -- painting ------------------------------------------------------------------------------

constexpr int kSamplesAcross = 16;

// Where the image's pixels lie in the drawing's units: the viewBox fitted and centred.
struct Placement {
  double scale = 1;  // pixels to a unit
  Point offset;      // the image's top left corner, in units
  Point unitsOf(double x, double y) const { return {offset.x + x / scale, offset.y + y / scale}; }
};

Placement place(const Box& viewBox, int size) {
  double width = viewBox.right - viewBox.left, height = viewBox.bottom - viewBox.top;
  // The smaller scale lets the whole viewBox fit, and the spare room is split evenly. For 0 0 64
  // 32 at size 128 the scale is 2, the image spans 64 units each way, and the offset is (0, -16).
  double scale = std::min(size / width, size / height);
  return {scale,
          {viewBox.left - (size / scale - width) / 2, viewBox.top - (size / scale - height) / 2}};
}

// The pixels a box touches, clipped to the image: [first, last) along one axis.
std::pair<int, int> pixelSpan(double low, double high, double offset, double scale, int size) {
  // The inverse of Placement::unitsOf along one axis. With offset 0 and scale 2, a box from 1.25
  // to 3 gives pixels 2 to 6: the extra 1 adds a spare pixel at the high end, which merely gets a
  // share of 0 if nothing lies in it.
  int first = static_cast<int>(std::floor((low - offset) * scale));
  int last = static_cast<int>(std::ceil((high - offset) * scale)) + 1;
  // A box wholly outside the image has both ends clamped to the same edge, which leaves an empty
  // range.
  return {std::clamp(first, 0, size), std::clamp(last, 0, size)};
}

double coverage(const Layer& layer, const Placement& placement, int x, int y) {
  int inside = 0;
  for (int i = 0; i < kSamplesAcross; ++i) {
    for (int j = 0; j < kSamplesAcross; ++j) {
      // Samples sit at the middles of a 16 by 16 grid, from 1/32 to 31/32 of the pixel, so none
      // falls on its border. The share goes in steps of 1/256.
      Point p = placement.unitsOf(x + (j + 0.5) / kSamplesAcross, y + (i + 0.5) / kSamplesAcross);
      if (layer.contains(p)) ++inside;
    }
  }
  return static_cast<double>(inside) / (kSamplesAcross * kSamplesAcross);
}

// Paints the layer's colour over the pixel by the share of it the layer covers.
void paintOver(Rgba& pixel, const Colour& colour, double share) {
  // The colour parts are stored already multiplied by alpha. White at a share of 0.5 over an empty
  // pixel gives 0.5 in all four parts, and straightRgba8 divides that back to full white at half
  // alpha.
  pixel = {colour.r * share + pixel.r * (1 - share), colour.g * share + pixel.g * (1 - share),
           colour.b * share + pixel.b * (1 - share), share + pixel.a * (1 - share)};
}

}  // namespace

Image renderSvg(std::string_view svg, int size) {
  if (size <= 0) throw SvgError("the size is not positive");
  Drawing drawing = readDrawing(svg);
  Placement placement = place(drawing.viewBox, size);
  // A square of pixels, row after row from the top, so the pixel (x, y) is at y * size + x.
  Image image{size, std::vector<Rgba>(static_cast<std::size_t>(size) * size)};
  for (const Layer& layer : drawing.layers) {
    auto [left, right] =
        pixelSpan(layer.bounds.left, layer.bounds.right, placement.offset.x, placement.scale, size);
    auto [top, bottom] =
        pixelSpan(layer.bounds.top, layer.bounds.bottom, placement.offset.y, placement.scale, size);
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        double share = coverage(layer, placement, x, y);
        if (share > 0)
          paintOver(image.pixels[static_cast<std::size_t>(y * size + x)], layer.colour, share);
      }
    }
  }
  return image;
}

std::vector<unsigned char> straightRgba8(const Image& image) {
  std::vector<unsigned char> bytes;
  bytes.reserve(image.pixels.size() * 4);
  auto byte = [](double value) {
    // The clamp catches sums and quotients that rounding has pushed slightly past 1, which would
    // not fit a byte. 0.5 becomes 127.5 and rounds to 128.
    return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
  };
  for (const Rgba& p : image.pixels) {
    unsigned char alpha = byte(p.a);
    // Tests the rounded alpha, not p.a: a pixel too faint to show is written as four zeros, and
    // the division below does not meet a zero alpha.
    if (alpha == 0) {
      bytes.insert(bytes.end(), {0, 0, 0, 0});
    } else {
      bytes.insert(bytes.end(), {byte(p.r / p.a), byte(p.g / p.a), byte(p.b / p.a), alpha});
    }
  }
  return bytes;
}

}  // namespace zarn::icon
