/*
 * Lets units be set under a name on a file descriptor.
 */
#pragma once

#include "FileDescriptor.h"

#include <string>

class Units;

class SignatureFileDescriptor : public FileDescriptor
{
public:
  virtual void setUnits(const std::string& name, const Units* units) = 0;
};
