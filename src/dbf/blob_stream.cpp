// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbf/blob_stream.h"

#include <algorithm>
#include <cstring>

#include "dbf/dbf.h"
#include "dbf/errors.h"

namespace dbf {

namespace {

// A buffer that held a value larger than this is given back when it is emptied.
constexpr std::size_t kKeptCapacity = 1 << 20;

}  // namespace

void TDbfBlobStream::Seek(std::size_t position) {
  position_ = std::min(position, size_);
}

std::size_t TDbfBlobStream::Read(void* destination, std::size_t count) {
  const std::size_t taken = std::min(count, size_ - position_);
  if (taken > 0) {
    std::memcpy(destination, storage_.get() + position_, taken);
    position_ += taken;
  }
  return taken;
}

void TDbfBlobStream::ReadBuffer(void* destination, std::size_t count) {
  if (count > size_ - position_) throw EReadError("Stream read error");
  Read(destination, count);
}

void TDbfBlobStream::Reserve(std::size_t size) {
  if (size <= capacity_) return;
  const std::size_t capacity = std::max({size, capacity_ + capacity_ / 2, std::size_t{256}});
  auto storage = std::make_unique_for_overwrite<std::byte[]>(capacity);
  if (size_ > 0) std::memcpy(storage.get(), storage_.get(), size_);
  storage_ = std::move(storage);
  capacity_ = capacity;
}

void TDbfBlobStream::Clear() {
  size_ = 0;
  position_ = 0;
  if (capacity_ > kKeptCapacity) {
    storage_.reset();
    capacity_ = 0;
  }
}

void TDbfBlobStream::Resize(std::size_t size) {
  const std::size_t old_size = size_;
  ResizeForOverwrite(size);
  if (size > old_size) std::memset(storage_.get() + old_size, 0, size - old_size);
}

void TDbfBlobStream::ResizeForOverwrite(std::size_t size) {
  Reserve(size);
  size_ = size;
  position_ = std::min(position_, size_);
}

void TDbfBlobStream::Append(std::span<const std::byte> bytes) {
  Reserve(size_ + bytes.size());
  if (!bytes.empty()) std::memcpy(storage_.get() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
  position_ = size_;
}

void TDbfBlobStream::Truncate(std::size_t count) {
  size_ -= std::min(count, size_);
  position_ = std::min(position_, size_);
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
