#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One entry of a session item's context menu. The action handle belongs to the user interface:
// it is stored, copied and compared by identity, never dereferenced here.
struct ContextMenuAction
{
  void* actionHandle = nullptr;
  std::string actionId;
  std::optional<int32_t> extraValue;
  std::string extraId;

  bool operator==(const ContextMenuAction& other) const
  {
    return actionHandle == other.actionHandle && actionId == other.actionId &&
           extraValue == other.extraValue && extraId == other.extraId;
  }
  bool operator!=(const ContextMenuAction& other) const { return !(*this == other); }
};
