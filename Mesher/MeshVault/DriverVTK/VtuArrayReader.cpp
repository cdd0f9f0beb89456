/*
 * Reads a VTU file held in memory into plain arrays without VTK, and answers false with a reason
 * for any form it does not take. VtuArrayReader::read first walks the XML tags and notes where
 * each wanted array lies and how it is encoded. It decodes values only after the walk, because the
 * appended data, which arrays refer to by offset, comes after the tags that describe them.
 * readValues then handles ASCII, Base64 and raw data, plain or zlib-compressed, checking the
 * declared sizes against the expected count and the bytes left before it allocates. Offsets must
 * be read before connectivity, since the last offset is the connectivity's length.
 */
#include "VtuArrayReader.h"

#include "KMDataParallel.h"

#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>

namespace kvMsh {

namespace {

// Covers XML's four white space characters; unlike std::isspace it does not depend on the locale
// and accepts negative char values.
bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// ---------------------------------------------------------------------------------------------
// XML tags: a name and its attributes, parsed in order with their quotes (a '>' inside a
// quoted value does not end the tag).

struct Tag {
  // The name and the attributes are views into the parsed text, so a Tag is usable only while that
  // text stays mapped. Values are kept as written, with entities such as &amp; not expanded.
  std::string_view name;
  bool closing = false;
  bool selfClosing = false;
  std::vector<std::pair<std::string_view, std::string_view>> attributes;
  std::size_t end = 0;  // just past the '>'

  // Returns a pointer so that a missing attribute (null) differs from an empty one; with a
  // repeated key the first wins. The pointer is good until the tag is parsed into again.
  const std::string_view* find(std::string_view key) const {
    for (const auto& [k, v] : attributes)
      if (k == key) return &v;
    return nullptr;
  }
  // For callers to whom a missing attribute and an empty one mean the same.
  std::string_view get(std::string_view key) const {
    const std::string_view* v = find(key);
    return v ? *v : std::string_view();
  }
};

// The tag that starts at text[at] == '<'; false when it is not one well-formed tag.
bool parseTag(std::string_view text, std::size_t at, Tag& tag) {
  std::size_t p = at + 1;
  const std::size_t n = text.size();
  tag = Tag();
  if (p < n && text[p] == '/') {
    tag.closing = true;
    ++p;
  }
  const std::size_t nameStart = p;
  while (p < n && !isSpace(text[p]) && text[p] != '>' && text[p] != '/') ++p;
  tag.name = text.substr(nameStart, p - nameStart);
  if (tag.name.empty()) return false;
  // Each turn takes one key="value" pair or ends the tag. Every read of text[p] comes after a test
  // against n, so text that stops inside a tag gives false.
  for (;;) {
    while (p < n && isSpace(text[p])) ++p;
    if (p >= n) return false;
    if (text[p] == '>') {
      tag.end = p + 1;
      return true;
    }
    if (text[p] == '/') {
      // A slash counts only directly before '>', and not in a closing tag: <a/> passes, while <a /
      // > and </a/> are refused.
      if (p + 1 >= n || text[p + 1] != '>' || tag.closing) return false;
      tag.selfClosing = true;
      tag.end = p + 2;
      return true;
    }
    const std::size_t keyStart = p;
    while (p < n && !isSpace(text[p]) && text[p] != '=' && text[p] != '>' && text[p] != '/') ++p;
    const std::string_view key = text.substr(keyStart, p - keyStart);
    while (p < n && isSpace(text[p])) ++p;
    if (key.empty() || p >= n || text[p] != '=') return false;
    ++p;
    while (p < n && isSpace(text[p])) ++p;
    if (p >= n || (text[p] != '"' && text[p] != '\'')) return false;
    // Looks for the same quote character that opened the value, so the other kind may stand inside
    // it, as in "it's".
    const std::size_t close = text.find(text[p], p + 1);
    if (close == std::string_view::npos) return false;
    tag.attributes.emplace_back(key, text.substr(p + 1, close - p - 1));
    p = close + 1;
  }
}

// The number must fill the text: "12" passes, while "12 ", "1.0" and an empty text fail. On
// failure value may already have changed ("12x" leaves 12), so callers must go by the result.
template <class T>
bool wholeNumber(std::string_view text, T& value) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// ---------------------------------------------------------------------------------------------
// Value types of the format.

enum class Kind { Signed, Unsigned, Float };

struct ScalarType {
  Kind kind = Kind::Signed;
  int size = 0;
};

// An unknown name leaves t as it was.
bool scalarType(std::string_view name, ScalarType& t) {
  static const std::pair<std::string_view, ScalarType> known[] = {
      {"Int8", {Kind::Signed, 1}},     {"UInt8", {Kind::Unsigned, 1}},  {"Int16", {Kind::Signed, 2}},
      {"UInt16", {Kind::Unsigned, 2}}, {"Int32", {Kind::Signed, 4}},    {"UInt32", {Kind::Unsigned, 4}},
      {"Int64", {Kind::Signed, 8}},    {"UInt64", {Kind::Unsigned, 8}}, {"Float32", {Kind::Float, 4}},
      {"Float64", {Kind::Float, 8}}};
  for (const auto& [n, k] : known)
    if (n == name) {
      t = k;
      return true;
    }
  return false;
}

template <class T>
constexpr ScalarType scalarOf() {
  // Floating point has to be tested first, because std::is_signed_v is true for double as well.
  if constexpr (std::is_floating_point_v<T>) return {Kind::Float, int(sizeof(T))};
  if constexpr (std::is_signed_v<T>) return {Kind::Signed, int(sizeof(T))};
  return {Kind::Unsigned, int(sizeof(T))};
}

// One value into the target type; false when it does not fit (a fraction into an integer, an
// integer out of range).
template <class T>
bool store(double v, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    out = T(v);
    return true;
  } else {
    (void)v;
    (void)out;
    // No floating-point source is taken into an integer target, not even a whole value such as
    // 2.0.
    return false;
  }
}
template <class T>
bool store(std::int64_t v, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    out = T(v);
    return true;
  } else {
    if (v < std::int64_t(std::numeric_limits<T>::min()) || std::uint64_t(v) > std::uint64_t(std::numeric_limits<T>::max()))
      return false;
    out = T(v);
    return true;
  }
}

