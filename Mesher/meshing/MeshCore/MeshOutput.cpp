/*
 * Writes a triangle mesh in text and binary exchange formats, either to a stream or to a named
 * file. For a file, SaveAny settles the target and the format, writeFormat passes a stream to the
 * matching writer, and the target is replaced only after that writer and the closing of the stream
 * have succeeded. The writers share the kernel, an optional material and a transform, which has to
 * be set before saving; the kernel's own BMS stream takes neither transform nor material. The
 * binary STL header is shared by all instances.
 */
#include "MeshOutput.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <locale>
#include <limits>
#include <sstream>
#include <vector>

#include "Console.h"
#include "DocumentInfo.h"
#include "ExceptionHandler.h"
#include "FileWriter.h"
#include "MeshIterators.h"
#include "MeshKernel.h"
#include "MeshTextParsing.h"
#include "TemporaryFiles.h"
#include "ProgressPassing.h"
#include "SpaceLocation.h"
#include "SpaceRotation.h"
#include "kvfstream.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;
using TextParsing::ShortestFloat;

namespace {

// The address named in the banners of the text formats.
const char* const WebAddress = "https://korvan.example";

// 15 times five characters plus the last five give exactly 80, the length SaveBinarySTL writes
// without looking at the string's size.
std::string defaultHeader() {
  std::string header;
  for (int i = 0; i < 15; ++i) header += "MESH-";
  header += "MESH\n";
  return header;
}

// Works by shifts, lowest byte first, so the output does not depend on the byte order of the
// machine.
void putLE32(char* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Copies the bits of the float unchanged, so a binary file holds the very value.
void putFloat(char* out, float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  putLE32(out, u);
}

// "x y z" in the shortest text that reads back exactly.
std::string exactTriple(const Vector3f& p) {
  return ShortestFloat(p.x) + " " + ShortestFloat(p.y) + " " + ShortestFloat(p.z);
}

// A colour component as the formats hold it, within 0 to 1: one outside taken as the nearer
// end, one that is not a number as 0.
float colourUnit(float c) { return c > 0.0f ? std::min(c, 1.0f) : 0.0f; }

// A colour component on the 0 to 255 scale: the integer part of c * 255 in single precision.
int colourByte(float c) { return static_cast<int>(colourUnit(c) * 255.0f); }

// A real in at most eight characters, as a Nastran small-field card holds it: the shortest
// exact text where it fits, else fixed notation or a mantissa with an exponent after its sign,
// whichever keeps the value better.
std::string nastranReal(float value) {
  // Negative zero compares equal to 0.0f and is written the same way.
  if (value == 0.0f) return "0.";
  // The exponent of a text like "1.5e-07" is written "-7" after the mantissa.
  auto compactExponent = [](const std::string& text) {
    // Drops the e, the plus sign's padding and leading zeros: "1e+20" becomes "1.+20". The added
    // point marks the text as a real where the mantissa had none.
    const size_t e = text.find_first_of("eE");
    std::string mantissa = text.substr(0, e);
    if (mantissa.find('.') == std::string::npos) mantissa += '.';
    if (e == std::string::npos) return mantissa;
    const int exponent = std::atoi(text.c_str() + e + 1);
    return mantissa + (exponent < 0 ? "-" : "+") + std::to_string(std::abs(exponent));
  };
  // Taken without a length check; the choice at the end drops it if it exceeds eight characters.
  std::vector<std::string> candidates{compactExponent(ShortestFloat(value))};
  // The longest fixed text of a float is a sign, 39 digits, a point and 7 decimals, 48 characters
  // in all.
  char buffer[64];
  // Goes from many decimals to few and stops at the first text that fits, which is the most
  // precise fixed one. 3.1415927 takes nine characters, so six decimals give "3.141593".
  for (int decimals = 7; decimals >= 0; --decimals) {
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed,
                                   decimals).ptr;
    std::string text(buffer, end);
    // Without decimals to_chars writes no point, so it is added before the length is measured.
    if (decimals == 0) text += '.';
    if (text.size() <= 8) {
      candidates.push_back(text);
      break;
    }
  }
  // The same search for the mantissa, measured after the exponent is shortened. For -1.2345678e-07
  // three digits fit, as "-1.235-7", while the fixed text is only "-0.00000".
  for (int digits = 6; digits >= 0; --digits) {
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                   std::chars_format::scientific, digits).ptr;
    const std::string text = compactExponent(std::string(buffer, end));
    if (text.size() <= 8) {
      candidates.push_back(text);
      break;
    }
  }
  std::string best;
  double bestError = std::numeric_limits<double>::infinity();
  for (const std::string& text : candidates) {
    float parsed = 0.0f;
    // Each candidate is judged by the value it reads back as, not by its number of digits. The
    // strict comparison keeps the earlier one on a tie, so an exact shortest text wins. For a
    // value that is not finite no error compares below infinity and the result stays empty.
    if (text.size() > 8 || !TextParsing::ParseNastranReal(text, parsed)) continue;
    const double error = std::fabs(static_cast<double>(parsed) - value);
    if (error < bestError) {
      bestError = error;
      best = text;
    }
  }
  return best;
}

