#include "NumChain.h"

NumChain::~NumChain()
{
  // Unlink the rest one link at a time, so that a long chain does not recurse deeply.
  NumChain* link = next;
  next = nullptr;
  while (link != nullptr)
  {
    NumChain* following = link->next;
    link->next = nullptr;
    delete link;
    link = following;
  }
}

std::string NumChain::toString() const
{
  std::string text = std::to_string(value);
  for (const NumChain* link = next; link != nullptr; link = link->next)
  {
    text += '.';
    text += std::to_string(link->value);
  }
  return text;
}
