#include "abaMeshRecords.h"

#include "MeshTextBuffer.h"
#include "MeshVaultUtils.h"
#include "UtilityBox.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

void line(std::ofstream& out, const std::string& text) { out << text << '\n'; }

// A group name in a comment line: a line break would end the comment and let the rest of the
// name be read as cards, so line breaks become underscores, as blanks do in group names. So does
// a byte that starts no character (a Latin-1 name read from a file of another encoding), for
// which meshio, reading the file as UTF-8 text, refuses it whole.
std::string commentName(const std::string& given) {
  std::string name = Viraz::UtilityBox::xml_text(given);
  for (char& c : name)
    if (c == '\n' || c == '\r') c = '_';
  return name;
}

// A comment line of `head` and a group name, cut at 256 characters, the longest line Abaqus
// reads: ccx takes what follows its first 1319 characters as a line of its own, which the rest
// of a long name would make a data line or a card. The cut falls between characters.
void commentLine(std::ofstream& out, const std::string& head, const std::string& name) {
  std::string text = head + commentName(name);
  if (text.size() > 256) {
    std::size_t n = 256;
    while (n > head.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    text.resize(n);
  }
  line(out, text);
}

std::string banner(const std::string& title) {
  std::string b = "** " + title + " ";
  while (b.size() < 60) b += '+';
  return b;
}

void writeBanner(std::ofstream& out, const std::string& title) {
  line(out, "**");
  line(out, banner(title));
  line(out, "**");
}

// "%10llu".
std::string w10(unsigned long long v) {
  char b[24];
  const std::to_chars_result r = std::to_chars(b, b + sizeof b, v);
  const std::size_t n = std::size_t(r.ptr - b);
  std::string text(n < 10 ? 10 - n : 0, ' ');
  text.append(b, n);
  return text;
}

// Ten ids to a line, each in 10 columns, separated by ", ".
template <typename T>
void writeIds(std::ofstream& out, const std::vector<T>& ids) {
  MeshTextBuffer text(out);
  for (std::size_t k = 0; k < ids.size(); ++k) {
    text.integer((unsigned long long)ids[k], 10);
    if (k % 10 == 9 || k + 1 == ids.size()) {
      text.put('\n');
      text.end_record();
    } else {
      text.put(", ");
    }
  }
}

}  // namespace

void abaMesh2411::write_stream(std::ofstream& out, const std::vector<AbaRecordData>& nodes) {
  if (!out.good()) MESHVAULT_THROW("Error: bad Abaqus output file for node data.");
  if (nodes.empty()) return;
  writeBanner(out, "Nodes");
  {
    MeshTextBuffer text(out);
    text.put("*NODE\n");
    for (const AbaRecordData& n : nodes) {
      text.integer((unsigned long long)n.id, 10).put(", ").cardReal(n.x).put(", ").cardReal(n.y).put(", ").cardReal(n.z).put('\n');
      text.end_record();
    }
  }
  // Nall of the sorted ids: one GENERATE range when they run without a gap, else the ids
  // themselves (gaps are not filled in; meshio reads a GENERATE set of one range only).
  std::vector<std::uint64_t> ids;
  ids.reserve(nodes.size());
  for (const AbaRecordData& n : nodes) ids.push_back(n.id);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  if (ids.back() - ids.front() + 1 == ids.size()) {
    MeshTextBuffer text(out);
    text.put("*NSET, NSET=Nall, GENERATE\n");
    text.integer((unsigned long long)ids.front(), 10).put(", ").integer(ids.back()).put(", 1\n");
    text.end_record();
  } else {
    line(out, "*NSET, NSET=Nall");
    writeIds(out, ids);
  }
  out.flush();
}

void abaMesh2411::read_stream(std::ifstream&, std::vector<AbaRecordData>&) {}

