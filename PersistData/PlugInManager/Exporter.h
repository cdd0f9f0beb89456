#pragma once

#include <string>

// A plug-in that writes files.
class Exporter
{
public:
  virtual ~Exporter() = default;
  virtual std::string getFileExtensions() const = 0;
};
