#include "hecmw_mesh.h"

#include "fstr_element.h"
#include "fstr_shell.h"
#include "fstr_text.h"
#include "hecmw_ctrl.h"

#include <algorithm>
#include <cmath>
#include <set>

int hecmw_element_nodes(int type) {
  switch (type) {
    case 341: return 4;
    case 342: return 10;
    case 351: return 6;
    case 352: return 15;
    case 361: return 8;
    case 362: return 20;
    case 731: return 3;
    case 741: return 4;
    default: return 0;
  }
}

bool HecmwMesh::has_shells() const {
  for (const HecmwElement& e : elements)
    if (fstr::is_shell(e.type)) return true;
  return false;
}

bool HecmwMesh::nodes_of(const std::string& name, std::vector<int>& nodes) const {
  nodes.clear();
  const std::string n = hecmw::upper(name);
  if (n == "NGALL" || n == "ALL") {
    for (std::size_t i = 0; i < node_count(); ++i) nodes.push_back(int(i));
    return true;
  }
  std::set<int> s;
  bool found = false;
  if (const auto it = ngroups.find(n); it != ngroups.end()) {
    s.insert(it->second.begin(), it->second.end());
    found = true;
  }
  if (const auto it = egroups.find(n); it != egroups.end()) {
    for (int e : it->second) s.insert(elements[std::size_t(e)].nodes.begin(), elements[std::size_t(e)].nodes.end());
    found = true;
  }
  if (const auto it = sgroups.find(n); it != sgroups.end()) {
    // The nodes of the faces, mid-side nodes included.
    for (const auto& [e, face] : it->second) {
      const HecmwElement& el = elements[std::size_t(e)];
      int faceType = 0;
      for (int local : fstr::face_nodes(el.type, face, faceType)) s.insert(el.nodes[std::size_t(local)]);
    }
    found = true;
  }
  if (!found) return false;
  nodes.assign(s.begin(), s.end());
  return true;
}

namespace {

struct Reader {
  HecmwMesh& mesh;
  std::string& error;
  fstr::CardReader* in = nullptr;
  // The line a refusal names: the row or keyword line at hand (the reader itself is past the
  // block by then), else the reader's last line.
  const fstr::Line* place = nullptr;

  bool fail(const std::string& what) {
    error = "HECMW-IO-HEC-E0002: Invalid mesh data(2) (" + (place ? fstr::where(*place) : in->where()) + ": " + what + ")";
    return false;
  }

  // Data lines up to the next keyword line.
  bool data(std::vector<fstr::Line>& rows) {
    rows.clear();
    fstr::Line l;
    while (in->next(l)) {
      if (l.keyword) {
        in->unread(l);
        break;
      }
      rows.push_back(l);
    }
    return in->ok();
  }

  // The ids of the rows, with the row of each in `lines`.
  bool list_ids(const std::vector<fstr::Line>& rows, std::vector<long long>& ids, std::vector<const fstr::Line*>& lines) {
    for (const fstr::Line& r : rows) {
      place = &r;
      for (const std::string& f : r.fields) {
        if (f.empty()) continue;
        long long v;
        if (!fstr::to_long(f, v)) return fail("\"" + f + "\" is no id");
        ids.push_back(v);
        lines.push_back(&r);
      }
    }
    return true;
  }

