// The hub's exports: one set into one file, every set into a series or a collection.
#include <algorithm>
#include <deque>
#include <functional>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include <QDir>
#include <QFileInfo>

#include "CResultHub.h"
#include "DataCollection.h"
#include "FEDisplayMesh.h"
#include "ResultRepository.h"
#include "ResultTools.h"
#include "ResultWriter.h"

namespace kvRst {

namespace {

QString padded(unsigned v) { return QStringLiteral("%1").arg(v, 5, 10, QLatin1Char('0')); }

bool writeIndex(const QString& path, const QStringList& lines, std::string& reason) {
  QString text;
  for (const QString& l : lines) text += l + "\n";
  return ResultTools::saveText(path, text.toLocal8Bit().toStdString(), &reason);
}

/// The name of the files of one set exported to `info`: the whole file name before its suffix
/// ("a.1" of "a.1.pvd"), so that names told apart by a dot do not write over each other's files.
/// A name of dots alone ("...pvd") would name the folder above as a collection's folder: it
/// keeps the name before its first dot.
QString setFilesName(const QFileInfo& info) {
  const QString name = info.completeBaseName();
  return name == QLatin1String(".") || name == QLatin1String("..") ? info.baseName() : name;
}

/// The solver's node ids of the object's initial mesh, null where it has none.
const std::vector<unsigned>* meshNodeIds(const ResultObject* object) {
  return object && !object->getInitialMeshNodeIds().empty() ? &object->getInitialMeshNodeIds() : nullptr;
}

/// Whether a base name names files inside the export folder: not empty, no folder part ("/",
/// "." or ".."), no control character.
bool isPlainBaseName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  return std::none_of(name.begin(), name.end(), [](QChar c) { return c == QLatin1Char('/') || c.unicode() < 0x20; });
}

/// An export's refusal: the reason goes where the caller asked for one, and the answer is false.
bool refuse(std::string* why, const std::string& reason) {
  if (why) *why = reason;
  return false;
}

}  // namespace

bool CResultHub::readSetForExport(unsigned id, unsigned set, ResultFormat readFormat,
                                  kvCAE::eAnalysisType analysis, const QString& resultFolder) {
  // A set the object knows (by its time) but holds no values of is read from the run's files,
  // as the collections read theirs; true when it was read here, to be released after use.
  ResultObject* object = mRepository->getResultObjectById(id);
  if (!object || object->has_any_results(set)) return false;
  return read_result_from_file(id, set, resultFolder, readFormat, analysis);
}

bool CResultHub::saveCollection(mfem::ParaViewDataCollection& dc, ResultObject* object, unsigned set,
                                const std::vector<std::string>& names, const double* timestep) {
  ResultDataSet* data = object->getDataSetBySetNum(set);
  if (!data) return false;
  std::vector<std::unique_ptr<kvGridFunction>> views;
  const kvMsh::FEDisplayMesh* mesh = object->getInitialMesh();
  dc.SetMesh(mesh);
  const std::size_t nodes = mesh ? mesh->getNodes().size() : 0;
  // A set with node ids goes onto the mesh by the solver's node ids of its nodes, the nodes
  // without a value NaN (see VTKIO).
  std::vector<std::size_t> from;
  std::deque<std::vector<double>> placed;
  std::size_t missing = 0;
  try {
    data->place_on_mesh(meshNodeIds(object), nodes, from);  // `from` stays empty for a set by position
  } catch (const std::runtime_error& e) {
    *mOut << "Error: " << e.what() << std::endl;
    return false;
  }
  for (const std::string& name : names) {
    double* v = nullptr;
    std::uint64_t n = 0;
    short c = 1;
    MinMax range;
    if (!data->get_result_entry(name, &v, n, c, range)) continue;
    if (const ResultDataEntry* entry = from.empty() ? nullptr : data->getEntry(name)) {
      placed.emplace_back();
      missing = std::max(missing, ResultDataSet::placed_values(*entry, from, placed.back()));
      v = placed.back().data();
      n = placed.back().size();
    }
    views.push_back(std::make_unique<kvGridFunction>(v, n, c, range));
    if (!views.back()->valid()) {
      *mOut << "Error: the result " << name << " is too large to export." << std::endl;
      return false;
    }
    dc.RegisterField(name, views.back().get());
  }
  if (missing > 0)
    *mOut << "Warning: the results of set " << set << " hold no values of " << missing << " of the " << nodes
          << " nodes of the mesh (nodes the solver left out, such as nodes of no element); the collection gives them NaN."
          << std::endl;
  dc.SetCycle(static_cast<int>(set));
  const double t = data->get_time();
  dc.SetTime(timestep ? *timestep : t == -1.0 ? static_cast<double>(set) : t);
  const bool ok = dc.Save();
  dc.DeleteAll();
  return ok;
}

