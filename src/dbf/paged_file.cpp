// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbf/paged_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace dbf {

void TPagedFile::OpenFile(const std::string& file_name, TAccessMode access, TFileAccess& files) {
  // This throws when the file cannot be opened, and the members below then keep their earlier
  // values.
  file_.Open(file_name, access, files);
  file_name_ = file_name;
  access_ = access;
  files_ = &files;
}

std::size_t TPagedFile::WindowCapacity() const {
  // Pages of 1000 bytes give 65000, and one page of 100000 gives 100000, because the division
  // yields 0 there. A page size of 0 must not reach the division.
  return page_size_ == 0 ? kWindowSize
                         : std::max(page_size_, kWindowSize / page_size_ * page_size_);
}

std::span<const std::uint8_t> TPagedFile::WindowAt(std::uint64_t offset, std::size_t wanted) {
  const std::size_t capacity = WindowCapacity();
  wanted = std::min(wanted, capacity);
  // The request is compared with what remains after the offset, not by adding offset and length,
  // which could wrap near UINT64_MAX. With 500 valid bytes from 1000, 100 bytes at 1400 are held,
  // but 101 cause a new read.
  const bool held = window_valid_ > 0 && offset >= window_start_ &&
                    offset - window_start_ <= window_valid_ &&
                    wanted <= window_valid_ - (offset - window_start_);
  if (!held) {
    window_.resize(capacity + kWindowSlack);
    window_start_ = offset;
    window_valid_ = ReadAt(offset, window_.data(), capacity);
    // Clears what an earlier fill left behind, so the bytes after a short read and the slack are
    // zero.
    std::fill(window_.begin() + static_cast<std::ptrdiff_t>(window_valid_), window_.end(), 0);
  }
  const auto from = static_cast<std::size_t>(offset - window_start_);
  return std::span(window_.data() + from, window_valid_ - from);
}

std::size_t TPagedFile::ReadPage(std::int64_t page, void* destination) {
  if (!read_ahead_ || page_size_ == 0) return ReadPages(page, destination, page_size_);
  const auto held = WindowAt(PageOffset(page), page_size_);
  // The window usually runs on past this page, so the copy is cut to one page; destination must
  // have room for it.
  const std::size_t given = std::min(page_size_, held.size());
  std::memcpy(destination, held.data(), given);
  return given;
}

void TPagedFile::ReadHeader() {
  // The count read is ignored below, so this zeroing is what pads a short or failed read.
  // SetHeaderSize must come first, as the vector's size decides how much is read.
  std::fill(header_.begin(), header_.end(), 0);
  file_.ReadAt(0, header_.data(), header_.size());
}

std::uint64_t TPagedFile::PageOffset(std::int64_t page) const {
  constexpr std::uint64_t kBeyondEnd = std::numeric_limits<std::uint64_t>::max();
  const std::int64_t index = numbering_ == PageNumbering::kFromFileStart ? page : page - 1;
  if (index < 0) return kBeyondEnd;
  const std::uint64_t base = numbering_ == PageNumbering::kFromFileStart ? 0 : pages_start_;
  const auto unsigned_index = static_cast<std::uint64_t>(index);
  // Dividing tests for overflow without causing it. With pages starting at 100 and 50 bytes long,
  // numbered after the header, page 3 has index 2 and lies at 200.
  if (page_size_ != 0 && unsigned_index > (kBeyondEnd - base) / page_size_) return kBeyondEnd;
  return base + unsigned_index * page_size_;
}

}  // namespace dbf
