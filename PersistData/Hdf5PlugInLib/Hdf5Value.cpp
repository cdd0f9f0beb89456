/*
 * Answers questions about a held attribute value by visiting its variant, with one branch for the
 * empty state and a generic one for the value types. The reported type tells a caller what the
 * untyped address points to, so the two are used together.
 */
#include "Hdf5Value.h"

#include "StringUtilities.h"

const std::type_info& Hdf5Value::getType() const
{
  return std::visit(
    [](const auto& held) -> const std::type_info& {
      using Held = std::decay_t<decltype(held)>;
      if constexpr (std::is_same_v<Held, std::monostate>)
      {
        return typeid(void);
      }
      else
      {
        return typeid(Held);
      }
    },
    mValue);
}

const void* Hdf5Value::getPointerToValueAsVoid() const
{
  return std::visit(
    [](const auto& held) -> const void* {
      using Held = std::decay_t<decltype(held)>;
      if constexpr (std::is_same_v<Held, std::monostate>)
      {
        return nullptr;
      }
      else
      {
        // The address lies inside this object, so it holds only until the value is assigned,
        // swapped or destroyed.
        return &held;
      }
    },
    mValue);
}

std::string Hdf5Value::toXmlString(bool* error) const
{
  return std::visit(
    [error](const auto& held) -> std::string {
      using Held = std::decay_t<decltype(held)>;
      if constexpr (std::is_same_v<Held, std::monostate>)
      {
        if (error != nullptr)
        {
          *error = true;
        }
        return std::string();
      }
      else
      {
        return StringUtilities::toXmlString<Held>(held, error);
      }
    },
    mValue);
}