// Right-aligns by padding on the left. A text that is already too wide comes back whole and would
// shift the columns after it, so callers must bound the length first: nastranReal keeps to eight
// characters and SaveNastran limits the identifiers.
std::string field(const std::string& text, int width) {
  return text.size() >= static_cast<size_t>(width) ? text : std::string(width - text.size(), ' ') + text;
}

std::string permissionFailure() { return "No write permission for file"; }

}  // namespace

// Must stay at least 80 bytes long, since SaveBinarySTL reads that many from it. Both this initial
// value and SetSTLHeaderData give exactly 80.
std::string MeshOutput::stl_header = defaultHeader();

// The material may be null; the writers that use colours test for that first.
MeshOutput::MeshOutput(const MeshKernel& k, const Material* m) : kernel(k), material(m) {}

MeshOutput::~MeshOutput() = default;

// The flag is raised only for a matrix that differs from identity, so untransformed points pass
// through without any arithmetic. A later identity matrix does not lower it; placed() then merely
// multiplies by the identity.
void MeshOutput::Transform(const Viraz::Matrix4D& matrix) {
  transform = matrix;
  if (DiffersFromIdentity(matrix)) applyTransform = true;
}

// Cuts or pads with blanks to exactly 80 bytes: a header of 5 characters is followed by 75 blanks.
// The string is static, so the change holds for every later binary STL export, not just for this
// object.
void MeshOutput::SetSTLHeaderData(const std::string& header) {
  if (header.size() >= 80) {
    stl_header = header.substr(0, 80);
  } else {
    stl_header.assign(80, ' ');
    stl_header.replace(0, header.size(), header);
  }
}

// For writers that walk the kernel's point array directly. Those that use a mesh iterator give it
// the transform instead, and a point must go through only one of the two.
Vector3f MeshOutput::placed(const Vector3f& p) const { return applyTransform ? TransformPoint(transform, p) : p; }

// Returns ByExtension itself when nothing matches, which SaveAny treats as unsupported. An
// extension gives one format only: "stl" means binary and "ast" ASCII, while ASCII PLY has no
// entry and must be asked for explicitly.
MeshIO::Format MeshOutput::FormatFromExtension(const char* fileName) {
  const Viraz::DocumentInfo file(fileName);
  struct Entry {
    const char* extension;
    MeshIO::Format format;
  };
  static const Entry table[] = {{"bms", MeshIO::BMS},          {"ast", MeshIO::AsciiSTL}, {"stl", MeshIO::BinarySTL},
                                {"obj", MeshIO::OBJ},          {"off", MeshIO::OFF},      {"iv", MeshIO::Inventor},
                                {"x3d", MeshIO::X3D},          {"wrl", MeshIO::VRML},     {"vrml", MeshIO::VRML},
                                {"wrz", MeshIO::WRZ},          {"nas", MeshIO::Nastran},  {"bdf", MeshIO::Nastran},
                                {"ply", MeshIO::BinaryPLY},    {"py", MeshIO::Python}};
  // A name without any dot has no extension to compare with the table.
  if (file.document_name().find('.') == std::string::npos) return MeshIO::ByExtension;
  for (const Entry& e : table)
    if (file.has_extension(e.extension)) return e.format;
  return MeshIO::ByExtension;
}

// Returns false for a format without a writer as well as for a writer that refused. True does not
// prove that the bytes arrived, since most writers do not look at the stream again after writing;
// SaveAny tests it after closing.
bool MeshOutput::writeFormat(std::ostream& out, MeshIO::Format format) const {
  switch (format) {
    case MeshIO::BMS:
      // Write returns nothing, so the state of the stream tells the outcome, including the failbit
      // it sets for a mesh too large for 32-bit indices.
      kernel.Write(out);
      return out.good();
    case MeshIO::AsciiSTL: {
      // STL is written by a second object that gets only the name and the transform, no material.
      MeshOutput writer(kernel);
      writer.SetObjectName(objectName);
      writer.Transform(transform);
      return writer.SaveAsciiSTL(out);
    }
    case MeshIO::BinarySTL: {
      // The object name is not passed on, because the binary form takes its header from the static
      // stl_header.
      MeshOutput writer(kernel);
      writer.Transform(transform);
      return writer.SaveBinarySTL(out);
    }
    case MeshIO::OBJ: return SaveOBJ(out);
    case MeshIO::OFF: return SaveOFF(out);
    case MeshIO::Inventor: return SaveInventor(out);
    case MeshIO::X3D: return SaveX3D(out);
    case MeshIO::VRML: return SaveVRML(out);
    case MeshIO::Nastran: return SaveNastran(out);
    case MeshIO::BinaryPLY: return SaveBinaryPLY(out);
    case MeshIO::AsciiPLY: return SaveAsciiPLY(out);
    case MeshIO::Python: return SavePython(out);
    default: return false;
  }
}

