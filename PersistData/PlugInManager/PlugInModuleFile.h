#pragma once

#include <string>

// Which files may be opened as plug-in modules: regular files directly inside the application's
// plug-in folder, where neither the file nor the folder can be written by group or others
// (otherwise anyone with such rights could have the application run code of their choosing).
// Paths are taken literally: no variable of any kind is expanded.
namespace PlugInModuleFile
{
// The absolute, clean form of a path, without expanding anything and without resolving links.
std::string absolutePath(const std::string& path);

// Whether fileName may be opened as a module of the plug-in folder pluginFolder. On refusal,
// reason tells why. On acceptance, checkedPath is the file that was examined (links resolved):
// open that one, since a link named by fileName may be pointed elsewhere at any moment.
bool isAcceptable(const std::string& fileName, const std::string& pluginFolder, std::string& reason,
                  std::string& checkedPath);
} // namespace PlugInModuleFile
