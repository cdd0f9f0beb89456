#pragma once

// What every local server of the system needs to let only its own user in: a secret token
// from the system's random source, a comparison that takes the same time for every guess, a
// port file that only the owner can read and that no link or stale file can redirect, and a
// line reader that does not grow without bound.

#include <cstddef>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace Viraz::ipc {

/// A new token: 32 bytes of getrandom(2) as 64 lowercase hexadecimal digits. False (token
/// left empty, `error` the errno) when the system cannot supply them; there is no fallback.
bool random_token(std::string& token, int* error = nullptr);

/// Whether a token given by a user can stand on one line of a port file: not empty, no blank
/// (space, tab) and no control character.
bool is_valid_token_text(std::string_view token);

/// Compares two secrets by their SHA-256 digests in constant time, so that neither their
/// length nor the position of the first differing byte shows in the time taken.
bool same_secret(std::string_view presented, std::string_view expected);

/// The file that write_private_file put in place.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  /// The change time as it stood once the file was in place: an inode that the system
  /// reuses for a later file does not match.
  long long changedSeconds = 0;
  long changedNanoseconds = 0;
  bool valid = false;
};

/// Writes `content` to `path` so that only the owner can read it: the missing folders are made
/// with mode 0700; the folder that receives the file must belong to the user (or to root) and
/// be writable by nobody else, or carry the sticky bit; the text goes into a new file beside the target
/// (O_CREAT | O_EXCL | O_NOFOLLOW, mode 0600), which is then renamed over the path, so that a
/// link or an existing file at the path is replaced, never followed or reused. False with
/// `error` set when any step fails; nothing is left behind then.
bool write_private_file(const std::string& path, const std::string& content, std::string& error,
                        FileIdentity* written = nullptr);

/// Removes the file at `path` when it still is the one `written` describes (a file put there
/// since is left alone). True when it was removed.
bool remove_private_file(const std::string& path, const FileIdentity& written);

/// Collects received bytes and hands out complete lines ("\n"-terminated, trailing "\r"
/// removed); a line, or the bytes without a line end, longer than the limit is an overflow,
/// after which the reader hands out nothing more.
class BoundedLineReader {
 public:
  enum class Status { Line, NeedMore, Overflow };

  explicit BoundedLineReader(std::size_t limit) : mLimit(limit) {}

  void set_limit(std::size_t limit) { mLimit = limit; }
  std::size_t limit() const { return mLimit; }
  /// Appends received bytes; an overflow is noticed here already.
  void append(const char* data, std::size_t size);
  /// The next complete line, or NeedMore, or Overflow.
  Status next_line(std::string& line);
  bool overflowed() const { return mOverflow; }
  std::size_t buffered() const { return mBuffer.size() - mStart; }

 private:
  void compact();

  std::string mBuffer;
  std::size_t mStart = 0;
  std::size_t mScanned = 0;
  std::size_t mLimit;
  bool mOverflow = false;
};

}  // namespace Viraz::ipc
