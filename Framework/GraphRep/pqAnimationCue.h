#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace kvGph {
/// The proxy of a general animation framework; an empty type here. Owners allocate one and pass
/// it; the scene and its cues never read it.
class vtkSMProxy {};
/// A property of such a proxy; never defined.
class vtkSMProperty;
}  // namespace kvGph

/// One animation frame or one solver result set: an index (frame index or set number), a time
/// and, for a frame in modal mode, its interpolated set number. The key-frame operations of a
/// general animation cue hold nothing here.
class pqAnimationCue : public QObject {
  Q_OBJECT

 public:
  /// A cue of key-frame type "CompositeKeyFrame"; the arguments are not used (no Qt parent).
  pqAnimationCue(const QString& name, const QString& text, QObject* parent);
  pqAnimationCue(unsigned index, double time);
  /// The modal value comes before the time.
  pqAnimationCue(unsigned index, double modalValue, double time);

  unsigned getIndex() const { return index; }
  double getTime() const { return time; }
  double getModalMode() const { return modalValue; }
  const QString& getKeyFrameType() const { return keyFrameType; }

  void addKeyFrameInternal(kvGph::vtkSMProxy*) {}
  void removeKeyFrameInternal(kvGph::vtkSMProxy*) {}
  void setEnabled(bool) {}
  bool isEnabled() const { return false; }
  void deleteKeyFrame(int) {}
  kvGph::vtkSMProxy* getAnimatedProxy() const { return nullptr; }
  kvGph::vtkSMProperty* getAnimatedProperty() const { return nullptr; }
  int getAnimatedPropertyIndex() const { return 0; }
  int getNumberOfKeyFrames() const { return 0; }
  kvGph::vtkSMProxy* getKeyFrame(int) const { return nullptr; }
  QList<kvGph::vtkSMProxy*> getKeyFrames() const { return {}; }

 signals:
  void keyframesModified();
  void modified();
  void enabled(bool);

 public slots:
  void onEnabledModified();

 private:
  QString keyFrameType;
  unsigned index = 0;
  double time = 0.0;
  double modalValue = 0.0;
};
