#pragma once

// The particles of one body: variables held by name in one ordered list per value kind, each
// with one value per particle slot. Real particles come first; slots reserved behind them
// (ghosts) follow. Output variables are those marked for writing, in the order of marking.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "SPHDataTypes.h"

namespace SPH {

class SPHBody;
class BaseMaterial;

/// One named variable with a value per particle slot.
template <typename T>
struct DiscreteVariable {
  std::string name;
  std::vector<T> data;
};

/// The value kinds a particle set holds: unsigned and signed integers, reals, 3-vectors and
/// 3x3 matrices.
template <typename T>
inline constexpr bool isParticleVariableKind =
    std::is_same_v<T, std::size_t> || std::is_same_v<T, int> || std::is_same_v<T, Real> ||
    std::is_same_v<T, Vecd> || std::is_same_v<T, Matd>;

class BaseParticles {
 public:
  BaseParticles(SPHBody& body, BaseMaterial* material);
  virtual ~BaseParticles();
  BaseParticles(const BaseParticles&) = delete;
  BaseParticles& operator=(const BaseParticles&) = delete;

  SPHBody& getSPHBody() const { return body_; }
  BaseMaterial* getMaterial() const { return material_; }

  /// The number of real particles ("TotalRealParticles").
  std::size_t TotalRealParticles() const { return total_real_particles_; }
  /// The number of slots: real particles plus reserved ones.
  std::size_t ParticlesBound() const { return particles_bound_; }
  /// Sets the number of real particles (and slots) before any variable is registered.
  void initializeAllParticlesBounds(std::size_t realParticles);
  /// Adds slots behind the current ones; every variable grows with them.
  void increaseAllParticlesBounds(std::size_t extra);

  /// A new variable of `name`, one value per slot (all `initial`); an existing variable of the
  /// same kind and name is returned as it is. Throws when the name is taken by another kind.
  template <typename T>
  T* registerVariable(const std::string& name, const T& initial = zero<T>()) {
    static_assert(isParticleVariableKind<T>);
    if (DiscreteVariable<T>* v = find<T>(name)) return v->data.data();
    if (kindOf(name) != nullptr)
      throw std::runtime_error("particle variable " + name + " exists with another kind");
    auto v = std::make_unique<DiscreteVariable<T>>();
    v->name = name;
    v->data.assign(particles_bound_, initial);
    T* data = v->data.data();
    list<T>().push_back(std::move(v));
    return data;
  }
  /// The values of a registered variable; throws std::runtime_error naming a missing one.
  template <typename T>
  T* getVariableDataByName(const std::string& name) {
    if (DiscreteVariable<T>* v = find<T>(name)) return v->data.data();
    throw std::runtime_error("particle variable " + name + " is not registered for body " +
                             bodyName());
  }
  template <typename T>
  DiscreteVariable<T>* findVariable(const std::string& name) const {
    return find<T>(name);
  }
  /// Marks a registered variable for output (once); throws when it is not registered.
  template <typename T>
  void addVariableToWrite(const std::string& name) {
    DiscreteVariable<T>* v = find<T>(name);
    if (!v)
      throw std::runtime_error("particle variable " + name + " is not registered for body " +
                               bodyName());
    auto& out = outputs<T>();
    for (auto* o : out)
      if (o == v) return;
    out.push_back(v);
  }
  template <typename T>
  const std::vector<DiscreteVariable<T>*>& getVariablesToWrite() const {
    return const_cast<BaseParticles*>(this)->outputs<T>();
  }

  /// Copies every variable of real particle `real` into slot `ghost` and records `real` as the
  /// ghost's sorted index. Throws for a slot or index outside the particle set.
  void updateGhostParticle(std::size_t ghost, std::size_t real);
  /// The sorted index of each slot (a real particle's own index, a ghost's real particle).
  const std::vector<std::size_t>& getSortedIds() const { return sorted_id_; }

  /// Registers the variables every body carries besides its geometry ("Velocity",
  /// "Acceleration", both zero); the particle positions must be registered before.
  void initializeBasicParticleVariables();

 private:
  template <typename T>
  static T zero() {
    if constexpr (std::is_same_v<T, Vecd>)
      return Vecd::Zero();
    else if constexpr (std::is_same_v<T, Matd>)
      return Matd::Zero();
    else
      return T(0);
  }
  template <typename T>
  std::vector<std::unique_ptr<DiscreteVariable<T>>>& list() {
    if constexpr (std::is_same_v<T, std::size_t>)
      return unsigned_;
    else if constexpr (std::is_same_v<T, int>)
      return int_;
    else if constexpr (std::is_same_v<T, Real>)
      return real_;
    else if constexpr (std::is_same_v<T, Vecd>)
      return vec_;
    else
      return mat_;
  }
  template <typename T>
  std::vector<DiscreteVariable<T>*>& outputs() {
    if constexpr (std::is_same_v<T, std::size_t>)
      return out_unsigned_;
    else if constexpr (std::is_same_v<T, int>)
      return out_int_;
    else if constexpr (std::is_same_v<T, Real>)
      return out_real_;
    else if constexpr (std::is_same_v<T, Vecd>)
      return out_vec_;
    else
      return out_mat_;
  }
  template <typename T>
  DiscreteVariable<T>* find(const std::string& name) const {
    for (const auto& v : const_cast<BaseParticles*>(this)->list<T>())
      if (v->name == name) return v.get();
    return nullptr;
  }
  const void* kindOf(const std::string& name) const;
  std::string bodyName() const;
  template <typename F>
  void forEachList(F&& f);

  SPHBody& body_;
  BaseMaterial* material_;
  std::size_t total_real_particles_ = 0;
  std::size_t particles_bound_ = 0;
  std::vector<std::size_t> sorted_id_;
  std::vector<std::unique_ptr<DiscreteVariable<std::size_t>>> unsigned_;
  std::vector<std::unique_ptr<DiscreteVariable<int>>> int_;
  std::vector<std::unique_ptr<DiscreteVariable<Real>>> real_;
  std::vector<std::unique_ptr<DiscreteVariable<Vecd>>> vec_;
  std::vector<std::unique_ptr<DiscreteVariable<Matd>>> mat_;
  std::vector<DiscreteVariable<std::size_t>*> out_unsigned_;
  std::vector<DiscreteVariable<int>*> out_int_;
  std::vector<DiscreteVariable<Real>*> out_real_;
  std::vector<DiscreteVariable<Vecd>*> out_vec_;
  std::vector<DiscreteVariable<Matd>*> out_mat_;
};

}  // namespace SPH
