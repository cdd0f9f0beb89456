/*
 * Asks the user database for the entry of the process's real user id, doubling the buffer up to 16
 * MiB.
 */
#include "UserAccount.h"

#include <cerrno>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace Viraz {

std::optional<UserAccount> currentUserAccount() {
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  constexpr std::size_t largest = std::size_t(1) << 24;
  for (std::size_t size = suggested > 0 ? static_cast<std::size_t>(suggested) : 16384; size <= largest; size *= 2) {
    std::vector<char> buffer(size);
    passwd entry = {};
    passwd* found = nullptr;
    const int status = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (status == ERANGE) continue;
    if (status != 0 || found == nullptr) break;
    // The strings are copied here because the entry points into buffer, which is gone once this
    // pass ends.
    return UserAccount{found->pw_name ? found->pw_name : "", found->pw_dir ? found->pw_dir : ""};
  }
  return std::nullopt;
}

}  // namespace Viraz
