#include "KMESHCreator.h"

#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "KMESHCriterionFilter.h"
#include "KMESHDataMesh.h"
#include "KMESHDataProject.h"
#include "KMESHMesh.h"
#include "KMESHNumerics.h"
#include "KMESHSubmesh.h"

KMESHCreator* KMESHCreator::get() {
  static KMESHCreator* registry = new KMESHCreator();
  return registry;
}

KMESHCreator::StudyContextStruct* KMESHCreator::get_meshgen_context(int study) {
  auto it = myStudies.find(study);
  if (it != myStudies.end()) return it->second;
  StudyContextStruct* ctx = new StudyContextStruct;
  ctx->project = new KMESHDataProject(study);
  myStudies[study] = ctx;
  return ctx;
}

KMESHMesh* KMESHCreator::generate_mesh(int study, int id, bool batchMode) {
  StudyContextStruct* ctx = get_meshgen_context(study);
  KMESHMesh* mesh = new KMESHMesh(id, study, this, batchMode, ctx->project);
  ctx->meshes[id] = mesh;
  return mesh;
}

void KMESHCreator::removeAllMeshData(unsigned study) {
  get_meshgen_context(int(study))->meshes.clear();
}

bool KMESHCreator::release_meshgen_context(int study, const KMESHDataMesh* lastDataMesh) {
  const auto it = myStudies.find(study);
  if (it == myStudies.end()) return false;
  StudyContextStruct* ctx = it->second;
  if (!ctx->meshes.empty()) return false;
  for (const auto& [id, criterion] : ctx->criteria)
    if (criterion) return false;
  // Every mesh alive keeps its data mesh in the project: one other than the last mesh's means
  // a mesh of the study is still in use.
  KMESHDataProject* project = ctx->project;
  if (project) {
    const int held = project->get_meshes_count();
    if (held > 1) return false;
    if (held == 1) {
      project->init_meshes_iter();
      if (project->next_mesh() != lastDataMesh) return false;
    }
  }
  myStudies.erase(it);
  delete project;
  delete ctx;
  return true;
}

int KMESHCreator::get_dim_of_shape(const TopAbs_ShapeEnum& type) {
  switch (type) {
    case TopAbs_COMPOUND:
    case TopAbs_COMPSOLID:
    case TopAbs_SOLID:
      return 3;
    case TopAbs_SHELL:
    case TopAbs_FACE:
      return 2;
    case TopAbs_WIRE:
    case TopAbs_EDGE:
      return 1;
    case TopAbs_VERTEX:
      return 0;
    default:
      return -1;
  }
}

bool KMESHCreator::is_universal_criterion(const KMESHCriteria* criterion, KMESHMesh& mesh) {
  KMESHCriterionFilter filter(KMESHCriterionFilter::Is(criterion));
  return mesh.get_criterion(mesh.get_data_mesh()->mesh_shape(), filter, false, nullptr) != nullptr;
}

KMESHCriteria* KMESHCreator::get_scheme(KMESHMesh& mesh, const TopoDS_Shape& shape,
                                        TopoDS_Shape* assignedTo) {
  if (shape.IsNull()) return nullptr;
  KMESHCriterionFilter filter(KMESHCriterionFilter::is_scheme());
  filter.AND(KMESHCriterionFilter::is_applicable_for(shape));
  return const_cast<KMESHCriteria*>(mesh.get_criterion(shape, filter, true, assignedTo));
}

// ---------------------------------------------------------------------------------------------
// Meshing run

