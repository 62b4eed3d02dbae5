// SPDX-License-Identifier: GPL-3.0-or-later
// The journal document: the digest, the round trip of every byte a line, a file or the screen
// can hold, the text the writer lays out, a document as the page writes it, a byte order mark,
// the limits at their edges, and what is refused, with the sentence that says why; and the
// saved games of tests/data/saved_games, which the page's tests open too.
#include "saved_game/journal_format.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "commands/disk_save.hpp"
#include "commands/record_file.hpp"

namespace zarn {
namespace {

// The bytes stand in rising order, so the first 128 are ASCII and the other 128 are the ones that
// take two bytes in UTF-8; the round trip below splits the string there. The counter is an int
// because a char could never reach 256 and the loop would not end.
std::string allBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// Holds the reader to its contract on each call: a journal comes back exactly when the reason is
// empty. A breach is recorded but does not stop the test, so the result may still be empty, and a
// caller that goes on to look inside should assert it first.
std::optional<Journal> read(std::string_view text) {
  std::string why;
  std::optional<Journal> journal = readJournal(text, why);
  EXPECT_EQ(journal.has_value(), why.empty()) << why;
  return journal;
}

// The mirror of read: acceptance is itself a failure here, whatever the caller then compares the
// sentence with.
std::string whyRefused(std::string_view text) {
  std::string why;
  const std::optional<Journal> journal = readJournal(text, why);
  EXPECT_FALSE(journal.has_value());
  return why;
}

// U+FEFF in UTF-8, three bytes, which count towards the size of the document.
const std::string kByteOrderMark = "\xef\xbb\xbf";

// A sound document's head, to which the cases add their members.
constexpr std::string_view kHead = R"({"format":"zarn-journal","version":1,"build":"zarn test",)";
// Left without its closing brace, so that a case can append ",\"member\":value" to it before
// documentWith closes the object.
constexpr std::string_view kRest = R"("files":{},"lines":[],"digest":5)";

// kHead ends in a comma, so the members must not be empty: a comma before the closing brace is not
// JSON. Nothing is escaped or checked, which lets the cases put broken text in.
std::string documentWith(std::string_view members) {
  return std::string(kHead) + std::string(members) + "}";
}
// A sound document whose lines are the given entries.
std::string documentWithLines(std::string_view entries) {
  return documentWith(R"("files":{},"lines":[)" + std::string(entries) + R"(],"digest":5)");
}
std::string documentWithFiles(std::string_view files) {
  return documentWith(R"("files":{)" + std::string(files) + R"(},"lines":[],"digest":5)");
}
// As a member's value it lies inside the document's own object, so nested(31) there reaches a
// depth of 32, while nested(33) standing alone reaches 33.
std::string nested(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JournalDigest, IsFnv1aOfTheBytesGoingOnFromWhereItWas) {
  struct Case {
    std::string_view bytes;
    std::uint32_t digest;
  };
  const Case cases[] = {
      {"", 2166136261u},        // the offset basis
      {"a", 0xE40C292Cu},       // the published FNV-1a test values
      {"foobar", 0xBF9CF968u},  //
      {"\xff", 0x7A0B824Eu},    // (0x811C9DC5 ^ 0xFF) * 16777619 mod 2^32: the byte unsigned
  };
  for (const Case& c : cases) EXPECT_EQ(digestOf(kDigestStart, c.bytes), c.digest) << c.bytes;
  // The digest of what came before serves as the start for what follows, so "foo" and then "bar"
  // must give the value of "foobar" in the table. A digest that mixed in a length or a closing
  // step would fail here.
  EXPECT_EQ(digestOf(digestOf(kDigestStart, "foo"), "bar"), 0xBF9CF968u);
}

// The tests below spell the two file names out, and this one ties the format's list to the
// constants the game's commands use. The order counts as well: the record file is first, the disk
// save second.
TEST(JournalFormat, NamesTheGamesOwnFiles) {
  EXPECT_EQ(kJournalFileNames[0], kRecordFileName);
  EXPECT_EQ(kJournalFileNames[1], kDiskSaveFileName);
}

TEST(JournalFormat, ReadsBackEveryByteAndEveryExtreme) {
  Journal j;
  // The build may hold printable ASCII only, but that includes the quote and the backslash, which
  // the writer has to escape.
  j.build = R"(zarn 2.1 "test" \ build ~)";
  const std::string bytes = allBytes();
  const std::string reversed(bytes.rbegin(), bytes.rend());
  // The lengths give both kinds of base64 padding: 256 bytes are 85 threes and one over, ending in
  // "==", and 257 leave two over, ending in "=".
  j.files = {{"DORIVORC.DAT", bytes}, {"DORIVOSV.DAT", reversed + "x"}};
  // Key check counts run from 1 and digests from 0, both up to 4294967295, and each end appears
  // here. A line holds at most 254 characters, so the 256 bytes have to be shared between two
  // lines; the last entry fills a line to the limit with characters that need an escape.
  j.lines = {
      {1, "", LineShown::Typed, 0},
      {4294967295u, "\"quoted\" back\\slash \t\r\n\b\f\x7f", LineShown::Ahead, 4294967295u},
      {2, allBytes().substr(0, 128), LineShown::Typed, 2166136261u},
      {3, allBytes().substr(128), LineShown::Ahead, 1},
      {5, std::string(254, '\xe9'), LineShown::Typed, 7},
  };
  j.digest = 4294967295u;
  j.screen = allBytes() + "\r\n" + allBytes();

  const std::string text = journalText(j);
  // Where char is signed, a byte from 0x80 up is negative and fails the lower bound; where it is
  // unsigned, it fails the upper one. Either way a raw high byte is caught.
  for (const char c : text)
    ASSERT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7E)) << "not plain ASCII: " << int(c);
  // An optional is compared with a plain journal, so a refused reading counts as unequal instead
  // of being dereferenced.
  EXPECT_EQ(read(text), j);
  EXPECT_EQ(journalText(j), text);  // deterministic

