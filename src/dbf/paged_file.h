// SPDX-License-Identifier: GPL-3.0-or-later
// TPagedFile: a file made of a header at offset 0 followed by fixed-size pages. The table file
// is one (a page is a record, numbered from 1 after the header) and so is the memo file (a page
// is a block, numbered from 0 at the start of the file, so that the header overlaps the first
// blocks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dbf/file_access.h"

namespace dbf {

class TPagedFile {
 public:
  enum class PageNumbering {
    kFromFileStart,  // page n at n * page size
    kAfterHeader,    // page n (from 1) at header size + (n - 1) * page size
  };

  TPagedFile() = default;
  virtual ~TPagedFile() = default;
  TPagedFile(const TPagedFile&) = delete;
  TPagedFile& operator=(const TPagedFile&) = delete;

  // Throws EFOpenError "Unable to open file "<name>"". Reads go through files, which must
  // outlive the open file.
  void OpenFile(const std::string& file_name, TAccessMode access, TFileAccess& files);
  void CloseFile() {
    file_.Close();
    DropWindow();
  }
  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& FileName() const { return file_name_; }
  TAccessMode Access() const { return access_; }
  // The file access it was opened with; the system's before opening.
  TFileAccess& Files() const { return *files_; }

  // The header: HeaderSize() bytes from offset 0, read as far as the file reaches and padded
  // with zero bytes.
  void SetHeaderSize(std::size_t size) {
    header_.assign(size, 0);
    pages_start_ = size;
  }
  // Where page 1 starts with PageNumbering::kAfterHeader (the header size unless set).
  void SetPagesStart(std::uint64_t offset) { pages_start_ = offset; }
  std::size_t HeaderSize() const { return header_.size(); }
  void ReadHeader();
  const std::vector<std::uint8_t>& Header() const { return header_; }
  std::vector<std::uint8_t>& MutableHeader() { return header_; }

  void SetPageSize(std::size_t size) {
    page_size_ = size;
    DropWindow();
  }
  std::size_t PageSize() const { return page_size_; }
  void SetPageNumbering(PageNumbering numbering) { numbering_ = numbering; }
  // The file offset of page n. A page before the first, or one whose offset does not fit in 64
  // bits, gives UINT64_MAX, which every read treats as beyond the end.
  std::uint64_t PageOffset(std::int64_t page) const;

  // Reads count bytes starting at page n (a run of whole pages or a part of one).
  std::size_t ReadPages(std::int64_t page, void* destination, std::size_t count) const {
    return ReadAt(PageOffset(page), destination, count);
  }

  // The read window: one buffer of kWindowSize bytes rounded down to whole pages (at least
  // one page), filled by one read. The memo file reads every value through it, the record scan
  // every run of records, and ReadPage every page while read-ahead is on.
  static constexpr std::size_t kWindowSize = 65536;
  // Zero bytes that always follow the window's capacity (a memo block's end marker may be looked
  // for one byte past the block).
  static constexpr std::size_t kWindowSlack = 2;
  std::size_t WindowCapacity() const;
  // The bytes from offset on as the window holds them, read again from offset unless the window
  // already holds min(wanted, WindowCapacity()) bytes there. Fewer at the end of the file. The
  // buffer goes on with zero bytes after them, up to WindowCapacity() + kWindowSlack bytes from the
  // window's start, so that a caller may look at a whole page and the two bytes after it.
  // Valid until the next call.
  std::span<const std::uint8_t> WindowAt(std::uint64_t offset, std::size_t wanted);
  // Forgets what the window holds: the next WindowAt reads the file.
  void DropWindow() { window_valid_ = 0; }

  // Read-ahead, for reading pages one after another: while it is on, ReadPage serves a page
  // from the window. A page changed in the file after the window was filled keeps its bytes
  // there until the next fill. Off by default: every ReadPage reads the file.
  void SetReadAhead(bool on) {
    read_ahead_ = on;
    DropWindow();
  }
  // Reads page n (PageSize() bytes, fewer at the end of the file) into destination; returns the
  // number of bytes given.
  std::size_t ReadPage(std::int64_t page, void* destination);
  std::size_t ReadAt(std::uint64_t offset, void* destination, std::size_t count) const {
    return file_.ReadAt(offset, destination, count);
  }
  bool WriteAt(std::uint64_t offset, const void* source, std::size_t count) {
    return file_.WriteAt(offset, source, count);
  }
  std::uint64_t FileSize() const { return file_.Size(); }

 private:
  TFileHandle file_;
  std::string file_name_;
  TAccessMode access_ = TAccessMode::kReadOnly;
  TFileAccess* files_ = &SystemFileAccess();
  std::vector<std::uint8_t> header_;
  std::uint64_t pages_start_ = 0;
  std::size_t page_size_ = 0;
  PageNumbering numbering_ = PageNumbering::kFromFileStart;
  bool read_ahead_ = false;
  std::vector<std::uint8_t> window_;
  std::uint64_t window_start_ = 0;
  std::size_t window_valid_ = 0;
};

}  // namespace dbf
