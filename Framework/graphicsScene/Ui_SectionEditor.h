/*
 * Lays out the editor as a horizontal splitter with two empty halves. setupUi builds the tree
 * below the editor, sets the title through retranslateUi and then connects slots by name.
 * leftLayout and rightViewLayout are the places where the caller adds the actual contents.
 */
#pragma once

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWidget>

namespace kvNum {

/// The form of the section editor: a splitter with the panel's side and the drawing's side.
class Ui_SectionEditor {
public:
  QGridLayout* gridLayout = nullptr;
  QSplitter* splitter = nullptr;
  QWidget* leftWidget = nullptr;
  QVBoxLayout* leftLayout = nullptr;
  QWidget* rightWidget = nullptr;
  QHBoxLayout* rightLayout = nullptr;
  QVBoxLayout* rightViewLayout = nullptr;

  void setupUi(QWidget* editor) {
    if (editor->objectName().isEmpty()) editor->setObjectName("SectionEditor");
    editor->resize(867, 586);
    editor->setMinimumSize(120, 0);
    gridLayout = new QGridLayout(editor);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    splitter = new QSplitter(editor);
    splitter->setObjectName("splitter");
    splitter->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    splitter->setOrientation(Qt::Horizontal);
    splitter->setOpaqueResize(true);
    splitter->setHandleWidth(1);
    // Either half can be dragged down to zero width.
    splitter->setChildrenCollapsible(true);
    leftWidget = new QWidget(splitter);
    leftWidget->setObjectName("leftWidget");
    leftLayout = new QVBoxLayout(leftWidget);
    leftLayout->setObjectName("leftLayout");
    leftLayout->setSpacing(0);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    // The order of the two addWidget calls decides the sides: the first is on the left.
    splitter->addWidget(leftWidget);
    rightWidget = new QWidget(splitter);
    rightWidget->setObjectName("rightWidget");
    rightLayout = new QHBoxLayout(rightWidget);
    rightLayout->setObjectName("rightLayout");
    rightLayout->setSpacing(0);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightViewLayout = new QVBoxLayout();
    rightViewLayout->setObjectName("rightViewLayout");
    rightViewLayout->setSpacing(0);
    rightLayout->addLayout(rightViewLayout);
    splitter->addWidget(rightWidget);
    gridLayout->addWidget(splitter, 0, 0);
    gridLayout->setColumnStretch(0, 1);

    retranslateUi(editor);
    // Looks for slots named on_<object>_<signal> among the children that exist and have names now,
    // so it must stay last. Widgets put into the halves later are not connected by it.
    QMetaObject::connectSlotsByName(editor);
  }

  void retranslateUi(QWidget* editor) {
    editor->setWindowTitle(QCoreApplication::translate("SectionEditor", "Form"));
  }
};

}  // namespace kvNum
