#pragma once

#include <string>

// A chain of integers shown as a dotted number (1.2.3): the hierarchical identifiers of log
// messages and steps. A link owns the rest of its chain.
class NumChain
{
public:
  explicit NumChain(int value = 0, NumChain* next = nullptr) : value(value), next(next) {}
  ~NumChain();

  NumChain(const NumChain&) = delete;
  NumChain& operator=(const NumChain&) = delete;

  // The numbers in decimal from this link to the end of the chain, joined by ".".
  std::string toString() const;

  int value;
  NumChain* next; // owned; null at the end of the chain
};