bool KMESHCreator::run_meshing(KMESHMesh& mesh, const TopoDS_Shape& shape, bool upward,
                               MeshDimension limit, std::set<int>* shapeIds) {
  KMESHSubmesh* top = mesh.get_submesh(shape);
  auto dim = [](KMESHSubmesh* sm) { return get_dim_of_shape(sm->get_subshape().ShapeType()); };
  if (upward) {
    bool result = true;
    KMESHSubmeshIteratorPtr it = top->get_depend_submesh_iter(true, false);
    while (it->more()) {
      KMESHSubmesh* sm = it->next();
      if (sm->get_subshape().ShapeType() == TopAbs_VERTEX && !mesh.has_shape_to_mesh()) continue;
      if (shapeIds && dim(sm) > limit) {
        sm->calculate_status_engine(KMESHSubmesh::EVENT_CHECK_STATE);
        continue;
      }
      if (sm->get_domeshing_status() == KMESHSubmesh::DOMESHING_READY)
        sm->calculate_status_engine(KMESHSubmesh::EVENT_DOMESHING);
      if (sm->get_domeshing_status() == KMESHSubmesh::DOMESHING_FAILED)
        result = false;
      else if (shapeIds)
        shapeIds->insert(sm->get_mesh_id());
    }
    return result;
  }

  // 1. Collect.
  std::list<KMESHSubmesh*> local;
  {
    KMESHSubmeshIteratorPtr it = top->get_depend_submesh_iter(true, true);
    while (it->more()) {
      KMESHSubmesh* sm = it->next();
      if (sm->get_domeshing_status() != KMESHSubmesh::DOMESHING_READY) continue;
      if (dim(sm) < 1) break;
      if (shapeIds && dim(sm) > limit) continue;
      const KMESHNumerics* scheme =
          dynamic_cast<const KMESHNumerics*>(get_scheme(mesh, sm->get_subshape(), nullptr));
      if (!scheme || scheme->needs_discrete_boundary()) continue;
      if (scheme->supports_submeshes()) {
        local.push_back(sm);
      } else {
        sm->calculate_status_engine(KMESHSubmesh::EVENT_DOMESHING);
        if (shapeIds) shapeIds->insert(sm->get_mesh_id());
      }
    }
  }
  // 2. Local schemes first.
  for (auto l = local.rbegin(); l != local.rend(); ++l) {
    TopoDS_Shape assigned;
    if (!get_scheme(mesh, (*l)->get_subshape(), &assigned)) continue;
    KMESHSubmeshIteratorPtr it = (*l)->get_depend_submesh_iter(false, false);
    while (it->more()) {
      KMESHSubmesh* sm = it->next();
      const TopoDS_Shape& s = sm->get_subshape();
      if (dim(sm) < 1 || (shapeIds && dim(sm) > limit)) continue;
      KMESHCriterionFilter filter(KMESHCriterionFilter::is_scheme());
      filter.AND(KMESHCriterionFilter::is_applicable_for(s))
          .AND(KMESHCriterionFilter::IsMoreLocalThan(assigned));
      KMESHNumerics* scheme = const_cast<KMESHNumerics*>(
          dynamic_cast<const KMESHNumerics*>(mesh.get_criterion(s, filter, true, nullptr)));
      KMESHCriteria::CriterionStatus status = KMESHCriteria::CRITERION_OK;
      if (scheme && scheme->check_criteria(mesh, s, status))
        run_meshing(mesh, s, true, limit, shapeIds);
    }
  }
  // 3. Whole-shape schemes.
  for (auto l = local.rbegin(); l != local.rend(); ++l) {
    KMESHSubmesh* sm = *l;
    if (sm->get_domeshing_status() != KMESHSubmesh::DOMESHING_READY) continue;
    if (shapeIds && dim(sm) > limit) continue;
    sm->calculate_status_engine(KMESHSubmesh::EVENT_DOMESHING);
    if (shapeIds) shapeIds->insert(sm->get_mesh_id());
  }
  // 4. The rest.
  return run_meshing(mesh, shape, true, limit, shapeIds);
}

// ---------------------------------------------------------------------------------------------
// Mesher resource files

std::vector<std::string> KMESHCreator::get_external_xml_dir() {
  std::vector<std::string> paths;
  const char* list = std::getenv("KMESH_MeshersList");
  if (!list) return paths;
  std::vector<std::string> names;
  {
    const std::string value(list);
    std::size_t start = 0;
    while (start < value.size()) {
      const std::size_t colon = value.find(':', start);
      if (colon == std::string::npos) {
        names.push_back(value.substr(start));
        break;
      }
      names.push_back(value.substr(start, colon - start));
      start = colon + 1;
    }
  }
  std::string sep;
  for (const std::string& name : names) {
    std::string rootVar, sub;
    if (name == "kvUniMeshers") {
      rootVar = "KMESH_ROOT_DIR";
      sub = "kmesh";
    } else {
      std::string upper = name;
      for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
      rootVar = upper + "_ROOT_DIR";
      sub = name;
    }
    const char* root = std::getenv(rootVar.c_str());
    if (!root || !*root) root = std::getenv((name + "_ROOT_DIR").c_str());
    if (!root || !*root) continue;
    const std::string dir(root);
    if (sep.empty()) {
      const std::size_t pos = dir.find_last_of("/\\");
      sep = pos == std::string::npos ? std::string("/") : dir.substr(pos, 1);
    }
    std::string lowerSub = sub;
    for (char& c : lowerSub) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::string path = dir;
    if (path.size() < sep.size() || path.compare(path.size() - sep.size(), sep.size(), sep) != 0)
      path += sep;
    path += "share" + sep + "korvan" + sep + "resources" + sep + lowerSub + sep + name + ".xml";
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) paths.push_back(path);
  }
  return paths;
}

