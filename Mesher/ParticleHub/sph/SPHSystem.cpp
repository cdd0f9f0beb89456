/*
 * Checks the domain and the reference resolution once, in the constructor, so the getters hand out
 * values already checked. Real bodies are held as plain pointers that the system never deletes.
 * The output folder is created through the I/O environment, whose constructor reads the system's
 * I/O root.
 */
#include "SPHSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace SPH {

IOEnvironment::IOEnvironment(SPHSystem& system) {
  resetOutputFolder(system.getIORoot() + "/output");
}

void IOEnvironment::resetOutputFolder(const std::string& folder) {
  if (folder.empty()) throw std::runtime_error("the output folder has no name");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec))
    throw std::runtime_error("cannot create the output folder " + folder +
                             (ec ? ": " + ec.message() : std::string()));
  // Set only once the folder exists, so a failed call keeps the previous one. "/out//" is stored
  // as "/out", while "/" stays as it is.
  output_folder_ = folder;
  while (output_folder_.size() > 1 && output_folder_.back() == '/') output_folder_.pop_back();
}

SPHSystem::SPHSystem(const BoundingBox& domain, Real resolutionRef, const std::string& ioRoot,
                     std::size_t threads)
    : domain_(domain), resolution_ref_(resolutionRef), io_root_(ioRoot),
      threads_(std::max<std::size_t>(threads, 1)) {
  if (!domain.first.allFinite() || !domain.second.allFinite())
    throw std::runtime_error("the system domain has a corner that is not finite");
  // Relies on the finite check above: a NaN corner would make this comparison false and pass.
  // Equal corners, a flat domain, are accepted.
  for (int a = 0; a < 3; ++a)
    if (domain.second[a] < domain.first[a])
      throw std::runtime_error("the system domain's upper corner lies below its lower corner");
  if (!std::isfinite(resolutionRef) || !(resolutionRef > 0.0))
    throw std::runtime_error("the reference resolution must be a positive finite number");
}

SPHSystem::~SPHSystem() = default;

void SPHSystem::removeBody(SPHBody* body) {
  real_bodies_.erase(std::remove(real_bodies_.begin(), real_bodies_.end(), body),
                     real_bodies_.end());
}

IOEnvironment& SPHSystem::getIOEnvironment() {
  // If the constructor throws, the pointer stays empty and the next call tries again.
  if (!io_environment_) io_environment_ = std::make_unique<IOEnvironment>(*this);
  return *io_environment_;
}

}  // namespace SPH
