#pragma once

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>

/// The text of a mesh file built in one large buffer and handed to the stream in few calls:
/// numbers formatted with std::to_chars (C locale whatever the global one), no stream insertion
/// per number and no flush per line. What is left goes to the stream at flush() and on
/// destruction.
class MeshTextBuffer {
public:
  /// The buffer goes to the stream whenever it holds about `chunk` bytes.
  explicit MeshTextBuffer(std::ostream& out, std::size_t chunk = std::size_t(1) << 22)
      : myOut(out), myChunk(chunk), mySize(chunk + kSlack), myText(new char[mySize]) {}
  ~MeshTextBuffer() { flush(); }
  MeshTextBuffer(const MeshTextBuffer&) = delete;
  MeshTextBuffer& operator=(const MeshTextBuffer&) = delete;

  /// Hands the text to the stream.
  void flush() {
    if (myUsed > 0) myOut.write(myText.get(), std::streamsize(myUsed));
    myUsed = 0;
  }
  /// Flushes when the chunk is full; called at the end of a record, so that the stream is
  /// mostly given whole lines.
  void end_record() {
    if (myUsed >= myChunk) flush();
  }

  MeshTextBuffer& put(char c) {
    room(1)[0] = c;
    ++myUsed;
    return *this;
  }
  MeshTextBuffer& put(const char* text, std::size_t n) {
    if (n > kSlack) {
      flush();
      myOut.write(text, std::streamsize(n));
      return *this;
    }
    std::memcpy(room(n), text, n);
    myUsed += n;
    return *this;
  }
  MeshTextBuffer& put(const char* text) { return put(text, std::strlen(text)); }
  MeshTextBuffer& put(const std::string& text) { return put(text.data(), text.size()); }

  /// An integer right-justified in `width` columns, as printf's "%<width>lld" (a longer number
  /// takes the columns it needs; widths beyond 40 are not padded).
  template <typename Int>
  MeshTextBuffer& integer(Int v, int width = 0) {
    char* at = room(64);
    std::size_t pad = 0;
    if (width > 0 && width <= 40) {
      // The padding goes first: the digits are counted, not moved.
      const std::size_t n = length(v);
      if (n < std::size_t(width)) pad = std::size_t(width) - n;
      std::memset(at, ' ', 40);
    }
    myUsed += std::size_t(std::to_chars(at + pad, at + pad + 24, v).ptr - at);
    return *this;
  }

  /// The shortest text that reads back as exactly `v` (std::to_chars' default form).
  MeshTextBuffer& real(double v) {
    char* at = room(32);
    myUsed += std::size_t(std::to_chars(at, at + 32, v).ptr - at);
    return *this;
  }

  /// `v` in the shortest text that reads back as exactly `v` when that takes at most 20
  /// characters, else with 12 significant digits as printf's "%.12g": CalculiX refuses a number
  /// longer than 20 characters on a data line.
  MeshTextBuffer& cardReal(double v) {
    char b[32];
    const std::to_chars_result r = std::to_chars(b, b + sizeof b, v);
    std::size_t n = std::size_t(r.ptr - b);
    if (n > 20) n = std::size_t(std::to_chars(b, b + sizeof b, v, std::chars_format::general, 12).ptr - b);
    char* at = room(32);
    std::memcpy(at, b, n);
    myUsed += n;
    return *this;
  }

  /// `v` as printf's "%<width>.<precision>E": a digit, the point, `precision` digits, "E", the
  /// sign and at least two exponent digits, right-justified (precision at most 30, width at
  /// most 40).
  MeshTextBuffer& scientific(double v, int precision, int width) {
    if (precision > 30) precision = 30;
    if (precision < 0) precision = 0;
    char b[64];
    std::size_t n;
    if (std::isfinite(v)) {
      const std::to_chars_result r = std::to_chars(b, b + sizeof b, v, std::chars_format::scientific, precision);
      n = std::size_t(r.ptr - b);
      for (std::size_t k = n; k-- > 0;)
        if (b[k] == 'e') {
          b[k] = 'E';
          break;
        }
    } else {
      const int w = std::snprintf(b, sizeof b, "%.*E", precision, v);
      n = w < 0 ? 0 : std::size_t(w) < sizeof b ? std::size_t(w) : sizeof b - 1;
    }
    char* at = room(128);
    const std::size_t pad = width > 0 && width <= 40 && n < std::size_t(width) ? std::size_t(width) - n : 0;
    std::memset(at, ' ', pad);
    std::memcpy(at + pad, b, n);
    myUsed += pad + n;
    return *this;
  }

private:
  static constexpr std::size_t kSlack = 1 << 16;

  // The characters of an integer's decimal form, its sign included.
  static std::size_t digits(unsigned long long u) {
    static constexpr unsigned long long kPowers[20] = {1ULL,
                                                       10ULL,
                                                       100ULL,
                                                       1000ULL,
                                                       10000ULL,
                                                       100000ULL,
                                                       1000000ULL,
                                                       10000000ULL,
                                                       100000000ULL,
                                                       1000000000ULL,
                                                       10000000000ULL,
                                                       100000000000ULL,
                                                       1000000000000ULL,
                                                       10000000000000ULL,
                                                       100000000000000ULL,
                                                       1000000000000000ULL,
                                                       10000000000000000ULL,
                                                       100000000000000000ULL,
                                                       1000000000000000000ULL,
                                                       10000000000000000000ULL};
    if (u < 10) return 1;
    // log10 from the bit width, corrected by one comparison.
    const std::size_t d = std::size_t(std::bit_width(u)) * 1233 >> 12;
    return d + (u >= kPowers[d] ? 1 : 0);
  }
  template <typename Int>
  static std::size_t length(Int v) {
    if constexpr (std::is_signed_v<Int>) {
      if (v < 0) return 1 + digits(0ULL - static_cast<unsigned long long>(v));
    }
    return digits(static_cast<unsigned long long>(v));
  }

  // Where `n` (at most kSlack) more bytes go.
  char* room(std::size_t n) {
    if (mySize - myUsed < n) flush();
    return myText.get() + myUsed;
  }

  std::ostream& myOut;
  std::size_t myChunk;
  std::size_t mySize;
  std::unique_ptr<char[]> myText;
  std::size_t myUsed = 0;
};
