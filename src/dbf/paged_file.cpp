#include "dbf/paged_file.h"

#include <algorithm>
#include <limits>

namespace dbf {

void TPagedFile::OpenFile(const std::string& file_name, TFileAccess access) {
  file_.Open(file_name, access);
  file_name_ = file_name;
  access_ = access;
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
  if (page_size_ != 0 && unsigned_index > (kBeyondEnd - base) / page_size_) return kBeyondEnd;
  return base + unsigned_index * page_size_;
}

}  // namespace dbf
