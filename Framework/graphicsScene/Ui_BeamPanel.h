/*
 * Builds the widgets of the beam panel in one call and keeps plain pointers to them for the
 * panel's code. setupUi creates the widgets, names them, nests the layouts and finally calls
 * retranslateUi for the texts. The pointers are null until then, and the Qt parent tree under the
 * panel owns what they point to. The type box stays empty and the dimension box gets no layout
 * here, so both are left for the caller to fill.
 */
#pragma once

#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

namespace kvNum {

/// The form of the beam panel: beam type, the dimension box, the results grid and Solve.
class Ui_BeamPanel {
public:
  /// One row of the results grid: name, value and unit.
  struct ResultRow {
    QLabel* name = nullptr;
    QLabel* value = nullptr;
    QLabel* unit = nullptr;
  };

  QGridLayout* gridLayout = nullptr;
  QVBoxLayout* verticalLayout = nullptr;
  QHBoxLayout* typeLayout = nullptr;
  QLabel* lblBeamType = nullptr;
  QComboBox* cbBeam = nullptr;
  QGroupBox* groupBox_section = nullptr;
  QGroupBox* groupBox = nullptr;
  QGridLayout* resultsLayout = nullptr;
  // Parallel to quantities: rows[i] shows quantities[i] in grid row i, so both arrays and the loop
  // bound in setupUi must change together.
  ResultRow rows[10];
  QHBoxLayout* solveLayout = nullptr;
  QPushButton* btnSolve = nullptr;

  /// The result quantities in grid order; Qz and Qy (rows 5 and 6) are never shown.
  static constexpr const char* quantities[10] = {"A", "Ixx", "Iyy", "Xc", "Yc",
                                                 "Qz", "Qy", "Sxx", "Syy", "J"};

  // Call once per panel: gridLayout is installed as the panel's own layout, and a widget takes
  // only one.
  void setupUi(QWidget* panel) {
    // A name the caller has already given is kept.
    if (panel->objectName().isEmpty()) panel->setObjectName("BeamPanel");
    panel->resize(628, 664);
    QFont font11;
    font11.setPointSize(11);
    QFont font12;
    font12.setPointSize(12);

    gridLayout = new QGridLayout(panel);
    gridLayout->setObjectName("gridLayout");
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName("verticalLayout");

    typeLayout = new QHBoxLayout();
    typeLayout->setObjectName("typeLayout");
    lblBeamType = new QLabel(panel);
    lblBeamType->setObjectName("lblBeamType");
    lblBeamType->setFont(font11);
    typeLayout->addWidget(lblBeamType);
    cbBeam = new QComboBox(panel);
    cbBeam->setObjectName("cbBeam");
    cbBeam->setFont(font11);
    typeLayout->addWidget(cbBeam);
    verticalLayout->addLayout(typeLayout);

    groupBox_section = new QGroupBox(panel);
    groupBox_section->setObjectName("groupBox_section");
    groupBox_section->setFont(font11);
    verticalLayout->addWidget(groupBox_section);

    groupBox = new QGroupBox(panel);
    groupBox->setObjectName("groupBox");
    groupBox->setFont(font11);
    resultsLayout = new QGridLayout(groupBox);
    resultsLayout->setObjectName("resultsLayout");
    for (int row = 0; row < 10; ++row) {
      const QString q = QString::fromLatin1(quantities[row]);
      // The names derive from the quantity: row 1 gets lbl_Ixx, lbl_valIxx and lbl_unitIxx.
      // Renaming a quantity breaks lookups by object name.
      rows[row].name = new QLabel(groupBox);
      rows[row].name->setObjectName("lbl_" + q);
      rows[row].value = new QLabel(groupBox);
      rows[row].value->setObjectName("lbl_val" + q);
      rows[row].unit = new QLabel(groupBox);
      rows[row].unit->setObjectName("lbl_unit" + q);
      resultsLayout->addWidget(rows[row].name, row, 0);
      resultsLayout->addWidget(rows[row].value, row, 1);
      resultsLayout->addWidget(rows[row].unit, row, 2);
    }
    verticalLayout->addWidget(groupBox);

    solveLayout = new QHBoxLayout();
    solveLayout->setObjectName("solveLayout");
    // Equal expanding spacers on both sides keep the button centred at its own width.
    solveLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnSolve = new QPushButton(panel);
    btnSolve->setObjectName("btnSolve");
    btnSolve->setFont(font12);
    solveLayout->addWidget(btnSolve);
    solveLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(solveLayout);

    // Takes up spare height, so the boxes above stay together at the top when the panel grows.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    gridLayout->addLayout(verticalLayout, 0, 0);

    retranslateUi(panel);
  }

  // Needs the widgets from setupUi. Running it again, as after a language change, also puts the
  // placeholder back into every result row, so names, values and units must then be written again.
  void retranslateUi(QWidget* panel) {
    panel->setWindowTitle(QCoreApplication::translate("BeamPanel", "Form"));
    lblBeamType->setText(QCoreApplication::translate("BeamPanel", "Beam Type"));
    groupBox_section->setTitle(QCoreApplication::translate("BeamPanel", "Cross Section Dimensions"));
    groupBox->setTitle(QCoreApplication::translate("BeamPanel", "Calculated Properties"));
    btnSolve->setText(QCoreApplication::translate("BeamPanel", "Solve"));
    for (ResultRow& row : rows) {
      row.name->setText(QCoreApplication::translate("BeamPanel", "TextLabel"));
      row.value->setText(QCoreApplication::translate("BeamPanel", "TextLabel"));
      row.unit->setText(QCoreApplication::translate("BeamPanel", "TextLabel"));
    }
  }
};

}  // namespace kvNum