bool MeshOutput::SaveAny(const char* fileName, MeshIO::Format format) const {
  // A symbolic link at the target stays: the file it leads to gets the new contents. Only a
  // regular file (or nothing) is replaced, never a folder, device, named pipe or socket.
  const Viraz::DocumentInfo file(Viraz::DocumentInfo::save_target(fileName ? fileName : ""));
  // A bare name lies in the current folder.
  const std::string name = file.document_path();
  // The temporary file is made in the target's own folder, so that the final rename stays within
  // one file system.
  const Viraz::DocumentInfo folder(name.find('/') == std::string::npos ? std::string(".") : file.directory_path());
  std::string what;
  // Asked before any work is done and again just before the rename.
  if (!Viraz::DocumentInfo::may_replace_by_save(fileName ? fileName : "", &what))
    throw Viraz::ExceptionFiles(("File cannot be replaced: " + what).c_str(), fileName);
  // A rename needs rights on the folder only, so a write-protected target has to be refused
  // explicitly.
  if ((file.exists() && !file.isWritable()) || !folder.exists() || !folder.isWritable())
    throw Viraz::ExceptionFiles(permissionFailure().c_str(), fileName);

  MeshIO::Format chosen = format;
  // An explicit format wins over the extension, so ASCII PLY can be written to a name ending in
  // "ply".
  if (chosen == MeshIO::ByExtension) chosen = FormatFromExtension(fileName);
  // Compressed VRML has no writer: it is refused like any other unknown format.
  if (chosen == MeshIO::ByExtension || chosen == MeshIO::WRZ || static_cast<int>(chosen) < 0 ||
      static_cast<int>(chosen) > 13)
    throw Viraz::ExceptionFiles("File format not supported", fileName);

  // This text serves both STL formats, which have no case of their own below.
  const char* failure = "Export of STL surface mesh failed";
  switch (chosen) {
    case MeshIO::BMS: failure = "Export of mesh failed"; break;
    case MeshIO::OBJ: failure = "Export of OBJ mesh failed"; break;
    case MeshIO::OFF: failure = "Export of OFF mesh failed"; break;
    case MeshIO::Inventor: failure = "Export of Inventor mesh failed"; break;
    case MeshIO::X3D: failure = "Export of X3D failed"; break;
    case MeshIO::VRML: failure = "Export of VRML mesh failed"; break;
    case MeshIO::Nastran: failure = "Export of NASTRAN mesh failed"; break;
    case MeshIO::BinaryPLY:
    case MeshIO::AsciiPLY: failure = "Export of PLY mesh failed"; break;
    case MeshIO::Python: failure = "Export of Python mesh failed"; break;
    default: break;
  }

  // The text goes to a new file beside the target; the target is replaced only by a complete
  // file, so a failed save leaves what was there. The new file is held while it is written, as
  // the shape files are: the next write into the folder removes only one of a killed write.
  int hold = -1;
  const std::string temporary = Viraz::TemporaryFiles::makeHeld(folder.document_path(), ".korvan-save-", hold);
  // Closes the descriptor on every way out, exceptions included. Being a local of the whole
  // function, it holds the file until after the rename. It is set up before the test for an empty
  // name, so a descriptor is not left open by that throw.
  struct Held {
    int fd;
    ~Held() {
      if (fd >= 0) ::close(fd);
    }
  } held{hold};
  // An empty name means that no temporary file could be made, which is reported as missing
  // permission.
  if (temporary.empty()) throw Viraz::ExceptionFiles(permissionFailure().c_str(), fileName);
  std::error_code ec;
  bool written = false;
  {
    // The inner block ends the stream's life before the file is renamed or removed. Binary mode
    // keeps line breaks and bytes as the writers give them.
    Viraz::kvofstream out(Viraz::DocumentInfo(temporary), std::ios::out | std::ios::binary | std::ios::trunc);
    written = writeFormat(out, chosen);
    // Buffered bytes may reach the disk only on closing, so a full disk can show up as late as
    // this. The stream must therefore be closed before fail() is asked, whatever writeFormat
    // returned.
    out.close();
    written = written && !out.fail();
  }
  if (!written) {
    // The result of the removal is ignored; the export failure is what the caller needs to hear.
    std::filesystem::remove(temporary, ec);
    throw Viraz::ExceptionFiles(failure, fileName);
  }
  // The file keeps the group and permissions of the one it replaces; a new one gets what the
  // umask leaves.
  Viraz::DocumentInfo::take_save_rights(temporary, name);
  // The target may have changed while the mesh was being written, hence the second question. A
  // refusal is turned into an error code so that it shares the clean-up below with a failed
  // rename.
  if (Viraz::DocumentInfo::may_replace_by_save(fileName)) std::filesystem::rename(temporary, name, ec);
  else ec = std::make_error_code(std::errc::file_exists);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    throw Viraz::ExceptionFiles(failure, fileName);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// STL, OBJ, OFF and PLY

bool MeshOutput::SaveAsciiSTL(std::ostream& out) const {
  // An empty mesh is refused here, while SaveBinarySTL writes it as a file with a count of zero.
  if (!out.good() || kernel.CountFacets() == 0) return false;
  // The classic locale keeps a decimal comma or digit grouping out of the file. It stays set on
  // the caller's stream afterwards, as in the other text writers.
  out.imbue(std::locale::classic());
  Viraz::ProgressPassingLauncher progress("Saving...", kernel.CountFacets() + 1);
  std::string name = objectName.empty() ? std::string("SurfaceMesh") : objectName;
  // The name stays on the "solid" and "endsolid" lines: a line break or another control
  // character in it would start lines of its own, which readers take for facets or the end.
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  out << "solid " << name << '\n';
  MeshFacetIterator it(kernel);
  // The iterator delivers facets already transformed, so placed() must not be applied to the
  // corners again.
  it.SetTransformation(transform);
  for (it.MoveToFirst(); !it.AtEnd(); it.Advance()) {
    const MeshGeomFacet& f = it.Dereference();
    out << "  facet normal " << exactTriple(f.GetNormal()) << '\n';
    out << "    outer loop\n";
    for (const Vector3f& p : f.points) out << "      vertex " << exactTriple(p) << '\n';
    out << "    endloop\n";
    out << "  endfacet\n";
    progress.next();
  }
  out << "endsolid " << name << '\n';
  return true;
}

bool MeshOutput::SaveBinarySTL(std::ostream& out) const {
  if (!out.good()) return false;
  // The facet count is stored in 32 bits and would wrap silently beyond this.
  if (kernel.CountFacets() > 0xFFFFFFFFul) return false;
  Viraz::ProgressPassingLauncher progress("Saving...", kernel.CountFacets() + 1);
  // Relies on stl_header holding at least 80 bytes. With the 4-byte count and 50 bytes a facet, a
  // mesh of 12 facets gives 80 + 4 + 600 = 684 bytes.
  out.write(stl_header.data(), 80);
  char count[4];
  putLE32(count, static_cast<std::uint32_t>(kernel.CountFacets()));
  out.write(count, 4);
  std::vector<char> buffer;
  // Records are gathered into blocks of 4096, or 204800 bytes, to spare the stream a call for each
  // facet.
  buffer.reserve(50 * 4096);
  MeshFacetIterator it(kernel);
  it.SetTransformation(transform);
  for (it.MoveToFirst(); !it.AtEnd(); it.Advance()) {
    const MeshGeomFacet& f = it.Dereference();
    // Twelve floats fill 48 bytes; the last two, the attribute count of the format, stay zero from
    // this initialisation.
    char record[50] = {};
    const Vector3f n = f.GetNormal();
    const Vector3f values[4] = {n, f.points[0], f.points[1], f.points[2]};
    // Vector v starts at byte 12 * v: the normal at 0 and the corners at 12, 24 and 36.
    for (int v = 0; v < 4; ++v) {
      putFloat(record + 12 * v, values[v].x);
      putFloat(record + 12 * v + 4, values[v].y);
      putFloat(record + 12 * v + 8, values[v].z);
    }
    buffer.insert(buffer.end(), record, record + 50);
    if (buffer.size() >= 50 * 4096) {
      out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      buffer.clear();
    }
    progress.next();
  }
  // Writes the last partial block; it is empty when the facet count is a multiple of 4096.
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  return true;
}

bool MeshOutput::SaveOBJ(std::ostream& out) const {
  // An empty mesh is accepted and gives an empty file. The material is not consulted.
  if (!out.good()) return false;
  out.imbue(std::locale::classic());
  Viraz::ProgressPassingLauncher progress("saving...", kernel.CountPoints() + kernel.CountFacets());
  for (const MeshPoint& p : kernel.GetPointArray()) {
    out << "v " << exactTriple(placed(p)) << '\n';
    progress.next();
  }
  for (const MeshFacet& f : kernel.GetFacetArray()) {
    // OBJ counts vertices from 1, so a facet over points 0, 1 and 2 is written as "f 1 2 3".
    out << "f " << f.pointIndices[0] + 1 << ' ' << f.pointIndices[1] + 1 << ' ' << f.pointIndices[2] + 1 << '\n';
    progress.next();
  }
  return true;
}

bool MeshOutput::SaveOFF(std::ostream& out) const {
  if (!out.good()) return false;
  out.imbue(std::locale::classic());
  Viraz::ProgressPassingLauncher progress("saving...", kernel.CountPoints() + kernel.CountFacets());
  // Settled before the first line is written, because the keyword COFF promises a colour on every
  // vertex line. A material that does not suit costs only a warning, and the mesh is then written
  // without colours.
  bool colours = false;
  if (material) {
    if (material->binding == MeshIO::PerVertex) {
      // The loop below indexes colors by point, so the counts must agree exactly.
      if (material->colors.size() == kernel.CountPoints())
        colours = true;
      else
        Viraz::MsgConsoleSingleton::Instance().Warning(
            "Cannot export color information because there is a different number of points and colors");
    } else if (material->binding == MeshIO::Overall) {
      if (!material->colors.empty())
        colours = true;
      else
        Viraz::MsgConsoleSingleton::Instance().Warning(
            "Cannot export color information because there is no color defined");
    } else if (material->binding == MeshIO::PerFace) {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Cannot export color information because it's defined per face");
    }
  }
  out << (colours ? "COFF" : "OFF") << '\n';
  // The third number is the edge count, written as 0 rather than computed.
  out << kernel.CountPoints() << ' ' << kernel.CountFacets() << " 0\n";
  const MeshPointArray& points = kernel.GetPointArray();
  for (unsigned long i = 0; i < points.size(); ++i) {
    out << exactTriple(placed(points[i]));
    if (colours) {
      // An overall colour is repeated for each point. The front() call is covered by the test for
      // an empty list above.
      const Color& c = material->binding == MeshIO::PerVertex ? material->colors[i] : material->colors.front();
      // Components are cut down to integers, not rounded: 0.5 gives 127.5 and is written as 127.
      out << ' ' << colourByte(c.r) << ' ' << colourByte(c.g) << ' ' << colourByte(c.b) << ' ' << colourByte(c.a);
    }
    out << '\n';
    progress.next();
  }
  for (const MeshFacet& f : kernel.GetFacetArray()) {
    // The 3 is the number of corners; OFF counts points from 0, so the indices go out unchanged.
    out << "3 " << f.pointIndices[0] << ' ' << f.pointIndices[1] << ' ' << f.pointIndices[2] << '\n';
    progress.next();
  }
  return true;
}

// The condition under which PLY gets colours. When it fails they are left out without a warning,
// unlike in SaveOFF.
bool MeshOutput::perVertexColours() const {
  return material && material->binding == MeshIO::PerVertex && material->colors.size() == kernel.CountPoints();
}

// Writes the text header common to both forms, then the body. The header fixes the order and width
// of the values, so a change to a property line needs the same change in the binary and the ASCII
// loops.
bool MeshOutput::savePLY(std::ostream& out, bool binary) const {
  if (!out.good()) return false;
  out.imbue(std::locale::classic());
  // The body holds indices as signed 32-bit values.
  if (kernel.CountPoints() > static_cast<unsigned long>(std::numeric_limits<std::int32_t>::max())) return false;
  // Evaluated once, so that the header and the vertex records cannot disagree about the three
  // colour bytes.
  const bool colours = perVertexColours();
  out << "ply\n";
  out << (binary ? "format binary_little_endian 1.0\n" : "format ascii 1.0\n");
  out << "comment Created by Korvan <" << WebAddress << ">\n";
  out << "element vertex " << kernel.CountPoints() << '\n';
  out << "property float32 x\nproperty float32 y\nproperty float32 z\n";
  // Only red, green and blue are declared; the alpha component is not exported.
  if (colours) out << "property uchar red\nproperty uchar green\nproperty uchar blue\n";
  out << "element face " << kernel.CountFacets() << '\n';
  out << "property list uchar int vertex_indices\n";
  out << "end_header\n";
  const MeshPointArray& points = kernel.GetPointArray();
  if (binary) {
    std::vector<char> buffer;
    buffer.reserve(1 << 16);
    // Points and faces pass through the same buffer, which keeps their order in the file without a
    // flush between the two loops.
    auto flush = [&]() {
      out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      buffer.clear();
    };
    for (unsigned long i = 0; i < points.size(); ++i) {
      const Vector3f p = placed(points[i]);
      // Sized for the coloured case: 12 bytes of coordinates and 3 of colour. Only the first size
      // bytes are copied.
      char record[15];
      putFloat(record, p.x);
      putFloat(record + 4, p.y);
      putFloat(record + 8, p.z);
      size_t size = 12;
      if (colours) {
        const Color& c = material->colors[i];
        record[12] = static_cast<char>(static_cast<unsigned char>(colourByte(c.r)));
        record[13] = static_cast<char>(static_cast<unsigned char>(colourByte(c.g)));
        record[14] = static_cast<char>(static_cast<unsigned char>(colourByte(c.b)));
        size = 15;
      }
      buffer.insert(buffer.end(), record, record + size);
      // Flushing above 65520 bytes leaves room for one more record of at most 15 bytes, so the
      // buffer does not outgrow its reserve.
      if (buffer.size() > (1 << 16) - 16) flush();
    }
    for (const MeshFacet& f : kernel.GetFacetArray()) {
      char record[13];
      // The list length as one byte, then three 32-bit indices from byte 1 on, unaligned: 13 bytes
      // a face.
      record[0] = 3;
      for (int k = 0; k < 3; ++k) putLE32(record + 1 + 4 * k, static_cast<std::uint32_t>(f.pointIndices[k]));
      buffer.insert(buffer.end(), record, record + 13);
      if (buffer.size() > (1 << 16) - 16) flush();
    }
    // Sends what the last loop left; without it the end of the body would be missing.
    flush();
    return true;
  }
  // The ASCII body, with values in the order the header declares.
  for (unsigned long i = 0; i < points.size(); ++i) {
    out << exactTriple(placed(points[i]));
    if (colours) {
      const Color& c = material->colors[i];
      out << ' ' << colourByte(c.r) << ' ' << colourByte(c.g) << ' ' << colourByte(c.b);
    }
    out << '\n';
  }
  for (const MeshFacet& f : kernel.GetFacetArray())
    out << "3 " << static_cast<std::int32_t>(f.pointIndices[0]) << ' ' << static_cast<std::int32_t>(f.pointIndices[1])
        << ' ' << static_cast<std::int32_t>(f.pointIndices[2]) << '\n';
  return true;
}

bool MeshOutput::SaveAsciiPLY(std::ostream& out) const { return savePLY(out, false); }

bool MeshOutput::SaveBinaryPLY(std::ostream& out) const { return savePLY(out, true); }

// ---------------------------------------------------------------------------------------------
// Inventor, X3D and VRML

bool MeshOutput::SaveInventor(std::ostream& out) const {
  if (!out.good() || kernel.CountFacets() == 0) return false;
  out.imbue(std::locale::classic());
  Viraz::ProgressPassingLauncher progress("Saving...", kernel.CountFacets() + 1);
  // Fixed notation with six decimals serves the normals. The flags stay set on the stream, but the
  // points below are inserted as ready-made text and are not affected.
  out.setf(std::ios::fixed | std::ios::showpoint);
  out.precision(6);
  auto triple = [&](const Vector3f& v) {
    out << static_cast<double>(v.x) << "  " << static_cast<double>(v.y) << "  " << static_cast<double>(v.z);
  };
  out << "#Inventor V2.1 ascii\n\n";
  out << "# Created by Korvan <" << WebAddress << ">\n";
  out << "# Triangle mesh contains " << kernel.CountPoints() << " vertices" << " and " << kernel.CountFacets()
      << " faces\n";
  out << "Separator {\n\n";
  out << "  Label {\n";
  out << "    label \"Triangle mesh\"\n";
  out << "  }\n";
  out << "  Normal { \n";
  out << "    vector [ ";
  MeshFacetIterator facets(kernel);
  facets.SetTransformation(transform);
  bool first = true;
  // One normal per facet, in the order of the facet array. PER_FACE binding pairs them by position
  // with the faces in coordIndex, so both loops must keep that order.
  for (facets.MoveToFirst(); !facets.AtEnd(); facets.Advance()) {
    // The separator goes before each entry except the first, which leaves no comma behind the last
    // one.
    if (!first) {
      out << ",\n        ";
      progress.next();
    }
    first = false;
    triple(facets.Dereference().GetNormal());
  }
  out << " ]\n\n  }\n";
  out << "  NormalBinding {\n    value PER_FACE\n  }\n";
  out << "  Coordinate3 {\n";
  out << "    point [ ";
  MeshPointIterator points(kernel);
  // Uses the same transform as the facet iterator above, so that normals and points agree.
  points.SetTransformation(transform);
  first = true;
  for (points.MoveToFirst(); !points.AtEnd(); points.Advance()) {
    if (!first) {
      out << ",\n        ";
      progress.next();
    }
    first = false;
    // The points in all their digits (six decimals would flatten features of a micrometre).
    const Vector3f& p = points.Dereference();
    out << ShortestFloat(p.x) << "  " << ShortestFloat(p.y) << "  " << ShortestFloat(p.z);
  }
  out << " ]\n\n  }\n";
  out << "  IndexedFaceSet {\n";
  out << "    coordIndex [ ";
  const MeshFacetArray& all = kernel.GetFacetArray();
  for (unsigned long i = 0; i < all.size(); ++i) {
    // Puts two facets on a line: an odd index follows on the same line, an even one above 0 starts
    // a new line.
    if (i > 0) out << (i % 2 == 1 ? ", " : ",\n        ");
    // Indices count from 0, and -1 closes each face.
    out << all[i].pointIndices[0] << ", " << all[i].pointIndices[1] << ", " << all[i].pointIndices[2] << ", -1";
  }
  out << " ]\n\n  }\n";
  out << "#End of triangle mesh \n";
  out << "}\n\n";
  return true;
}

bool MeshOutput::SaveX3D(std::ostream& out) const {
  if (!out.good() || kernel.CountFacets() == 0) return false;
  out.imbue(std::locale::classic());
  Viraz::ProgressPassingLauncher progress("Saving...", kernel.CountFacets() + 1);
  // These six decimals apply to the translation and rotation numbers; the coordinates are written
  // as finished text.
  out.setf(std::ios::fixed | std::ios::showpoint);
  out.precision(6);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out << "<X3D profile=\"Immersive\" version=\"3.2\" xmlns:xsd="
      << "\"http://www.w3.org/2001/XMLSchema-instance\" xsd:noNamespaceSchemaLocation="
      << "\"http://www.web3d.org/specifications/x3d-3.2.xsd\">\n";
  out << "  <head>\n";
  out << "    <meta name=\"generator\" content=\"Korvan\"/>\n";
  out << "    <meta name=\"author\" content=\"\"/> \n";
  out << "    <meta name=\"company\" content=\"\"/>\n";
  out << "  </head>\n";
  out << "  <Scene>\n";
  // Here the placement goes into the Transform node and the points below are written as the kernel
  // holds them. Sending them through placed() as well would apply the transform twice.
  if (applyTransform) {
    const Viraz::SpaceLocation location(transform);
    const Viraz::Vector3d& t = location.getPosition();
    Viraz::Vector3d axis;
    double angle = 0.0;
    // The rotation is split into an axis and an angle, the four numbers that the rotation
    // attribute takes.
    location.getRotation().getValue(axis, angle);
    out << "    <Transform " << "translation='" << t.x << " " << t.y << " " << t.z << "' " << "rotation='" << axis.x
        << " " << axis.y << " " << axis.z << " " << angle << "'>\n";
  } else {
    // The element is opened in both cases because the closing tag below is written
    // unconditionally.
    out << "    <Transform>\n";
  }
  out << "      <Shape>\n";
  out << "        <Appearance><Material DEF='Shape_Mat' diffuseColor='0.65 0.65 0.65' shininess='0.9' "
         "specularColor='1 1 1'></Material></Appearance>\n";
  out << "        <IndexedFaceSet solid=\"false\" coordIndex=\"";
  // Each face ends with -1; the trailing blank separates it from the next one.
  for (const MeshFacet& f : kernel.GetFacetArray())
    out << f.pointIndices[0] << " " << f.pointIndices[1] << " " << f.pointIndices[2] << " -1 ";
  out << "\">\n";
  out << "          <Coordinate point=\"";
  // The points in all their digits (six decimals would flatten features of a micrometre).
  for (const MeshPoint& p : kernel.GetPointArray()) out << exactTriple(p) << ", ";
  out << "\"/>\n";
  out << "        </IndexedFaceSet>\n";
  out << "      </Shape>\n";
  out << "    </Transform>\n";
  out << "  </Scene>\n";
  out << "</X3D>\n";
  return true;
}

bool MeshOutput::SaveVRML(std::ostream& out) const {
  if (!out.good() || kernel.CountFacets() == 0) return false;
  out.imbue(std::locale::classic());
  Viraz::ProgressPassingLauncher progress("Saving VRML file...", kernel.CountPoints() + kernel.CountFacets());
  out.setf(std::ios::fixed | std::ios::showpoint);
  // Three decimals serve the colours and the constant transform values, so that 0.0 appears as
  // "0.000".
  out.precision(3);
  auto rgb = [&](const Color& c) {
    out << static_cast<double>(colourUnit(c.r)) << " " << static_cast<double>(colourUnit(c.g)) << " "
        << static_cast<double>(colourUnit(c.b));
  };
  out << "#VRML V2.0 utf8\n";
  out << "WorldInfo {\n";
  out << "  title \"Exported triangle mesh to VRML97\"\n";
  out << "  info [\"Created by Korvan\"\n";
  out << "        \"<" << WebAddress << ">\"]\n";
  out << "}\n\n";
  // This node stays an identity, because the points below already carry the transform through
  // placed(). That is the reverse of SaveX3D.
  out << "Transform {\n";
  out << "  scale 1 1 1\n";
  out << "  rotation 0 0 1 0\n";
  out << "  scaleOrientation 0 0 1 0\n";
  out << "  center " << 0.0 << " " << 0.0 << " " << 0.0 << "\n";
  out << "  translation " << 0.0 << " " << 0.0 << " " << 0.0 << "\n";
  out << "  children\n";
  out << "    Shape { \n";
  out << "      appearance\n";
  out << "      Appearance {\n";
  out << "        material\n";
  out << "        Material {\n";
  // Only an overall colour goes into the material; otherwise a light grey is written, also when a
  // colour list follows further down.
  if (material && material->binding == MeshIO::Overall && !material->colors.empty()) {
    out << "          diffuseColor ";
    rgb(material->colors.front());
    out << "\n";
  } else {
    out << "          diffuseColor 0.8 0.8 0.8\n";
  }
  out << "        }\n      }\n";
  out << "      geometry\n";
  out << "      IndexedFaceSet {\n";
  out << "        coord\n        Coordinate {\n          point [\n";
  const MeshPointArray& points = kernel.GetPointArray();
  for (unsigned long i = 0; i < points.size(); ++i) {
    // The points in all their digits: the three decimals of the colours would merge the
    // corners of features below a thousandth of the unit.
    out << "            " << exactTriple(placed(points[i]));
    if (i + 1 < points.size()) out << ",";
    out << "\n";
    progress.next();
  }
  out << "          ]\n        }\n";
  // A colour list goes along only when it has one colour per point or per facet as bound.
  if (material && material->binding != MeshIO::Overall) {
    // A binding that is neither Overall nor PerVertex is treated as one colour per facet.
    const bool perVertex = material->binding == MeshIO::PerVertex;
    const size_t wanted = perVertex ? kernel.CountPoints() : kernel.CountFacets();
    // Colours are matched by position to points or facets, so a list of another length is left out
    // with a warning and the mesh is still written.
    if (material->colors.size() == wanted) {
      out << "        color\n        Color {\n          color [\n";
      for (size_t i = 0; i < material->colors.size(); ++i) {
        out << "          ";
        rgb(material->colors[i]);
        if (i + 1 < material->colors.size()) out << ",";
        out << "\n";
      }
      out << "      ]\n    }\n";
      // Tells the reader whether the list above counts by points or by faces, so it must follow
      // the same binding.
      out << (perVertex ? "    colorPerVertex TRUE\n" : "    colorPerVertex FALSE\n");
    } else {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          perVertex ? "Cannot export color information because there is a different number of points and colors"
                    : "Cannot export color information because there is a different number of faces and colors");
    }
  }
  out << "        coordIndex [\n";
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long i = 0; i < facets.size(); ++i) {
    out << "          " << facets[i].pointIndices[0] << ", " << facets[i].pointIndices[1] << ", "
        << facets[i].pointIndices[2] << ", -1";
    // The comma goes between entries only, not after the last one.
    if (i + 1 < facets.size()) out << ",";
    out << "\n";
    progress.next();
  }
  out << "        ]\n      }\n";
  out << "    }\n";
  out << "}\n";
  return true;
}

