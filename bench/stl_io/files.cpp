// Reads binary STL files with the mesh kernel and writes what it made of them as text (points
// exactly, facets with their points, neighbours and flags), for a byte-for-byte comparison of
// two builds: the benchmark's wavy surface, a fan of many triangles around one point, edges
// with three and four facets, repeated facets and corners closer than the merge tolerance.
//
//   stl-files <folder> [n]     (surface of 2 n^2 triangles, n = 300)

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "MeshCore/MeshInput.h"
#include "MeshCore/MeshKernel.h"
#include "ProgressPassing.h"

namespace {

struct P {
  float x, y, z;
};

void writeStl(const std::string& path, const std::vector<P>& corners) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  char head[80] = {};
  std::fwrite(head, 1, 80, f);
  const std::uint32_t count = std::uint32_t(corners.size() / 3);
  std::fwrite(&count, 4, 1, f);
  for (std::size_t k = 0; k + 2 < corners.size(); k += 3) {
    const P& a = corners[k];
    const P& b = corners[k + 1];
    const P& c = corners[k + 2];
    const float u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    // Every fourth normal points the other way: the reader turns those facets.
    const float s = (k / 3) % 4 == 3 ? -1.0f : 1.0f;
    const float n[3] = {s * (u[1] * v[2] - u[2] * v[1]), s * (u[2] * v[0] - u[0] * v[2]), s * (u[0] * v[1] - u[1] * v[0])};
    std::fwrite(n, 4, 3, f);
    for (const P* p : {&a, &b, &c}) std::fwrite(p, 4, 3, f);
    const std::uint16_t attribute = 0;
    std::fwrite(&attribute, 2, 1, f);
  }
  std::fclose(f);
}

void dump(const std::string& stl, const std::string& text) {
  MeshCore::MeshKernel kernel;
  const bool ok = MeshCore::MeshInput(kernel).LoadAny(stl.c_str());
  std::FILE* f = std::fopen(text.c_str(), "w");
  if (!f) return;
  std::fprintf(f, "read %d\n", int(ok));
  for (const MeshCore::MeshPoint& p : kernel.GetPointArray())
    std::fprintf(f, "p %a %a %a %u\n", double(p.x), double(p.y), double(p.z), unsigned(p.flags));
  for (const MeshCore::MeshFacet& t : kernel.GetFacetArray())
    std::fprintf(f, "f %lu %lu %lu  %lu %lu %lu  %u %lu\n", t.pointIndices[0], t.pointIndices[1], t.pointIndices[2],
                 t.neighbourIndices[0], t.neighbourIndices[1], t.neighbourIndices[2], unsigned(t.flags), t.property);
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: stl-files <folder> [n]\n");
    return 2;
  }
  Viraz::EmptyProgressPassing quiet;
  const std::string dir = argv[1];
  const int n = argc > 2 ? std::atoi(argv[2]) : 300;
  ::mkdir(dir.c_str(), 0755);
  std::vector<P> surface;
  auto point = [n](int i, int j) {
    const float x = float(i) / n, y = float(j) / n;
    return P{x, y, 0.05f * std::sin(12.0f * x) * std::cos(9.0f * y)};
  };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (const P& q : {point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j), point(i + 1, j + 1), point(i, j + 1)})
        surface.push_back(q);
  writeStl(dir + "/surface.stl", surface);

  std::vector<P> odd;
  const int fan = 200;  // a cone of many facets around its tip
  for (int k = 0; k < fan; ++k) {
    const double a = 2 * M_PI * k / fan, b = 2 * M_PI * (k + 1) / fan;
    odd.push_back({0, 0, 1});
    odd.push_back({float(std::cos(a)), float(std::sin(a)), 0});
    odd.push_back({float(std::cos(b)), float(std::sin(b)), 0});
  }
  for (int k = 0; k < 4; ++k) {  // four facets on one edge, one of them twice
    odd.push_back({5, 0, 0});
    odd.push_back({5, 1, 0});
    odd.push_back({float(6 + k), 0.5f, float(k)});
  }
  for (int k = 0; k < 3; ++k) odd.push_back(odd[odd.size() - 3]);
  for (int k = 0; k < 30; ++k) {  // corners closer than the tolerance
    const float e = float(k) * 4e-7f;
    odd.push_back({10 + e, 0, 0});
    odd.push_back({11, e, 0});
    odd.push_back({10.5f, 1, e});
  }
  writeStl(dir + "/odd.stl", odd);
  dump(dir + "/surface.stl", dir + "/surface.txt");
  dump(dir + "/odd.stl", dir + "/odd.txt");
  return 0;
}
