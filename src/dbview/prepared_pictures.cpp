// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbview/prepared_pictures.h"

#include <QByteArrayView>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace dbview {
namespace {

std::span<const std::byte> BytesOf(const QByteArray& value) {
  return std::as_bytes(std::span(value.constData(), static_cast<std::size_t>(value.size())));
}

bool IsNeighbour(int question, int shown) {
  return question >= shown - 1 && question <= shown + 1;
}

// Two hashes with different seeds, so that an accidental match needs two 64-bit hashes to agree
// along with the length and the box shape.
constexpr std::size_t kFirstSeed = 0x9E3779B97F4A7C15u;
constexpr std::size_t kSecondSeed = 0xC2B2AE3D27D4EB4Fu;

}  // namespace

PictureOutcome DecodeForBox(std::span<const std::byte> value, const PictureShape& shape) {
  PictureOutcome outcome;
  try {
    outcome.picture = DecodePictureValue(value, [&shape](QSize picture_size) {
      return PictureRect(picture_size, shape.box, shape.placement).size();
    });
  } catch (const toolkit::Exception& error) {
    outcome.error_text = error.what();
  }
  return outcome;
}

// One picture value for one box shape. While queued or decoding it holds the value's bytes;
// once decoded only their fingerprint.
struct PreparedPictures::Entry {
  enum class State {
    kQueued,
    kDecoding,
    kDecoded,
    kUnprepared,  // the worker met a failure other than the picture's own: decode when shown
  };

  int question = 0;
  PictureShape shape;
  qsizetype length = 0;
  QByteArray value;
  Fingerprint fingerprint;
  State state = State::kQueued;
  PictureOutcome outcome;
};

PreparedPictures::PreparedPictures() = default;

PreparedPictures::~PreparedPictures() {
  Stop();
}

PreparedPictures::Fingerprint PreparedPictures::FingerprintOf(std::span<const std::byte> value) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(value.data()),
                             static_cast<qsizetype>(value.size()));
  return {qHash(bytes, kFirstSeed), qHash(bytes, kSecondSeed)};
}

void PreparedPictures::SetShownQuestion(int question) {
  const std::lock_guard lock(mutex_);
  shown_question_ = question;
  std::erase_if(held_questions_, [question](int held) { return !IsNeighbour(held, question); });
  if (std::ranges::find(held_questions_, question) == held_questions_.end())
    held_questions_.push_back(question);
  for (const std::shared_ptr<Entry>& entry : std::vector(entries_)) {
    if (!IsNeighbour(entry->question, question)) Drop(entry);
  }
}

int PreparedPictures::ShownQuestion() const {
  const std::lock_guard lock(mutex_);
  return shown_question_;
}

bool PreparedPictures::Holds(int question) const {
  const std::lock_guard lock(mutex_);
  return std::ranges::find(held_questions_, question) != held_questions_.end();
}

std::vector<int> PreparedPictures::HeldQuestions() const {
  const std::lock_guard lock(mutex_);
  return held_questions_;
}

void PreparedPictures::Prepare(int question, std::vector<PictureRequest> pictures) {
  const std::lock_guard lock(mutex_);
  if (stopped_ || !IsNeighbour(question, shown_question_)) return;
  if (std::ranges::find(held_questions_, question) == held_questions_.end())
    held_questions_.push_back(question);
  for (PictureRequest& picture : pictures) {
    if (queued_bytes_ + picture.value.size() > kMaxQueuedValueBytes) break;
    auto entry = std::make_shared<Entry>();
    entry->question = question;
    entry->shape = picture.shape;
    entry->length = picture.value.size();
    entry->value = std::move(picture.value);
    queued_bytes_ += entry->length;
    entries_.push_back(std::move(entry));
  }
  if (!worker_.joinable()) worker_ = std::jthread([this] { Work(); });
  work_.notify_one();
}

PictureOutcome PreparedPictures::Outcome(std::span<const std::byte> value,
                                         const PictureShape& shape) {
  std::unique_lock lock(mutex_);
  Fingerprint fingerprint;
  bool fingerprinted = false;
  while (std::shared_ptr<Entry> entry = Find(value, shape, fingerprint, fingerprinted)) {
    if (entry->state == Entry::State::kDecoded) {
      // Kept for the shown question too, for when its neighbour is dropped (the pixels are
      // shared, not copied).
      if (entry->question != shown_question_) {
        auto kept = std::make_shared<Entry>(*entry);
        kept->question = shown_question_;
        Keep(std::move(kept));
      }
      return entry->outcome;
    }
    if (entry->state == Entry::State::kDecoding) {
      done_.wait(lock, [&entry] { return entry->state != Entry::State::kDecoding; });
      continue;  // found again: it may have been dropped meanwhile
    }
    // Queued (decoded here rather than waiting for its turn) or left to be decoded when shown.
    Drop(entry);
  }
  lock.unlock();
  auto entry = std::make_shared<Entry>();
  entry->shape = shape;
  entry->length = static_cast<qsizetype>(value.size());
  entry->fingerprint = fingerprinted ? fingerprint : FingerprintOf(value);
  entry->outcome = DecodeForBox(value, shape);
  entry->state = Entry::State::kDecoded;
  lock.lock();
  ++decoded_when_shown_;
  entry->question = shown_question_;
  if (!stopped_) Keep(entry);
  return entry->outcome;
}

