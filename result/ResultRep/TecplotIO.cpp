#include "TecplotIO.h"

#include <charconv>
#include <deque>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>

#include <QFile>
#include <QSaveFile>

#include "FEDisplayMesh.h"
#include "ResultDataSet.h"
#include "ResultTools.h"

namespace kvRst {

namespace {

/// Where it fails, `reason` (when given) takes the system's reason.
bool commit(const QString& path, const std::string& text, bool append, std::string* reason) {
  if (!append) return ResultTools::saveText(path, text, reason);
  // An append that does not reach the file whole (a full disk) is taken back: the file is
  // cut to what it held before, never left with a part of the new zone.
  // Unbuffered, so that every write error shows in the count written here.
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
    if (reason) *reason = f.errorString().toStdString();
    return false;
  }
  const qint64 before = f.size();
  const qint64 size = static_cast<qint64>(text.size());
  qint64 done = 0;
  // A disk that takes part of a write says why only when it is asked for the rest.
  for (qint64 n = 0; done < size && (n = f.write(text.data() + done, size - done)) > 0;) done += n;
  if (done == size && f.error() == QFileDevice::NoError) return true;
  if (reason) *reason = f.errorString().toStdString();
  f.resize(before);
  return false;
}

/// The corner nodes of an element in the family's Tecplot layout; the family's name in `zone`.
bool corners(const kvMsh::FEDisplayElement* e, std::string& zone, std::vector<unsigned>& ids) {
  const auto nodes = e->getNodes();
  auto id = [&](std::size_t k) { return nodes[k]->getId() + 1; };
  switch (e->getTypeNumber()) {
    case 4:
    case 11:
      zone = "TETRAHEDRON";
      ids = {id(0), id(1), id(2), id(3)};
      return true;
    case 5:
    case 17:
    case 12:  // the 20- and 27-node hexahedra by their corners
      zone = "BRICK";
      ids = {id(0), id(1), id(2), id(3), id(4), id(5), id(6), id(7)};
      return true;
    case 6:  // a prism as a brick with repeated corners
      zone = "BRICK";
      ids = {id(0), id(1), id(2), id(2), id(3), id(4), id(5), id(5)};
      return true;
    case 7:  // a pyramid: the apex repeated over the top face
      zone = "BRICK";
      ids = {id(0), id(1), id(2), id(3), id(4), id(4), id(4), id(4)};
      return true;
    case 2:
    case 9:
      zone = "TRIANGLE";
      ids = {id(0), id(1), id(2)};
      return true;
    case 3:
    case 16:
    case 10:
      zone = "QUADRILATERAL";
      ids = {id(0), id(1), id(2), id(3)};
      return true;
    case 1:
    case 8:
      zone = "LINESEG";
      ids = {id(0), id(1)};
      return true;
    default:
      return false;
  }
}

/// A variable name in double quotes. Tecplot's readers end the name at the next double quote
/// and the header at the line end, whatever comes before: a double quote in the name becomes a
/// single one, a line break a blank, so that every name stays one variable.
std::string quoted(const std::string& name) {
  std::string r = "\"";
  for (char c : name) r += c == '"' ? '\'' : c == '\n' || c == '\r' ? ' ' : c;
  return r + "\"";
}

}  // namespace

bool TecplotIO::write_nodal_data(const std::string& path, const std::vector<std::string>& names,
                                 const kvMsh::FEDisplayMesh* mesh, ResultDataSet* set, std::string* reason) {
  return write_ascii(path, &names, mesh, set, reason);
}