  // The ids of GENERATE rows ("first, last[, increment]"), each of which `index` must hold: a
  // range is bounded by the ids that exist, whatever numbers it names, and an id that an earlier
  // row gave is kept once (rows that repeat the whole mesh's range hold no more than it).
  bool generated_ids(const std::vector<fstr::Line>& rows, const std::unordered_map<long long, int>& index, const std::string& what,
                     const std::string& kind, std::vector<long long>& ids, std::vector<const fstr::Line*>& lines) {
    std::vector<char> taken(index.size(), 0);
    for (const fstr::Line& r : rows) {
      place = &r;
      std::vector<long long> v;
      for (const std::string& f : r.fields) {
        if (f.empty()) continue;
        long long x;
        if (!fstr::to_long(f, x)) return fail("\"" + f + "\" is no id");
        v.push_back(x);
      }
      if (v.size() < 2 || v.size() > 3) return fail(what + ": a GENERATE row needs its first and last id and an optional increment");
      const long long first = v[0], last = v[1], step = v.size() == 3 ? v[2] : 1;
      if (step < 1 || first > last)
        return fail(what + ": the GENERATE range " + std::to_string(first) + " to " + std::to_string(last) + " by " + std::to_string(step) +
                    " holds no id");
      for (long long id = first;; id += step) {
        const auto it = index.find(id);
        if (it == index.end()) return fail(what + " names the unknown " + kind + " " + std::to_string(id));
        if (!taken[std::size_t(it->second)]) {
          taken[std::size_t(it->second)] = 1;
          ids.push_back(id);
          lines.push_back(&r);
        }
        // The distance to the last id, exact in 64 bits without a sign.
        if ((unsigned long long)last - (unsigned long long)id < (unsigned long long)step) break;
      }
    }
    return true;
  }

  // `lines`: the row of each id, or empty.
  bool node_group(const std::string& name, const std::vector<long long>& ids, const std::vector<const fstr::Line*>& lines = {}) {
    std::vector<int>& g = mesh.ngroups[hecmw::upper(name)];
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const long long id = ids[i];
      const auto it = mesh.node_index.find(id);
      if (it == mesh.node_index.end()) {
        if (i < lines.size()) place = lines[i];
        return fail("node group " + name + " names the unknown node " + std::to_string(id));
      }
      g.push_back(it->second);
    }
    std::sort(g.begin(), g.end());
    g.erase(std::unique(g.begin(), g.end()), g.end());
    return true;
  }