// ---------------------------------------------------------------------------------------------
// Nastran, Python, mesh node and XML

bool MeshOutput::SaveNastran(std::ostream& out) const {
  if (!out.good() || kernel.CountFacets() == 0) return false;
  out.imbue(std::locale::classic());
  // Identifiers must fit a field of eight characters.
  if (kernel.CountPoints() > 99999999ul || kernel.CountFacets() > 99999999ul) return false;
  Viraz::ProgressPassingLauncher progress("Saving...", kernel.CountFacets() + 1);
  // The whole text is built in memory and handed over in one piece at the end, so a large mesh
  // needs room for its full text.
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << "BEGIN BULK\n";
  MeshPointIterator points(kernel);
  points.SetTransformation(transform);
  for (points.MoveToFirst(); !points.AtEnd(); points.Advance()) {
    const MeshPoint& p = points.Dereference();
    // Six fields of eight characters: card name, identifier, a blank coordinate system field and
    // three coordinates. Point 0 becomes grid 1, and the element cards below add the same 1 to
    // their corners.
    text << "GRID    " << field(std::to_string(points.Index() + 1), 8) << "        " << field(nastranReal(p.x), 8)
         << field(nastranReal(p.y), 8) << field(nastranReal(p.z), 8) << '\n';
    progress.next();
  }
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long i = 0; i < facets.size(); ++i) {
    const MeshFacet& f = facets[i];
    // The fields are card name, element number from 1, the constant property number 1 and the
    // three grid numbers.
    text << "CTRIA3  " << field(std::to_string(i + 1), 8) << field("1", 8)
         << field(std::to_string(f.pointIndices[0] + 1), 8) << field(std::to_string(f.pointIndices[1] + 1), 8)
         << field(std::to_string(f.pointIndices[2] + 1), 8) << '\n';
    progress.next();
  }
  text << "ENDDATA";
  out << text.str();
  return true;
}

