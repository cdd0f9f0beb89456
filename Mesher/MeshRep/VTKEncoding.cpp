/*
 * Writes the bytes of a binary array as base64 text, either plain after a byte count or as
 * separately compressed zlib blocks after a block header. Header and data are encoded as two
 * separate base64 runs. All blocks are compressed in memory before the first output, because the
 * header with their sizes comes first; a failed compression therefore writes nothing to the
 * stream.
 */
#include "VTKEncoding.h"

#include <zlib.h>

#include <limits>
#include <memory>
#include <string>

#include "Base64.h"

namespace mfem {

namespace {

// The uncompressed size of each zlib block.
constexpr std::size_t kBlockSize = 1 << 15;

}  // namespace

void bin_io::WriteBase64(std::ostream& os, const void* bytes, std::size_t nbytes) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  // Pieces of a multiple of three bytes encode to text that joins without padding.
  constexpr std::size_t kPiece = 3u << 20;
  // 4000000 bytes go out as 3145728 and 854272, and only the last piece can end in padding. The
  // piece size also keeps each length within the 32-bit argument of the encoder.
  while (nbytes > 0) {
    const std::size_t n = nbytes > kPiece ? kPiece : nbytes;
    os << Viraz::base64_encode(p, static_cast<std::uint32_t>(n));
    p += n;
    nbytes -= n;
  }
}

bool WriteVTKEncodedCompressed(std::ostream& os, const void* bytes, std::size_t nbytes,
                               int compression_level) {
  if (nbytes > std::numeric_limits<std::uint32_t>::max()) return false;
  if (compression_level == 0) {
    const auto size = static_cast<std::uint32_t>(nbytes);
    bin_io::WriteBase64(os, &size, sizeof(size));
    bin_io::WriteBase64(os, bytes, nbytes);
    return true;
  }
  if (compression_level < -1 || compression_level > 9) return false;
  // 70000 bytes give 3 blocks with a last one of 4464; 65536 bytes give 2 blocks, the last being a
  // full 32768. Empty input gives 0 blocks and a header of three words.
  std::size_t blocks = nbytes / kBlockSize;
  std::size_t last = nbytes % kBlockSize;
  if (last > 0)
    ++blocks;
  else if (blocks > 0)
    last = kBlockSize;
  std::vector<std::uint32_t> header(3 + blocks);
  header[0] = static_cast<std::uint32_t>(blocks);
  header[1] = static_cast<std::uint32_t>(kBlockSize);
  header[2] = static_cast<std::uint32_t>(last);
  // One deflate stream, reset for every block: each block is a zlib stream of its own.
  z_stream z{};
  if (deflateInit(&z, compression_level) != Z_OK) return false;
  // The worst-case size of one compressed block. With that much room a single deflate call with
  // Z_FINISH can complete the block, and bound * blocks holds them all.
  const uLong bound = deflateBound(&z, kBlockSize);
  std::unique_ptr<unsigned char[]> compressed(new unsigned char[bound * blocks]);
  std::size_t total = 0;
  const auto* in = static_cast<const Bytef*>(bytes);
  bool ok = true;
  for (std::size_t i = 0; i < blocks && ok; ++i) {
    const std::size_t size = i + 1 == blocks ? last : kBlockSize;
    z.next_in = const_cast<Bytef*>(in + i * kBlockSize);
    z.avail_in = static_cast<uInt>(size);
    // Blocks are packed without gaps, each starting where the previous one ended; readers find
    // them by adding up the sizes in the header.
    z.next_out = compressed.get() + total;
    z.avail_out = static_cast<uInt>(bound);
    ok = deflate(&z, Z_FINISH) == Z_STREAM_END;
    // total_out has to be read before deflateReset, which sets it back to 0 for the next block.
    header[3 + i] = static_cast<std::uint32_t>(z.total_out);
    total += z.total_out;
    ok = ok && deflateReset(&z) == Z_OK;
  }
  // Reached after a failed block too, since the loop ends through ok and does not return;
  // otherwise zlib's state would leak.
  deflateEnd(&z);
  if (!ok) return false;
  bin_io::WriteBase64(os, header.data(), header.size() * sizeof(std::uint32_t));
  bin_io::WriteBase64(os, compressed.get(), total);
  return true;
}

bool WriteBase64WithSizeAndClear(std::ostream& os, std::vector<char>& buf, int compression_level) {
  const bool ok = WriteVTKEncodedCompressed(os, buf.data(), buf.size(), compression_level);
  if (ok) os << '\n';
  buf.clear();
  return ok;
}

// Both binary formats share one name, so the result does not tell 4-byte from 8-byte values.
const char* VTKFormatAttribute(VTKFormat format) {
  return format == VTKFormat::ASCII ? "ascii" : "binary";
}

}  // namespace mfem
