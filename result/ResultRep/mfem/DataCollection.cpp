#include "DataCollection.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>

#include <QString>

#include "FEDisplayMesh.h"
#include "ResultTools.h"

namespace mfem {

namespace {

/// Saves `text` at `path`; where that fails, says so with the system's reason.
bool writeAtomically(const std::string& path, const std::string& text) {
  std::string reason;
  if (kvRst::ResultTools::saveText(QString::fromStdString(path), text, &reason)) return true;
  std::cout << "Error: cannot write " << path << " (" << reason << ")" << std::endl;
  return false;
}

std::string padded(int v, int width) {
  std::ostringstream os;
  os << std::setw(width) << std::setfill('0') << v;
  return os.str();
}

}  // namespace

DataCollection::DataCollection(const std::string& name, const kvMsh::FEDisplayMesh* mesh)
    : mName(name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1)),
      mMesh(mesh) {}

void DataCollection::SetPrefixPath(const std::string& prefix) {
  mPrefix = prefix;
  if (!mPrefix.empty() && mPrefix.back() != '/') mPrefix += '/';
}

void DataCollection::DeleteAll() {
  mMesh = nullptr;
  mFields.clear();
}

bool ParaViewDataCollection::Save() {
  if (!mMesh) return false;
  const std::string root = mPrefix + mName;
  // Every field needs a value per component of every node, or no reader takes the piece.
  const std::size_t nodes = mMesh->getNodes().size();
  for (const auto& [name, field] : mFields) {
    const double* values = nullptr;
    unsigned count = 0;
    field->get_values(&values, count);
    const std::size_t nc = field->components() > 0 ? static_cast<std::size_t>(field->components()) : 1;
    if (count < nodes * nc) {
      std::cout << "Error: the field " << name << " holds " << count << " values for " << nodes
                << " nodes of " << nc << " components; " << root << " is not written." << std::endl;
      mError = true;
      return false;
    }
  }
  const std::string cycleDir = "Cycle" + padded(mCycle, 6);
  std::error_code ec;
  std::filesystem::create_directories(root + "/" + cycleDir, ec);
  if (ec) {
    std::cout << "\n\nError creating directory: " << root + "/" + cycleDir << std::endl;
    mError = true;
    return false;
  }
  const bool ascii = mFormat == VTKFormat::ASCII;
  const char* fmt = VTKFormatAttribute(mFormat);
  // The type the reals are written as: 32-bit binary output writes them as floats.
  const char* real = mFormat == VTKFormat::BINARY32 ? "Float32" : "Float64";
  // The piece.
  std::ostringstream vtu;
  vtu.imbue(std::locale::classic());
  vtu << "<?xml version=\"1.0\"?>\n<VTKFile type=\"UnstructuredGrid\"";
  if (mCompression != 0) vtu << " compressor=\"vtkZLibDataCompressor\"";
  vtu << " version=\"0.1\" byte_order=\"LittleEndian\">\n<UnstructuredGrid>\n";
  if (!mMesh->PrintVTU(vtu, 1, mFormat, false, mCompression, false)) {
    std::cout << "Error: cannot encode the mesh of " << root << std::endl;
    mError = true;
    return false;
  }
  vtu << "<PointData>\n";
  vtu << std::setprecision(17);  // values read back as written
  for (const auto& [name, field] : mFields) {
    const double* values = nullptr;
    unsigned count = 0;
    field->get_values(&values, count);
    const int nc = field->components() > 0 ? field->components() : 1;
    // One tuple per point: values past the mesh's nodes (a field longer than the mesh) would
    // make more tuples than points, which readers refuse.
    const std::size_t written = std::min<std::size_t>(count, nodes * static_cast<std::size_t>(nc));
    // VTK's XML readers take "-inf" in text for an infinity without its sign: a field holding a
    // negative infinity goes into binary data, which holds every double as it is, also in a
    // text collection.
    const bool negativeInfinity =
        ascii && std::any_of(values, values + written, [](double v) { return std::isinf(v) && v < 0.0; });
    const VTKFormat format = negativeInfinity ? VTKFormat::BINARY : mFormat;
    vtu << "<DataArray type=\"" << real << "\" Name=\"" << kvRst::ResultTools::xmlAttribute(name) << "\" NumberOfComponents=\"" << nc
        << "\" format=\"" << VTKFormatAttribute(format) << "\" RangeMin=\"" << field->range().first << "\" RangeMax=\""
        << field->range().second << "\">\n";
    std::vector<char> buf;
    for (std::size_t i = 0; i < written; ++i) {
      const bool lineEnd = (i + 1) % 10 == 0 || i + 1 == written;
      WriteBinaryOrASCII(vtu, buf, values[i], lineEnd ? " \n" : " ", format);
    }
    if (format != VTKFormat::ASCII && !WriteBase64WithSizeAndClear(vtu, buf, mCompression)) {
      std::cout << "Error: cannot encode the field " << name << " of " << root << std::endl;
      mError = true;
      return false;
    }
    vtu << "</DataArray>\n";
  }
  vtu << "</PointData>\n</Piece>\n</UnstructuredGrid>\n</VTKFile>\n";
  const std::string piece = root + "/" + cycleDir + "/proc000000.vtu";
  if (!writeAtomically(piece, vtu.str())) {
    mError = true;
    return false;
  }
  // The parallel file.
  std::ostringstream pvtu;
  pvtu << "<?xml version=\"1.0\"?>\n<VTKFile type=\"PUnstructuredGrid\" version =\"0.1\" "
          "byte_order=\"LittleEndian\">\n  <PUnstructuredGrid GhostLevel=\"0\">\n"
       << "    <PPoints>\n      <PDataArray type=\"" << real << "\" Name=\"Points\" NumberOfComponents=\"3\" format=\""
       << fmt << "\"/>\n    </PPoints>\n    <PCells>\n"
       << "      <PDataArray type=\"Int32\" Name=\"connectivity\" NumberOfComponents=\"1\" format=\"" << fmt << "\"/>\n"
       << "      <PDataArray type=\"Int32\" Name=\"offsets\" NumberOfComponents=\"1\" format=\"" << fmt << "\"/>\n"
       << "      <PDataArray type=\"UInt8\" Name=\"types\" NumberOfComponents=\"1\" format=\"" << fmt << "\"/>\n"
       << "    </PCells>\n    <PPointData>\n";
  for (const auto& [name, field] : mFields)
    pvtu << "      <PDataArray type=\"" << real << "\" Name=\"" << kvRst::ResultTools::xmlAttribute(name) << "\" NumberOfComponents=\""
         << (field->components() > 0 ? field->components() : 1) << "\" format=\"" << fmt << "\"/>\n";
  pvtu << "    </PPointData>\n    <PCellData>\n      <PDataArray type=\"Int32\" Name=\"element_id\" "
          "NumberOfComponents=\"1\" format=\""
       << fmt << "\"/>\n    </PCellData>\n    <Piece Source=\"proc000000.vtu\"/>\n  </PUnstructuredGrid>\n</VTKFile>\n";
  const std::string parallel = root + "/" + cycleDir + "/data.pvtu";
  if (!writeAtomically(parallel, pvtu.str())) {
    mError = true;
    return false;
  }
  // The collection file, complete after every save.
  mSaved.push_back({mTime, cycleDir + "/data.pvtu"});
  std::ostringstream pvd;
  pvd.imbue(std::locale::classic());
  pvd << "<?xml version=\"1.0\"?>\n<VTKFile type=\"Collection\" version=\"0.1\" byte_order=\"LittleEndian\">\n"
         "  <Collection>\n";
  for (const Entry& e : mSaved) {
    // The shortest text that reads back as the same time: times that differ stay different.
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, e.time);
    pvd << "    <DataSet timestep=\"" << std::string(text, r.ptr) << "\" group=\"\" part=\"0\" file=\"" << e.file
        << "\" name=\"korvan_results\"/>\n";
  }
  pvd << "  </Collection>\n</VTKFile>\n";
  const std::string collection = root + "/" + mName + ".pvd";
  if (!writeAtomically(collection, pvd.str())) {
    mError = true;
    return false;
  }
  return true;
}

}  // namespace mfem
