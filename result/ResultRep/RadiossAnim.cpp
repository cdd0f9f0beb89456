#include "RadiossAnim.h"
#include "ReaderTools.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>

#include "FEDisplayMesh.h"
#include "ResultDataSet.h"
#include "ResultTools.h"

namespace kvRst {

namespace {

constexpr int32_t kMagic = 0x542C;

/// Reads big-endian items from a file, never more than the bytes that are left.
class Cursor {
 public:
  explicit Cursor(std::FILE* f) : mFile(f) {
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    mLeft = size > 0 ? static_cast<uint64_t>(size) : 0;
  }
  bool fail(const std::string& what) {
    if (mError.empty()) mError = what + " at byte " + std::to_string(mPos);
    return false;
  }
  const std::string& error() const { return mError; }

  bool bytes(uint64_t n, std::vector<unsigned char>& out) {
    if (!mError.empty()) return false;
    if (n > mLeft) return fail("the file ends before " + std::to_string(n) + " bytes");
    out.resize(static_cast<std::size_t>(n));
    if (n && std::fread(out.data(), 1, static_cast<std::size_t>(n), mFile) != n)
      return fail("a read fails");
    mLeft -= n;
    mPos += n;
    return true;
  }
  bool skip(uint64_t count, uint64_t size) {
    if (!mError.empty()) return false;
    if (size && count > mLeft / size) return fail("a count larger than the file");
    const uint64_t n = count * size;
    if (std::fseek(mFile, static_cast<long>(n), SEEK_CUR) != 0) return fail("a seek fails");
    mLeft -= n;
    mPos += n;
    return true;
  }
  template <class T>
  bool items(uint64_t count, std::vector<T>& out) {
    if (!mError.empty()) return false;
    if (count > mLeft / sizeof(T)) return fail("a count larger than the file");
    std::vector<unsigned char> raw;
    if (!bytes(count * sizeof(T), raw)) return false;
    out.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < out.size(); ++i) {
      unsigned char b[sizeof(T)];
      for (std::size_t k = 0; k < sizeof(T); ++k) b[k] = raw[i * sizeof(T) + sizeof(T) - 1 - k];
      std::memcpy(&out[i], b, sizeof(T));
    }
    return true;
  }
  bool int32(int32_t& v) {
    std::vector<int32_t> one;
    if (!items(1, one)) return false;
    v = one[0];
    return true;
  }
  bool count(int32_t& v, const char* what) {
    if (!int32(v)) return false;
    if (v < 0) return fail(std::string("a negative ") + what);
    return true;
  }
  bool text(std::size_t width, std::string& out) {
    std::vector<unsigned char> raw;
    if (!bytes(width, raw)) return false;
    std::size_t n = 0;
    while (n < raw.size() && raw[n] != 0) ++n;
    out.assign(reinterpret_cast<const char*>(raw.data()), n);
    return true;
  }
  bool texts(uint64_t count, std::size_t width, std::vector<std::string>& out) {
    if (count > mLeft / width) return fail("a count larger than the file");
    out.resize(static_cast<std::size_t>(count));
    for (auto& t : out)
      if (!text(width, t)) return false;
    return true;
  }
  uint64_t left() const { return mLeft; }

 private:
  std::FILE* mFile;
  uint64_t mLeft = 0;
  uint64_t mPos = 0;
  std::string mError;
};

unsigned partNumberOf(const std::string& name) {
  std::size_t i = 0;
  while (i < name.size() && name[i] == ' ') ++i;
  bool negative = false;
  if (i < name.size() && (name[i] == '+' || name[i] == '-')) negative = name[i++] == '-';
  long long v = 0;
  while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) && v < 4294967295LL)
    v = v * 10 + (name[i++] - '0');
  if (negative || v > 4294967295LL) return 0;
  return static_cast<unsigned>(v);
}