// ---------------------------------------------------------------------------------------------
// Scheme status

bool KMESHCreator::checkConformity(KMESHMesh& mesh, KMESHSubmesh* sm,
                                   const KMESHNumerics* globalHiding,
                                   const KMESHNumerics* localHiding, bool& checkConform,
                                   std::set<KMESHSubmesh*>& visited,
                                   std::list<TErrorSchemeStatus>& errors) {
  const TopoDS_Shape& shape = sm->get_subshape();
  if (shape.ShapeType() == TopAbs_VERTEX) return true;
  bool ok = true;
  for (const KMESHDataCriterion* d : mesh.get_data_mesh()->get_criterion(shape)) {
    const KMESHNumerics* x = dynamic_cast<const KMESHNumerics*>(d);
    if (!x || x->get_hyp_type() == 0) continue;
    const int dim = x->get_dimension();
    if (localHiding) {
      errors.emplace_back(KMESHCriteria::CRITERION_HIDDEN_SCHEME, x, dim, false);
      continue;
    }
    const bool isGlobal = mesh.is_primary_shape(shape);
    if (globalHiding && dim < globalHiding->get_dimension() &&
        !globalHiding->needs_lower_dim_criteria(dim) &&
        (isGlobal || !globalHiding->supports_submeshes())) {
      errors.emplace_back(KMESHCriteria::CRITERION_HIDDEN_SCHEME, x, dim, true);
      continue;
    }
    if (x->needs_discrete_boundary() || isGlobal) continue;
    if (checkConform && !sm->is_conforming_mesh(x)) {
      checkConform = false;
      errors.emplace_back(KMESHCriteria::CRITERION_NOT_CONFORMING, x, dim, false);
      ok = false;
    }
    const KMESHNumerics* hiding = x->supports_submeshes() ? nullptr : x;
    bool checkConform2 = false;
    KMESHSubmeshIteratorPtr it = sm->get_depend_submesh_iter(false, true);
    while (it->more()) {
      KMESHSubmesh* dep = it->next();
      checkConformity(mesh, dep, globalHiding, hiding, checkConform2, visited, errors);
      visited.insert(dep);
    }
  }
  return ok;
}

bool KMESHCreator::checkMissing(KMESHMesh& mesh, KMESHSubmesh* sm, int topDim, bool* reported,
                                bool& checkNoScheme, std::set<KMESHSubmesh*>& visited,
                                std::list<TErrorSchemeStatus>& errors) {
  const TopAbs_ShapeEnum type = sm->get_subshape().ShapeType();
  if ((type != TopAbs_EDGE && type != TopAbs_FACE && type != TopAbs_SOLID) || visited.count(sm))
    return true;
  const int shapeDim = get_dim_of_shape(type);
  bool ok = true;
  const KMESHNumerics* x = nullptr;
  bool isGlobal = false;
  switch (sm->get_scheme_status()) {
    case KMESHSubmesh::SCHEME_ABSENT:
      if (!checkNoScheme || shapeDim >= topDim) return true;
      errors.emplace_back(KMESHCriteria::CRITERION_MISSING, nullptr, shapeDim, true);
      return false;
    case KMESHSubmesh::SCHEME_CRITERIA_MISSING: {
      x = dynamic_cast<const KMESHNumerics*>(get_scheme(mesh, sm->get_subshape(), nullptr));
      if (!x) return true;
      isGlobal = is_universal_criterion(x, mesh);
      const int d = x->get_dimension();
      if (!(isGlobal && d >= 0 && d < 4 && reported[d])) {
        KMESHCriteria::CriterionStatus status = KMESHCriteria::CRITERION_OK;
        const_cast<KMESHNumerics*>(x)->check_criteria(mesh, sm->get_subshape(), status);
        if (isGlobal && d >= 0 && d < 4) reported[d] = true;
        errors.emplace_back(KMESHCriteria::CRITERION_MISSING, x, d, isGlobal);
      }
      ok = false;
      break;
    }
    case KMESHSubmesh::SCHEME_VALID: {
      x = dynamic_cast<const KMESHNumerics*>(get_scheme(mesh, sm->get_subshape(), nullptr));
      if (!x) return true;
      isGlobal = is_universal_criterion(x, mesh);
      ok = true;
      if (!x->needs_discrete_boundary()) {
        KMESHSubmeshIteratorPtr it = sm->get_depend_submesh_iter(false, false);
        while (it->more()) visited.insert(it->next());
      }
      break;
    }
    default:
      return true;
  }
  if (topDim <= x->get_dimension() && !isGlobal) {
    bool checkNoScheme2 = x->needs_discrete_boundary();
    KMESHSubmeshIteratorPtr it = sm->get_depend_submesh_iter(false, true);
    while (it->more()) {
      KMESHSubmesh* dep = it->next();
      if (!checkMissing(mesh, dep, x->get_dimension(), reported, checkNoScheme2, visited, errors)) {
        ok = false;
        if (dep->get_scheme_status() == KMESHSubmesh::SCHEME_ABSENT) checkNoScheme2 = false;
      }
      visited.insert(dep);
    }
  } else if (!x->needs_discrete_boundary()) {
    KMESHSubmeshIteratorPtr it = sm->get_depend_submesh_iter(false, true);
    while (it->more()) visited.insert(it->next());
  }
  return ok;
}

