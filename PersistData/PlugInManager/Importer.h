#pragma once

#include <string>

// A plug-in that reads files.
class Importer
{
public:
  virtual ~Importer() = default;
  virtual std::string getFileExtensions() const = 0;
};
