#pragma once

// VTK's readers trust the files they read: the result readers run them in a child process and
// take back a checked copy of the data set (points, cells of the kinds the display mesh knows,
// point arrays of one or three components, the names of the others).

#include <functional>
#include <string>

#include <vtkDataSet.h>
#include <vtkSmartPointer.h>

namespace kvRst {

/// Runs `load` (VTK reading a file; null with the reason when it cannot) in a child process
/// within the time and memory limits for `bytes` of input. The data set, or null with the
/// reason in `why` (a crash, a time-out or a refusal of the child).
vtkSmartPointer<vtkDataSet> loadVtkIsolated(const std::function<vtkSmartPointer<vtkDataSet>(std::string&)>& load,
                                            unsigned long long bytes, std::string& why);

}  // namespace kvRst