// Little-endian values of type t from raw bytes into the target type.
template <class T>
bool convert(const unsigned char* raw, std::size_t count, ScalarType t, T* out) {
  // raw steps by the size of the source type, out by that of the target. The values are copied out
  // with memcpy because the buffer holds bytes, not objects of these types.
  for (std::size_t k = 0; k < count; ++k, raw += t.size) {
    switch (t.kind) {
      case Kind::Float: {
        double v;
        if (t.size == 4) {
          float f;
          std::memcpy(&f, raw, 4);
          v = f;
        } else {
          std::memcpy(&v, raw, 8);
        }
        if (!store(v, out[k])) return false;
        break;
      }
      case Kind::Signed: {
        std::int64_t v = 0;
        switch (t.size) {
          case 1: v = std::int8_t(raw[0]); break;
          case 2: { std::int16_t x; std::memcpy(&x, raw, 2); v = x; break; }
          case 4: { std::int32_t x; std::memcpy(&x, raw, 4); v = x; break; }
          default: std::memcpy(&v, raw, 8); break;
        }
        if (!store(v, out[k])) return false;
        break;
      }
      case Kind::Unsigned: {
        std::uint64_t v = 0;
        std::memcpy(&v, raw, std::size_t(t.size));  // little-endian
        // Values pass through std::int64_t on their way to store, so an unsigned value of 2^63 or
        // more is refused even when the target is a double.
        if (v > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return false;
        if (!store(std::int64_t(v), out[k])) return false;
        break;
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Bytes of a binary block: raw, or Base64 text decoded group by group (a padded group ends
// one encoded part; the next part starts with the next group, as VTK and meshio write them).

struct ByteSource {
  // p moves forward as bytes are taken and never passes end. For Base64, decoded bytes not yet
  // handed out wait in pending[usedPending .. nPending), so a read may stop in the middle of a
  // group.
  const char* p = nullptr;
  const char* end = nullptr;
  bool base64 = false;
  unsigned char pending[3] = {0, 0, 0};
  int nPending = 0, usedPending = 0;

  // Bytes that can at most still come.
  std::size_t most() const {
    // An upper bound used to turn down sizes before allocating. For Base64 the extra 3 covers an
    // incomplete group and bytes still pending: 10 characters left give 10 / 4 * 3 + 3 = 9.
    const std::size_t left = std::size_t(end - p);
    return base64 ? left / 4 * 3 + 3 : left;
  }

  static const signed char* table() {
    // -1 outside the alphabet, -2 '=', -3 white space.
    static const auto t = [] {
      std::array<signed char, 256> a{};
      a.fill(-1);
      const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
      for (int k = 0; k < 64; ++k) a[std::size_t((unsigned char)alphabet[k])] = (signed char)k;
      a['='] = -2;
      for (char c : {' ', '\n', '\r', '\t'}) a[std::size_t((unsigned char)c)] = -3;
      return a;
    }();
    // Built once, on the first call; initialisation of a function-local static is thread-safe.
    return t.data();
  }

  // The next group of four characters into pending; false at the end or on a bad group.
  bool group() {
    const signed char* t = table();
    int v[4];
    int k = 0, pad = 0;
    while (k < 4) {
      // Also reached when the text ends within a group, so a partial group is never delivered.
      if (p == end) return false;
      const signed char x = t[(unsigned char)*p++];
      if (x == -3) continue;
      if (x == -1) return false;
      if (x == -2) {
        // Padding can only be the third and fourth characters, since two characters are needed for
        // even one byte.
        if (k < 2) return false;
        ++pad;
        v[k++] = 0;
        continue;
      }
      // Once padding has begun only more padding may follow in the group: "QQ=A" is refused.
      if (pad) return false;
      v[k++] = x;
    }
    // Four 6-bit values make three bytes, and the casts drop the bits above the eighth. "QUI="
    // gives 16, 20, 8, 0, hence the bytes 65 and 66, and with one pad character nPending is 2.
    pending[0] = (unsigned char)(v[0] << 2 | v[1] >> 4);
    pending[1] = (unsigned char)(v[1] << 4 | v[2] >> 2);
    pending[2] = (unsigned char)(v[2] << 6 | v[3]);
    nPending = 3 - pad;
    usedPending = 0;
    return true;
  }

  // Copies exactly n bytes or returns false; after a false the position is not restored. Bytes
  // left in pending go out first, which lets a size word and the data behind it be encoded
  // together or apart: a 4-byte word uses one byte of its second group, and the other two, if not
  // padding, start the next read.
  bool take(unsigned char* dst, std::size_t n) {
    if (!base64) {
      if (std::size_t(end - p) < n) return false;
      std::memcpy(dst, p, n);
      p += n;
      return true;
    }
    while (n > 0 && usedPending < nPending) {
      *dst++ = pending[usedPending++];
      --n;
    }
    const signed char* t = table();
    while (n > 0) {
      // Fast path for whole groups without white space or padding; it is reached only with pending
      // used up.
      while (n >= 3 && end - p >= 4) {
        const int a = t[(unsigned char)p[0]], b = t[(unsigned char)p[1]], c = t[(unsigned char)p[2]],
                  d = t[(unsigned char)p[3]];
        // The table's marks are negative, so one marked character makes the OR negative. p has not
        // moved yet, and group() reads the same four characters again, skipping white space and
        // handling padding.
        if ((a | b | c | d) < 0) break;
        dst[0] = (unsigned char)(a << 2 | b >> 4);
        dst[1] = (unsigned char)(b << 4 | c >> 2);
        dst[2] = (unsigned char)(c << 6 | d);
        dst += 3;
        n -= 3;
        p += 4;
      }
      if (n == 0) break;
      if (!group()) return false;
      while (n > 0 && usedPending < nPending) {
        *dst++ = pending[usedPending++];
        --n;
      }
    }
    return true;
  }

  // n bytes: a view of the file for raw data, else decoded into scratch.
  const unsigned char* bytes(std::size_t n, std::vector<unsigned char>& scratch) {
    // Raw bytes are not copied, so the result lives as long as the file's text; decoded bytes live
    // only until scratch changes.
    if (!base64) {
      if (std::size_t(end - p) < n) return nullptr;
      const unsigned char* at = reinterpret_cast<const unsigned char*>(p);
      p += n;
      return at;
    }
    scratch.resize(n);
    return take(scratch.data(), n) ? scratch.data() : nullptr;
  }

  // Reads a header word of 4 or 8 bytes; the upper bytes of a 4-byte word stay zero.
  bool word(int size, std::uint64_t& w) {
    unsigned char b[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    if (!take(b, std::size_t(size))) return false;
    w = 0;
    std::memcpy(&w, b, std::size_t(size));  // little-endian
    return true;
  }
};

// Maps in the pages of fresh storage [data, data + bytes) on several threads before one thread
// clears or fills it: page by page, the faults of tens of megabytes cost more than the writing.
// Contents stay as they are; only advice where the system cannot do it.
void prefault(void* data, std::size_t bytes) {
  // Nothing is done below 4 MiB.
  if (bytes >= (std::size_t(4) << 20)) KMData::PrefaultPages(data, bytes, KMData::BulkThreads(bytes / 4096, 256));
}

// Inflates the zlib blocks of a compressed array into dst, side by side when there are many.
bool inflateBlocks(const unsigned char* packed, const std::vector<std::uint64_t>& sizes, std::uint64_t blockSize,
                   std::uint64_t lastSize, unsigned char* dst) {
  const std::size_t nb = sizes.size();
  std::vector<std::uint64_t> from(nb + 1, 0);
  // Running sums of the packed sizes give each block its start, so blocks can be inflated in any
  // order: sizes 10 and 20 give starts 0, 10 and 30.
  for (std::size_t k = 0; k < nb; ++k) from[k + 1] = from[k] + sizes[k];
  std::atomic<bool> ok{true};
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (;;) {
      // Each block number is handed out once and block k writes only from dst + k * blockSize, so
      // the threads need no lock. A failure seen in ok stops the others from starting further
      // blocks.
      const std::size_t k = next.fetch_add(1);
      if (k >= nb || !ok.load(std::memory_order_relaxed)) return;
      // A last size of 0 means that the last block is a full one.
      const std::uint64_t want = k + 1 == nb && lastSize ? lastSize : blockSize;
      uLongf got = uLongf(want);
      // The length is compared too, because a stream that inflates to less than its block would
      // leave a gap in the array without zlib reporting an error.
      if (::uncompress(dst + k * blockSize, &got, packed + from[k], uLong(sizes[k])) != Z_OK || got != want) ok = false;
    }
  };
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  // One worker for every 16 blocks begun, at most 8 and no more than the hardware threads: 16
  // blocks stay on the calling thread, 33 may use three.
  const std::size_t workers = std::min<std::size_t>({hardware, 8, (nb + 15) / 16});
  std::vector<std::thread> pool;
  for (std::size_t w = 1; w < workers; ++w) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the others and this one do the rest
    }
  }
  // The calling thread is a worker itself, so all blocks are dealt with even if no thread could be
  // started.
  work();
  // The threads use this function's locals by reference, so they must end before it returns; only
  // then is ok final.
  for (std::thread& t : pool) t.join();
  return ok;
}

// What a DataArray tag says of its values; nothing is decoded yet. The views point into the file's
// text.
struct DataArray {
  ScalarType type;
  std::string_view typeName;
  std::string_view format;
  std::size_t components = 1;
  // Counted from the byte after the '_' of the appended data, in encoded characters when that data
  // is Base64.
  std::uint64_t offset = 0;
  std::string_view inlineData;
  bool present = false;
};

// Settings that hold for the whole file. The header word is 4 bytes long unless the VTKFile tag
// names UInt64.
struct FileLayout {
  bool compressed = false;
  int wordSize = 4;
  const char* appended = nullptr;  // first byte after the '_'
  const char* fileEnd = nullptr;
  bool appendedBase64 = false;
};

// The array's values into out[skip .. skip + want): want values exactly, or false.
template <class T>
bool readValues(const DataArray& a, const FileLayout& f, std::size_t want, std::vector<T>& out, std::size_t skip,
                std::string& why, bool* longer = nullptr) {
  // Keeps skip + want, and want times an element size of up to 8 bytes, from overflowing below.
  if (want > (std::numeric_limits<std::size_t>::max() - skip) / 16) {
    why = "an array count out of range";
    return false;
  }
  // ASCII values are never compressed, even in a file that names a compressor. The count is tested
  // against the text before allocating: "1 2 3" has 5 characters, so at most 5 / 2 + 1 = 3 values.
  if (a.format == "ascii") {
    // Every value takes at least two characters, but the last.
    if (want > a.inlineData.size() / 2 + 1) {
      why = "an ASCII array shorter than its count";
      return false;
    }
    out.resize(skip + want);
    T* dst = out.data() + skip;
    const char* p = a.inlineData.data();
    const char* end = p + a.inlineData.size();
    std::size_t n = 0;
    for (;;) {
      while (p < end && isSpace(*p)) ++p;
      if (p == end) break;
      // Tested only when another value follows, so white space after the last one does no harm.
      if (n == want) {
        why = "an ASCII array longer than its count";
        if (longer) *longer = true;
        return false;
      }
      bool stored = false;
      if (a.type.kind == Kind::Float) {
        double v;
        std::from_chars_result r;
        if (a.type.size == 4) {
          // A Float32 text is parsed as float and then widened, so ASCII gives the same value as
          // the binary form: 0.1 becomes the float nearest to it, not the double.
          float x;
          r = std::from_chars(p, end, x);
          v = x;
        } else {
          r = std::from_chars(p, end, v);
        }
        stored = r.ec == std::errc() && store(v, dst[n]);
        p = r.ptr;
      } else {
        std::int64_t v;
        const auto r = std::from_chars(p, end, v);
        stored = r.ec == std::errc() && store(v, dst[n]);
        p = r.ptr;
      }
      // A number must end at white space or at the end of the data. This refuses "1.5" in an
      // integer array, where parsing stops at the point after reading 1.
      if (!stored || (p < end && !isSpace(*p))) {
        why = "an ASCII value that does not fit its array";
        return false;
      }
      ++n;
    }
    if (n != want) {
      why = "an ASCII array shorter than its count";
      return false;
    }
    return true;
  }

  ByteSource src;
  if (a.format == "binary") {
    src.p = a.inlineData.data();
    src.end = src.p + a.inlineData.size();
    src.base64 = true;
  } else if (a.format == "appended") {
    // The offset is compared with the distance to the end of the file before it is added to the
    // pointer.
    if (!f.appended || a.offset > std::uint64_t(f.fileEnd - f.appended)) {
      why = "an appended array outside the appended data";
      return false;
    }
    src.p = f.appended + a.offset;
    // The tag does not tell where an appended array ends, so the file's end is the limit and the
    // sizes in the block's header decide how much is read.
    src.end = f.fileEnd;
    src.base64 = f.appendedBase64;
  } else {
    why = "a data array of format \"" + std::string(a.format) + "\"";
    return false;
  }
  const std::size_t size = std::size_t(a.type.size);
  const std::uint64_t bytes = std::uint64_t(want) * size;
  const ScalarType target = scalarOf<T>();
  // When the file's type has the kind and size of T, the bytes go straight into out. Otherwise, as
  // for Float32 read into doubles, they go through converted and finish() turns them into T.
  const bool direct = target.kind == a.type.kind && target.size == a.type.size;
  std::vector<unsigned char> converted;
  // Called only once the declared sizes have passed their checks, so a false header costs no large
  // allocation.
  auto destination = [&]() -> unsigned char* {
    if (out.capacity() < skip + want) {
      // Reserving, then mapping the pages, then resizing matters: resize clears the storage, and
      // by then its pages should be present. Storage that is already large enough is reused
      // without this step.
      out.reserve(skip + want);
      prefault(out.data(), out.capacity() * sizeof(out[0]));
    }
    out.resize(skip + want);
    if (direct) return reinterpret_cast<unsigned char*>(out.data() + skip);
    converted.reserve(std::size_t(bytes));
    prefault(converted.data(), converted.capacity());
    converted.resize(std::size_t(bytes));
    return converted.data();
  };
  auto finish = [&]() {
    if (direct) return true;
    if (!convert(converted.data(), want, a.type, out.data() + skip)) {
      why = "a value that does not fit its array";
      return false;
    }
    return true;
  };

  if (!f.compressed) {
    // An uncompressed block is one word with its byte count, then the data. The count must match
    // exactly: 100 points of three Float64 values need 2400.
    std::uint64_t declared = 0;
    if (!src.word(f.wordSize, declared) || declared != bytes || bytes > src.most()) {
      why = "a binary block of another size than its array";
      if (longer && declared > bytes) *longer = true;
      return false;
    }
    unsigned char* dst = destination();
    if (!src.take(dst, std::size_t(bytes))) {
      why = "a binary block cut short";
      return false;
    }
    return finish();
  }

  // A compressed array starts with the number of blocks, the inflated size of a block and that of
  // the last one, followed by the packed size of each block. The number of blocks is held against
  // the bytes left, as it sizes the list below.
  std::uint64_t nb = 0, blockSize = 0, lastSize = 0;
  if (!src.word(f.wordSize, nb) || !src.word(f.wordSize, blockSize) || !src.word(f.wordSize, lastSize) ||
      nb > src.most() / std::size_t(f.wordSize) || blockSize == 0 || blockSize > (1u << 30) || lastSize > blockSize) {
    why = "a compressed block header out of range";
    return false;
  }
  // For 3 blocks of 32768 with a last size of 1000 this is 2 * 32768 + 1000 = 66536 bytes; with a
  // last size of 0 it is 98304.
  const std::uint64_t total = nb == 0 ? 0 : (nb - 1) * blockSize + (lastSize ? lastSize : blockSize);
  if (total != bytes) {
    why = "a compressed array of another size than its count";
    if (longer && total > bytes) *longer = true;
    return false;
  }
  std::vector<std::uint64_t> sizes{};
  sizes.resize(std::size_t(nb));
  std::uint64_t packed = 0;
  for (std::uint64_t& s : sizes) {
    // Testing s alone first keeps the sum packed + s from wrapping around.
    if (!src.word(f.wordSize, s) || s > src.most() || packed + s > src.most()) {
      why = "a compressed block header declares more bytes than follow it";
      return false;
    }
    packed += s;
  }
  // zlib packs at most about 1032 bytes into one: no allocation beyond what the blocks can hold.
  if (total / 1100 > packed + 64 * nb) {
    why = "a compressed block header declares more data than its blocks can hold";
    return false;
  }
  std::vector<unsigned char> scratch;
  // The blocks follow each other without gaps, so they are fetched as one run and told apart by
  // their sizes.
  const unsigned char* data = src.bytes(std::size_t(packed), scratch);
  if (!data) {
    why = "compressed blocks cut short";
    return false;
  }
  unsigned char* dst = destination();
  if (!inflateBlocks(data, sizes, blockSize, lastSize, dst)) {
    why = "a compressed block that does not inflate to its size";
    return false;
  }
  return finish();
}

}  // namespace

bool VtuArrayReader::read(const char* data, std::size_t size, std::string& why) {
  // Cleared at the start, since the same reader may have read another file before.
  countsExceeded = false;
  // Null data is read as an empty text, which ends in the failure for a grid without its points or
  // cells.
  const std::string_view text(data ? data : "", data ? size : 0);
  FileLayout layout;
  layout.fileEnd = text.data() + text.size();
  enum class Section { None, Points, Cells, CellData, Other } section = Section::None;
  DataArray pointArray, connectivityArray, offsetArray, typeArray, subdomainArray, elementIdArray;
  bool grid = false, file = false;
  int pieces = 0;
  Tag tag;
  std::size_t at = text.find('<');
  while (at != std::string_view::npos) {
    if (text.compare(at, 2, "<?") == 0) {
      const std::size_t e = text.find("?>", at);
      // An unterminated instruction or comment ends the walk; the completeness check after the
      // loop then decides.
      if (e == std::string_view::npos) break;
      at = text.find('<', e + 2);
      continue;
    }
    if (text.compare(at, 4, "<!--") == 0) {
      const std::size_t e = text.find("-->", at + 4);
      if (e == std::string_view::npos) break;
      at = text.find('<', e + 3);
      continue;
    }
    // Anything else that begins with "<!", such as a DOCTYPE or a CDATA section, is refused.
    if (text.compare(at, 2, "<!") == 0) {
      why = "declarations";
      return false;
    }
    if (!parseTag(text, at, tag)) {
      why = "a tag that does not parse";
      return false;
    }
    std::size_t next = tag.end;
    const std::string_view name = tag.name;
    if (tag.closing) {
      // Only the end of a section matters here; the other closing tags are passed over.
      if (name == "Points" || name == "Cells" || name == "CellData" || name == "PointData" || name == "FieldData")
        section = Section::None;
    } else if (name == "VTKFile") {
      if (tag.get("type") != "UnstructuredGrid" || tag.get("byte_order") != "LittleEndian") {
        why = "no little-endian unstructured grid";
        return false;
      }
      const std::string_view* compressor = tag.find("compressor");
      if (compressor && !compressor->empty() && *compressor != "vtkZLibDataCompressor") {
        why = "the compressor " + std::string(*compressor);
        return false;
      }
      // An empty compressor attribute counts as no compression.
      layout.compressed = compressor && !compressor->empty();
      const std::string_view header = tag.get("header_type");
      if (header == "UInt64")
        layout.wordSize = 8;
      else if (!header.empty() && header != "UInt32") {
        why = "the header type " + std::string(header);
        return false;
      }
      file = true;
    } else if (name == "UnstructuredGrid") {
      grid = true;
    } else if (name == "Piece") {
      // A second piece is refused because the arrays are kept for one piece only. Counts below
      // INT32_MAX also keep products such as 3 * nPoints within range.
      if (++pieces > 1 || !wholeNumber(tag.get("NumberOfPoints"), nPoints) || !wholeNumber(tag.get("NumberOfCells"), nCells) ||
          nPoints >= std::size_t(INT32_MAX) || nCells >= std::size_t(INT32_MAX)) {
        why = "not one piece with its counts";
        return false;
      }
    } else if (name == "Points" || name == "Cells" || name == "CellData") {
      // A self-closing section has no closing tag to reset it, so it must not be entered.
      if (!tag.selfClosing) section = name == "Points" ? Section::Points : name == "Cells" ? Section::Cells : Section::CellData;
    } else if (name == "PointData" || name == "FieldData") {
      if (!tag.selfClosing) section = Section::Other;
    } else if (name == "DataArray") {
      DataArray a;
      a.present = true;
      a.typeName = tag.get("type");
      a.format = tag.get("format");
      const std::string_view* components = tag.find("NumberOfComponents");
      const std::string_view* offset = tag.find("offset");
      const std::string_view arrayName = tag.get("Name");
      // Only noted here and judged once the array turns out to be wanted, so a point-data array of
      // an unknown type does not make the file fail.
      bool good = scalarType(a.typeName, a.type) && (!components || wholeNumber(*components, a.components)) &&
                  a.components >= 1 && (!offset || wholeNumber(*offset, a.offset));
      if (!tag.selfClosing) {
        // Inline data runs to the first tag inside the array: its closing tag, or the
        // information keys VTK writes after the data (their values are not needed here).
        const std::size_t inner = text.find('<', tag.end);
        const std::size_t close = inner == std::string_view::npos ? inner : text.find("</DataArray", inner);
        if (close == std::string_view::npos ||
            (inner != close && text.compare(inner, 15, "<InformationKey") != 0)) {
          why = "a data array whose data does not end with its closing tag";
          return false;
        }
        a.inlineData = text.substr(tag.end, inner - tag.end);
        // Continues at the closing tag, which steps over any information keys in between.
        next = close;
      }
      // Stays null for arrays that are not needed, which are then passed over without being
      // decoded.
      DataArray* slot = nullptr;
      if (section == Section::Points && !pointArray.present)
        slot = &pointArray;
      else if (section == Section::Cells) {
        if (arrayName == "connectivity")
          slot = &connectivityArray;
        else if (arrayName == "offsets")
          slot = &offsetArray;
        else if (arrayName == "types")
          slot = &typeArray;
        else if (countsOnly) {
          // A face stream ("faces", "faceoffsets"): no count of the piece's.
          at = text.find('<', next);
          continue;
        } else {
          why = "the cell array " + std::string(arrayName);
          return false;
        }
        if (slot->present) {
          why = "a cell array given twice";
          return false;
        }
      } else if (section == Section::CellData && arrayName == "subdomain_id" && !subdomainArray.present) {
        slot = &subdomainArray;
      } else if (section == Section::CellData && arrayName == "element_id" && !elementIdArray.present && good) {
        // An element_id of a type not known here is passed over, as VTK passes it over: the
        // cells are then numbered by their place.
        slot = &elementIdArray;
      }
      if (slot) {
        if (!good) {
          why = "a data array whose type, components or offset do not parse";
          return false;
        }
        *slot = a;
      }
    } else if (name == "AppendedData") {
      // Holds for every appended array in the file; arrays with inline "binary" data are Base64
      // regardless.
      layout.appendedBase64 = tag.get("encoding") == "base64";
      if (!layout.appendedBase64 && tag.get("encoding") != "raw") {
        why = "appended data of an unknown encoding";
        return false;
      }
      std::size_t p = tag.end;
      while (p < text.size() && isSpace(text[p])) ++p;
      if (p >= text.size() || text[p] != '_') {
        why = "appended data without its start mark";
        return false;
      }
      layout.appended = text.data() + p + 1;
      // Raw data may contain '<' bytes that are no tags, so the walk must not go on into it.
      break;  // the rest is data
    } else if (!countsOnly) {
      // Full reading takes only the elements it knows; with countsOnly the others are skipped.
      why = "the element " + std::string(name);
      return false;
    }
    at = text.find('<', next);
  }
  if (!file || !grid || pieces != 1 || !pointArray.present || !connectivityArray.present || !offsetArray.present ||
      !typeArray.present) {
    why = "a grid without its points or cells";
    return false;
  }
  if (pointArray.components != 3 || connectivityArray.components != 1 || offsetArray.components != 1 ||
      typeArray.components != 1) {
    why = "points or cell arrays of other component counts";
    return false;
  }
  // Points or cell types beyond the piece's counts: VTK would take the first ones alone and
  // drop the rest without a word.
  bool longer = false;
  if (!readValues(pointArray, layout, 3 * nPoints, points, 0, why, &longer)) {
    if (longer) {
      // Sets apart a file whose arrays contradict its counts from one that merely has a form not
      // read here.
      countsExceeded = true;
      why = "the points hold more than the piece's " + std::to_string(nPoints) + " points";
    }
    return false;
  }
  if (!readValues(typeArray, layout, nCells, types, 0, why, &longer)) {
    if (longer) {
      countsExceeded = true;
      why = "the cell types hold more than the piece's " + std::to_string(nCells) + " cells";
    }
    return false;
  }
  // With countsOnly the points and types have been decoded and checked against the counts, while
  // offsets, connectivity and cell data are left unread.
  if (countsOnly) return true;
  // The file stores where each cell ends. Reading from index 1 and putting 0 in front makes cell c
  // the range offsets[c] to offsets[c + 1]: 4, 8, 12 becomes 0, 4, 8, 12. With no cells the single
  // 0 remains and the connectivity must be empty.
  if (!readValues(offsetArray, layout, nCells, offsets, 1, why)) return false;
  offsets[0] = 0;
  const std::int64_t last = offsets.back();
  if (last < 0) {
    why = "negative cell offsets";
    return false;
  }
  if (!readValues(connectivityArray, layout, std::size_t(last), connectivity, 0, why)) return false;
  // A cell array's first component of each cell.
  auto firstComponents = [&](const DataArray& array, std::vector<double>& into) {
    std::vector<double> values;
    // All components are decoded, as the size check needs the full count; the limit of 1024 bounds
    // that count.
    if (array.components > 1024 || !readValues(array, layout, nCells * array.components, values, 0, why)) return false;
    into.resize(nCells);
    // Values are stored cell by cell: with 3 components, cell 2 takes values[6].
    for (std::size_t c = 0; c < nCells; ++c) into[c] = values[c * array.components];
    return true;
  };
  // The flag is set only after the values were read in full, so it stays false when the array is
  // absent or fails.
  hasSubdomain = false;
  if (subdomainArray.present) {
    if (!firstComponents(subdomainArray, subdomain)) return false;
    hasSubdomain = true;
  }
  hasElementId = false;
  if (elementIdArray.present) {
    if (!firstComponents(elementIdArray, elementId)) return false;
    hasElementId = true;
  }
  return true;
}

}  // namespace kvMsh
