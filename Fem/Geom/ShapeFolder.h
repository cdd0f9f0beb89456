#pragma once

#include <string>

class Hdf5FileReader;
class Hdf5FileWriter;

namespace Geom {

// The folder "SHAPE" of the project folder of the project file being written or read, where
// shape and mesh features keep their files. While a project is saved under a new name, or
// written to a temporary file that replaces the target when complete, and while it is read,
// the application's current file is not yet that file: the folder follows the file the writer
// or reader works on.

/// The shape folder of the file the writer will have written; the application's own when the
/// writer's file has no name.
std::string shapeFolderOf(const Hdf5FileWriter& writer);
/// The shape folder of the file being read; the application's own when the reader's file has
/// no name.
std::string shapeFolderOf(const Hdf5FileReader& reader);

}  // namespace Geom
