#pragma once

#include <optional>
#include <string>

namespace Viraz {

/// The name and home folder the user database gives the user this process runs as.
struct UserAccount {
  std::string name;
  std::string home;
};

/// Looks the process's user up in the user database; empty when it has no entry. The buffer
/// the system suggests is only a first guess: an entry that does not fit (a directory service's
/// long comment field) is looked up again in a larger one.
std::optional<UserAccount> currentUserAccount();

}  // namespace Viraz
