/*
 * Writes the node block and the element blocks of a mesh deck from flat record lists. Both writers
 * gather text in a buffer and pass it on whenever it exceeds 64 KiB, which bounds memory on large
 * meshes. Node ids go out in the order stored, so element records must already be in HEC-MW order.
 */
#include "istrMeshRecords.h"

#include "MeshVaultUtils.h"

#include <algorithm>
#include <cstdio>

namespace istrMesh2411 {
void write_stream(std::ofstream& stream, const std::vector<ISTRRecordData>& records) {
  if (!stream.good()) MESHVAULT_THROW("Error: bad AVS output file for header data.");
  if (records.empty()) return;
  std::string text = "!NODE, NGRP=NGALL\n";
  char b[128];
  for (const ISTRRecordData& r : records) {
    // Seventeen significant digits let a double read back exactly. The longest line, with a
    // 20-digit label, takes 102 characters and fits the buffer.
    const int n = std::snprintf(b, sizeof(b), "%10llu, %25.16E, %25.16E, %25.16E\n", (unsigned long long)r.label, r.x, r.y, r.z);
    text.append(b, std::size_t(n));
    if (text.size() > (1 << 16)) {
      stream << text;
      text.clear();
    }
  }
  stream << text;
}
}  // namespace istrMesh2411

namespace istrMesh2412 {
// An unknown descriptor gives an empty string, which write_stream turns into an exception.
std::string type_code(int d) {
  switch (d) {
    case 11: return "611";
    case 22: return "612";
    case 41: return "731";
    case 42: return "732";
    case 44: return "741";
    case 45: return "742";
    case 111: return "341";
    case 118: return "342";
    case 112: return "351";
    case 113: return "352";
    case 115: return "361";
    case 116: return "362";
    default: return std::string();
  }
}

void write_stream(std::ofstream& stream, const std::vector<ISTRRecordData>& records) {
  if (!stream.good()) MESHVAULT_THROW("-=*Error: bad output file");
  // The types in the order they first come.
  std::vector<std::string> types;
  // This pass checks every record to be written before any output, so an unknown type throws with
  // the stream untouched.
  for (const ISTRRecordData& r : records) {
    if (!r.write) continue;
    const std::string type = type_code(r.descriptor);
    if (type.empty())
      MESHVAULT_THROW("-=*Error: element " + std::to_string(r.label) + " has no HEC-MW type (descriptor " +
                      std::to_string(r.descriptor) + ")");
    if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
  }
  std::string text;
  char b[32];
  for (const std::string& type : types) {
    text += "!ELEMENT, TYPE=" + type + "\n";
    // Rescans all records per type: descriptors 111, 115, 111 give a 341 block with the first and
    // third elements, then a 361 block with the second.
    for (const ISTRRecordData& r : records) {
      if (!r.write || type_code(r.descriptor) != type) continue;
      text += std::to_string(r.label);
      for (std::uint64_t id : r.node_ids) {
        std::snprintf(b, sizeof(b), ", %10llu", (unsigned long long)id);
        text += b;
      }
      text += '\n';
      if (text.size() > (1 << 16)) {
        stream << text;
        text.clear();
      }
    }
  }
  stream << text;
}
}  // namespace istrMesh2412