bool KMESHCreator::get_scheme_status(KMESHMesh& mesh, const TopoDS_Shape& shape,
                                     std::list<TErrorSchemeStatus>& errors) {
  bool result = true;
  const KMESHNumerics* global[4] = {nullptr, nullptr, nullptr, nullptr};
  bool hasScheme = false;
  const TopoDS_Shape main = mesh.get_data_mesh()->mesh_shape();
  for (const KMESHDataCriterion* d : mesh.get_data_mesh()->get_criterion(main)) {
    const KMESHNumerics* x = dynamic_cast<const KMESHNumerics*>(d);
    if (!x || x->get_hyp_type() == 0) continue;
    const int dim = x->get_dimension();
    if (dim < 0 || dim > 3) continue;
    global[dim] = x;
    hasScheme = true;
  }
  const KMESHNumerics* hiding = nullptr;
  for (int d = 3; d >= 1 && !hiding; --d)
    if (global[d] && !global[d]->needs_discrete_boundary()) hiding = global[d];

  KMESHSubmesh* top = mesh.get_submesh(shape);
  std::set<KMESHSubmesh*> visited;
  bool checkConform = !mesh.is_nonconforming_allowed();
  {
    KMESHSubmeshIteratorPtr it = top->get_depend_submesh_iter(true, true);
    while (it->more()) {
      KMESHSubmesh* sm = it->next();
      if (sm->get_subshape().ShapeType() == TopAbs_VERTEX) break;
      if (visited.insert(sm).second &&
          !checkConformity(mesh, sm, hiding, nullptr, checkConform, visited, errors))
        result = false;
      if (sm->get_scheme_status() != KMESHSubmesh::SCHEME_ABSENT) hasScheme = true;
    }
  }
  int topDim = 0;
  for (int d = 3; d >= 1; --d)
    if (global[d]) {
      topDim = d;
      break;
    }
  bool checkNoScheme = topDim > 0 && mesh.has_shape_to_mesh();
  bool reported[4] = {false, false, false, false};
  visited.clear();
  {
    KMESHSubmeshIteratorPtr it = top->get_depend_submesh_iter(true, true);
    while (it->more()) {
      KMESHSubmesh* sm = it->next();
      if (sm->get_subshape().ShapeType() == TopAbs_VERTEX) break;
      if (!checkMissing(mesh, sm, topDim, reported, checkNoScheme, visited, errors)) {
        result = false;
        if (sm->get_scheme_status() == KMESHSubmesh::SCHEME_ABSENT) checkNoScheme = false;
      }
    }
  }
  if (!hasScheme) {
    errors.emplace_back(KMESHCriteria::CRITERION_MISSING, nullptr, 1, true);
    result = false;
  }
  return result;
}

bool KMESHCreator::verify_scheme_status(KMESHMesh& mesh, const TopoDS_Shape& shape) {
  std::list<TErrorSchemeStatus> errors;
  return get_scheme_status(mesh, shape, errors);
}

void memostat(const char* place, int line) {
  std::fprintf(stderr, "%s:%d --------------------------\n", place, line);
  malloc_stats();
  std::fprintf(stderr, "%s:%d --------------------------\n", place, line);
}