bool CResultHub::write_nodal_data(unsigned id, unsigned set, ResultFormat format, const QString& path,
                                  const std::vector<std::string>& names, std::string* why) {
  kvMsh::FEDisplayMesh* mesh = mRepository->getResultInitialMesh(id);
  ResultDataSet* data = mRepository->getResultDataSetByIds(id, set);
  if (!mRepository->getResultObjectById(id)) return refuse(why, "no results of the object are held");
  if (!data) return refuse(why, "the results hold no set " + std::to_string(set));
  if (!mesh) return refuse(why, "the results have no mesh");
  const std::vector<unsigned>* ids = meshNodeIds(mRepository->getResultObjectById(id));
  const std::string path8 = path.toUtf8().toStdString();
  std::string reason;
  const auto cannotWrite = [&] {
    return std::runtime_error("cannot write " + path8 + (reason.empty() ? "" : " (" + reason + ")"));
  };
  try {
    switch (format) {
      case RST_PLAIN_TEXT:
        if (!ResultWriter::write_plaintxt_nodal_data(path, names, data, &reason)) throw cannotWrite();
        return true;
      case RST_TECPLOT:
        if (!ResultWriter::write_nodal_tecplot_ascii(path, names, mesh, data, ids, &reason)) throw cannotWrite();
        return true;
      case RST_VTK_LEGACY:
        ResultWriter::write_nodal_vtk(path, names, mesh, data, ids);
        return true;
      case RST_SU2_VTU:
        ResultWriter::write_nodal_vtu(path, names, mesh, data, ids);
        return true;
      case RST_PVTU:
        ResultWriter::write_nodal_pvtu(path, names, mesh, data, ids);
        return true;
      case RST_PVD_BINARY:
      case RST_PVD_ASCII: {
        // A path whose last part is "." or ".." names a folder; taken as a file path, its folder
        // would be the one above, and the collection would land outside the folder it names.
        const QString last = path.section(QLatin1Char('/'), -1);
        if (last == QLatin1String(".") || last == QLatin1String(".."))
          throw std::runtime_error("the collection path " + path8 + " names a folder, not a collection file");
        const QFileInfo info(path);
        mfem::ParaViewDataCollection dc(setFilesName(info).toStdString(), mesh);
        dc.SetPrefixPath(info.absolutePath().toStdString());
        if (format == RST_PVD_ASCII) dc.SetDataFormat(mfem::VTKFormat::ASCII);
        ResultObject* object = mRepository->getResultObjectById(id);
        if (!saveCollection(dc, object, set, names)) throw std::runtime_error("cannot write the collection " + path8);
        return true;
      }
      case RST_MFEM_ROOT: {
        const QFileInfo info(path);
        if (info.suffix().compare("visit", Qt::CaseInsensitive) != 0) {
          ResultWriter::write_nodal_vtu(path, names, mesh, data, ids);
          return true;
        }
        const QString vtu = info.absolutePath() + "/" + setFilesName(info) + ".vtu";
        ResultWriter::write_nodal_vtu(vtu, names, mesh, data, ids);
        if (!writeIndex(path, {setFilesName(info) + ".vtu"}, reason)) throw cannotWrite();
        return true;
      }
      default:
        return refuse(why, "a set is not exported in the result format " + std::to_string(static_cast<int>(format)));
    }
  } catch (const std::exception& e) {
    *mOut << "Error: " << e.what() << std::endl;
    return refuse(why, e.what());
  }
}

bool CResultHub::exportResult(unsigned id, unsigned set, std::vector<std::string>& names,
                              const QString&, ResultFormat format, const QString& path, std::string* why) {
  if (path.isEmpty()) {
    *mOut << "Invalid result output file name.\n" << std::endl;
    return refuse(why, "no file is named");
  }
  ResultObject* object = mRepository->getResultObjectById(id);
  if (!object) return refuse(why, "no results of the object are held");
  if (format == RST_PLAIN_TEXT) return object->write(set, names, path, why);
  std::vector<std::string> all;
  object->get_result_names(all);
  return write_nodal_data(id, set, format, path, all, why);
}