/// The part of each element from the running part ends and the part names.
std::vector<unsigned> partsOf(std::size_t elements, const std::vector<int32_t>& ends,
                              const std::vector<std::string>& names) {
  std::vector<unsigned> parts(elements, 0);
  std::size_t counter = 0;
  for (std::size_t i = 0; i < elements; ++i) {
    while (counter < ends.size() && ends[counter] == static_cast<int32_t>(i)) ++counter;
    parts[i] = counter < names.size() ? partNumberOf(names[counter]) : 0;
  }
  return parts;
}

/// One element family: connectivity, erosion, parts, scalar and tensor fields (skipped),
/// masses, numbers, part subsets.
struct Family {
  int32_t count = 0, parts = 0;
  std::vector<uint8_t> erosion;
  std::vector<int32_t> conn;
  std::vector<int32_t> numbers;
  std::vector<int32_t> ends;
  std::vector<std::string> names;
};

/// A value as legacy VTK text can hold it. VTK's legacy reader takes no spelling of a NaN or an
/// infinity in ASCII data ("nan", "inf", "1e999" and the like end the array there: the values
/// after it read as 0 and the arrays after it are lost), so a value of no number is written as
/// 0 and an infinity as the largest finite float of its sign, every other value as it is.
float legacyValue(float v) {
  if (std::isnan(v)) return 0.0f;
  if (std::isinf(v)) return v > 0 ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
  return v;
}

}  // namespace