std::string abaMesh2412::getElemString(int type, kvMsh::eCalculixElemGroup g) {
  using namespace kvMsh;
  const char* name = nullptr;
  switch (type) {
    case 11: name = g == CcxGroupBeam ? "B31" : g == CcxGroupTruss ? "T3D2" : nullptr; break;
    case 22: name = g == CcxGroupBeam ? "B32" : g == CcxGroupTruss ? "T3D3" : g == CcxGroupNetwork ? "D" : nullptr; break;
    case 41: name = "S3"; break;
    case 42: name = "S6"; break;
    case 44:
      name = g == CcxGroupPlaneStress ? "CPS4R" : g == CcxGroupPlaneStrain ? "CPE4R" : g == CcxGroupAxisymmetric ? "CAX4R" : "S4";
      break;
    case 45:
      name = g == CcxGroupPlaneStress ? "CPS8" : g == CcxGroupPlaneStrain ? "CPE8" : g == CcxGroupAxisymmetric ? "CAX8" : "S8";
      break;
    case 111: name = g == CcxGroupContinuumSolid ? "C3D4" : g == CcxGroupFluid ? "F3D4" : g == CcxGroupHeatTransfer ? "DC3D4" : nullptr; break;
    case 112: name = g == CcxGroupContinuumSolid ? "C3D6" : g == CcxGroupFluid ? "F3D6" : g == CcxGroupHeatTransfer ? "DC3D6" : nullptr; break;
    case 113: name = g == CcxGroupContinuumSolid ? "C3D15" : g == CcxGroupHeatTransfer ? "DC3D15" : nullptr; break;
    case 115: name = g == CcxGroupContinuumSolid ? "C3D8" : g == CcxGroupFluid ? "F3D8" : g == CcxGroupHeatTransfer ? "DC3D8" : nullptr; break;
    case 116: name = g == CcxGroupContinuumSolid ? "C3D20" : g == CcxGroupHeatTransfer ? "DC3D20" : nullptr; break;
    case 118: name = g == CcxGroupContinuumSolid ? "C3D10" : g == CcxGroupFluid ? "F3D10" : g == CcxGroupHeatTransfer ? "DC3D10" : nullptr; break;
    default: break;
  }
  return name ? std::string(name) : "Undefined_" + std::to_string(type);
}

namespace {
// The element blocks; nodes(i, k) is node k of record i, count(i) the number of them.
template <typename Count, typename Node>
void writeElements(std::ofstream& out, const std::vector<abaMesh2412::AbaRecordData>& elements, Count count, Node node) {
  using AbaRecordData = abaMesh2412::AbaRecordData;
  if (!out.good()) MESHVAULT_THROW("Error: bad Abaqus mesh output file");
  if (elements.empty()) return;
  writeBanner(out, "Elements");
  // One block per element name, in the order in which the names first appear. A name is
  // looked up once per descriptor and group: the records name the block they go to.
  std::vector<std::string> names;
  std::vector<std::pair<std::pair<int, int>, std::size_t>> known;  // (type, group) -> block
  std::vector<std::uint32_t> blockOf(elements.size(), ~std::uint32_t(0));
  std::vector<std::size_t> sizes;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const AbaRecordData& r = elements[i];
    if (!r.primary) continue;
    const std::pair<int, int> key(r.type, int(r.group));
    std::size_t block = names.size();
    for (const auto& [k, b] : known)
      if (k == key) {
        block = b;
        break;
      }
    if (block == names.size()) {
      const std::string name = abaMesh2412::getElemString(r.type, r.group);
      block = std::size_t(std::find(names.begin(), names.end(), name) - names.begin());
      if (block == names.size()) {
        names.push_back(name);
        sizes.push_back(0);
      }
      known.emplace_back(key, block);
    }
    blockOf[i] = std::uint32_t(block);
    ++sizes[block];
  }
  MeshTextBuffer text(out);
  for (std::size_t b = 0; b < names.size(); ++b) {
    text.put("*ELEMENT, TYPE=").put(names[b]).put(", ELSET=Eall\n");
    std::size_t left = sizes[b];
    for (std::size_t i = 0; i < elements.size() && left > 0; ++i) {
      if (blockOf[i] != b) continue;
      --left;
      const AbaRecordData& r = elements[i];
      // At most 16 entries to a line: a line ending with a comma goes on in the next one.
      text.integer((unsigned long long)r.id, 10);
      const std::size_t nodes = count(i);
      for (std::size_t k = 0; k < nodes; ++k) {
        text.put(k == 15 ? ",\n" : ", ", 2);
        text.integer((unsigned long long)node(i, k), 10);
      }
      text.put('\n');
      text.end_record();
    }
  }
  text.flush();
  out.flush();
}
}  // namespace

