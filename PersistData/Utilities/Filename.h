#pragma once

#include "Serializable.h"

#include <string>

// The file-name interface. The application layer implements it; this library only declares it
// so that file names convert to and from text without linking the application.
class Filename : public Serializable
{
public:
  ~Filename() override = default;

  virtual void setFullPathAndName(const std::string& path) = 0;
  // The stored text with its variables expanded and made absolute; empty when nothing is stored.
  virtual std::string getFullPathAndName() const = 0;
  virtual std::string getPath() const = 0;
  virtual std::string getFileName() const = 0;
  virtual std::string getTitle() const = 0;
  virtual std::string getExtension() const = 0;
  virtual bool isDirectory() const = 0;
  virtual Filename& operator=(const std::string& path) = 0;
  virtual bool operator==(const Filename& other) const = 0;
  virtual bool operator!=(const Filename& other) const = 0;
  virtual operator std::string() const = 0;
};