bool parseRadiossAnim(const char* path, RadiossAnimData& data, std::string& error) {
  if (const std::string what = ReaderTools::notARegularFile(path ? path : ""); !what.empty()) {
    error = std::string(path) + " " + what;
    return false;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), &std::fclose);
  if (!file) {
    error = std::string("Can't open input file ") + path;
    return false;
  }
  Cursor c(file.get());
  int32_t magic = 0;
  if (!c.int32(magic)) {
    error = "Error in reading file " + std::string(path) + ": " + c.error();
    return false;
  }
  if (magic != kMagic) {
    error = "Error in Anim Files version: " + std::string(path) + " is not an animation file";
    return false;
  }
  std::vector<float> timeV;
  std::string ignored;
  std::vector<int32_t> flags;
  int32_t N = 0, F = 0, P = 0, S = 0, E = 0, V = 0, T = 0, K = 0;
  c.items(1, timeV);
  c.text(81, ignored);
  c.text(81, ignored);
  c.text(81, ignored);
  c.items(10, flags);
  c.count(N, "node count");
  c.count(F, "2D element count");
  c.count(P, "2D part count");
  c.count(S, "nodal scalar count");
  c.count(E, "2D scalar count");
  c.count(V, "vector count");
  c.count(T, "tensor count");
  c.count(K, "skew count");
  if (!c.error().empty()) {
    error = "Error in reading file " + std::string(path) + ": " + c.error();
    return false;
  }
  data.time = timeV[0];
  c.skip(6ull * static_cast<uint64_t>(K), 2);
  c.items(3ull * static_cast<uint64_t>(N), data.coords);
  Family f2;
  f2.count = F;
  f2.parts = P;
  if (F) {
    c.items(4ull * static_cast<uint64_t>(F), f2.conn);
    c.items(static_cast<uint64_t>(F), f2.erosion);
  }
  if (P) {
    c.items(static_cast<uint64_t>(P), f2.ends);
    c.texts(static_cast<uint64_t>(P), 50, f2.names);
  }
  c.skip(3ull * static_cast<uint64_t>(N), 2);  // nodal normals
  std::vector<std::string> fieldNames;
  if (S + static_cast<int64_t>(E) != 0) c.texts(static_cast<uint64_t>(S) + static_cast<uint64_t>(E), 81, fieldNames);
  for (int32_t s = 0; s < S && c.error().empty(); ++s) {
    RadiossAnimData::Field field;
    field.name = fieldNames.size() > static_cast<std::size_t>(s) ? fieldNames[static_cast<std::size_t>(s)] : "";
    c.items(static_cast<uint64_t>(N), field.values);
    data.scalars.push_back(std::move(field));
  }
  for (int32_t e = 0; e < E && c.error().empty(); ++e) {
    RadiossAnimData::ElementField field;
    field.name = fieldNames.size() > static_cast<std::size_t>(S + e) ? fieldNames[static_cast<std::size_t>(S + e)] : "";
    field.family = 1;
    c.items(static_cast<uint64_t>(F), field.values);
    data.elementScalars.push_back(std::move(field));
  }
  std::vector<std::string> vectorNames;
  if (V) c.texts(static_cast<uint64_t>(V), 81, vectorNames);
  for (int32_t v = 0; v < V && c.error().empty(); ++v) {
    RadiossAnimData::Field field;
    field.name = vectorNames[static_cast<std::size_t>(v)];
    c.items(3ull * static_cast<uint64_t>(N), field.values);
    data.vectors.push_back(std::move(field));
  }
  if (T) {
    std::vector<std::string> tensorNames;
    c.texts(static_cast<uint64_t>(T), 81, tensorNames);
    for (int32_t t = 0; t < T && c.error().empty(); ++t) {
      RadiossAnimData::ElementField field;
      field.name = tensorNames[static_cast<std::size_t>(t)];
      field.family = 1;
      field.components = 3;
      c.items(3ull * static_cast<uint64_t>(F), field.values);
      data.elementTensors.push_back(std::move(field));
    }
  }
  const int32_t masses = flags[0], numbering = flags[1];
  if (masses == 1) c.skip(static_cast<uint64_t>(F) + static_cast<uint64_t>(N), 4);
  if (numbering != 0) {
    c.items(static_cast<uint64_t>(N), data.nodeNumbers);
    c.items(static_cast<uint64_t>(F), f2.numbers);
  }
  if (flags[4] != 0) c.skip(3ull * static_cast<uint64_t>(P), 4);

  auto family = [&](Family& fam, int nodesPer, int fieldsHeader, bool sph, int id) {
    // counts: elements, parts, scalars, tensors (and for 1D: force fields, skew flag)
    std::vector<int32_t> head;
    c.items(static_cast<uint64_t>(fieldsHeader), head);
    if (!c.error().empty()) return;
    for (int32_t h : head)
      if (h < 0) {
        c.fail("a negative count");
        return;
      }
    fam.count = head[0];
    fam.parts = head[1];
    const uint64_t n = static_cast<uint64_t>(fam.count);
    if (!sph || n) {
      c.items(static_cast<uint64_t>(nodesPer) * n, fam.conn);
      c.items(n, fam.erosion);
    }
    if (!sph || fam.parts) {
      c.items(static_cast<uint64_t>(fam.parts), fam.ends);
      c.texts(static_cast<uint64_t>(fam.parts), 50, fam.names);
    }
    auto fields = [&](uint64_t count, int components, std::vector<RadiossAnimData::ElementField>& out) {
      if (!count) return;
      std::vector<std::string> names;
      c.texts(count, 81, names);
      for (uint64_t k = 0; k < count && c.error().empty(); ++k) {
        RadiossAnimData::ElementField field;
        field.name = names[static_cast<std::size_t>(k)];
        field.family = id;
        field.components = components;
        c.items(static_cast<uint64_t>(components) * n, field.values);
        out.push_back(std::move(field));
      }
    };
    fields(static_cast<uint64_t>(head[2]), 1, data.elementScalars);
    if (fieldsHeader == 5) {  // 1D: force-and-moment fields, skew references
      fields(static_cast<uint64_t>(head[3]), 9, data.forces);
      if (head[4]) c.skip(n, 4);
    } else {
      fields(static_cast<uint64_t>(head[3]), 6, data.elementTensors);
    }
    if (masses == 1) c.skip(n, 4);
    if (numbering == 1) c.items(n, fam.numbers);
    if (flags[4] != 0) c.skip(3 * static_cast<uint64_t>(fam.parts), 4);
  };

  Family f3, f1, fs;
  if (flags[2] != 0) family(f3, 8, 4, false, 2);
  if (flags[3] != 0) family(f1, 2, 5, false, 0);
  if (flags[4] != 0 && c.error().empty()) {
    int32_t B = 0;
    c.count(B, "subset count");
    for (int32_t b = 0; b < B && c.error().empty(); ++b) {
      c.skip(50, 1);
      c.skip(1, 4);
      for (int l = 0; l < 4 && c.error().empty(); ++l) {
        int32_t n = 0;
        c.count(n, "list count");
        c.skip(static_cast<uint64_t>(n), 4);
      }
    }
    int32_t M = 0, Q = 0;
    c.count(M, "material count");
    c.count(Q, "property count");
    c.skip(static_cast<uint64_t>(M), 50);
    c.skip(static_cast<uint64_t>(M), 4);
    c.skip(static_cast<uint64_t>(Q), 50);
    c.skip(static_cast<uint64_t>(Q), 4);
  }
  if (flags[5] != 0 && c.error().empty()) {
    int32_t L[4] = {0, 0, 0, 0};
    for (auto& l : L) c.count(l, "identifier count");
    for (int32_t l : L) {
      c.skip(static_cast<uint64_t>(l), 4);
      c.skip(static_cast<uint64_t>(l), 50);
    }
  }
  if (flags[7] != 0) {
    family(fs, 1, 4, true, 3);
    data.hasSph = true;
  }
  if (!c.error().empty()) {
    error = "Error in reading file " + std::string(path) + ": " + c.error();
    return false;
  }

  // Numbers: the file's when it has them, else positions + 1.
  const std::size_t nodes = static_cast<std::size_t>(N);
  if (data.nodeNumbers.empty()) {
    data.nodeNumbers.resize(nodes);
    for (std::size_t i = 0; i < nodes; ++i) data.nodeNumbers[i] = static_cast<int32_t>(i + 1);
  }
  for (int32_t number : data.nodeNumbers)
    if (number < 1) {
      error = "Error in reading file " + std::string(path) + ": a node number below 1";
      return false;
    }
  auto add = [&](Family& fam, int nodesPer, const char* what, int id) -> bool {
    const std::size_t n = static_cast<std::size_t>(fam.count);
    const auto parts = partsOf(n, fam.ends, fam.names);
    for (std::size_t i = 0; i < n; ++i) {
      RadiossAnimData::Element e;
      std::vector<unsigned> pos;
      for (int k = 0; k < nodesPer; ++k) {
        const int32_t p = fam.conn[i * static_cast<std::size_t>(nodesPer) + static_cast<std::size_t>(k)];
        if (p < 0 || static_cast<std::size_t>(p) >= nodes) {
          error = "Error in reading file " + std::string(path) + ": " + what + " element " +
                  std::to_string(i) + " names node position " + std::to_string(p) + " of " +
                  std::to_string(nodes);
          return false;
        }
        pos.push_back(static_cast<unsigned>(p));
      }
      std::set<unsigned> distinct(pos.begin(), pos.end());
      if (nodesPer == 2) {
        e.mshType = 1;
        e.nodes = pos;
      } else if (nodesPer == 4) {
        e.mshType = distinct.size() == 3 ? 2 : 3;
        e.nodes = pos;
        if (distinct.size() == 3) {
          // The three corners in stored order, wherever the repeated one stands.
          e.nodes.clear();
          for (unsigned p : pos)
            if (std::find(e.nodes.begin(), e.nodes.end(), p) == e.nodes.end()) e.nodes.push_back(p);
        }
      } else if (nodesPer == 8) {
        e.mshType = distinct.size() == 4 ? 4 : 5;
        e.nodes = pos;
        if (distinct.size() == 4) {
          // The four corners in stored order, which keeps the collapsed brick's orientation;
          // in the order of their numbers half the tetrahedra would be turned inside out.
          e.nodes.clear();
          for (unsigned p : pos)
            if (std::find(e.nodes.begin(), e.nodes.end(), p) == e.nodes.end()) e.nodes.push_back(p);
        }
      } else {
        e.mshType = 15;
        e.nodes = pos;
      }
      const int32_t number = i < fam.numbers.size() ? fam.numbers[i] : static_cast<int32_t>(i + 1);
      e.id = number >= 1 ? static_cast<unsigned>(number - 1) : 0;
      e.part = parts[i];
      e.family = id;
      e.number = number;
      e.erosion = i < fam.erosion.size() ? fam.erosion[i] : 0;
      e.stored = pos;
      data.elements.push_back(std::move(e));
    }
    return true;
  };
  if (!add(f1, 2, "1D", 0) || !add(f2, 4, "2D", 1) || !add(f3, 8, "3D", 2) || !add(fs, 1, "SPH", 3))
    return false;
  return true;
}

