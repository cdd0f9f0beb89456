#pragma once

#include <string>

// The session id to give an item (see SessionItemImp::setId).
class SessionItemId
{
public:
  explicit SessionItemId(const std::string& id) : mId(id) {}
  const std::string& getId() const { return mId; }

private:
  std::string mId;
};