  Journal bare;
  bare.build = "b";
  EXPECT_EQ(read(journalText(bare)), bare);  // no files, no lines, no screen
  // A screen that is present but empty differs from no screen at all, and the round trip must keep
  // the two apart.
  bare.screen = "";
  EXPECT_EQ(read(journalText(bare)), bare);
}

TEST(JournalFormat, WritesPaddedBase64AndLineCharactersAsEscapes) {
  Journal j;
  j.build = "zarn 2.1";
  // Five bytes leave two over and get one "=", a single byte gets two.
  j.files = {{"DORIVORC.DAT", "fooba"}, {"DORIVOSV.DAT", "f"}};  // RFC 4648's own examples
  j.lines = {{2, "N\xe9\"\\\n\x01/", LineShown::Ahead, 0}, {1, "42", LineShown::Typed, 9}};
  j.digest = 4294967295u;
  j.screen = "\x1b[H";
  // This pins the layout byte for byte: the line breaks, one row for each entry, lower-case hex
  // and the newline at the end. A change of layout fails here even if the reader would still take
  // the result.
  EXPECT_EQ(journalText(j),
            "{\"format\":\"zarn-journal\",\"version\":1,\"build\":\"zarn 2.1\",\n"
            "\"files\":{\"DORIVORC.DAT\":\"Zm9vYmE=\",\"DORIVOSV.DAT\":\"Zg==\"},\n"
            "\"lines\":[\n"
            "[2,\"N\\u00e9\\\"\\\\\\n\\u0001/\",\"ahead\",0],\n"
            "[1,\"42\",\"typed\",9]\n"
            "],\n"
            "\"digest\":4294967295,\n"
            "\"screen\":\"\\u001b[H\"}\n");
}

