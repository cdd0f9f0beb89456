#pragma once

// The common base of the objects that the plug-in framework stores and restores.
class Serializable
{
public:
  virtual ~Serializable() = default;
};