int PreparedPictures::DecodedWhenShown() const {
  const std::lock_guard lock(mutex_);
  return decoded_when_shown_;
}

void PreparedPictures::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return !decoding_ && NextQueued() == nullptr; });
}

void PreparedPictures::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    for (const std::shared_ptr<Entry>& entry : std::vector(entries_)) Drop(entry);
    held_questions_.clear();
  }
  // The worker learns of the stop from stopped_, under the mutex, with one plain condition
  // variable: a stop token's callback on a condition_variable_any lost its wake-up under Wine
  // (MinGW's threads), and the join then waited for ever.
  work_.notify_all();
  if (worker_.joinable()) worker_.join();
}

// The worker: decodes the queued values oldest first. A failure other than the picture's own
// (memory) leaves the value to be decoded when its question is shown, where it is reported.
void PreparedPictures::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stopped_ || NextQueued() != nullptr; });
    if (stopped_) return;
    const std::shared_ptr<Entry> entry = NextQueued();
    entry->state = Entry::State::kDecoding;
    decoding_ = true;
    const QByteArray value = entry->value;
    const PictureShape shape = entry->shape;
    lock.unlock();
    const Fingerprint fingerprint = FingerprintOf(BytesOf(value));
    std::optional<PictureOutcome> outcome;
    try {
      outcome = DecodeForBox(BytesOf(value), shape);
    } catch (...) {
    }
    lock.lock();
    queued_bytes_ -= entry->length;
    entry->value = QByteArray();
    entry->fingerprint = fingerprint;
    if (outcome) {
      entry->outcome = std::move(*outcome);
      entry->state = Entry::State::kDecoded;
    } else {
      entry->state = Entry::State::kUnprepared;
    }
    decoding_ = false;
    done_.notify_all();
  }
}

// The question queued first, its pictures from the last box to the first: a box that asks for
// one while its question is still being prepared decodes the first ones itself meanwhile (see
// Outcome), so that the two threads meet in the middle.
std::shared_ptr<PreparedPictures::Entry> PreparedPictures::NextQueued() const {
  const auto is_queued = [](const std::shared_ptr<Entry>& entry) {
    return entry->state == Entry::State::kQueued;
  };
  const auto first = std::ranges::find_if(entries_, is_queued);
  if (first == entries_.end()) return nullptr;
  const int question = (*first)->question;
  const auto last = std::ranges::find_if(entries_.rbegin(), entries_.rend(),
                                         [&](const std::shared_ptr<Entry>& entry) {
                                           return is_queued(entry) && entry->question == question;
                                         });
  return *last;
}

// The entry for an equal value and shape, the shown question's first: compared byte for byte
// while the entry holds the bytes, by fingerprint afterwards (computed once, on first need).
std::shared_ptr<PreparedPictures::Entry> PreparedPictures::Find(std::span<const std::byte> value,
                                                                const PictureShape& shape,
                                                                Fingerprint& fingerprint,
                                                                bool& fingerprinted) const {
  const auto equal = [&](const Entry& entry) {
    if (entry.length != static_cast<qsizetype>(value.size()) || !(entry.shape == shape))
      return false;
    if (!entry.value.isNull())
      return std::memcmp(entry.value.constData(), value.data(), value.size()) == 0;
    if (!fingerprinted) {
      fingerprint = FingerprintOf(value);
      fingerprinted = true;
    }
    return entry.fingerprint == fingerprint;
  };
  std::shared_ptr<Entry> found;
  for (const std::shared_ptr<Entry>& entry : entries_) {
    if (found != nullptr && entry->question != shown_question_) continue;
    if (!equal(*entry)) continue;
    if (entry->question == shown_question_) return entry;
    found = entry;
  }
  return found;
}

void PreparedPictures::Keep(std::shared_ptr<Entry> entry) {
  if (!IsNeighbour(entry->question, shown_question_)) return;
  entries_.push_back(std::move(entry));
}

// Forgets an entry. One being decoded is finished by the worker and then forgotten with it.
void PreparedPictures::Drop(const std::shared_ptr<Entry>& entry) {
  if (entry->state == Entry::State::kQueued) queued_bytes_ -= entry->length;
  if (entry->state == Entry::State::kQueued || entry->state == Entry::State::kUnprepared) {
    entry->value = QByteArray();
  }
  std::erase(entries_, entry);
}

}  // namespace dbview
