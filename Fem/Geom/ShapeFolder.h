#pragma once

#include <string>

class Hdf5FileReader;
class Hdf5FileWriter;

namespace Geom {

/// The "SHAPE" folder beside the project file that the writer writes: the folder of the
/// target file (also while it is still written under its temporary name, and in a save under
/// a new name), or the application's shape folder when the writer names no file.
std::string shapeFolderOf(const Hdf5FileWriter& writer);
/// The "SHAPE" folder beside the project file that the reader reads.
std::string shapeFolderOf(const Hdf5FileReader& reader);
/// The "SHAPE" folder of a project file path: its name without extension, then "/SHAPE".
std::string shapeFolderOfFile(const std::string& projectFile);

/// The name to write the file `file` beside the project file under while the writer writes
/// it: a staged name that takes the name `file` once the project file is in place (a failed
/// save removes it), or `file` itself when the writer writes no project file of a save.
std::string stagedBesideProject(const Hdf5FileWriter& writer, const std::string& file);
/// Holds the file just written under the staged name `staged` until the save that staged it
/// ends: the next save into the folder removes what saves killed before their commit staged
/// there, never what a save still running did. Throws the model's exception when another save
/// took the file for such a leftover and removed it.
void holdBesideProject(const std::string& staged);
/// Removes the file `file` beside the project file once the project file that the writer
/// writes is in place, or at once when the writer writes no project file of a save.
void removeBesideProject(const Hdf5FileWriter& writer, const std::string& file);

}  // namespace Geom
