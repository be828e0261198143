#include "dbf/blob_stream.h"

#include <algorithm>
#include <cstring>

#include "dbf/dbf.h"
#include "dbf/errors.h"

namespace dbf {

void TDbfBlobStream::Seek(std::size_t position) {
  position_ = std::min(position, bytes_.size());
}

std::size_t TDbfBlobStream::Read(void* destination, std::size_t count) {
  const std::size_t available = bytes_.size() - position_;
  const std::size_t taken = std::min(count, available);
  if (taken > 0) {
    std::memcpy(destination, bytes_.data() + position_, taken);
    position_ += taken;
  }
  return taken;
}

void TDbfBlobStream::ReadBuffer(void* destination, std::size_t count) {
  if (count > bytes_.size() - position_) throw EReadError("Stream read error");
  Read(destination, count);
}

void TDbfBlobStream::Clear() {
  bytes_.clear();
  position_ = 0;
}

void TDbfBlobStream::Resize(std::size_t size) {
  bytes_.resize(size);
  position_ = std::min(position_, size);
}

void TDbfBlobStream::Append(std::span<const std::byte> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  position_ = bytes_.size();
}

void TDbfBlobStream::Truncate(std::size_t count) {
  bytes_.resize(bytes_.size() - std::min(count, bytes_.size()));
  position_ = std::min(position_, bytes_.size());
}

void TDbfBlobStream::ReleaseHolder() {
  if (--use_count_ == 0) {
    // Only a buffer orphaned by its table gets here; the local takes the ownership and
    // destroys the buffer when it goes out of scope, after the last use of a member.
    std::unique_ptr<TDbfBlobStream> self = std::move(self_after_close_);
  }
}

void TDbfBlobStream::ReleaseTableHold(std::unique_ptr<TDbfBlobStream> stream) {
  if (!stream) return;
  TDbfBlobStream* raw = stream.get();
  if (raw->use_count_ <= 1) return;  // the unique_ptr destroys it
  raw->self_after_close_ = std::move(stream);
  --raw->use_count_;
}

TBlobHandle& TBlobHandle::operator=(TBlobHandle&& other) noexcept {
  if (this != &other) {
    if (stream_) stream_->ReleaseHolder();
    stream_ = other.stream_;
    other.stream_ = nullptr;
  }
  return *this;
}

TBlobHandle::~TBlobHandle() {
  if (stream_) stream_->ReleaseHolder();
}

}  // namespace dbf
