// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures decoded ahead of time: while a question is on screen, the pictures of the questions
// next to it are decoded on a worker thread at the size their boxes draw them, so that moving to
// one of them only swaps the decoded pictures in.
//
// A prepared picture is only ever shown for a value equal to the one it was decoded from and for
// a box of the same shape: a box asks with the value it has just read from the table, so a bank
// changed between preparing and showing shows what the table holds when shown. Errors are kept
// as the box would have met them and are shown only when the box asks.
//
// The worker holds no table: the window reads the values and hands over their bytes.
#pragma once

#include <QByteArray>
#include <QSize>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "dbview/picture_rect.h"
#include "dbview/picture_value.h"

namespace dbview {

// What decides the size at which a box draws a picture: the box's size and display settings.
struct PictureShape {
  QSize box;
  PicturePlacement placement;

  bool operator==(const PictureShape&) const = default;
};

// What a box shows for a picture value: the decoded picture (no format when the value is empty
// or names no format), or the reason it cannot be shown.
struct PictureOutcome {
  DecodedPicture picture;
  std::string error_text;  // the value layout's or the decoder's error; empty when none
};

// Decodes a value as a box of the given shape shows it, held at the size it is drawn at. The
// errors of the value layout and of the decoder go into error_text; other failures (memory)
// are thrown.
PictureOutcome DecodeForBox(std::span<const std::byte> value, const PictureShape& shape);

// One picture of a question to prepare: the value's bytes and the shape of the box it goes to.
struct PictureRequest {
  QByteArray value;
  PictureShape shape;
};

// The values queued for decoding are held as bytes until decoded; beyond this many bytes the
// pictures of a question are left to be decoded when shown.
inline constexpr qsizetype kMaxQueuedValueBytes = qsizetype{32} << 20;

// The prepared pictures of at most three questions: the question shown and its two neighbours.
// Questions are numbered by the caller (positions in the test). Every member function is called
// from one thread, the window's; the decoding runs on a worker thread of its own, started with
// the first preparation and ended by Stop() or the destructor.
class PreparedPictures {
 public:
  PreparedPictures();
  ~PreparedPictures();
  PreparedPictures(const PreparedPictures&) = delete;
  PreparedPictures& operator=(const PreparedPictures&) = delete;

  // The boxes show `question` from now on: the pictures they decode are kept for it, and only
  // the pictures of `question` - 1, `question` and `question` + 1 stay held (queued ones of
  // other questions are dropped).
  void SetShownQuestion(int question);
  int ShownQuestion() const;
  // True when the pictures of `question` are held or being prepared.
  bool Holds(int question) const;
  // The questions whose pictures are held, in no particular order.
  std::vector<int> HeldQuestions() const;

  // Queues the pictures of `question` for decoding. The question counts as held from now on,
  // also when some of its pictures would pass kMaxQueuedValueBytes and are left out. Does nothing
  // after Stop().
  void Prepare(int question, std::vector<PictureRequest> pictures);

  // What a box of `shape` shows for `value`: the prepared outcome for an equal value and shape
  // (waiting for its decoding when it is under way), or else the value decoded here and now.
  // Either way the outcome is kept for the shown question. Throws what DecodeForBox throws.
  PictureOutcome Outcome(std::span<const std::byte> value, const PictureShape& shape);

  // How many outcomes Outcome decoded itself rather than finding them prepared or held.
  int DecodedWhenShown() const;

  // Blocks until nothing is queued or being decoded (benchmarks and tests).
  void WaitUntilIdle();
  // Drops what is queued, waits for the picture being decoded and ends the worker. Preparing
  // does nothing afterwards; Outcome decodes on the calling thread.
  void Stop();

 private:
  struct Entry;
  struct Fingerprint {
    std::size_t first = 0;
    std::size_t second = 0;
    bool operator==(const Fingerprint&) const = default;
  };
  static Fingerprint FingerprintOf(std::span<const std::byte> value);

  void Work();
  std::shared_ptr<Entry> NextQueued() const;
  std::shared_ptr<Entry> Find(std::span<const std::byte> value, const PictureShape& shape,
                              Fingerprint& fingerprint, bool& fingerprinted) const;
  void Keep(std::shared_ptr<Entry> entry);
  void Drop(const std::shared_ptr<Entry>& entry);

  mutable std::mutex mutex_;
  std::condition_variable work_;  // something was queued, or stopped_ was set
  std::condition_variable done_;      // a decoding ended
  std::vector<std::shared_ptr<Entry>> entries_;
  std::vector<int> held_questions_;
  int shown_question_ = 0;
  qsizetype queued_bytes_ = 0;  // of the values queued or being decoded
  bool decoding_ = false;
  int decoded_when_shown_ = 0;
  bool stopped_ = false;
  std::jthread worker_;  // last: stopped and joined before the members above go
};

}  // namespace dbview