TEST(JournalFormat, ReadsADocumentAsThePageWritesIt) {
  // Members in another order, whitespace between the tokens, the files out of name order,
  // characters raw in UTF-8 or escaped in every way JSON has.
  const std::string text =
      "\r\n  {\n"
      "    \"screen\": \"\\u001B[2J\\u00ff\xc3\xbf\",\n"
      "    \"digest\" : 4012345678 ,\n"
      "    \"lines\" : [ [ 2 , \"N\" , \"typed\" , 2166136261 ] ,\n"
      "                [1,\"caf\xc3\xa9 \\/ \\u00E9\\t\",\"ahead\",1234567890],[ "
      "1,\"\",\"typed\",0 ]\n"
      "              ],\n"
      "    \"files\": {\"DORIVOSV.DAT\": \"Zm9v\", \"DORIVORC.DAT\": \"\\u005a\\u0067\\u003d=\"},\n"
      "    \"build\": \"zarn 2.1 web 3f9c\",\n"
      "    \"version\": 1,\n"
      "    \"format\": \"zarn-\\u006aournal\"\n"
      "  }\n\t ";
  Journal expected;
  expected.build = "zarn 2.1 web 3f9c";
  expected.files = {{"DORIVORC.DAT", "f"}, {"DORIVOSV.DAT", "foo"}};
  expected.lines = {{2, "N", LineShown::Typed, 2166136261u},
                    {1, "caf\xe9 / \xe9\t", LineShown::Ahead, 1234567890u},
                    {1, "", LineShown::Typed, 0}};
  expected.digest = 4012345678u;
  // The last two bytes come from the same character written twice, once as an escape and once raw.
  expected.screen = "\x1b[2J\xff\xff";
  EXPECT_EQ(read(text), expected);
}

TEST(JournalFormat, ReadsADocumentAfterAByteOrderMarkAsTheDocument) {
  const std::string text = documentWithLines(R"([1,"caf\u00e9","typed",7])");
  const std::optional<Journal> plain = read(text);
  ASSERT_TRUE(plain);
  EXPECT_EQ(read(kByteOrderMark + text), plain);
  EXPECT_EQ(journalText(*read(kByteOrderMark + text)), journalText(*plain));  // written without
  // Only one, and only at the very start: after it, U+FEFF is a character like any other.
  EXPECT_EQ(whyRefused(kByteOrderMark + kByteOrderMark + text),
            "it is not a saved game (not JSON)");
  // JSON's whitespace is space, tab, line feed and carriage return. After the newline the mark is
  // no longer at the start, so it stands where a token should.
  EXPECT_EQ(whyRefused("\n" + kByteOrderMark + text), "it is not a saved game (not JSON)");
  // With the mark taken off nothing is left, and an empty text is refused in the same words.
  EXPECT_EQ(whyRefused(kByteOrderMark), "it is not a saved game (not JSON)");
}

TEST(JournalFormat, TakesEachLimitAtItsEdgeAndRefusesOneMore) {
  // A line of 254 characters, each written in six.
  std::string line;
  // The source is 254 * 6 = 1524 characters long, yet the line is accepted: the limit counts
  // characters after the escapes are undone. One plain "a" more makes 255.
  for (int i = 0; i < 254; ++i) line += "\\u00e9";
  ASSERT_TRUE(read(documentWithLines("[1,\"" + line + "\",\"typed\",0]")));
  EXPECT_EQ(whyRefused(documentWithLines("[1,\"" + line + "a\",\"typed\",0]")),
            "line 1 is longer than 254 characters");

  // The size is the file's, a byte order mark and all.
  for (const std::string& sound : {documentWith(kRest), kByteOrderMark + documentWith(kRest)}) {
    // Spaces after the document are legal JSON, so the padding changes nothing but the size. The
    // first text is exactly kLargestJournal bytes, the second one byte more.
    ASSERT_TRUE(read(sound + std::string(kLargestJournal - sound.size(), ' ')));
    EXPECT_EQ(whyRefused(sound + std::string(kLargestJournal + 1 - sound.size(), ' ')),
              "it is larger than 8 MiB");
  }

  // Exactly 1048576 characters; the refused case slips one more "a" in ahead of them, just after
  // the opening quote.
  const std::string screen(std::size_t{1} << 20, 'a');
  ASSERT_TRUE(read(documentWith(std::string(kRest) + R"(,"screen":")" + screen + "\"")));
  EXPECT_EQ(whyRefused(documentWith(std::string(kRest) + R"(,"screen":"a)" + screen + "\"")),
            "its \"screen\" is longer than 1 MiB");

  const std::string build(200, 'b');
  // documentWith has its build fixed in kHead, and a second one would be refused as a repeated
  // member, so these cases build their own head.
  const auto withBuild = [](const std::string& b) {
    return R"({"format":"zarn-journal","version":1,"build":")" + b + "\"," + std::string(kRest) +
           "}";
  };
  EXPECT_EQ(read(withBuild(build))->build, build);
  EXPECT_EQ(whyRefused(withBuild(build + "b")),
            "its \"build\" is not 1 to 200 printable ASCII characters");

  // The document is three deep; an unknown member nested as deep as allowed is read as JSON.
  EXPECT_EQ(whyRefused(documentWith(std::string(kRest) + ",\"x\":" + nested(31))),
            "it has a member zarn does not know: \"x\"");
  // The object is one level and the arrays 32 more, 33 in all. With 31 arrays the whole text was
  // still parsed, which is why the complaint there was about the unknown member.
  EXPECT_EQ(whyRefused(documentWith(std::string(kRest) + ",\"x\":" + nested(32))),
            "it is not a saved game (nested more than 32 deep)");
}

