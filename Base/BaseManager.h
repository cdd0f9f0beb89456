#pragma once

#include <QObject>

namespace Viraz {

/// Base of the application's long-lived managers: a QObject that can be (re)initialised.
class BaseManager : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  virtual bool init() = 0;
};

}  // namespace Viraz
