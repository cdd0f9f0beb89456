/*
 * Opens and closes one output file and turns a failure of either step, or of a write in between,
 * into an exception.
 */
#include "DriverElmerFile.h"

#include <cerrno>
#include <cstring>
#include <locale>
#include <stdexcept>

DriverElmerFile::DriverElmerFile(const QString& folder, const char* name, const std::string& error) : myError(error) {
  myOut.imbue(std::locale::classic());
  // Clears an older error, which fail() would otherwise give as the reason.
  errno = 0;
  myOut.open((folder + name).toUtf8().toStdString(), std::ios::out | std::ios::trunc | std::ios::binary);
  if (!myOut.good()) fail();
}

void DriverElmerFile::close() {
  // Pushes the buffered text out, so that a late write error shows in the state read next.
  myOut.flush();
  const bool ok = myOut.good();
  myOut.close();
  if (!ok || myOut.fail()) fail();
}

void DriverElmerFile::fail() const {
  // A write, open or close that failed has left the system's reason in errno.
  const int error = errno;
  throw std::runtime_error(myError + (error ? std::string(" (") + std::strerror(error) + ")" : std::string()));
}