TEST(JournalFormat, RefusesWhatIsNotASoundJournalSayingWhy) {
  const std::string rest(kRest);
  const std::string notJson = "it is not a saved game (not JSON)";
  const std::string notUtf8 = "it is not a saved game (not UTF-8 text)";
  const std::string another = "it is not a saved game (another format)";
  const std::string newer = "it was made by a newer version of zarn";
  const std::string badVersion = "its \"version\" is not a whole number from 1 up";
  const std::string badChecks = "line 1 has a key check count that is not a whole number from 1 up";
  const std::string bigChecks = "line 1 has a key check count larger than 4294967295";
  const std::string badLineDigest =
      "line 1 has a digest that is not a whole number from 0 to 4294967295";
  const std::string badDigest = "its \"digest\" is not a whole number from 0 to 4294967295";
  const std::string notFour = "line 1 is not a list of four (key waits, line, how shown, digest)";
  const std::string badBuild = "its \"build\" is not 1 to 200 printable ASCII characters";
  const std::string badBase64 = "its file DORIVORC.DAT is not in base64 (RFC 4648, padded)";
  const std::string aboveFF = "line 1 has a character above U+00FF";
  const std::string tooDeep = "it is not a saved game (nested more than 32 deep)";
  struct Case {
    std::string document;
    std::string why;
  };
  // The cases also fix which complaint wins. Format comes before version, and version before the
  // other members: version 2 with an unknown "moves" is "newer", not an unknown member. Numbers
  // are judged by their spelling, so 1.0 and 1e0 are refused although their value is whole. A
  // member name quoted in a sentence has its unprintable characters shown as "?" and is cut after
  // 40, so a document cannot send control codes to the screen.
  const std::vector<Case> cases = {
      // Not JSON at all, or not as RFC 8259 has it.
      {"", notJson},
      {"ZARN SAVED GAME", notJson},
      {"{\"format\":\"zarn-journal\",}", notJson},
      {"{'format':'zarn-journal'}", notJson},
      {documentWith(rest).substr(1), notJson},
      {documentWithLines(R"([01,"N","typed",0])"), notJson},
      {documentWithLines(R"([1.,"N","typed",0])"), notJson},
      {documentWithLines(R"([+1,"N","typed",0])"), notJson},
      {documentWithLines("[1,\"a\tb\",\"typed\",0]"), notJson},  // a raw control character
      {documentWithLines(R"([1,"\x41","typed",0])"), notJson},
      {documentWithLines(R"([1,"\u00G1","typed",0])"), notJson},
      {documentWithLines("[1,\"\\u\x11\x11\x11\x11\",\"typed\",0]"), notJson},
      {documentWithLines(R"([1,"\ud800","typed",0])"), notJson},  // a lone surrogate
      {documentWithLines(R"([1,"\udc00\ud800","typed",0])"), notJson},
      {documentWithLines(R"([1,"\ud800\u0041","typed",0])"), notJson},
      {documentWith(rest + ",\"x\":tru"), notJson},
      {documentWith(rest) + "x", notJson},  // something after the document
      {documentWith(rest) + "{}", notJson},
      {documentWith(rest) + std::string(1, '\0'), notJson},
      {documentWith(rest + ",\"x\":" + nested(100000)), tooDeep},
      {nested(33), tooDeep},
      // Not UTF-8.
      {documentWithLines("[1,\"\xff\",\"typed\",0]"), notUtf8},
      {documentWithLines("[1,\"\xc3\",\"typed\",0]"), notUtf8},              // cut short
      {documentWithLines("[1,\"\xc0\xaf\",\"typed\",0]"), notUtf8},          // overlong
      {documentWithLines("[1,\"\xe0\x80\xaf\",\"typed\",0]"), notUtf8},      // overlong
      {documentWithLines("[1,\"\xed\xa0\x80\",\"typed\",0]"), notUtf8},      // a surrogate
      {documentWithLines("[1,\"\xf4\x90\x80\x80\",\"typed\",0]"), notUtf8},  // above U+10FFFF
      {documentWith(rest) + "\xc3", notUtf8},
      // JSON, but of another kind, or of another version.
      {"[1,2]", another},
      {"\"zarn-journal\"", another},
      {"{}", another},
      {R"({"format":"zarn-record","version":1})", another},
      {R"({"format":["zarn-journal"],"version":1})", another},
      {R"({"version":1,"build":"b","files":{},"lines":[],"digest":5})", another},
      {R"({"format":"zarn-journal","version":2,"moves":[{}]})", newer},
      {R"({"moves":0,"version":12345678901234567890,"format":"zarn-journal"})", newer},
      {R"({"format":"zarn-journal","version":0})", badVersion},
      {R"({"format":"zarn-journal","version":-1})", badVersion},
      {R"({"format":"zarn-journal","version":1.0})", badVersion},
      {R"({"format":"zarn-journal","version":"1"})", badVersion},
      {R"({"format":"zarn-journal","version":[1]})", badVersion},
      {R"({"format":"zarn-journal","build":"b"})", "it lacks the member \"version\""},
      // Members missing, unknown or twice.
      {documentWith(R"("files":{},"digest":5)"), "it lacks the member \"lines\""},
      {documentWith(R"("files":{},"lines":[])"), "it lacks the member \"digest\""},
      {R"({"format":"zarn-journal","version":1,"files":{},"lines":[],"digest":5})",
       "it lacks the member \"build\""},
      {documentWith(rest + ",\"extra\":1"), "it has a member zarn does not know: \"extra\""},
      {documentWith(rest + ",\"Digest\":1"), "it has a member zarn does not know: \"Digest\""},
      {documentWith(rest + ",\"\\u001b[2J\xc3\xa9\":1"),
       "it has a member zarn does not know: \"?[2J?\""},
      {documentWith(rest + ",\"" + std::string(41, 'm') + "\":1"),
       "it has a member zarn does not know: \"" + std::string(40, 'm') + "...\""},
      {documentWith(rest + ",\"digest\":5"), "it has the member \"digest\" twice"},
      {documentWith(rest + ",\"screen\":\"\",\"screen\":\"\""),
       "it has the member \"screen\" twice"},
      {documentWith(rest + ",\"format\":\"zarn-journal\""), "it has the member \"format\" twice"},
      {documentWith(rest + ",\"version\":1"), "it has the member \"version\" twice"},
      // The build, the files and the digest.
      {R"({"format":"zarn-journal","version":1,"build":"",)" + rest + "}", badBuild},
      {R"({"format":"zarn-journal","version":1,"build":"a\u0007",)" + rest + "}", badBuild},
      {R"({"format":"zarn-journal","version":1,"build":"caf\u00e9",)" + rest + "}", badBuild},
      {R"({"format":"zarn-journal","version":1,"build":1,)" + rest + "}", badBuild},
      {documentWithFiles(R"("../DORIVORC.DAT":"")"), "it names a file by a path: ../DORIVORC.DAT"},
      {documentWithFiles(R"("dir\\DORIVOSV.DAT":"")"),
       "it names a file by a path: dir\\DORIVOSV.DAT"},
      {documentWithFiles(R"("DORIVORC.BAK":"")"),
       "it names a file that is not the game's: DORIVORC.BAK"},
      {documentWithFiles(R"("dorivorc.dat":"")"),
       "it names a file that is not the game's: dorivorc.dat"},
      {documentWithFiles(R"("DORIVORC.DAT":"","DORIVORC\u002eDAT":"")"),
       "it names the file DORIVORC.DAT twice"},
      {documentWithFiles(R"("DORIVORC.DAT":"Zg=")"), badBase64},       // not in fours
      {documentWithFiles(R"("DORIVORC.DAT":"Zg")"), badBase64},        // no padding
      {documentWithFiles(R"("DORIVORC.DAT":"Zh==")"), badBase64},      // unused bits set
      {documentWithFiles(R"("DORIVORC.DAT":"Zm9=")"), badBase64},      // unused bits set
      {documentWithFiles(R"("DORIVORC.DAT":"Zg==Zg==")"), badBase64},  // padding within
      {documentWithFiles(R"("DORIVORC.DAT":"Z===")"), badBase64},
      {documentWithFiles(R"("DORIVORC.DAT":"Zm9v\nYmFy")"), badBase64},  // a line break
      {documentWithFiles(R"("DORIVORC.DAT":"Zm9v YmFy")"), badBase64},
      {documentWithFiles(R"("DORIVORC.DAT":"Zm9-")"), badBase64},  // the URL alphabet
      {documentWithFiles(R"("DORIVORC.DAT":5)"), badBase64},
      {documentWith(R"("files":[],"lines":[],"digest":5)"), "its \"files\" is not an object"},
      {documentWith(R"("files":{},"lines":{},"digest":5)"), "its \"lines\" is not an array"},
      {documentWith(R"("files":{},"lines":[],"digest":4294967296)"), badDigest},
      {documentWith(R"("files":{},"lines":[],"digest":-1)"), badDigest},
      {documentWith(R"("files":{},"lines":[],"digest":2.5)"), badDigest},
      {documentWith(R"("files":{},"lines":[],"digest":"5")"), badDigest},
      // The lines.
      {documentWithLines(R"([-1,"N","typed",0])"), badChecks},
      {documentWithLines(R"([1.5,"N","typed",0])"), badChecks},
      {documentWithLines(R"([0,"N","typed",0])"), badChecks},
      {documentWithLines(R"([1e0,"N","typed",0])"), badChecks},
      {documentWithLines(R"([-0,"N","typed",0])"), badChecks},
      {documentWithLines(R"(["1","N","typed",0])"), badChecks},
      {documentWithLines(R"([null,"N","typed",0])"), badChecks},
      {documentWithLines(R"([4294967296,"N","typed",0])"), bigChecks},
      {documentWithLines(R"([99999999999999999999999,"N","typed",0])"), bigChecks},
      {documentWithLines(R"([1,"N","typed",4294967296])"), badLineDigest},
      {documentWithLines(R"([1,"N","typed",-1])"), badLineDigest},
      {documentWithLines(R"([1,"N","typed",[0]])"), badLineDigest},
      {documentWithLines(R"([1,"N","typed",0],[1,"N","typed",1.0])"),
       "line 2 has a digest that is not a whole number from 0 to 4294967295"},
      {documentWithLines(R"([1,"N","typed",0],[1,")" + std::string(255, 'a') + R"(","typed",0])"),
       "line 2 is longer than 254 characters"},
      {documentWithLines(R"([1,"\u0100","typed",0])"), aboveFF},
      {documentWithLines(R"([1,"\ud83d\ude00","typed",0])"), aboveFF},
      {documentWithLines("[1,\"\xe2\x82\xac\",\"typed\",0]"), aboveFF},  // the euro sign
      {documentWithLines(R"([1,5,"typed",0])"), "line 1 is not given as a string"},
      {documentWithLines(R"([1,"N","TYPED",0])"),
       "line 1 is shown neither \"typed\" nor \"ahead\""},
      {documentWithLines(R"([1,"N",true,0])"), "line 1 is shown neither \"typed\" nor \"ahead\""},
      {documentWithLines(R"([1,"N","typed"])"), notFour},
      {documentWithLines(R"([1,"N","typed",0,0])"), notFour},
      {documentWithLines(R"([1])"), notFour},
      {documentWithLines(R"([])"), notFour},
      {documentWithLines(R"("N")"), notFour},
      {documentWithLines(R"({"checks":1})"), notFour},
      // The screen.
      {documentWith(rest + R"(,"screen":"\u0100")"), "its \"screen\" has a character above U+00FF"},
      {documentWith(rest + R"(,"screen":null)"), "its \"screen\" is not a string"},
  };
  // The document is cut in the failure message because one of them holds 200000 brackets.
  for (const Case& c : cases) EXPECT_EQ(whyRefused(c.document), c.why) << c.document.substr(0, 200);
}