bool readRadiossAnim2(const char* path, ResultDataSet* set) {
  if (!path || !set) return false;
  RadiossAnimData data;
  std::string error;
  if (!parseRadiossAnim(path, data, error)) {
    std::cout << error << std::endl;
    return false;
  }
  const std::size_t n = data.nodeCount();
  // The coordinates of a run gone wrong may be NaN or infinite; a node of the mesh has a place,
  // or no view can frame the mesh's bounds.
  for (std::size_t i = 0; i < 3 * n; ++i)
    if (!std::isfinite(data.coords[i])) {
      std::cout << "Error in reading file " << path << ": node " << data.nodeNumbers[i / 3] << " (node "
                << i / 3 + 1 << " of " << n << ") stands at no finite point (" << "xyz"[i % 3] << " = "
                << data.coords[i] << ")" << std::endl;
      return false;
    }
  auto mesh = std::make_unique<kvMsh::FEDisplayMesh>();
  for (std::size_t i = 0; i < n; ++i)
    mesh->addNode(static_cast<unsigned>(i), data.coords[3 * i], data.coords[3 * i + 1],
                  data.coords[3 * i + 2]);
  unsigned fallback = 0;
  std::set<unsigned> used;
  for (const auto& e : data.elements) {
    // Element ids must be unique in the mesh: a repeated number gets the next free id.
    unsigned id = e.id;
    if (!used.insert(id).second) {
      while (used.count(fallback)) ++fallback;
      id = fallback;
      used.insert(id);
    }
    try {
      mesh->addElement(e.mshType, id, e.nodes, e.part);
    } catch (...) {
      std::cout << "Error in reading file " << path << ": element " << e.id << " is refused" << std::endl;
      return false;
    }
  }
  // Values lie in node order; the display mesh's node at position j is the file's node j.
  auto nameOf = [](const std::string& fileName) {
    const std::string ours = ResultTools::convertRstType_Radioss2Korvan(fileName);
    return ours == "UnknownResult" ? fileName : ours;
  };
  set->set_time(static_cast<double>(data.time));
  set->set_result_mesh(mesh.release());
  for (const auto& field : data.scalars) {
    double* v = new double[n];
    for (std::size_t i = 0; i < n; ++i) v[i] = field.values[i];
    set->add(nameOf(field.name), v, n, 1, computeRange(v, n));
  }
  for (const auto& field : data.vectors) {
    double* a[4] = {new double[n], new double[n], new double[n], new double[n]};
    for (std::size_t i = 0; i < n; ++i) {
      const double x = field.values[3 * i], y = field.values[3 * i + 1], z = field.values[3 * i + 2];
      a[0][i] = x;
      a[1][i] = y;
      a[2][i] = z;
      a[3][i] = std::sqrt((y * y + x * x) + z * z);
    }
    const char* suffix[4] = {"_x", "_y", "_z", "_t"};
    for (int k = 0; k < 4; ++k)
      set->add(nameOf(field.name + suffix[k]), a[k], n, 1, computeRange(a[k], n));
  }
  return true;
}

