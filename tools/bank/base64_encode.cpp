// SPDX-License-Identifier: GPL-3.0-or-later
#include <QByteArray>

#include "bank/base64.h"

namespace bank {

// Encodes through Qt; fromRawData borrows the caller's bytes, so the input is not copied.
std::string EncodeBase64(std::string_view bytes) {
  return QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))
      .toBase64()
      .toStdString();
}

}  // namespace bank