TEST(JournalFormat, ARefusalLeavesNoJournalAndASoundReadingNoReason) {
  // Both helpers hand the reader an empty string, so they could not notice a reason left standing
  // after a sound reading. Starting from old text does.
  std::string why = "left from before";
  EXPECT_TRUE(readJournal(documentWith(kRest), why).has_value());
  EXPECT_EQ(why, "");
  EXPECT_FALSE(readJournal("{", why).has_value());
  EXPECT_EQ(why, "it is not a saved game (not JSON)");
}

// --- The saved games the page's tests open too (tests/data/saved_games/about.txt) ---------

namespace fs = std::filesystem;

const fs::path kSavedGames = fs::path(ZARN_TEST_DATA) / "saved_games";

// Binary mode keeps line ends as they are on every platform, and the stream buffer iterator does
// not skip whitespace. A file that cannot be opened is recorded as a failure and gives an empty
// string.
std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// refused.tsv: each document's file name and the sentence it gets.
std::map<std::string, std::string> refusedTable() {
  std::map<std::string, std::string> table;
  std::istringstream lines(fileBytes(kSavedGames / "refused.tsv"));
  for (std::string line; std::getline(lines, line);) {
    // Only the first tab divides the row. Without one the failure is recorded and the work goes
    // on: npos + 1 wraps to 0, so the whole row becomes both name and sentence.
    const std::size_t tab = line.find('\t');
    EXPECT_NE(tab, std::string::npos) << line;
    // emplace leaves an existing entry alone and reports false, so a repeated name shows up
    // instead of silently replacing the first sentence.
    const bool added = table.emplace(line.substr(0, tab), line.substr(tab + 1)).second;
    EXPECT_TRUE(added) << "named twice: " << line;
  }
  return table;
}

