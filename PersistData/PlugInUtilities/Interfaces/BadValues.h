#pragma once

#include <vector>

// The values of a raster data set that mark pixels without data.
class BadValues
{
public:
  virtual ~BadValues() {}

  virtual void setBadValues(const std::vector<int>& values) = 0;
  virtual std::vector<int> getBadValues() const = 0;
};
