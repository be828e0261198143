#include "bank/base64.h"

#include <QByteArray>
#include <algorithm>
#include <iterator>

namespace bank {
namespace {

QByteArray RawBytes(std::string_view bytes) {
  return QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

bool IsSkippedBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
  return RawBytes(bytes).toBase64().toStdString();
}

std::optional<std::string> DecodeBase64(std::string_view text) {
  QByteArray characters;
  characters.reserve(static_cast<qsizetype>(text.size()));
  std::ranges::copy_if(text, std::back_inserter(characters),
                       [](char c) { return !IsSkippedBlank(c); });
  // Strict decoding refuses a character outside the alphabet, and padding that is not the end
  // of a text whose length is a multiple of 4. Without padding, a last group of one character
  // carries no whole byte.
  if (characters.size() % 4 == 1) return std::nullopt;
  const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
      characters, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return decoded.decoded.toStdString();
}

}  // namespace bank