void abaMesh2412::write_stream(std::ofstream& out, const std::vector<AbaRecordData>& elements) {
  writeElements(
      out, elements, [&](std::size_t i) { return elements[i].node_ids.size(); },
      [&](std::size_t i, std::size_t k) { return elements[i].node_ids[k]; });
}

void abaMesh2412::write_stream(std::ofstream& out, const std::vector<AbaRecordData>& elements, const std::vector<int>& nodes,
                               const std::vector<std::size_t>& first) {
  if (first.size() != elements.size() + 1 || first.back() > nodes.size())
    MESHVAULT_THROW("Error: the node lists do not match the Abaqus element records");
  writeElements(
      out, elements, [&](std::size_t i) { return first[i + 1] - first[i]; },
      [&](std::size_t i, std::size_t k) { return nodes[first[i] + k]; });
}

void abaMesh2412::read_stream(std::ifstream& in, std::vector<AbaRecordData>&) {
  if (!in.good()) MESHVAULT_THROW("Error: bad input file.");
}

void abaMeshMaterial::write_stream(std::ofstream& out, const std::map<int, AbaRecordData>& parts) {
  writeBanner(out, "Sections");
  if (!out.good()) MESHVAULT_THROW("Error: bad Abaqus mesh output file");
  for (const auto& [key, r] : parts) {
    if (r.node_ids.empty() || (r.element_ids.empty() && !r.held_by_earlier_parts)) continue;
    const std::string p = "ID_" + std::to_string(r.part_id);
    commentLine(out, "** Node Group - ", r.name);
    line(out, "*NSET, NSET=" + p);
    writeIds(out, r.node_ids);
    commentLine(out, "** Element Group - ", r.name);
    line(out, "*ELSET, ELSET=" + p);
    writeIds(out, r.element_ids);
    commentLine(out, "** Section Group - ", r.name);
    line(out, "*" + r.section_type + " SECTION, ELSET=" + p + ", MATERIAL=ID_" + std::to_string(r.material_id) +
                  r.section_options);
    if (r.section_type == "SHELL") {
      // ccx reads the first 20 characters of the thickness: a longer exact text (a thickness
      // scaled into the deck's length, 7.000000000000001e-05) would be read as 7.
      MeshTextBuffer text(out, 0);
      text.cardReal(r.thickness).put('\n');
    }
    for (const std::vector<double>& values : r.section_lines) {
      MeshTextBuffer text(out, 0);
      for (std::size_t k = 0; k < values.size(); ++k) {
        if (k) text.put(", ");
        text.cardReal(values[k]);
      }
      text.put('\n');
    }
  }
  out.flush();
}

void abaMeshMaterial::read_stream(std::ifstream&, std::map<int, AbaRecordData>&) {}
void abaMeshMaterial::read_stream_group(const std::string&, std::ifstream&, std::map<int, AbaRecordData>&) {}

void abaMeshIC::write_stream(std::ofstream& out, const std::map<int, AbaRecordData>& conditions) {
  if (!out.good()) MESHVAULT_THROW("Error: bad Abaqus mesh output file");
  bool banner = false;
  for (const auto& [id, r] : conditions) {
    if (r.node_ids.empty()) continue;
    if (!banner) writeBanner(out, "Initial conditions");
    banner = true;
    commentLine(out, "** Node Group - ", r.name);
    line(out, "*NSET, NSET=ID_" + std::to_string(id));
    writeIds(out, r.node_ids);
  }
  out.flush();
}

