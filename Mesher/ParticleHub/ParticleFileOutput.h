#pragma once

// What the particle files share: numbers in the C locale, XML attribute escaping, file names
// made from body names, a file written beside its target and renamed over it when complete,
// and the VTP skeleton (header, piece, points, sorted ids, vertices).

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace kvSPH {

/// The largest count or value the files' Int32 arrays hold.
inline constexpr std::uint64_t kMaxInt32Value = 2147483647u;

/// Like printf's %g with precision 9, whatever the locale: the digits a Float32 needs to be
/// read back as itself. Six digits put the particles of a model in millimetres at x = 1000 up to
/// 0.005 off and wrote planes 0.5 apart at 100000 as one.
void appendGeneral9(std::string& out, double value);
/// A coordinate of a Float32 array: as appendGeneral9 where that text reads as the float
/// nearest to the value, else nine digits of that float. Nine digits of a double that lies
/// just below the midpoint of two floats round up past it and read as the float above (about
/// one coordinate in 120 of arbitrary ones); nine digits of a float read as that float.
void appendFloat32Coordinate(std::string& out, double value);
/// Fixed-point with nine decimals, whatever the locale.
void appendFixed9(std::string& out, double value);
template <typename Int>
void appendInteger(std::string& out, Int value) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

/// & < > " ' as entities; other control characters than tab, line feed and carriage return
/// (which XML 1.0 cannot carry at all) become "_", and so does every byte that is no part of
/// a valid UTF-8 character that XML may carry (the file declares no other encoding).
std::string xmlEscapeAttribute(const std::string& text);
/// The characters A-Z a-z 0-9 _ . - kept, every other byte "_", a leading "." as "_"; an
/// empty text gives "_".
std::string safeFileNamePart(const std::string& text);

/// Writes a file as a temporary file beside the target (exclusive creation, never following
/// a link) and renames it over the target in commit(); the target stays as it was until then,
/// and a writer destroyed without commit removes its temporary file. A symbolic link at the
/// target stays: the file it leads to is replaced; a writer made without `throughLinks` (the
/// frames of a recording, named by the program inside its output folder) replaces the link
/// itself instead, so that nothing planted there leads its files elsewhere. Only a regular file
/// or nothing is replaced. The file keeps the permissions of the one it replaces; a new one gets
/// those the umask leaves.
class SafeFileWriter {
 public:
  explicit SafeFileWriter(std::string target, bool throughLinks = true);
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  /// False with `error` set when the temporary file cannot be made.
  bool open(std::string& error);
  /// Appends text; it goes to the file in large blocks.
  void write(std::string_view text);
  /// A buffer to append to; flushed by write() and commit().
  std::string& buffer() { return buffer_; }
  void flushIfLarge();
  /// Writes what is buffered, closes and renames; false with `error` set on any failure (the
  /// temporary file is removed, the target untouched).
  bool commit(std::string& error);
  const std::string& target() const { return target_; }

 private:
  bool flush();
  void discard();
  bool replaceable(std::string& why) const;
  /// Ends the hold of the temporary file.
  void letGo();
  /// Whether `rest` is what follows ".tmp" in a temporary file's name (eight of 0-9, a-z).
  static bool isTemporaryRest(const std::string& rest);

  std::string target_;
  bool throughLinks_;
  std::string replaced_;  // the target, or the file a symbolic link there leads to
  std::string temp_;
  int fd_ = -1;
  int hold_ = -1;  // the descriptor that holds the temporary file while it is written, or -1
  bool failed_ = false;
  int errno_ = 0;
  std::string buffer_;
};

/// Whether a value is finite but beyond the largest Float32 (some 3.4e38): VTK's reader refuses
/// a whole file for one such value in a Float32 array (nan and inf it reads).
inline bool beyondFloat32(double value) {
  return std::isfinite(value) && std::abs(value) > double(std::numeric_limits<float>::max());
}

/// The reason why the n particles whose coordinates `position(i, x, y, z)` gives cannot go to
/// a VTP file's Float32 points; empty when they can.
template <typename PositionFn>
std::string positionsBeyondFloat32(std::size_t n, PositionFn&& position) {
  for (std::size_t i = 0; i < n; ++i) {
    double c[3];
    position(i, c[0], c[1], c[2]);
    for (double v : c)
      if (beyondFloat32(v)) {
        std::string why = "particle " + std::to_string(i) + " has the coordinate ";
        appendGeneral9(why, v);
        return why + ", beyond the Float32 range of a VTP file";
      }
  }
  return {};
}

/// Writes the VTP skeleton of n particles to `w`: `position(i, x, y, z)` gives particle i's
/// coordinates and `pointData(buffer)` appends the arrays that follow "SortedParticle_ID".
template <typename PositionFn, typename PointDataFn>
void writeVtpSkeleton(SafeFileWriter& w, const std::string& pieceName, std::size_t n,
                      PositionFn&& position, PointDataFn&& pointData) {
  std::string& b = w.buffer();
  b += "<?xml version=\"1.0\"?>\n";
  b += "<VTKFile type=\"PolyData\" version=\"0.1\" byte_order=\"LittleEndian\">\n";
  b += " <PolyData>\n";
  b += "  <Piece Name =\"";
  b += xmlEscapeAttribute(pieceName);
  b += "\" NumberOfPoints=\"";
  appendInteger(b, n);
  b += "\" NumberOfVerts=\"";
  appendInteger(b, n);
  b += "\">\n";
  b += "   <Points>\n";
  b += "    <DataArray Name=\"Position\" type=\"Float32\"  NumberOfComponents=\"3\" Format=\"ascii\">\n";
  b += "    ";
  for (std::size_t i = 0; i < n; ++i) {
    double x, y, z;
    position(i, x, y, z);
    appendFloat32Coordinate(b, x);
    b += ' ';
    appendFloat32Coordinate(b, y);
    b += ' ';
    appendFloat32Coordinate(b, z);
    b += ' ';
    w.flushIfLarge();
  }
  b += "\n    </DataArray>\n";
  b += "   </Points>\n";
  b += "   <PointData  Vectors=\"vector\">\n";
  b += "    <DataArray Name=\"SortedParticle_ID\" type=\"Int32\" Format=\"ascii\">\n";
  b += "    ";
  for (std::size_t i = 0; i < n; ++i) {
    appendInteger(b, i);
    b += ' ';
    w.flushIfLarge();
  }
  b += "\n    </DataArray>\n";
  pointData(b);
  b += "   </PointData>\n";
  b += "   <Verts>\n";
  b += "    <DataArray type=\"Int32\"  Name=\"connectivity\"  Format=\"ascii\">\n";
  b += "    ";
  for (std::size_t i = 0; i < n; ++i) {
    appendInteger(b, i);
    b += ' ';
    w.flushIfLarge();
  }
  b += "\n    </DataArray>\n";
  b += "    <DataArray type=\"Int32\"  Name=\"offsets\"  Format=\"ascii\">\n";
  b += "    ";
  for (std::size_t i = 0; i < n; ++i) {
    appendInteger(b, i + 1);
    b += ' ';
    w.flushIfLarge();
  }
  b += "\n    </DataArray>\n";
  b += "   </Verts>\n";
  b += "  </Piece>\n";
  b += " </PolyData>\n";
  b += "</VTKFile>\n";
}

}  // namespace kvSPH