  bool element_group(const std::string& name, const std::vector<long long>& ids, const std::vector<const fstr::Line*>& lines = {}) {
    std::vector<int>& g = mesh.egroups[hecmw::upper(name)];
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const long long id = ids[i];
      const auto it = mesh.element_index.find(id);
      if (it == mesh.element_index.end()) {
        if (i < lines.size()) place = lines[i];
        return fail("element group " + name + " names the unknown element " + std::to_string(id));
      }
      g.push_back(it->second);
    }
    std::sort(g.begin(), g.end());
    g.erase(std::unique(g.begin(), g.end()), g.end());
    return true;
  }

  bool run() {
    fstr::Line l;
    std::vector<fstr::Line> rows;
    HecmwMaterial* material = nullptr;
    int materialItems = 0;
    while (in->next(l)) {
      place = &l;
      if (!l.keyword) return fail("a data line outside a block");
      const std::string& k = l.key;
      if (!data(rows)) break;
      place = &l;
      if (k == "!HEADER") {
        if (!rows.empty()) mesh.header = hecmw::trim(rows[0].text);
      } else if (k == "!ZERO") {
        if (!rows.empty()) place = &rows[0];
        if (rows.size() != 1 || rows[0].fields.empty() || !fstr::to_double(rows[0].fields[0], mesh.zero_temp))
          return fail("!ZERO needs one value");
        mesh.has_zero = true;
      } else if (k == "!NODE") {
        const std::string grp = fstr::param(l, "NGRP");
        std::vector<long long> ids;
        for (const fstr::Line& r : rows) {
          place = &r;
          if (r.fields.size() < 4) return fail("a node needs an id and three coordinates");
          // A value beyond z is no coordinate of ours: decimal commas or a shifted column would
          // otherwise put the node elsewhere without a word.
          if (r.fields.size() > 4) return fail("a node line with more than three coordinates: " + hecmw::trim(r.text));
          long long id;
          double x, y, z;
          if (!fstr::to_long(r.fields[0], id) || !fstr::to_double(r.fields[1], x) || !fstr::to_double(r.fields[2], y) ||
              !fstr::to_double(r.fields[3], z))
            return fail("a node line that does not read: " + hecmw::trim(r.text));
          // The result files give each node's row by its id, which the result reader takes as a
          // number of 32 bits without a sign, 0 naming no node.
          if (id < 1 || id > 4294967295LL) return fail("node id " + std::to_string(id) + " is out of 1 to 4294967295");
          if (!mesh.node_index.emplace(id, int(mesh.node_id.size())).second) return fail("node " + std::to_string(id) + " twice");
          mesh.node_id.push_back(id);
          mesh.xyz.insert(mesh.xyz.end(), {x, y, z});
          ids.push_back(id);
        }
        place = &l;
        if (!grp.empty() && hecmw::upper(grp) != "NGALL" && !node_group(grp, ids)) return false;
      } else if (k == "!ELEMENT") {
        long long type = 0;
        if (!fstr::to_long(fstr::param(l, "TYPE"), type)) return fail("!ELEMENT without a TYPE");
        // One value for the check and the element: 2^32 + 341 is no 341.
        const int n = type >= 0 && type <= 999 ? hecmw_element_nodes(int(type)) : 0;
        if (n == 0) return fail("element type " + std::to_string(type) + " is not supported (solids 341, 342, 351, 352, 361, 362, shells 731, 741)");
        // An element may continue on the next lines until it has all its nodes.
        std::vector<long long> values;
        std::vector<long long> ids;
        auto flush = [&]() -> bool {
          HecmwElement e;
          e.id = values[0];
          e.type = int(type);
          for (int i = 1; i <= n; ++i) {
            const auto it = mesh.node_index.find(values[std::size_t(i)]);
            if (it == mesh.node_index.end())
              return fail("element " + std::to_string(e.id) + " names the unknown node " + std::to_string(values[std::size_t(i)]));
            e.nodes.push_back(it->second);
          }
          if (!mesh.element_index.emplace(e.id, int(mesh.elements.size())).second)
            return fail("element " + std::to_string(e.id) + " twice");
          ids.push_back(e.id);
          mesh.elements.push_back(std::move(e));
          values.clear();
          return true;
        };
        for (const fstr::Line& r : rows) {
          place = &r;
          for (const std::string& f : r.fields) {
            if (f.empty()) continue;
            long long v;
            if (!fstr::to_long(f, v)) return fail("\"" + f + "\" is no id");
            values.push_back(v);
          }
          if (int(values.size()) > n + 1) return fail("an element line with more than " + std::to_string(n) + " nodes");
          if (int(values.size()) == n + 1 && !flush()) return false;
        }
        if (!values.empty()) return fail("the last element lacks nodes");
        place = &l;
        const std::string grp = fstr::param(l, "EGRP");
        if (!grp.empty() && !element_group(grp, ids)) return false;
      } else if (k == "!NGROUP") {
        const std::string name = fstr::param(l, "NGRP");
        if (name.empty()) return fail("!NGROUP without NGRP");
        std::vector<long long> ids;
        std::vector<const fstr::Line*> lines;
        const bool listed = l.params.count("GENERATE") ? generated_ids(rows, mesh.node_index, "node group " + name, "node", ids, lines)
                                                       : list_ids(rows, ids, lines);
        if (!listed || !node_group(name, ids, lines)) return false;
      } else if (k == "!EGROUP") {
        const std::string name = fstr::param(l, "EGRP");
        if (name.empty()) return fail("!EGROUP without EGRP");
        std::vector<long long> ids;
        std::vector<const fstr::Line*> lines;
        const bool listed = l.params.count("GENERATE") ? generated_ids(rows, mesh.element_index, "element group " + name, "element", ids, lines)
                                                       : list_ids(rows, ids, lines);
        if (!listed || !element_group(name, ids, lines)) return false;
      } else if (k == "!SGROUP") {
        const std::string name = hecmw::upper(fstr::param(l, "SGRP"));
        if (name.empty()) return fail("!SGROUP without SGRP");
        std::vector<long long> ids;
        std::vector<const fstr::Line*> lines;
        if (!list_ids(rows, ids, lines)) return false;
        if (ids.size() % 2 != 0) return fail("surface group " + name + " needs pairs of element and face");
        std::vector<std::pair<int, int>>& g = mesh.sgroups[name];
        for (std::size_t i = 0; i < ids.size(); i += 2) {
          place = lines[i];
          const auto it = mesh.element_index.find(ids[i]);
          if (it == mesh.element_index.end()) return fail("surface group " + name + " names the unknown element " + std::to_string(ids[i]));
          const int type = mesh.elements[std::size_t(it->second)].type;
          // A shell is loaded by its elements (a pressure of type P0), not by faces of a solid.
          if (fstr::is_shell(type))
            return fail("surface group " + name + " names the shell element " + std::to_string(ids[i]) + ", which has no faces of a solid");
          const int faces = type / 10 == 34 ? 4 : type / 10 == 35 ? 5 : 6;
          if (ids[i + 1] < 1 || ids[i + 1] > faces)
            return fail("surface group " + name + ": element " + std::to_string(ids[i]) + " has no face " + std::to_string(ids[i + 1]));
          g.emplace_back(it->second, int(ids[i + 1]));
        }
      } else if (k == "!MATERIAL") {
        HecmwMaterial m;
        m.name = hecmw::upper(fstr::param(l, "NAME"));
        if (m.name.empty()) return fail("!MATERIAL without NAME");
        for (const HecmwMaterial& o : mesh.materials)
          if (o.name == m.name) return fail("material " + m.name + " twice");
        long long items = 0;
        if (!fstr::to_long(fstr::param(l, "ITEM", "0"), items) || items < 0 || items > 100) return fail("a bad ITEM count");
        materialItems = int(items);
        mesh.materials.push_back(m);
        material = &mesh.materials.back();
      } else if (k == "!ITEM") {
        if (!material) return fail("!ITEM outside a material");
        long long item = 0;
        if (!fstr::to_long(fstr::param(l, "ITEM"), item)) return fail("!ITEM without its number");
        if (item < 1 || item > std::max(materialItems, 1)) return fail("item " + std::to_string(item) + " beyond the material's ITEM count");
        // An item without rows is still one of the material's items: a heat material's density
        // or specific heat left empty (a steady analysis needs neither) keeps it a heat material.
        std::vector<std::vector<double>>& values = material->items[int(item)];
        for (const fstr::Line& r : rows) {
          place = &r;
          std::vector<double> row;
          for (const std::string& f : r.fields) {
            if (f.empty()) continue;
            double v;
            if (!fstr::to_double(f, v)) return fail("\"" + f + "\" is no number");
            row.push_back(v);
          }
          values.push_back(row);
        }
      } else if (k == "!SECTION") {
        HecmwSection s;
        s.type = hecmw::upper(fstr::param(l, "TYPE"));
        s.egrp = hecmw::upper(fstr::param(l, "EGRP"));
        s.material = hecmw::upper(fstr::param(l, "MATERIAL"));
        if (s.type != "SOLID" && s.type != "SHELL") return fail("section type " + s.type + " is not supported (solid and shell sections only)");
        if (s.egrp.empty() || s.material.empty()) return fail("!SECTION needs EGRP and MATERIAL");
        if (s.type == "SHELL") {
          // Its data line: the thickness, then the number of integration points through it.
          if (rows.size() != 1 || rows[0].fields.empty()) return fail("a shell section needs one data line with its thickness");
          place = &rows[0];
          if (!fstr::to_double(rows[0].fields[0], s.thickness) || !(s.thickness > 0) || !std::isfinite(s.thickness))
            return fail("a shell section's thickness must be a number above 0");
        }
        mesh.sections.push_back(s);
      } else if (k == "!AMPLITUDE") {
        const std::string name = hecmw::upper(fstr::param(l, "NAME"));
        if (name.empty()) return fail("!AMPLITUDE without NAME");
        std::vector<std::pair<double, double>>& a = mesh.amplitudes[name];
        for (const fstr::Line& r : rows) {
          place = &r;
          std::vector<double> v;
          for (const std::string& f : r.fields) {
            if (f.empty()) continue;
            double x;
            if (!fstr::to_double(f, x)) return fail("\"" + f + "\" is no number");
            v.push_back(x);
          }
          if (v.size() % 2 != 0) return fail("an amplitude row needs value and time pairs");
          for (std::size_t i = 0; i < v.size(); i += 2) a.emplace_back(v[i], v[i + 1]);
        }
      } else if (k == "!CONTACT PAIR" || k == "!CONTACT_PAIR") {
        mesh.contact_pairs += int(rows.size());
      } else if (k == "!EQUATION") {
        ++mesh.equations;
      } else if (k == "!INITIAL CONDITION" || k == "!INITIAL_CONDITION") {
        // Initial conditions of the mesh file do not change a linear analysis; those that start
        // from a state (a transient heat analysis, a temperature field) refuse them.
        ++mesh.initial_conditions;
      } else if (k == "!END") {
        break;
      } else {
        return fail("unknown mesh block " + k);
      }
    }
    place = nullptr;
    if (!in->ok()) {
      error = "HECMW-IO-HEC-E0001: Failed to open ENTIRE mesh file(1) (" + in->error() + ")";
      return false;
    }
    return true;
  }
};

}  // namespace