bool MeshOutput::SavePython(std::ostream& out) const {
  // A mesh without facets is refused rather than written as an empty list.
  if (!out.good() || kernel.CountFacets() == 0) return false;
  out.imbue(std::locale::classic());
  // A Python float literal of the shortest text that reads back as the very float (four
  // decimals would merge the corners of features below a thousandth of the unit).
  auto real = [](float v) {
    std::string text = ShortestFloat(v);
    // A whole number such as "5" becomes "5.0" so that Python reads a float. The e leaves exponent
    // forms alone, and the n does so for "inf" and "nan".
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
  };
  out << "faces = [\n";
  MeshFacetIterator it(kernel);
  it.SetTransformation(transform);
  for (it.MoveToFirst(); !it.AtEnd(); it.Advance()) {
    const MeshGeomFacet& f = it.Dereference();
    // Each corner is written out as its own triple, three to a line, so shared points are repeated
    // and the connection between facets is not stored. Python accepts the comma after the last
    // entry.
    for (const Vector3f& p : f.points) out << "[" << real(p.x) << "," << real(p.y) << "," << real(p.z) << "],";
    out << '\n';
  }
  out << "]\n";
  return true;
}

// Writes the same v and f lines as SaveOBJ, with corners counted from 1, between a pair of square
// brackets. An empty mesh gives just the brackets.
bool MeshOutput::SaveMeshNode(std::ostream& out) {
  if (!out.good()) return false;
  out.imbue(std::locale::classic());
  out << "[\n";
  for (const MeshPoint& p : kernel.GetPointArray()) out << "v " << exactTriple(placed(p)) << '\n';
  for (const MeshFacet& f : kernel.GetFacetArray())
    out << "f " << f.pointIndices[0] + 1 << ' ' << f.pointIndices[1] + 1 << ' ' << f.pointIndices[2] + 1 << '\n';
  out << "]\n";
  return true;
}

