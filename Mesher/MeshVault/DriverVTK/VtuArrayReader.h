#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvMsh {

/// The arrays of a VTK XML unstructured grid that the data mesh is built from, read straight
/// from the file's bytes: the XML header, ASCII, inline Base64 and appended (raw or Base64)
/// data, uncompressed or zlib-compressed (blocks inflated side by side). It reads the common
/// files VTK and meshio write; whatever it does not know or finds inconsistent (another
/// compressor, big-endian data, several pieces, polyhedra, string arrays, declarations, counts that
/// disagree) it leaves to VTK's reader: `read` then returns false with the reason, and
/// nothing it read is to be used.
class VtuArrayReader {
public:
  std::size_t nPoints = 0;
  std::size_t nCells = 0;
  std::vector<double> points;              // x, y, z of each point
  std::vector<std::uint8_t> types;         // VTK cell type of each cell
  std::vector<std::int64_t> offsets;       // nCells + 1, from 0: cell c is [offsets[c], offsets[c + 1])
  std::vector<std::int64_t> connectivity;  // point indices, from 0
  bool hasSubdomain = false;
  std::vector<double> subdomain;  // of each cell: the first component of "subdomain_id"
  bool hasElementId = false;
  std::vector<double> elementId;  // of each cell: the first component of "element_id"

  /// Set when `read` failed because the points or the cell types hold more values than the
  /// piece's counts: the file misstates its size, and VTK, which reads as many as the counts
  /// say, would drop the rest without a word.
  bool countsExceeded = false;
  /// Set before `read` for a file that VTK is to read whatever this reader makes of it (a
  /// polyhedron face stream, text arrays): the cell arrays and elements it does not know are
  /// passed over, and `read` reads the points and cell types alone, to tell `countsExceeded`.
  bool countsOnly = false;

  /// Reads the grid from the file's bytes; false with the reason when VTK is to read it.
  bool read(const char* data, std::size_t size, std::string& why);
};

}  // namespace kvMsh
