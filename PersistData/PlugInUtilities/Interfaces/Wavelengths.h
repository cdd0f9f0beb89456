#pragma once

#include <vector>

class DynamicObject;

// The start, centre and end wavelengths of the bands of a data set.
class Wavelengths
{
public:
  virtual ~Wavelengths() {}

  // Fills the lists from metadata; false when the metadata holds none that can be read.
  virtual bool initializeFromDynamicObject(const DynamicObject* metadata, bool convertUnits) = 0;
  virtual bool isEmpty() const = 0;
  virtual const std::vector<double>& getStartValues() const = 0;
  virtual const std::vector<double>& getCenterValues() const = 0;
  virtual const std::vector<double>& getEndValues() const = 0;
};
