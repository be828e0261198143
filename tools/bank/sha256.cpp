// SPDX-License-Identifier: GPL-3.0-or-later
#include <QByteArray>
#include <QCryptographicHash>

#include "bank/sha256.h"

namespace bank {

std::string Sha256Hex(std::string_view bytes) {
  // fromRawData wraps the caller's bytes without copying them, so they must stay valid until the
  // hash is computed.
  const QByteArray data =
      QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().toStdString();
}

}  // namespace bank
