#include "BoundingBox.h"

#include <limits>

namespace kvMsh {

BoundingBox::BoundingBox(unsigned int id, const double* bounds) : _id(id) {
  for (int i = 0; i < 3; ++i) {
    _min[i] = bounds[2 * i];
    _max[i] = bounds[2 * i + 1];
  }
}

void BoundingBox::Reset() {
  for (int i = 0; i < 3; ++i) {
    _min[i] = std::numeric_limits<double>::max();
    _max[i] = -std::numeric_limits<double>::max();
  }
  _id = 0;
}

}  // namespace kvMsh
