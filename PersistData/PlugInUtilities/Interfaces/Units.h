#pragma once

// The units of the values of a data element; passed along unchanged by the raster helpers.
class Units
{
public:
  virtual ~Units() {}
};
