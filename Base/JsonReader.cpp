#include "JsonReader.h"

namespace Viraz {

JsonReader::JsonReader(std::istream& in, int version)
    : std::istream(in.rdbuf()), source(&in), fileVersion(version) {}

JsonReader::~JsonReader() = default;

}  // namespace Viraz
