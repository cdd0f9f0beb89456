#pragma once

#include <fstream>

#include "DocumentInfo.h"

namespace Viraz {

/// Output file stream opened from a DocumentInfo; the path's bytes name the file unchanged.
class kvofstream : public std::ofstream {
 public:
  kvofstream() = default;
  explicit kvofstream(const DocumentInfo& info,
                      std::ios_base::openmode mode = std::ios_base::out | std::ios_base::trunc)
      : std::ofstream(info.document_path(), mode | std::ios_base::out) {}
};

/// Input file stream opened from a DocumentInfo.
class kvifstream : public std::ifstream {
 public:
  kvifstream() = default;
  explicit kvifstream(const DocumentInfo& info, std::ios_base::openmode mode = std::ios_base::in)
      : std::ifstream(info.document_path(), mode | std::ios_base::in) {}
};

}  // namespace Viraz
