#include "RoverovCore.h"

#include "PlugInFactory.h"

#include <algorithm>
#include <functional>

namespace
{
bool& sorted()
{
  static bool isSorted = false;
  return isSorted;
}
} // namespace

RoverovCore::Registry& RoverovCore::factories()
{
  static Registry registry;
  return registry;
}

void RoverovCore::addFactory(PlugInFactory* pFactory)
{
  if (pFactory == nullptr)
  {
    return;
  }
  for (const std::string& name : pFactory->getPlugInNames())
  {
    factories().emplace_back(name, pFactory);
  }
}

PlugIn* RoverovCore::getPlugIn(unsigned int index)
{
  Registry& registry = factories();
  if (!sorted())
  {
    std::sort(registry.begin(), registry.end(), [](const auto& left, const auto& right) {
      if (left.first != right.first)
      {
        return left.first < right.first;
      }
      return std::less<PlugInFactory*>()(left.second, right.second);
    });
    sorted() = true;
  }
  if (index >= registry.size())
  {
    return nullptr;
  }
  return registry[index].second->makePlugIn(registry[index].first);
}
