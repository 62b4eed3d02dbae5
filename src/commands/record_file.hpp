// SPDX-License-Identifier: GPL-3.0-or-later
// The game record file: quoted lines with CR LF, written in 128-byte blocks whose last one
// is filled with bytes of value 26; its writer and its reader. The writer tells an observer
// its pending block whenever it changes.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

class Console;

inline constexpr const char* kRecordFileName = "DORIVORC.DAT";
inline constexpr std::size_t kRecordBlockSize = 128;
inline constexpr char kFillByte = 26;

// Told of the record's pending block (the bytes held for its next block, which are not in the
// file yet) whenever it changes, and whether the record is still being written (false, with
// no bytes, once it is closed): for a front end that offers the record as it stands.
class RecordObserver {
 public:
  virtual ~RecordObserver() = default;
  virtual void pendingChanged(std::string_view bytes, bool open) = 0;
};

class RecordFile {
 public:
  explicit RecordFile(Console& console, RecordObserver* observer = nullptr,
                      std::string path = kRecordFileName)
      : console_(console), observer_(observer), ownPath_(std::move(path)), path_(&ownPath_) {}
  // A record at a path its owner may change while the record lives, once the file is there
  // (open as it may be): the path is read whenever the file is made or read back.
  RecordFile(Console& console, RecordObserver* observer, const std::string* followedPath)
      : console_(console), observer_(observer), path_(followedPath) {}
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Replaces any file of that name by an empty one, open for writing ("ME" when it cannot).
  void createRecord();
  // Appends quote, text, quote, CR LF ("DW" when a block cannot be written).
  void writeRecord(std::string_view text);
  // Writes the pending block with its fill and closes ("DW", "CE").
  void closeRecord();
  // Closes without writing anything more: the way out after a failed write.
  void abandon();

  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return *path_; }
  // Every byte written so far, the pending block's included, as the file will hold them
  // without the fill: what a listing during the game reads.
  std::string linesSoFar() const;

 private:
  void put(std::string_view bytes);  // a full block is written before more is added
  void writeBlock();
  // Tells the observer the pending block, at every change of it or of the file's being open.
  void tellPending();

  Console& console_;
  RecordObserver* observer_;
  std::string ownPath_;
  const std::string* path_;  // ownPath_, or the owner's
  int fd_ = -1;
  std::array<char, kRecordBlockSize> block_{};
  std::size_t used_ = 0;
  std::string written_;  // this game's bytes already on disk, for the listing
};

// Reads record texts back from the bytes of a record file: a quoted text runs to its closing
// quote (what follows up to the line's end or a comma is passed over), an unquoted one to a
// comma or the line's end; line feeds are left out and a byte of value 26 ends the data.
class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}
  // The next record text, added to the end of out; false (out as it was) at the end.
  bool appendRecord(std::string& out);

 private:
  int next();  // the next byte with line feeds skipped; -1 at the end
  // Copies the bytes up to the first stop byte, line feeds left out, to out when there is
  // one; returns the stop byte, which is passed, or -1 at the end.
  int copyUntil(std::string* out, char stop1, char stop2);
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// Whether the bytes have the layout every record file keeps, whatever happened to its game:
// whole blocks, lines of quote, text, quote, CR LF, then only the fill byte. The record texts
// are added to texts; the reason a layout is wrong is put in why.
bool hasRecordLayout(std::string_view bytes, std::vector<std::string>* texts = nullptr,
                     std::string* why = nullptr);

}  // namespace zarn
