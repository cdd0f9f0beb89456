#pragma once

#include <functional>
#include <string>

namespace Geom {

/// Writes a file that holds a user's work without ever leaving a partial one at `target`:
/// `write` fills a new file beside the target (its path is passed in) and returns whether it
/// succeeded; only then is the new file synced to the disk and renamed over the target (and the
/// folder synced). Otherwise the new file is removed and the target is left as it was. False
/// when the folder takes no new file, the writer fails, the sync fails or the rename fails. A symbolic link at `target` stays a link: the file it
/// leads to is replaced, and the new file is made beside that one. Only a regular file or
/// nothing is replaced (false for a folder, device, named pipe or socket, which stays). The
/// new file keeps the permissions of the file it replaces; a new target gets those that the
/// process's umask leaves, as with an ordinary open.
bool writeBeside(const std::string& target, const std::function<bool(const std::string& temporary)>& write);

}  // namespace Geom
