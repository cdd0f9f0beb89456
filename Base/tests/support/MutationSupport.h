#pragma once

// Mutation tests of the readers of outside files: damaged copies of a small valid file, made
// from a fixed seed (byte flips, overwritten words, huge and negative counts, truncations,
// duplicated and dropped blocks), each read in a child process under a time and memory limit.
// A mutant may be read or refused; a crash, a hang, an exit of the process or an exception
// leaving the reader is a failure.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "IsolatedRead.h"

namespace MutationTest {

/// The VTK XML file `text` of an unstructured grid with the type its "VTKFile" element names
/// changed to `type` (a grid reader of VTK reads the grid whatever that type is); empty where the
/// text names no unstructured grid so.
inline std::string withVtkFileType(const std::string& text, const std::string& type) {
  const std::string from = "VTKFile type=\"UnstructuredGrid\"";
  const std::size_t at = text.find(from);
  if (at == std::string::npos) return std::string();
  std::string renamed = text;
  renamed.replace(at, from.size(), "VTKFile type=\"" + type + "\"");
  return renamed;
}

/// One damaged copy of `valid`.
inline std::string mutate(const std::string& valid, std::mt19937_64& rng) {
  std::string m = valid;
  if (m.empty()) return m;
  auto pick = [&](std::size_t n) { return std::size_t(rng() % (n ? n : 1)); };
  static const char* const numbers[] = {"-1", "0", "-2147483648", "2147483647", "2147483648", "4294967295",
                                        "4294967296", "1099511627776", "9223372036854775807",
                                        "-9223372036854775808", "99999999999999999999", "1e308", "nan"};
  static const std::uint64_t words[] = {0, 1, 0xFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 1ULL << 31, 1ULL << 40,
                                        0x7FFFFFFFFFFFFFFFULL, 0x8000000000000000ULL, ~0ULL};
  const int edits = 1 + int(rng() % 3);
  for (int e = 0; e < edits && !m.empty(); ++e) {
    switch (rng() % 12) {
      case 0: {  // byte flips
        const int n = 1 + int(rng() % 4);
        for (int k = 0; k < n; ++k) m[pick(m.size())] ^= char(1 << (rng() % 8));
        break;
      }
      case 1: {  // an overwritten word (4 or 8 bytes)
        const std::uint64_t w = words[pick(sizeof words / sizeof *words)];
        const std::size_t bytes = rng() % 2 ? 4 : 8;
        const std::size_t at = pick(m.size());
        for (std::size_t k = 0; k < bytes && at + k < m.size(); ++k) m[at + k] = char((w >> (8 * k)) & 0xFF);
        break;
      }
      case 2:
      case 3:
      case 11: {  // a number in the text replaced by an extreme one
        std::vector<std::size_t> starts;
        for (std::size_t k = 0; k < m.size(); ++k)
          if (m[k] >= '0' && m[k] <= '9' && (k == 0 || !(m[k - 1] >= '0' && m[k - 1] <= '9'))) starts.push_back(k);
        if (starts.empty()) break;
        const std::size_t at = starts[pick(starts.size())];
        std::size_t end = at;
        while (end < m.size() && m[end] >= '0' && m[end] <= '9') ++end;
        m.replace(at, end - at, numbers[pick(sizeof numbers / sizeof *numbers)]);
        break;
      }
      case 8:
      case 9: {  // a count: a quoted whole number (XML), or a small word (binary sizes and dimensions)
        std::vector<std::pair<std::size_t, std::size_t>> counts;
        for (std::size_t k = 0; k + 2 < m.size(); ++k)
          if (m[k] == '"' && m[k + 1] >= '0' && m[k + 1] <= '9') {
            std::size_t e = k + 1;
            while (e < m.size() && m[e] >= '0' && m[e] <= '9') ++e;
            if (e < m.size() && m[e] == '"') counts.emplace_back(k + 1, e - k - 1);
          }
        if (!counts.empty()) {
          const auto [at, n] = counts[pick(counts.size())];
          m.replace(at, n, numbers[pick(sizeof numbers / sizeof *numbers)]);
          break;
        }
        [[fallthrough]];
      }
      case 10: {
        const std::size_t bytes = rng() % 2 ? 4 : 8;
        std::vector<std::size_t> words_at;
        for (std::size_t k = 0; k + bytes <= m.size(); k += bytes) {
          std::uint64_t v = 0;
          for (std::size_t b = 0; b < bytes; ++b) v |= std::uint64_t(std::uint8_t(m[k + b])) << (8 * b);
          if (v >= 1 && v <= (1u << 24)) words_at.push_back(k);
        }
        if (words_at.empty()) break;
        const std::size_t at = words_at[pick(words_at.size())];
        const std::uint64_t w = words[pick(sizeof words / sizeof *words)];
        for (std::size_t b = 0; b < bytes; ++b) m[at + b] = char((w >> (8 * b)) & 0xFF);
        break;
      }
      case 4:  // truncated
        m.resize(pick(m.size()));
        break;
      case 5: {  // a block duplicated
        const std::size_t at = pick(m.size()), n = 1 + pick(std::min<std::size_t>(512, m.size() - at));
        m.insert(at, m.substr(at, n));
        break;
      }
      case 6: {  // a block dropped
        const std::size_t at = pick(m.size()), n = 1 + pick(std::min<std::size_t>(512, m.size() - at));
        m.erase(at, n);
        break;
      }
      default: {  // a block of random bytes
        const std::size_t at = pick(m.size()), n = 1 + pick(std::min<std::size_t>(64, m.size() - at));
        for (std::size_t k = 0; k < n && at + k < m.size(); ++k) m[at + k] = char(rng());
        break;
      }
    }
  }
  return m;
}

/// How many times the tests' mutant counts to run: KORVAN_MUTATION_SCALE in the environment
/// (a whole number, 1 when unset), for longer runs by hand.
inline int scale() {
  const char* v = std::getenv("KORVAN_MUTATION_SCALE");
  const long n = v ? std::strtol(v, nullptr, 10) : 1;
  return n >= 1 && n <= 1000 ? int(n) : 1;
}

struct Summary {
  int read = 0;
  int refused = 0;
  std::vector<std::string> failures;  // mutant number: what happened
};

/// Reads `count` mutants (times scale()), mutant k made into `file` by `make` from seed + k and read by `read`
/// in a child process: `read` returns "read" when it read the file, "refused" when it refused
/// it (and left the model as it was), anything else says what went wrong. A crash, a hang, an
/// exit and an escaping exception are failures too.
inline Summary runMade(const std::string& file, std::uint64_t seed, int count,
                       const std::function<void(const std::string& file, std::mt19937_64& rng)>& make,
                       const std::function<std::string(const std::string&)>& read) {
  Summary s;
  Viraz::IsolatedLimits limits;
  limits.seconds = 30;
  limits.memory = 3ULL << 30;
  const int total = count * scale();
  for (int k = 0; k < total; ++k) {
    std::mt19937_64 rng(seed + std::uint64_t(k));
    make(file, rng);
    const Viraz::IsolatedOutcome o = Viraz::runIsolated(
        [&](std::string& out) {
          try {
            out = read(file);
            return true;
          } catch (...) {
            out = "an exception left the reader";
            return false;
          }
        },
        limits);
    if (o.ok() && o.data == "read")
      ++s.read;
    else if (o.ok() && o.data == "refused")
      ++s.refused;
    else
      s.failures.push_back("mutant " + std::to_string(seed + std::uint64_t(k)) + ": " +
                           (o.ok() || o.kind == Viraz::IsolatedOutcome::Refused ? o.data : "the file " + o.describe()));
  }
  return s;
}

inline void writeBytes(const std::string& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

/// runMade with byte-level mutants of `valid` (mutate).
inline Summary runMutants(const std::string& valid, const std::string& file, std::uint64_t seed, int count,
                          const std::function<std::string(const std::string&)>& read) {
  return runMade(
      file, seed, count, [&](const std::string& f, std::mt19937_64& rng) { writeBytes(f, mutate(valid, rng)); }, read);
}

/// One damaged copy made on purpose: what was done to it, its bytes, and whether it is the file
/// cut short (then it holds less than the file did, and a read of it that succeeds must give
/// all that the whole file gives).
struct DamagedCopy {
  std::string name;
  std::string bytes;
  bool cut = false;
};

/// The damaged copies of `valid` that every reader is given: the file cut at every sixteenth; a
/// byte flipped at every sixteenth (its lowest, sixth and highest bit); the whole number nearest
/// after every sixteenth made huge, negative or beyond a 32- and a 64-bit integer; and the
/// 4- and 8-byte words at every sixteenth overwritten with extreme values (sizes and offsets of
/// binary files).
inline std::vector<DamagedCopy> damagedCopies(const std::string& valid) {
  std::vector<DamagedCopy> copies;
  const std::size_t size = valid.size();
  if (size == 0) return copies;
  static const char* const numbers[] = {"-1", "-2147483648", "2147483647", "2147483648", "4294967296",
                                        "9223372036854775808", "99999999999999999999", "1e308"};
  static const std::uint64_t words[] = {0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 1ULL << 40, ~0ULL};
  for (int k = 0; k < 16; ++k) {
    const std::size_t at = size * std::size_t(k) / 16;
    const std::string where = std::to_string(k) + "/16 (byte " + std::to_string(at) + ")";
    if (k > 0) copies.push_back({"cut at " + where, valid.substr(0, at), true});
    for (int bit : {0, 5, 7}) {
      DamagedCopy c{"bit " + std::to_string(bit) + " flipped at " + where, valid, false};
      c.bytes[at] = char(c.bytes[at] ^ (1 << bit));
      copies.push_back(std::move(c));
    }
    std::size_t from = at;
    while (from < size && !(valid[from] >= '0' && valid[from] <= '9')) ++from;
    while (from > 0 && valid[from - 1] >= '0' && valid[from - 1] <= '9') --from;
    if (from < size) {
      std::size_t to = from;
      while (to < size && valid[to] >= '0' && valid[to] <= '9') ++to;
      for (const char* n : numbers)
        copies.push_back({"number at byte " + std::to_string(from) + " made " + n,
                          valid.substr(0, from) + n + valid.substr(to), false});
    }
    for (std::size_t bytes : {std::size_t(4), std::size_t(8)}) {
      const std::size_t w = at / bytes * bytes;
      if (w + bytes > size) continue;
      for (std::uint64_t v : words) {
        DamagedCopy c{std::to_string(bytes) + "-byte word at byte " + std::to_string(w) + " made " + std::to_string(v),
                      valid, false};
        for (std::size_t b = 0; b < bytes; ++b) c.bytes[w + b] = char((v >> (8 * b)) & 0xFF);
        copies.push_back(std::move(c));
      }
    }
  }
  return copies;
}

/// Reads every damaged copy of `valid` (damagedCopies) as `file` with `read` in a child process
/// under the limits of the copy's size. `read` gives "refused" when it refused the file and left
/// the model as it was, "read" followed by what it read when it read it, anything else says
/// what went wrong; `read` of the whole file must give "read..." (checked first). A copy cut
/// short must be refused or read as the whole file is, unless `cutsReadShort` (a format with no
/// count and no end mark, read as far as it goes); a crash, a hang, an exit and an escaping
/// exception are failures.
inline Summary runDamagedCopies(const std::string& valid, const std::string& file,
                                const std::function<std::string(const std::string&)>& read,
                                bool cutsReadShort = false) {
  Summary s;
  writeBytes(file, valid);
  const std::string whole = read(file);
  if (whole.compare(0, 4, "read") != 0) {
    s.failures.push_back("the whole file: " + whole);
    return s;
  }
  for (const DamagedCopy& c : damagedCopies(valid)) {
    writeBytes(file, c.bytes);
    const Viraz::IsolatedOutcome o = Viraz::runIsolated(
        [&](std::string& out) {
          try {
            out = read(file);
            return true;
          } catch (...) {
            out = "an exception left the reader";
            return false;
          }
        },
        Viraz::IsolatedLimits::forFile(c.bytes.size()));
    if (o.ok() && o.data == "refused")
      ++s.refused;
    else if (o.ok() && o.data.compare(0, 4, "read") == 0 && (!c.cut || cutsReadShort || o.data == whole))
      ++s.read;
    else
      s.failures.push_back(c.name + ": " +
                           (o.ok() && o.data.compare(0, 4, "read") == 0
                                ? o.data + ", where the whole file gives " + whole
                                : o.ok() || o.kind == Viraz::IsolatedOutcome::Refused ? o.data
                                                                                      : "the file " + o.describe()));
  }
  return s;
}

/// What the hostile samples gave: how many were read, and each that was not refused (the
/// sample's name: what happened).
struct SampleRun {
  std::size_t tried = 0;
  std::vector<std::string> failures;
};

/// Each file of the folder `samples`, copied to `copy` and read by `read` in a child with the
/// limits of its size, must come back "refused". A reader that reads in a child of its own under
/// those limits is given `slack` times them, so that its own limit, not the test's, stops it.
inline SampleRun readHostileSamples(const std::string& samples, const std::string& copy,
                                    const std::function<std::string(const std::string&)>& read,
                                    double slack = 1.0) {
  SampleRun run;
  for (const auto& entry : std::filesystem::directory_iterator(samples)) {
    std::filesystem::copy_file(entry.path(), copy,
                               std::filesystem::copy_options::overwrite_existing);
    const Viraz::IsolatedOutcome o = Viraz::runIsolated(
        [&](std::string& out) {
          out = read(copy);
          return true;
        },
        [&] {
          Viraz::IsolatedLimits limits = Viraz::IsolatedLimits::forFile(std::filesystem::file_size(copy));
          limits.seconds *= slack;
          limits.memory = static_cast<unsigned long long>(double(limits.memory) * slack);
          return limits;
        }());
    if (!o.ok())
      run.failures.push_back(entry.path().filename().string() + ": " + o.describe());
    else if (o.data != "refused")
      run.failures.push_back(entry.path().filename().string() + ": " + o.data);
    ++run.tried;
  }
  return run;
}

/// A BREP text of the 1 x 2 x 3 box damaged so that its first face or its first edge refers to
/// a surface or a curve beyond the file's tables, which the reader takes as none. `refusal` is
/// the end of the error a reader must give ("a face has no surface"), empty where the box must
/// read whole (the edge's curves on its faces are there to build its curve in space from).
struct BrepReferenceDamage {
  const char* name;
  std::string content;
  const char* refusal;
};

/// The damaged copies of `boxText`, the BREP text Open CASCADE writes of a 1 x 2 x 3 box; empty
/// when that text does not hold the first face and edge as written there.
inline std::vector<BrepReferenceDamage> brepReferenceDamages(const std::string& boxText) {
  // The first face on surface 1; the first edge on curve 1 with its curves 1 and 2 on faces.
  const std::string face = "Fa\n0  1e-07 1 0";
  const std::string edge = "Ed\n 1e-07 1 1 0\n1  1 0 0 3\n2  1 1 0 0 3\n2  2 2 0 0 3\n";
  if (boxText.find(face) == std::string::npos || boxText.find(edge) == std::string::npos) return {};
  auto replaced = [&boxText](const std::string& from, const std::string& to) {
    std::string damaged = boxText;
    damaged.replace(damaged.find(from), from.size(), to);
    return damaged;
  };
  return {{"face on surface 99", replaced(face, "Fa\n0  1e-07 99 0"), "a face has no surface"},
          {"edge on curve 99, its curves on the faces kept",
           replaced(edge, "Ed\n 1e-07 1 1 0\n1  99 0 0 3\n2  1 1 0 0 3\n2  2 2 0 0 3\n"), ""},
          {"edge on curve 99 and curves on faces 98 and 97",
           replaced(edge, "Ed\n 1e-07 1 1 0\n1  99 0 0 3\n2  98 1 0 0 3\n2  97 2 0 0 3\n"),
           "an edge has no curve"}};
}

/// The BREP text of the 1 x 2 x 3 box (`boxText`) with numbers that contradict the rest of the
/// file: its first vertex, its top face's plane or the range of its first edge moved. `refusal`
/// is a part of the error a reader must give; empty where the file is only a few tolerances out
/// and must read whole. Empty when the text does not hold those records as Open CASCADE writes
/// them.
inline std::vector<BrepReferenceDamage> brepContradictions(const std::string& boxText) {
  const std::string vertex = "Ve\n1e-07\n0 0 3\n", plane = "1 0 0 3 0 0 1 1 0 -0 -0 1 0 \n",
                    range = "Ed\n 1e-07 1 1 0\n1  1 0 0 3\n";
  for (const std::string* part : {&vertex, &plane, &range})
    if (boxText.find(*part) == std::string::npos) return {};
  auto replaced = [&boxText](const std::string& from, const std::string& to) {
    std::string damaged = boxText;
    damaged.replace(damaged.find(from), from.size(), to);
    return damaged;
  };
  return {{"vertex at z 1e308", replaced(vertex, "Ve\n1e-07\n0 0 1e308\n"), "ends away from its vertex"},
          {"vertex at z -1", replaced(vertex, "Ve\n1e-07\n0 0 -1\n"), "ends away from its vertex"},
          {"vertex at z nan", replaced(vertex, "Ve\n1e-07\n0 0 nan\n"), "is not finite"},
          {"top plane at z 1e308", replaced(plane, "1 0 0 1e308 0 0 1 1 0 -0 -0 1 0 \n"),
           "curve on a face lies away from its curve in space"},
          {"top plane at z 2", replaced(plane, "1 0 0 2 0 0 1 1 0 -0 -0 1 0 \n"),
           "curve on a face lies away from its curve in space"},
          {"edge range to 1e308", replaced(range, "Ed\n 1e-07 1 1 0\n1  1 0 0 1e308\n"), "ends away from its vertex"},
          {"vertex 1e-6 off its edges", replaced(vertex, "Ve\n1e-07\n0 0 3.000001\n"), ""},
          {"vertex 1e-5 off with a tolerance of 1e-5", replaced(vertex, "Ve\n1e-05\n0 0 3.00001\n"), ""}};
}

/// The BREP text of `depth` empty compounds, each but the first holding the one before it and
/// the last the file's shape: a file of a few bytes a level that Open CASCADE's reader takes in
/// one shape after another, while every walk down the shape goes a call deeper per level.
inline std::string nestedCompoundsBrep(int depth) {
  std::string text =
      "DBRep_DrawableShape\n\nCASCADE Topology V1, (c) Matra-Datavision\nLocations 0\nCurve2ds 0\nCurves 0\n"
      "Polygon3D 0\nPolygonOnTriangulations 0\nSurfaces 0\nTriangulations 0\n\nTShapes " +
      std::to_string(depth) + "\n";
  // A shape refers to another by its place counted from the end of the table, 1 the last.
  for (int k = 1; k <= depth; ++k)
    text += k == 1 ? "Co\n\n0101100\n*\n\n" : "Co\n\n0101100\n+" + std::to_string(depth - k + 2) + " 0 *\n\n";
  return text + "+1 0 \n";
}

inline std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

}  // namespace MutationTest