bool TecplotIO::write_ascii(const std::string& path, const std::vector<std::string>* names,
                            const kvMsh::FEDisplayMesh* mesh, ResultDataSet* set, std::string* reason) {
  if (!mesh || !set || !names) return false;
  std::vector<double> x, y, z;
  mesh->getCoords(x, y, z);
  std::ostringstream os;
  os.imbue(std::locale::classic());
  if (!x.empty()) {
    std::vector<const double*> arrays;
    std::vector<std::size_t> from;
    const bool byIds = set->place_on_mesh(mMeshNodeIds, x.size(), from);
    std::deque<std::vector<double>> placed;  // fields put onto the mesh's nodes by node id
    os << "# For a description of the Tecplot format see the Tecplot User's guide.\n#\n";
    os << "Variables=x,y,z";
    // A field of several components (node n's component k at n * c + k) is one variable per
    // component: "<name>_X", "_Y", "_Z" for three, "<name>_1" and on for any other count.
    // A name without a value for every node is left out: the format has no "no value", and a
    // zero would read as one. A set placed by node ids has a value of every node where none is
    // NaN for want of one.
    std::vector<std::size_t> widths;
    for (const std::string& n : *names) {
      double* v = nullptr;
      std::uint64_t count = 0;
      short c = 0;
      const bool found = set->get_result_entry(n, &v, count, c);
      const std::size_t width = found && c > 1 ? static_cast<std::size_t>(c) : 1;
      const ResultDataEntry* entry = found ? set->getEntry(n) : nullptr;
      if (!entry) continue;
      if (byIds) {
        std::vector<double> values;
        if (ResultDataSet::placed_values(*entry, from, values) > 0) continue;
        placed.push_back(std::move(values));
        arrays.push_back(placed.back().data());
      } else if (count / width >= x.size()) {
        arrays.push_back(entry->data());
      } else {
        continue;
      }
      widths.push_back(width);
      if (width == 1) {
        os << "," << quoted(n);
        continue;
      }
      for (std::size_t k = 0; k < width; ++k)
        os << "," << quoted(n + "_" + (width == 3 ? std::string(1, "XYZ"[k]) : std::to_string(k + 1)));
    }
    os << "\n";
    std::map<std::string, std::vector<std::vector<unsigned>>> zones;
    for (const kvMsh::FEDisplayElement* e : mesh->getAllElems()) {
      std::string zone;
      std::vector<unsigned> ids;
      if (corners(e, zone, ids)) zones[zone].push_back(ids);
    }
    auto nodeLines = [&]() {
      for (std::size_t i = 0; i < x.size(); ++i) {
        // Coordinates and values with the digits that read back as the same doubles.
        os << std::setprecision(17) << x[i] << " " << y[i] << " " << z[i] << " ";
        for (std::size_t j = 0; j < arrays.size(); ++j)
          for (std::size_t k = 0; k < widths[j]; ++k) os << arrays[j][i * widths[j] + k] << " ";
        os << "\n";
      }
    };
    // Zone keywords in capitals and no zone colour: Tecplot takes either form, meshio's reader
    // only these.
    std::ostringstream title;
    title.imbue(std::locale::classic());
    title << "T " << mTime;
    if (zones.empty()) {
      os << "ZONE T=\"" << title.str() << "\", I=" << x.size() << ", F=POINT\n";
      nodeLines();
    }
    // The line segments last: VTK's Tecplot reader knows no line segment zone and reads no zone
    // after one.
    std::vector<const decltype(zones)::value_type*> order;
    for (const auto& z : zones)
      if (z.first != "LINESEG") order.push_back(&z);
    if (zones.count("LINESEG")) order.push_back(&*zones.find("LINESEG"));
    for (const auto* z : order) {
      const auto& [family, elements] = *z;
      os << "ZONE T=\"" << title.str() << " " << family << "\", N=" << x.size()
         << ", E=" << elements.size() << ", F=FEPOINT, ET=" << family << "\n";
      nodeLines();
      for (const auto& ids : elements) {
        for (unsigned id : ids) os << id << " ";
        os << "\n";
      }
    }
  }
  return commit(QString::fromStdString(path), os.str(), mAsciiAppend, reason);
}

bool PlainTxtIO::write(const QString& path, const std::vector<std::string>* names, ResultDataSet* set,
                       std::string* reason) {
  std::ostringstream os;
  os.imbue(std::locale::classic());
  if (names && set) {
    for (const std::string& n : *names) {
      os << n << "\n";
      const ResultDataEntry* e = nullptr;
      double* v = nullptr;
      std::uint64_t count = 0;
      short c = 0;
      if (set->get_result_entry(n, &v, count, c)) e = set->getEntry(n);
      if (!e) {
        os << "0 0\n\n";
        continue;
      }
      // The shortest text of each number that reads back as the same double.
      auto number = [&os](double v) {
        char text[32];
        const auto r = std::to_chars(text, text + sizeof text, v);
        os.write(text, r.ptr - text);
      };
      number(e->getMinMax().first);
      os << " ";
      number(e->getMinMax().second);
      os << "\n";
      for (std::uint64_t i = 0; i < e->getSize(); ++i) {
        number(e->data()[i]);
        os << " ";
      }
      os << "\n";
    }
  }
  return commit(path, os.str(), false, reason);
}

}  // namespace kvRst
