#pragma once

// A plug-in that carries its own tests; only its presence is looked at.
class Testable
{
public:
  virtual ~Testable() = default;
};
