// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding; encoding is in base64_encode.cpp.
#include "bank/base64.h"

#include <QByteArray>

namespace bank {
namespace {

bool IsSkippedBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::optional<std::string> DecodeBase64(std::string_view text) {
  // Decoded a piece at a time into the result, so that a large embedded picture is held once as
  // text and once as bytes, and never as a further whole copy of either.
  constexpr qsizetype kPieceCharacters = 64 * 1024;  // whole groups of 4
  constexpr auto kStrict = QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors;
  std::string decoded;
  decoded.reserve(text.size() / 4 * 3 + 3);
  QByteArray piece;
  piece.reserve(kPieceCharacters);
  std::size_t characters = 0;
  bool padding = false;
  const auto decode_piece = [&] {
    const QByteArray::FromBase64Result result = QByteArray::fromBase64Encoding(piece, kStrict);
    if (!result) return false;
    decoded.append(result.decoded.constData(), static_cast<std::size_t>(result.decoded.size()));
    piece.resize(0);
    return true;
  };
  for (const char c : text) {
    if (IsSkippedBlank(c)) continue;
    // Padding ends the text: only more padding may follow it.
    if (padding && c != '=') return std::nullopt;
    padding = c == '=';
    piece.append(c);
    ++characters;
    // A piece with padding is the last one; it is decoded with what follows it.
    if (piece.size() == kPieceCharacters && !padding && !decode_piece()) return std::nullopt;
  }
  // Strict decoding refuses a character outside the alphabet, and padding that is not the end
  // of a text whose length is a multiple of 4. Without padding, a last group of one character
  // carries no whole byte.
  if (characters % 4 == 1) return std::nullopt;
  if (!piece.isEmpty() && !decode_piece()) return std::nullopt;
  return decoded;
}

}  // namespace bank
