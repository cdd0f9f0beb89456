#pragma once

#include <cstdint>
#include <string>

namespace Viraz {

/// Base64 text (RFC 4648 alphabet, padded with '=', no line breaks) of the bytes.
std::string base64_encode(const unsigned char* bytes, std::uint32_t length);
/// The bytes of a Base64 text. Decoding stops silently at the first '=' or at the first
/// character outside the alphabet; a trailing group of two or three characters still counts.
std::string base64_decode(const std::string& text);

}  // namespace Viraz
