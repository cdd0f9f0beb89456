#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Console.h"
#include "MeshCore/MeshGeomFacet.h"
#include "MeshCore/MeshKernel.h"
#include "ProgressPassing.h"

extern char** environ;

namespace meshtest {

using Vector3f = Viraz::Vector3<float>;

// A fresh folder per test under the scratch folder, named after the test.
inline std::string scratch() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  const std::filesystem::path dir = std::filesystem::path(KORVAN_TEST_SCRATCH) / name;
  std::error_code ec;
  std::filesystem::permissions(dir, std::filesystem::perms::all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  return dir.string();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Collects what reaches the console while it lives.
class ConsoleCapture : public Viraz::MsgConsoleObserver {
 public:
  ConsoleCapture() { Viraz::MsgConsoleSingleton::Instance().connect_observer(this); }
  ~ConsoleCapture() override { Viraz::MsgConsoleSingleton::Instance().disconnect_observer(this); }
  void Warning(const char* text) override { warnings += text; }
  void Message(const char* text) override { messages += text; }
  void Error(const char* text) override { errors += text; }
  void Log(const char* text) override { logs += text; }
  const char* Name() override { return "MeshTestCapture"; }
  std::string warnings, messages, errors, logs;
};

// A child process started from an argument vector, with a time-out; its standard output and
// error go to the given file.
inline int run(const std::vector<std::string>& argv, const std::string& outputFile, int timeoutSeconds = 120) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

// Runs a Python script with Debian's python3 (which has meshio, vtk and gmsh); its output is
// returned, the exit code checked by the caller.
inline int runPython(const std::string& folder, const std::string& script, std::string& output,
                     const std::vector<std::string>& extra = {}) {
  const std::string path = folder + "/peer.py";
  writeFile(path, script);
  std::vector<std::string> argv{KORVAN_PYTHON3, path};
  argv.insert(argv.end(), extra.begin(), extra.end());
  const std::string log = folder + "/peer.log";
  const int code = run(argv, log);
  output = readFile(log);
  return code;
}

// Meshes to test with.
inline MeshCore::MeshKernel fromTriangles(const std::vector<std::array<Vector3f, 3>>& triangles) {
  std::vector<MeshCore::MeshGeomFacet> facets;
  for (const auto& t : triangles) facets.emplace_back(t[0], t[1], t[2]);
  MeshCore::MeshKernel kernel;
  kernel = facets;
  return kernel;
}

// A closed box with outward facets, two per side.
inline MeshCore::MeshKernel box(float sx = 1, float sy = 1, float sz = 1, Vector3f origin = Vector3f()) {
  const Vector3f c[8] = {
      origin + Vector3f(0, 0, 0),   origin + Vector3f(sx, 0, 0),  origin + Vector3f(sx, sy, 0),
      origin + Vector3f(0, sy, 0),  origin + Vector3f(0, 0, sz),  origin + Vector3f(sx, 0, sz),
      origin + Vector3f(sx, sy, sz), origin + Vector3f(0, sy, sz)};
  const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                        {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  std::vector<std::array<Vector3f, 3>> triangles;
  for (const auto& t : f) triangles.push_back({c[t[0]], c[t[1]], c[t[2]]});
  return fromTriangles(triangles);
}

// A flat n x n grid of unit squares in the plane z = 0, two triangles per square, facing +z.
inline MeshCore::MeshKernel plane(int n, float size = 1.0f) {
  std::vector<std::array<Vector3f, 3>> triangles;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const Vector3f a(i * size, j * size, 0), b((i + 1) * size, j * size, 0), c((i + 1) * size, (j + 1) * size, 0),
          d(i * size, (j + 1) * size, 0);
      triangles.push_back({a, b, c});
      triangles.push_back({a, c, d});
    }
  return fromTriangles(triangles);
}

// The first facet with two of its points on the plane x = `x` (a border facet of a flat grid),
// or MeshCore::InvalidIndex.
inline unsigned long facetOnBorder(const MeshCore::MeshKernel& kernel, float x) {
  for (unsigned long f = 0; f < kernel.CountFacets(); ++f) {
    const MeshCore::MeshGeomFacet g = kernel.GetFacet(f);
    int onBorder = 0;
    for (const Vector3f& p : g.points) onBorder += p.x == x;
    if (onBorder == 2) return f;
  }
  return MeshCore::InvalidIndex;
}

// A closed, outward-oriented sphere from a subdivided octahedron.
inline MeshCore::MeshKernel sphere(int levels, float radius = 1.0f, Vector3f centre = Vector3f()) {
  std::vector<std::array<Vector3f, 3>> t = {
      {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)},   {Vector3f(0, 1, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, 1)},
      {Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1)}, {Vector3f(0, -1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)},
      {Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, -1)},  {Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, -1)},
      {Vector3f(0, -1, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, -1)}, {Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1)}};
  for (int l = 0; l < levels; ++l) {
    std::vector<std::array<Vector3f, 3>> next;
    for (const auto& tri : t) {
      Vector3f m[3];
      for (int k = 0; k < 3; ++k) {
        m[k] = (tri[k] + tri[(k + 1) % 3]) * 0.5f;
        m[k].Normalize();
      }
      next.push_back({tri[0], m[0], m[2]});
      next.push_back({m[0], tri[1], m[1]});
      next.push_back({m[2], m[1], tri[2]});
      next.push_back({m[0], m[1], m[2]});
    }
    t.swap(next);
  }
  for (auto& tri : t)
    for (auto& p : tri) p = centre + p * radius;
  return fromTriangles(t);
}

