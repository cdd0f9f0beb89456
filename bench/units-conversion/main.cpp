// Columns of values converted through the units hub, one value at a time and as a whole column,
// beside the same column multiplied by the unit class's two stored factors in a plain loop.
// Prints the time per value of each and its ratio to the plain loop, and the memory allocations
// per value: a scalar conversion is a map lookup and one virtual call and allocates nothing, so
// the program fails (exit code 1) when one does; a column allocates its output only.
//
//   units-conversion [values]     (default 1000000)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "TableUnit.h"
#include "UnitsHub.h"

namespace {
long g_allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000u;
  using kvUnit::kvQuantity;
  using kvUnit::UnitType;
  kvUnit::UnitsHub::initialize();
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  hub->setMassDensity(kvQuantity(479), 7850.0, UnitType(10));

  struct Pair {
    const char* what;
    int kind, from, to;
  };
  const Pair pairs[] = {
      {"acceleration mm/s² -> in/s²", 16, 423, 425},
      {"temperature °C -> °F", 8, 32, 34},
      {"temperature K -> °F", 8, 31, 34},
      {"pressure MPa -> psi", 13, 56, 55},
      {"film coefficient BTU/s/ft²/°F -> W/m²/K", 63, 564, 561},
      {"length m -> mm", 4, 202, 204},
      {"core loss W/m³ -> W/lb", 479, 1051, 1083},
  };
  std::vector<double> values(count);
  for (std::size_t i = 0; i < count; ++i) values[i] = 1.0 + 1e-3 * double(i);

  using clock = std::chrono::steady_clock;
  const auto perValue = [count](clock::time_point t0, clock::time_point t1) {
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / double(count);
  };
  bool allocates = false;
  std::printf("%-42s %12s %12s %12s %8s %8s %14s\n", "conversion", "plain ns", "scalar ns",
              "column ns", "scalar", "column", "allocs/value");
  for (const Pair& p : pairs) {
    const kvQuantity kind = kvQuantity(p.kind);
    const UnitType from = UnitType(p.from), to = UnitType(p.to);
    auto* table = dynamic_cast<kvUnit::Utilities::TableUnit*>(hub->getUnitByQuantity(kind));
    if (!table) return 2;
    // The peer: the two stored factors of a unit pair that converts by factors alone, the
    // class's own answer for one value and its ratio otherwise (the offsets of the temperature
    // scales cost two additions more).
    const double toBase = table->convertMetric(1.0, from, true);
    const double fromBase = table->convertMetric(1.0, to, false);
    std::vector<double> plain(count);
    const auto t0 = clock::now();
    for (std::size_t i = 0; i < count; ++i) plain[i] = values[i] * toBase * fromBase;
    const auto t1 = clock::now();

    std::vector<double> scalar(count);
    const long before = g_allocations;
    const auto t2 = clock::now();
    for (std::size_t i = 0; i < count; ++i)
      scalar[i] = hub->convertByUnit(kind, values[i], from, to);
    const auto t3 = clock::now();
    const long scalarAllocations = g_allocations - before;

    std::vector<double> column;
    const long beforeColumn = g_allocations;
    const auto t4 = clock::now();
    hub->convertByUnit(kind, from, to, values, column);
    const auto t5 = clock::now();
    const long columnAllocations = g_allocations - beforeColumn;

    const double tp = perValue(t0, t1), ts = perValue(t2, t3), tc = perValue(t4, t5);
    std::printf("%-42s %12.2f %12.2f %12.2f %7.1fx %7.1fx %7.3f %6.3f\n", p.what, tp, ts, tc,
                ts / tp, tc / tp, double(scalarAllocations) / double(count),
                double(columnAllocations) / double(count));
    if (scalar != column || scalar.size() != count) {
      std::printf("  the column does not convert as its values do one by one\n");
      return 2;
    }
    // A column may grow its output a few dozen times; a scalar conversion allocates nothing.
    if (scalarAllocations != 0 || columnAllocations > 64) allocates = true;
  }
  if (allocates) std::printf("FAILED: conversions allocate memory per value\n");
  kvUnit::UnitsHub::destruct();
  return allocates ? 1 : 0;
}