void abaMeshContact::write_stream(std::ofstream& out, const std::map<int, IstrRecordData>& contacts) {
  if (!out.good()) MESHVAULT_THROW("-=*Error: bad output file");
  if (contacts.size() < 2) return;
  writeBanner(out, "Surfaces for Contacts");
  char b[64];
  for (const auto& [key, r] : contacts) {
    commentLine(out, "** ", r.name);
    const bool master = key <= 0;
    const auto& elems = master ? r.master_elements : r.target_elements;
    const auto& faces = master ? r.master_faces : r.target_faces;
    if (elems.size() != faces.size() || elems.empty()) continue;
    line(out, std::string("*SURFACE, TYPE=ELEMENT, NAME=") + (master ? "Master_Surface_" : "Target_Surface_") +
                  std::to_string(key < 0 ? -(long long)key : (long long)key));
    for (std::size_t k = 0; k < elems.size(); ++k) {
      std::snprintf(b, sizeof(b), "%9llu, S%llu", (unsigned long long)elems[k], (unsigned long long)faces[k]);
      line(out, b);
    }
  }
  out.flush();
}

void abaMeshContact::read_stream(std::ifstream&, std::map<int, IstrRecordData>&) {}
void abaMeshContact::read_stream_group(const std::string&, std::ifstream&, std::map<int, IstrRecordData>&) {}

void abaMesh2417::write_stream(std::ofstream& out, const std::map<unsigned, AbaRecordData>& groups) {
  if (!out.good()) MESHVAULT_THROW("Error: bad Abaqus boundary mesh output file");
  if (groups.empty()) return;
  writeBanner(out, "Surfaces for BCs");
  for (const auto& [key, r] : groups) {
    const std::string k = "ID_" + std::to_string(key);
    commentLine(out, "** ", r.name);
    if (r.surface && r.single_surface) {
      line(out, "*SURFACE, TYPE=ELEMENT, NAME=" + k);
      for (int f = 0; f < 6; ++f)
        for (std::uint64_t id : r.faces[f]) line(out, w10(id) + ", S" + std::to_string(f + 1));
      for (std::uint64_t id : r.shell_sides) line(out, w10(id) + ", SPOS");
    } else if (r.surface) {
      for (int f = 0; f < 6; ++f) {
        if (r.faces[f].empty()) continue;
        line(out, "*SURFACE, TYPE=ELEMENT, NAME=" + k + "_S" + std::to_string(f + 1));
        for (std::uint64_t id : r.faces[f]) line(out, w10(id) + ", S" + std::to_string(f + 1));
        // The positive sides of shells are loaded as the second face label, beside the volumes'
        // faces of that label where a condition holds both.
        if (f == 1)
          for (std::uint64_t id : r.shell_sides) line(out, w10(id) + ", SPOS");
      }
      if (!r.shell_sides.empty() && r.faces[1].empty()) {
        line(out, "*SURFACE, TYPE=ELEMENT, NAME=" + k + "_S2");
        for (std::uint64_t id : r.shell_sides) line(out, w10(id) + ", SPOS");
      }
    } else if (!r.node_ids.empty()) {
      line(out, "*NSET, NSET=" + k);
      writeIds(out, r.node_ids);
      if (!r.shell_sides.empty()) {
        line(out, "*SURFACE, TYPE=ELEMENT, NAME=" + k + "_S2");
        for (std::uint64_t id : r.shell_sides) line(out, w10(id) + ", SPOS");
      }
    } else if (!r.faces[0].empty()) {
      line(out, "*ELSET, ELSET=" + k);
      writeIds(out, r.faces[0]);
    }
  }
  out.flush();
}

void abaMesh2417::read_stream(std::ifstream& in, std::map<unsigned, AbaRecordData>&) {
  if (!in.good()) MESHVAULT_THROW("Error: bad Abaqus input mesh file");
}
void abaMesh2417::read_stream_group(const std::string&, std::ifstream&, std::map<unsigned, AbaRecordData>&) {}

void abaMeshBodyC::write_stream(std::ofstream& out, const std::map<int, AbaRecordData>& groups) {
  if (!out.good()) MESHVAULT_THROW("Error: bad Abaqus mesh output file");
  for (const auto& [key, r] : groups) {
    if (r.element_ids.empty()) continue;
    line(out, "*ELSET, ELSET=ID_" + std::to_string(key));
    writeIds(out, r.element_ids);
  }
  out.flush();
}

void abaMeshBodyC::read_stream(std::ifstream&, std::map<int, AbaRecordData>&) {}
void abaMeshBodyC::read_stream_group(const std::string&, std::ifstream&, std::map<int, AbaRecordData>&) {}
