#include "DriverElmerFile.h"

#include <locale>
#include <stdexcept>

DriverElmerFile::DriverElmerFile(const QString& folder, const char* name, const std::string& error) : myError(error) {
  myOut.imbue(std::locale::classic());
  myOut.open((folder + name).toUtf8().toStdString(), std::ios::out | std::ios::trunc | std::ios::binary);
  if (!myOut.good()) throw std::runtime_error(myError);
}

void DriverElmerFile::close() {
  myOut.flush();
  const bool ok = myOut.good();
  myOut.close();
  if (!ok || myOut.fail()) throw std::runtime_error(myError);
}