bool hecmw_read_entire_mesh(const std::vector<std::string>& files, HecmwMesh& mesh, std::string& error) {
  mesh = HecmwMesh();
  // The files of the entry, as the files they include, are read again only within the limits of
  // what they hold.
  fstr::ReadLedger ledger;
  for (const std::string& file : files) {
    fstr::CardReader in(file, &ledger);
    if (!in.ok()) {
      error = "HECMW-IO-HEC-E0001: Failed to open ENTIRE mesh file(1) (" + in.error() + ")";
      return false;
    }
    Reader r{mesh, error, &in};
    if (!r.run()) return false;
  }
  if (mesh.node_id.empty() || mesh.elements.empty()) {
    error = "HECMW-IO-HEC-E0002: Invalid mesh data(2) (the mesh has no nodes or no elements)";
    return false;
  }
  // Sections to their elements and materials. The groups ALL and EGALL, unless the mesh defines
  // them, hold every element, as they do for the cards of the control file.
  std::vector<int> everyElement;
  for (std::size_t e = 0; e < mesh.elements.size(); ++e) everyElement.push_back(int(e));
  for (std::size_t s = 0; s < mesh.sections.size(); ++s) {
    HecmwSection& sec = mesh.sections[s];
    const auto found = mesh.egroups.find(sec.egrp);
    if (found == mesh.egroups.end() && sec.egrp != "ALL" && sec.egrp != "EGALL") {
      error = "HECMW-IO-HEC-E0002: Invalid mesh data(2) (section of the unknown element group " + sec.egrp + ")";
      return false;
    }
    const std::vector<int>& members = found != mesh.egroups.end() ? found->second : everyElement;
    for (std::size_t m = 0; m < mesh.materials.size(); ++m)
      if (mesh.materials[m].name == sec.material) sec.material_index = int(m);
    if (sec.material_index < 0) {
      error = "HECMW-IO-HEC-E0002: Invalid mesh data(2) (section of the unknown material " + sec.material + ")";
      return false;
    }
    for (int e : members) {
      HecmwElement& el = mesh.elements[std::size_t(e)];
      // An element takes one material: a second section of it would replace the first unseen.
      if (el.section >= 0 && el.section != int(s)) {
        error = "HECMW-IO-HEC-E0002: Invalid mesh data(2) (element " + std::to_string(el.id) + " is in the sections of " +
                mesh.sections[std::size_t(el.section)].egrp + " and " + sec.egrp + ")";
        return false;
      }
      el.section = int(s);
      if (fstr::is_shell(el.type) != (sec.type == "SHELL")) {
        error = "HECMW-IO-HEC-E0002: Invalid mesh data(2) (element " + std::to_string(el.id) + " of type " + std::to_string(el.type) +
                " is in the " + sec.type + " section of " + sec.egrp + ")";
        return false;
      }
    }
  }
  return true;
}