// Writes the points and faces of a Mesh element and then closes it. The opening tag is not written
// here, so the caller must have put it out already.
void MeshOutput::SaveXML(Viraz::FileWriter& writer) const {
  std::ostream& out = writer.Stream();
  // Returns the stream after the indentation, so that a line can be continued in the same
  // expression. It reads indBuf at each call and thus follows the current level.
  auto indent = [&]() -> std::ostream& { return out << writer.indBuf; };
  // The calls that raise and lower the indentation must balance: three of each leave the writer at
  // the level it came with.
  writer.incrase_indentation();
  indent() << "<Points Count=\"" << kernel.CountPoints() << "\">\n";
  writer.incrase_indentation();
  for (const MeshPoint& p : kernel.GetPointArray()) {
    const Vector3f q = placed(p);
    // Coordinates go through the stream's own number format, so its precision setting decides how
    // many digits are kept.
    indent() << "<P x=\"" << q.x << "\" y=\"" << q.y << "\" z=\"" << q.z << "\"/>\n";
  }
  writer.decrase_indentation();
  indent() << "</Points>\n";
  indent() << "<Faces Count=\"" << kernel.CountFacets() << "\">\n";
  writer.incrase_indentation();
  // Corners and neighbours count from 0. The neighbours are stored too, and an open edge appears
  // as the plain number of InvalidIndex, without the 32-bit marker of the binary stream.
  for (const MeshFacet& f : kernel.GetFacetArray())
    indent() << "<F p0=\"" << f.pointIndices[0] << "\" p1=\"" << f.pointIndices[1] << "\" p2=\"" << f.pointIndices[2]
             << "\" n0=\"" << f.neighbourIndices[0] << "\" n1=\"" << f.neighbourIndices[1] << "\" n2=\""
             << f.neighbourIndices[2] << "\"/>\n";
  writer.decrase_indentation();
  indent() << "</Faces>\n";
  indent() << "</Mesh>\n";
  writer.decrase_indentation();
}

// Writes nothing and reports failure, so a caller that tests the result sees that no export took
// place.
bool MeshOutput::SaveCadmouldFE(std::ostream&) const { return false; }

}  // namespace MeshCore