std::set<std::string> fileNamesIn(const fs::path& folder) {
  std::set<std::string> names;
  // The iterator gives entries in no set order, which the set evens out; it does not go down into
  // subfolders.
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

TEST(SavedGameDocuments, TheTableNamesEachRefusedDocumentOfTheFolder) {
  std::set<std::string> named;
  for (const auto& [name, why] : refusedTable()) named.insert(name);
  // Two empty sets would be equal, so an empty table beside an empty folder must fail here.
  EXPECT_FALSE(named.empty());
  // Comparing whole sets works both ways: a document without a row fails, and so does a row
  // without a document.
  EXPECT_EQ(named, fileNamesIn(kSavedGames / "refused"));
}

TEST(SavedGameDocuments, EachRefusedDocumentGetsTheSentenceOfTheTable) {
  for (const auto& [name, why] : refusedTable())
    EXPECT_EQ(whyRefused(fileBytes(kSavedGames / "refused" / name)), why) << name;
}

TEST(SavedGameDocuments, TheSoundOnesAreReadAsTheGameTheyHold) {
  EXPECT_EQ(fileNamesIn(kSavedGames / "accepted"),
            (std::set<std::string>{"a-screen-of-1-mib.zarn", "byte-order-mark.zarn"}));
  // The plain journal that both accepted documents are measured against.
  const std::optional<Journal> game =
      read(fileBytes(fs::path(ZARN_TEST_DATA) / "journals" / "terminal-first-move.zarn"));
  ASSERT_TRUE(game);
  ASSERT_EQ(game->lines.size(), 9u);

  EXPECT_EQ(read(fileBytes(kSavedGames / "accepted" / "byte-order-mark.zarn")), game);

  const std::string text = fileBytes(kSavedGames / "accepted" / "a-screen-of-1-mib.zarn");
  const std::optional<Journal> withScreen = read(text);
  ASSERT_TRUE(withScreen && withScreen->screen);
  EXPECT_EQ(withScreen->screen->size(), kLargestScreen);
  // With the screen taken off, all the rest must equal the plain game, so the long screen has
  // disturbed no other member.
  Journal same = *withScreen;
  same.screen.reset();
  EXPECT_EQ(same, game);
  // One more character than the most, as the page's test makes it too.
  std::string longer = text;
  // The text searched for is 10 characters long, so the "x" lands just inside the opening quote,
  // where it cannot split an escape. This needs the file to have no space after the colon.
  longer.insert(longer.find("\"screen\":\"") + 10, "x");
  EXPECT_EQ(whyRefused(longer), "its \"screen\" is longer than 1 MiB");
}

}  // namespace
}  // namespace zarn
