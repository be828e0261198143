/*
 * Turns page numbers into file offsets and reads pages either straight from the file or through
 * one buffer. A buffered read refills from the requested page unless that page is wholly held,
 * then copies out of the buffer. Setting ahead_valid_ to 0 is enough to force a refill.
 */
#include "dbf/paged_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace dbf {

void TPagedFile::OpenFile(const std::string& file_name, TFileAccess access) {
  file_.Open(file_name, access);
  file_name_ = file_name;
  access_ = access;
}

void TPagedFile::SetReadAhead(bool on) {
  read_ahead_ = on;
  ahead_valid_ = 0;
  if (!on) {
    ahead_.clear();
    ahead_.shrink_to_fit();
  }
}

std::size_t TPagedFile::ReadPage(std::int64_t page, void* destination) {
  if (!read_ahead_ || page_size_ == 0) return ReadPages(page, destination, page_size_);
  const std::uint64_t offset = PageOffset(page);
  // Subtracting on both sides, after the two guards, keeps the range test from wrapping even for
  // an offset of UINT64_MAX.
  const bool held = ahead_valid_ >= page_size_ && offset >= ahead_start_ &&
                    offset - ahead_start_ <= ahead_valid_ - page_size_;
  if (!held) {
    // 100-byte pages give 655 * 100 = 65500 bytes; for a page above 65536 the division gives 0 and
    // max keeps one page.
    ahead_.resize(std::max(page_size_, kReadAheadSize / page_size_ * page_size_));
    ahead_start_ = offset;
    ahead_valid_ = ReadAt(offset, ahead_.data(), ahead_.size());
  }
  const auto from = static_cast<std::size_t>(offset - ahead_start_);
  const std::size_t given = std::min(page_size_, ahead_valid_ - from);
  std::memcpy(destination, ahead_.data() + from, given);
  return given;
}

void TPagedFile::ReadHeader() {
  std::fill(header_.begin(), header_.end(), 0);
  file_.ReadAt(0, header_.data(), header_.size());
}

std::uint64_t TPagedFile::PageOffset(std::int64_t page) const {
  constexpr std::uint64_t kBeyondEnd = std::numeric_limits<std::uint64_t>::max();
  const std::int64_t index = numbering_ == PageNumbering::kFromFileStart ? page : page - 1;
  if (index < 0) return kBeyondEnd;
  const std::uint64_t base = numbering_ == PageNumbering::kFromFileStart ? 0 : pages_start_;
  const auto unsigned_index = static_cast<std::uint64_t>(index);
  // Dividing the room left tests the product without computing it, so it cannot wrap.
  if (page_size_ != 0 && unsigned_index > (kBeyondEnd - base) / page_size_) return kBeyondEnd;
  return base + unsigned_index * page_size_;
}

}  // namespace dbf