bool CResultHub::write_all_nodal_data(unsigned id, unsigned set, ResultFormat format, const QString& path) {
  ResultObject* object = mRepository->getResultObjectById(id);
  if (!object || format != RST_PLAIN_TEXT || !object->getDataSetBySetNum(set)) return false;
  std::vector<std::string> names;
  object->get_result_names(names);
  return ResultWriter::write_plaintxt_nodal_data(path, names, object->getDataSetBySetNum(set));
}

bool CResultHub::write_all_data(unsigned id, unsigned set, ResultFormat format, const QString& path) {
  return write_all_nodal_data(id, set, format, path);
}

bool CResultHub::exportEntireResults(unsigned id, ResultFormat format, kvCAE::eAnalysisType analysis,
                                     const QString& resultFolder, const QString& outputFolder,
                                     const QString& baseName) {
  return exportEntireResults(id, format, format, analysis, resultFolder, outputFolder, baseName);
}

bool CResultHub::exportEntireResults(unsigned id, ResultFormat format, ResultFormat readFormat,
                                     kvCAE::eAnalysisType analysis, const QString& resultFolder,
                                     const QString& outputFolder, const QString& baseName, std::string* why) {
  // The files are named after the base name inside the output folder, never beside or above it.
  if (outputFolder.isEmpty() || !isPlainBaseName(baseName)) {
    *mOut << "Invalid result output file name.\n" << std::endl;
    return refuse(why, outputFolder.isEmpty() ? "no folder is named" : "the base name is not a plain file name");
  }
  ResultObject* object = mRepository->getResultObjectById(id);
  if (!object) return refuse(why, "no results of the object are held");
  if (object->getSets().empty()) return refuse(why, "the results hold no set");
  if (!object->getInitialMesh()) return refuse(why, "the results have no mesh");
  unsigned count = 0;
  bool zero = false;
  object->getResultSetInfo(count, zero);
  // Every set the object holds, after gaps too, in ascending order; taken before the export
  // reads any, so that the walk ends at the highest number, 4294967295 included.
  std::vector<unsigned> sets;
  object->getSetNumbers(sets);
  // Set 1 names the quantities; like every set this export reads, it is released after use when
  // the object did not hold it before.
  const bool heldFirst = object->has_any_results(1);
  if (!heldFirst && !read_result_from_file(id, 1, resultFolder, readFormat, analysis))
    return refuse(why, "set 1 of the run cannot be read from " + resultFolder.toStdString());
  auto release = [&](unsigned set) {
    if (ResultDataSet* data = object->getDataSetBySetNum(set)) data->removeEntries();
  };
  std::vector<std::string> names;
  if (!object->get_all_result_types(1, names)) {
    if (!heldFirst) release(1);
    return refuse(why, "set 1 holds no results");
  }
  bool ok = true;
  const auto unread = [](unsigned set) { return "set " + std::to_string(set) + " of the run cannot be read"; };
  unsigned failures = 0;
  std::string first;
  // `reason` goes on the line of the failure; `detail`, told on a line of its own already or not
  // at all, only where `why` is asked for.
  auto failed = [&](const QString& file, const std::string& reason = std::string(), const std::string& detail = std::string()) {
    const std::string said = file.toStdString() + (reason.empty() ? "" : " (" + reason + ")");
    *mOut << "Error: failed to export " << said << std::endl;
    if (failures++ == 0)
      first = detail.empty() ? said
                             : file.toStdString() + " (" + detail.substr(0, detail.size() - (detail.back() == '.')) + ")";
    if (why)
      *why = "cannot write " + first +
             (failures > 1 ? " nor " + std::to_string(failures - 1) + " other file" + (failures > 2 ? "s" : "") : "");
    ok = false;
  };
  switch (format) {
    case RST_PVD_BINARY:
    case RST_PVD_ASCII: {
      mfem::ParaViewDataCollection dc(baseName.toStdString(), object->getInitialMesh());
      dc.SetPrefixPath(outputFolder.toStdString());
      if (format == RST_PVD_ASCII) dc.SetDataFormat(mfem::VTKFormat::ASCII);
      // The collection's readers order its data sets by timestep and keep one per timestep. The
      // sets of a study of several steps count in what each step counts in (a static step's
      // time, a frequency step's frequencies, a buckling step's factors), which need not ascend
      // from set to set: then every set's timestep is its number, so that each set is read back
      // as itself and in its place.
      std::vector<double> timesteps;
      for (unsigned i : sets) {
        double t;
        if (!object->getTimeFreq(i, t)) continue;
        timesteps.push_back(t == -1.0 ? static_cast<double>(i) : t);
      }
      const bool ascending =
          std::adjacent_find(timesteps.begin(), timesteps.end(), std::greater_equal<double>()) == timesteps.end();
      for (unsigned i : sets) {
        double t;
        if (!object->getTimeFreq(i, t)) continue;
        const double number = static_cast<double>(i);
        const bool held = i == 1 ? heldFirst : object->has_any_results(i);
        // Once the set is read from the run's files, a quantity it still lacks is not in them:
        // it is looked up without reading the whole set again. Set 0 of a modal study takes each
        // quantity from set 1, one by one.
        bool setRead = false;
        for (const std::string& name : names) {
          bool fromFile = false;
          double* v = nullptr;
          std::size_t n = 0;
          short c = 0;
          std::pair<double, double> r;
          if (setRead && i != 0) {
            get_nodal_solution(id, i, name, &v, n, c, r);
            continue;
          }
          fetch_nodal_solution(id, i, name, readFormat, analysis, resultFolder, fromFile, &v, n, c, r);
          setRead = setRead || fromFile;
        }
        const QString cycle = outputFolder + "/" + baseName + "/Cycle" + QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        // A set whose results could not be read from the run's files has nothing to export: it
        // is a failure, as in the series, not a cycle of the bare mesh.
        if (!held && !object->has_any_results(i)) failed(cycle, "", unread(i));
        else if (!saveCollection(dc, object, i, names, ascending ? nullptr : &number)) failed(cycle);
        // A set read for the export only is released after use.
        if (!held) release(i);
      }
      if (!heldFirst) release(1);  // also when set 1 has no time of its own
      return ok;
    }
    case RST_TECPLOT:
    case RST_VTK_LEGACY:
    case RST_SU2_VTU:
    case RST_PVTU: {
      const char* ext = format == RST_TECPLOT ? "tec" : format == RST_VTK_LEGACY ? "vtk" : format == RST_SU2_VTU ? "vtu" : "pvtu";
      for (unsigned i : sets) {
        if (!object->getDataSetBySetNum(i)) continue;
        const QString file = outputFolder + "/" + baseName + "_" + padded(i) + "." + ext;
        const bool read = readSetForExport(id, i, readFormat, analysis, resultFolder);
        // A set whose results could not be read has nothing to export (a Tecplot file of the
        // bare mesh would pass for its results).
        std::string reason;
        if (!object->has_any_results(i)) failed(file, "", unread(i));
        else if (!write_nodal_data(id, i, format, file, names, &reason)) failed(file, "", reason);
        if (read) release(i);
      }
      if (!heldFirst) release(1);
      return ok;
    }
    case RST_MFEM_ROOT: {
      QStringList written;
      for (unsigned i : sets) {
        if (!object->getDataSetBySetNum(i)) continue;
        const QString file = baseName + "_" + padded(i) + ".vtu";
        const bool read = readSetForExport(id, i, readFormat, analysis, resultFolder);
        std::string reason;
        if (!object->has_any_results(i)) failed(outputFolder + "/" + file, "", unread(i));
        else if (write_nodal_data(id, i, RST_SU2_VTU, outputFolder + "/" + file, names, &reason)) written << file;
        else failed(outputFolder + "/" + file, "", reason);
        if (read) release(i);
      }
      // The index lists the files that were written.
      std::string why;
      if (!writeIndex(outputFolder + "/" + baseName + ".visit", written, why)) failed(outputFolder + "/" + baseName + ".visit", why);
      if (!heldFirst) release(1);
      return ok;
    }
    default:
      if (!heldFirst) release(1);
      return refuse(why, "the sets are not exported in the result format " + std::to_string(static_cast<int>(format)));
  }
}

}  // namespace kvRst