// The triangles of a mesh by coordinates, each turned so that its smallest corner comes first
// (the corner order, and with it the orientation, kept), the whole list sorted.
using Triangle = std::array<Vector3f, 3>;
inline bool lessPoint(const Vector3f& a, const Vector3f& b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.z < b.z;
}
inline std::vector<Triangle> canonicalTriangles(const MeshCore::MeshKernel& k) {
  std::vector<Triangle> result;
  for (unsigned long i = 0; i < k.CountFacets(); ++i) {
    const MeshCore::MeshGeomFacet f = k.GetFacet(i);
    int first = 0;
    for (int c = 1; c < 3; ++c)
      if (lessPoint(f.points[c], f.points[first])) first = c;
    result.push_back({f.points[first], f.points[(first + 1) % 3], f.points[(first + 2) % 3]});
  }
  std::sort(result.begin(), result.end(), [](const Triangle& a, const Triangle& b) {
    for (int c = 0; c < 3; ++c) {
      if (lessPoint(a[c], b[c])) return true;
      if (lessPoint(b[c], a[c])) return false;
    }
    return false;
  });
  return result;
}
// Same triangles with the same orientation, coordinates within the relative tolerance.
inline ::testing::AssertionResult sameTriangles(const MeshCore::MeshKernel& a, const MeshCore::MeshKernel& b,
                                                float tolerance = 0.0f) {
  if (a.CountFacets() != b.CountFacets())
    return ::testing::AssertionFailure() << a.CountFacets() << " facets against " << b.CountFacets();
  if (a.CountPoints() != b.CountPoints())
    return ::testing::AssertionFailure() << a.CountPoints() << " points against " << b.CountPoints();
  // Orientation: the normals of the sorted triangles agree.
  std::vector<Triangle> ta = canonicalTriangles(a), tb = canonicalTriangles(b);
  if (tolerance > 0.0f) {
    // Rounded coordinates can sort differently: match each triangle by its centroid instead.
    auto centroid = [](const Triangle& t) { return (t[0] + t[1] + t[2]) * (1.0f / 3); };
    std::vector<bool> used(tb.size(), false);
    for (const Triangle& t : ta) {
      bool found = false;
      for (size_t j = 0; j < tb.size() && !found; ++j) {
        if (used[j] || (centroid(t) - centroid(tb[j])).Length() > tolerance) continue;
        const Vector3f na = (t[1] - t[0]) % (t[2] - t[0]);
        const Vector3f nb = (tb[j][1] - tb[j][0]) % (tb[j][2] - tb[j][0]);
        if (na * nb <= 0.0f) continue;
        used[j] = found = true;
      }
      if (!found) return ::testing::AssertionFailure() << "no matching triangle for one at " << t[0].x << " " << t[0].y;
    }
    return ::testing::AssertionSuccess();
  }
  for (size_t i = 0; i < ta.size(); ++i)
    for (int c = 0; c < 3; ++c)
      if (ta[i][c].x != tb[i][c].x || ta[i][c].y != tb[i][c].y || ta[i][c].z != tb[i][c].z)
        return ::testing::AssertionFailure() << "triangle " << i << " differs";
  return ::testing::AssertionSuccess();
}

inline std::mt19937& rng() {
  static std::mt19937 engine(20240611u);
  return engine;
}

inline float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng()); }

// The sphere of sphere(), every point moved along its radius by up to the given share.
inline MeshCore::MeshKernel noisySphere(int levels, float share) {
  MeshCore::MeshKernel k = sphere(levels);
  for (unsigned long i = 0; i < k.CountPoints(); ++i) {
    MeshCore::MeshPoint p = k.GetPoint(i);
    p *= 1.0f + uniform(-share, share);
    k.SetPoint(i, p);
  }
  return k;
}

}  // namespace meshtest
