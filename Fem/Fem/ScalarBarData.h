#pragma once

#include <QDateTime>
#include <string>

namespace Gui {

/// The legend record of a colour bar that a model object hands to its view: the project and
/// object it belongs to, the quantity's symbol and unit, the result set and time, when it was
/// made, the value range, the user's range and the deformation scale.
struct vtkScalarBarData {
  std::string projectName = " ";
  std::string objectLabel = " ";
  std::string typeText = " ";
  std::string unitText = "-";
  int setNumber = -1;
  std::string timeText;
  QDateTime created = QDateTime::currentDateTime();
  double minimum = 0.0;
  double maximum = 0.0;
  double userMinimum = 0.0;
  double userMaximum = 0.0;
  bool useUserRange = false;
  double deformationScale = 1.0;
};

}  // namespace Gui