void replaceUnderscore(char* text) {
  for (; text && *text; ++text)
    if (*text == ' ') *text = '_';
}

bool readRadiossAnim(const char* path, std::ostream& os) {
  if (!path) return false;
  RadiossAnimData d;
  std::string error;
  if (!parseRadiossAnim(path, d, error)) {
    std::cout << error << std::endl;
    return false;
  }
  // A name as one word of a header line: blanks, and the tabs, line ends and other control
  // characters that would split the line or start a new one, as underscores; no name as "_".
  auto under = [](std::string s) {
    replaceUnderscore(s.data());
    for (char& c : s)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '_';
    return s.empty() ? std::string("_") : s;
  };
  const std::size_t N = d.nodeCount(), cells = d.elements.size();
  // The text is made in the C locale and goes to the stream piece by piece as it is made: it
  // grows with the cells times the fields (every field has a line for every cell, also where
  // its family has no element), so that a file of some megabytes makes gigabytes of text, which
  // is never held whole. A stream that fails ends the writing.
  struct StreamFailed {};
  std::ostringstream out;
  out.imbue(std::locale::classic());
  auto spill = [&](bool last) {
    if (!last && out.tellp() < std::streamoff(1 << 20)) return;
    const std::string piece = out.str();
    os.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    out.str(std::string());
    if (!os) throw StreamFailed{};
  };
  try {
    out << "# vtk DataFile Version 3.0\nvtk output\nASCII\nDATASET UNSTRUCTURED_GRID\n";
    out << "FIELD FieldData 2\nTIME 1 1 double\n" << legacyValue(d.time) << "\nCYCLE 1 1 int\n0\n";
    out << "POINTS " << N << " float\n";
    for (std::size_t i = 0; i < N; ++i) {
      out << legacyValue(d.coords[3 * i]) << " " << legacyValue(d.coords[3 * i + 1]) << " "
          << legacyValue(d.coords[3 * i + 2]) << "\n";
      spill(false);
    }
    out << "\n";
    if (cells) {
      std::size_t size = 0;
      for (const auto& e : d.elements) size += 1 + (e.mshType == 4 ? 4 : e.mshType == 2 ? 3 : e.stored.size());
      out << "CELLS " << cells << " " << size << "\n";
      for (const auto& e : d.elements) {
        if (e.mshType == 4) {
          out << "4";
          for (unsigned p : e.nodes) out << " " << p;
        } else if (e.mshType == 2) {
          // A triangle stored with a repeated corner is a cell of its three corners: readers take
          // a cell's points by its type, and meshio refuses a triangle of four.
          out << "3";
          for (unsigned p : e.nodes) out << " " << p;
        } else if (e.family == 2) {
          out << "8";
          for (std::size_t k = 0; k < e.stored.size(); ++k) out << (k ? "  " : " ") << e.stored[k];
        } else {
          out << e.stored.size();
          for (unsigned p : e.stored) out << " " << p;
        }
        out << "\n";
        spill(false);
      }
    }
    out << "\n";
    if (cells) {
      out << "CELL_TYPES " << cells << "\n";
      for (const auto& e : d.elements) {
        const int t = e.family == 0 ? 3 : e.family == 3 ? 1 : e.mshType == 2 ? 5 : e.mshType == 3 ? 9 : e.mshType == 4 ? 10 : 12;
        out << t << "\n";
        spill(false);
      }
    }
    out << "\n";
    out << "POINT_DATA " << N << "\nSCALARS NODE_ID int 1\nLOOKUP_TABLE default\n";
    for (int32_t n : d.nodeNumbers) {
      out << n << "\n";
      spill(false);
    }
    out << "\n";
    for (const auto& f : d.scalars) {
      out << "SCALARS " << under(f.name) << " float 1\nLOOKUP_TABLE default\n";
      for (float v : f.values) {
        out << legacyValue(v) << "\n";
        spill(false);
      }
      out << "\n";
    }
    for (const auto& f : d.vectors) {
      out << "VECTORS " << under(f.name) << " float\n";
      for (std::size_t i = 0; i < N; ++i) {
        out << legacyValue(f.values[3 * i]) << " " << legacyValue(f.values[3 * i + 1]) << " "
            << legacyValue(f.values[3 * i + 2]) << "\n";
        spill(false);
      }
      out << "\n";
    }
    out << "CELL_DATA " << cells << "\nSCALARS ELEMENT_ID int 1\nLOOKUP_TABLE default\n";
    for (const auto& e : d.elements) {
      out << e.number << "\n";
      spill(false);
    }
    out << "\nSCALARS PART_ID int 1\nLOOKUP_TABLE default\n";
    for (const auto& e : d.elements) {
      out << e.part << "\n";
      spill(false);
    }
    out << "\nSCALARS EROSION_STATUS int 1\nLOOKUP_TABLE default\n";
    for (const auto& e : d.elements) {
      out << (e.erosion == 1 ? 1 : 0) << "\n";
      spill(false);
    }
    out << "\n";
    // The cell arrays of one family's field: zero for the cells of the other families.
    auto cellScalars = [&](const RadiossAnimData::ElementField& f, int component, int stride) {
      std::size_t k = 0;
      for (const auto& e : d.elements) {
        if (e.family == f.family) {
          out << legacyValue(f.values[k * static_cast<std::size_t>(stride) + static_cast<std::size_t>(component)])
              << "\n";
          ++k;
        } else {
          out << 0 << "\n";
        }
        spill(false);
      }
    };
    static const char* prefix[4] = {"1DELEM_", "2DELEM_", "3DELEM_", "SPHELEM_"};
    static const char* forceSuffix[9] = {"F1", "F2", "F3", "M1", "M2", "M3", "M4", "M5", "M6"};
    auto tensors = [&](const RadiossAnimData::ElementField& f) {
      out << "TENSORS " << prefix[f.family] << under(f.name) << " float\n";
      std::size_t k = 0;
      for (const auto& e : d.elements) {
        if (e.family != f.family) {
          out << "0 0 0 \n0 0 0 \n0 0 0 \n";
          spill(false);
          continue;
        }
        float c[6] = {};
        for (int m = 0; m < f.components && m < 6; ++m)
          c[m] = legacyValue(f.values[k * static_cast<std::size_t>(f.components) + static_cast<std::size_t>(m)]);
        if (f.components == 3)
          out << c[0] << " " << c[2] << " 0 \n" << c[2] << " " << c[1] << " 0 \n0 0 0 \n";
        else
          out << c[0] << " " << c[3] << " " << c[4] << "\n" << c[3] << " " << c[1] << " " << c[5] << "\n"
              << c[4] << " " << c[5] << " " << c[2] << "\n";
        ++k;
        spill(false);
      }
      out << "\n";
    };
    for (int family : {0, 1, 2, 3}) {
      if (family == 3 && !d.hasSph) break;
      for (const auto& f : d.elementScalars)
        if (f.family == family) {
          out << "SCALARS " << prefix[family] << under(f.name) << " float 1\nLOOKUP_TABLE default\n";
          cellScalars(f, 0, 1);
          out << "\n";
        }
      if (family == 0)
        for (const auto& f : d.forces)
          for (int k = 0; k < 9; ++k) {
            out << "SCALARS 1DELEM_" << under(f.name) << forceSuffix[k] << " float 1\nLOOKUP_TABLE default\n";
            cellScalars(f, k, 9);
            out << "\n";
          }
      for (const auto& f : d.elementTensors)
        if (f.family == family) tensors(f);
    }
    spill(true);
  } catch (const StreamFailed&) {
    return false;
  }
  return static_cast<bool>(os);
}

}  // namespace kvRst
