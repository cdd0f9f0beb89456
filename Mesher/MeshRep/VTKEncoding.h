#pragma once

// Value encoders of VTK XML files: ASCII values, or binary values collected in a byte buffer
// and written at the end of each array as base64 text, with a size header or, compressed,
// in zlib blocks with the block header of VTK's zlib compressor (32-bit header words).

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <locale>
#include <ostream>
#include <type_traits>
#include <vector>

namespace mfem {

/// The number formats of VTK XML output: ASCII, binary with 8-byte doubles, binary with the
/// doubles written as 4-byte floats.
enum class VTKFormat { ASCII = 0, BINARY = 1, BINARY32 = 2 };

namespace bin_io {

template <typename T>
inline void AppendBytes(std::vector<char>& buf, const T& val) {
  const std::size_t at = buf.size();
  buf.resize(at + sizeof(T));
  std::memcpy(buf.data() + at, &val, sizeof(T));
}

/// Base64 text of the bytes, without line breaks.
void WriteBase64(std::ostream& os, const void* bytes, std::size_t nbytes);

}  // namespace bin_io

/// Subnormal values as 0 (ASCII readers of some tools refuse them).
inline double ZeroSubnormal(double v) { return std::fpclassify(v) == FP_SUBNORMAL ? 0.0 : v; }

namespace detail {

// Writes a number and its suffix as the stream would; in one piece, without the stream's
// number formatting, when the stream has its default flags and the C locale (the text is
// the same).
template <typename T>
inline void writeNumber(std::ostream& os, T val, const char* suffix) {
  const std::size_t tail = std::strlen(suffix);
  if (tail <= 16 && (os.flags() & ~std::ios::skipws) == std::ios::dec &&
      os.getloc() == std::locale::classic()) {
    char text[48];
    std::to_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
      r = std::to_chars(text, text + 32, val, std::chars_format::general,
                        static_cast<int>(os.precision()));
    else
      r = std::to_chars(text, text + 32, val);
    if (r.ec == std::errc()) {
      std::memcpy(r.ptr, suffix, tail);
      os.write(text, r.ptr + tail - text);
      return;
    }
  }
  os << val << suffix;
}

}  // namespace detail

/// ASCII: the value with the stream's formatting, then the suffix. Binary: the value's bytes
/// are appended to the buffer (doubles as floats in BINARY32).
template <typename T>
inline void WriteBinaryOrASCII(std::ostream& os, std::vector<char>& buf, const T& val,
                               const char* suffix, VTKFormat format) {
  if (format == VTKFormat::ASCII)
    detail::writeNumber(os, val, suffix);
  else
    bin_io::AppendBytes(buf, val);
}

template <>
inline void WriteBinaryOrASCII<std::uint8_t>(std::ostream& os, std::vector<char>& buf,
                                             const std::uint8_t& val, const char* suffix,
                                             VTKFormat format) {
  if (format == VTKFormat::ASCII)
    detail::writeNumber(os, static_cast<int>(val), suffix);
  else
    bin_io::AppendBytes(buf, val);
}

template <>
inline void WriteBinaryOrASCII<double>(std::ostream& os, std::vector<char>& buf, const double& val,
                                       const char* suffix, VTKFormat format) {
  if (format == VTKFormat::BINARY32)
    bin_io::AppendBytes(buf, static_cast<float>(val));
  else if (format == VTKFormat::BINARY)
    bin_io::AppendBytes(buf, val);
  else
    detail::writeNumber(os, ZeroSubnormal(val), suffix);
}

/// The bytes in VTK's inline encoding: uncompressed (level 0) a 32-bit byte count and the
/// bytes, each as base64; compressed (levels -1 to 9) the block header (block count, block
/// size, last block size, compressed sizes) and the zlib blocks, each as base64. False,
/// writing nothing, for more than 4 GiB - 1 of bytes, an unknown level or a failed
/// compression.
bool WriteVTKEncodedCompressed(std::ostream& os, const void* bytes, std::size_t nbytes,
                               int compression_level);

/// Writes the buffer as above, then a line break, and empties it; false as above (the buffer
/// is emptied all the same).
bool WriteBase64WithSizeAndClear(std::ostream& os, std::vector<char>& buf, int compression_level);

/// "ascii" or "binary".
const char* VTKFormatAttribute(VTKFormat format);

}  // namespace mfem
