/*
 * Reads a file through a memory mapping or writes it through a temporary file, one at a time on
 * the same descriptor member. A non-null myStart marks reading, and the parsing methods then move
 * myPosition between myStart and myEnd. A non-null myWritten marks writing: the write calls only
 * note a failure, and close() decides from it whether the temporary file is committed or
 * discarded. Both ways of opening first finish a write in progress.
 */
#include "KMESHDocument.h"

#include "MeshVaultUtils.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <cerrno>
#include <climits>
#include <cstring>

KMESHDocument::KMESHDocument(const std::string& name, bool open) : myName(name) {
  if (open) this->open();
}

KMESHDocument::~KMESHDocument() { close(); }

std::int64_t KMESHDocument::size() {
  if (myStart) return mySize;
  boost::system::error_code ec;
  const boost::uintmax_t s = boost::filesystem::file_size(myName, ec);
  myError = ec.message();
  if (ec) return -1;
  return std::int64_t(s);
}

bool KMESHDocument::open() {
  // A document open for writing is finished first: reading it maps what was written, and the
  // descriptor of the write is not lost under the one of the mapping.
  if (!myStart && myFd >= 0) {
    const bool writing = myWritten != nullptr;
    myError.clear();
    close();
    // A write that did not reach the file left the file as it was: what it holds is not what
    // was written, and the reason stays.
    if (writing && !myError.empty()) return false;
  }
  // When already mapped, the mapping and the read position stay as they are.
  const std::int64_t s = myStart ? mySize : size();
  // An empty file is left out because mmap refuses a length of 0.
  if (!myStart && s > 0) {
    // The size query that succeeded left "Success" in the error text: a file that then does
    // not open or map says why instead.
    const auto cannotOpen = [this](int error) {
      myError = "-=*Error: cannot open file " + myName + ": " + std::strerror(error);
    };
    myFd = ::open(myName.c_str(), O_RDONLY | O_CLOEXEC);
    if (myFd >= 0) {
      void* p = ::mmap(nullptr, std::size_t(s), PROT_READ, MAP_PRIVATE, myFd, 0);
      if (p == MAP_FAILED) {
        // The reason is taken before the descriptor is closed, as that call may change errno.
        cannotOpen(errno);
        ::close(myFd);
        myFd = -1;
      } else {
        mySize = s;
        myStart = static_cast<const char*>(p);
        myPosition = myStart;
        myEnd = myStart + s;
      }
    } else {
      cannotOpen(errno);
    }
  }
  return myPosition != nullptr;
}

std::string KMESHDocument::cannotWrite(int error) const {
  return "-=*Error: cannot write file " + myName + (error ? std::string(": ") + std::strerror(error) : std::string());
}

void KMESHDocument::close() {
  if (myStart) {
    ::munmap(const_cast<char*>(myStart), std::size_t(mySize));
    myStart = myPosition = myEnd = nullptr;
    mySize = -1;
  }
  if (myFd >= 0) {
    // The system may report a delayed write error only here, so a failing close counts as a failed
    // write.
    const int closeError = ::close(myFd) == 0 ? 0 : errno;
    myFd = -1;
    if (myWritten) {
      const int error = myWriteError ? myWriteError : closeError;
      // With an error on record, commit() is not even tried.
      if (error || !myWritten->commit()) {
        myError = myWritten->reason().empty() ? cannotWrite(error) : myWritten->reason();
        myWritten->discard();
      }
      myWritten.reset();
    }
  }
}

bool KMESHDocument::remove() {
  close();
  boost::system::error_code ec;
  boost::filesystem::remove(myName, ec);
  myError = ec.message();
  return !ec;
}

bool KMESHDocument::exists() {
  boost::system::error_code ec;
  const boost::filesystem::file_status st = boost::filesystem::status(myName, ec);
  myError = ec.message();
  return !ec && boost::filesystem::exists(st);
}

bool KMESHDocument::is_directory() {
  boost::system::error_code ec;
  const boost::filesystem::file_status st = boost::filesystem::status(myName, ec);
  myError = ec.message();
  return !ec && boost::filesystem::is_directory(st);
}

bool KMESHDocument::open_to_write() {
  close();
  auto written = std::make_unique<MeshVaultUtils::SafeFile>(myName);
  // Cleared so that a temporary file that is not valid and gives no reason isn't blamed on some
  // earlier call's errno.
  errno = 0;
  if (written->valid()) myFd = ::open(written->path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (myFd < 0) {
    myError = written->reason().empty() ? cannotWrite(errno) : written->reason();
    return false;
  }
  myWritten = std::move(written);
  myWriteError = 0;
  return true;
}

bool KMESHDocument::_write(const void* data, std::size_t n) {
  // A mapped file has a descriptor too, but a read-only one, so myStart is tested as well.
  if (myFd < 0 || myStart) return false;
  const char* p = static_cast<const char*>(data);
  // The system may accept fewer bytes than offered: if 4 of 10 go through, the next round offers
  // the remaining 6.
  while (n > 0) {
    const ssize_t w = ::write(myFd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      myWriteError = errno ? errno : EIO;
      return false;
    }
    p += w;
    n -= std::size_t(w);
  }
  return true;
}

void KMESHDocument::set_position(const char* p) {
  // Both ends are ignored as targets; rewind() and advance() reach them.
  if (myStart && p > myStart && p < myEnd) myPosition = p;
}

void KMESHDocument::advance(std::size_t n) {
  if (!myPosition) return;
  // Measuring what is left first keeps the pointer from ever being moved past the end.
  const std::size_t left = std::size_t(myEnd - myPosition);
  myPosition += n < left ? n : left;
}

std::string KMESHDocument::get_line() {
  if (at_end()) return std::string();
  const char* s = myPosition;
  const char* p = s;
  while (p < myEnd && *p != '\n') ++p;
  const char* stop = p;
  if (stop > s && stop[-1] == '\r') --stop;
  // With "ab", carriage return, line feed, "cd", the first call returns "ab" and stops at c; the
  // second returns "cd" and stops at the end.
  myPosition = p < myEnd ? p + 1 : p;
  return std::string(s, stop);
}

// Whatever is not a digit separates numbers, so "3.5" fills two entries, 3 and 5, and "1-2" gives
// 1 and -2.
bool KMESHDocument::get_integers(std::vector<int>& ints) {
  for (int& entry : ints) {
    if (!myPosition) return false;
    while (myPosition < myEnd && (*myPosition < '0' || *myPosition > '9')) ++myPosition;
    if (myPosition >= myEnd) return false;
    // The first test keeps the look back from reading before the mapping.
    const bool negative = myPosition > myStart && myPosition[-1] == '-';
    long long value = 0;
    bool overflow = false;
    while (myPosition < myEnd && *myPosition >= '0' && *myPosition <= '9') {
      value = value * 10 + (*myPosition - '0');
      // Capping at 2147483648 keeps long digit runs from overflowing the accumulator. The cap lies
      // one above INT_MAX so that -2147483648 is still accepted, while the same digits without a
      // sign fail the range test below.
      if (value > (long long)INT_MAX + 1) overflow = true, value = (long long)INT_MAX + 1;
      ++myPosition;
    }
    if (negative) value = -value;
    if (overflow || value > INT_MAX || value < INT_MIN) return false;
    entry = int(value);
  }
  return true;
}
