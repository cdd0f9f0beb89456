#pragma once

#include <string>

namespace Viraz {

/// What stands at a path. Readers open a regular file only: a named pipe holds the open until
/// some program writes into it, and a device such as /dev/zero never ends. Savers replace a
/// regular file or nothing, never what is someone's (a folder, a device, a pipe, a socket).
enum class PathKind {
  Missing,          ///< nothing is there (nor, maybe, the folder it would be in)
  Regular,          ///< a regular file
  Folder,
  NamedPipe,
  Socket,
  CharacterDevice,  ///< /dev/null, /dev/zero, a terminal, ...
  BlockDevice,
  DanglingLink,     ///< a symbolic link, or a chain of them, that leads to nothing
  LoopingLink,      ///< symbolic links that lead round in a loop
  Unexaminable,     ///< the system does not tell (a folder on the way may not be searched, ...)
  Other,            ///< an entry of no kind above
};

/// What stands at `path`, symbolic links followed. It is only looked at, never opened.
PathKind path_kind(const std::string& path);

/// The kind that a file mode (st_mode of stat, lstat or fstatat) names; a link's own mode
/// names none of the kinds above and gives Other.
PathKind path_kind_of_mode(unsigned mode);

/// What a refusal says is there, to follow "it is" or "is": "a folder", "a named pipe", "a
/// socket", "a device", "a block device", "a link that leads to nothing that is there", "a link
/// in a loop of links", "a path that cannot be examined", "no regular file"; empty for Missing
/// and Regular.
const char* path_kind_words(PathKind kind);

/// Why a reader must not open `path`, in the words of path_kind_words: empty when a regular
/// file is there (links followed), when nothing is, and when the system does not tell, for the
/// reader's own open then says what it misses or may not read.
std::string not_a_regular_file(const std::string& path);

}  // namespace Viraz
