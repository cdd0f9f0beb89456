/*
 * A read only checks that the log exists and then empties the object's log, untouched on failure;
 * a write goes through FrontLogIO.
 */
#include "Solver1LogIO.h"

#include <iostream>

#include "FrontLogIO.h"
#include "ResultObject.h"

namespace kvRst {

bool Solver1LogIO::read(const QString& path, ResultObject* object) {
  if (!pathExists(path)) {
    std::cout << "Warning: cannot find the log file." << std::endl;
    return false;
  }
  if (!object) return false;
  object->clear_log();
  return true;
}

bool Solver1LogIO::write(const std::string& path, int, int, ResultObject* object) {
  FrontLogIO writer;
  return writer.write(path, object);
}

}  // namespace kvRst
