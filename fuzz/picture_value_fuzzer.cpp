// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a picture value the way a picture box does: the tag length, the extension tag, the
// registered format it names, and Qt's decoder for that format on the rest.
//
// Input: a whole picture value (4-byte little-endian tag length, tag, picture file).
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "dbf/errors.h"
#include "dbview/picture_value.h"

namespace {

// The decoders report every oddity on the message channel; the fuzzer only wants crashes.
void DiscardMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  qInstallMessageHandler(DiscardMessage);
  static QGuiApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const dbview::DecodedPicture decoded =
        dbview::DecodePictureValue({reinterpret_cast<const std::byte*>(data), size});
    if (decoded.format != nullptr && decoded.image.isNull()) std::abort();
  } catch (const dbf::EReadError&) {
  } catch (const dbview::EInvalidGraphic&) {
  }
  return 0;
}
