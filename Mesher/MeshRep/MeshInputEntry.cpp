#include "MeshInputEntry.h"

namespace kvMsh {

MeshInputEntry::MeshInputEntry() : _settings(new MeshHypSettings()) {}

MeshInputEntry::MeshInputEntry(const MeshHypSettings* settings)
    : _settings(settings ? new MeshHypSettings(*settings) : new MeshHypSettings()) {}

MeshInputEntry::MeshInputEntry(const MeshInputEntry& other)
    : _settings(new MeshHypSettings(*other._settings)) {}

MeshInputEntry& MeshInputEntry::operator=(const MeshInputEntry& other) {
  if (this != &other) {
    auto* copy = new MeshHypSettings(*other._settings);
    delete _settings;
    _settings = copy;
  }
  return *this;
}

MeshInputEntry::~MeshInputEntry() { delete _settings; }

}  // namespace kvMsh
