#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "pqAnimationScene.h"

/// Sits between a toolbar of playback buttons and one animation scene at a time: turns button
/// actions into scene commands and the scene's notifications into the toolbar's state. It holds
/// no animation state of its own and does not own the scene; the reference clears itself when
/// the scene is destroyed, and every operation then does nothing.
class pqVCRController : public QObject {
  Q_OBJECT

 public:
  explicit pqVCRController(QObject* parent = nullptr);

  bool isDistributedMode() const;
  void setTotalNumFrames(unsigned count);
  unsigned getTotalNumFrames() const;
  void setPlayDurationTime(double seconds);
  double getPlayDurationTime() const;
  double getCueTime() const;

 signals:
  void timestepChanged();
  void playing(bool);
  void enabled(bool);
  void loop(bool);
  void timeRanges(double, double);
  void signalCueTime(double dTime);

 public slots:
  /// Changes the scene; setting the same scene again does nothing, null clears the reference.
  /// Only the scene set now is connected to the controller.
  void setAnimationScene(pqAnimationScene* scene);
  pqAnimationScene* getAnimationScene() const;
  void onTimeRangesChanged();
  void drawTimeBarBySetNumber();
  void onFirstFrame();
  void onPreviousFrame();
  void onNextFrame();
  void onLastFrame();
  void onPlay();
  void onPause();
  void onLoop(bool checked);
  void onStop();
  void onDistributed(bool checked);
  void onResultSets(bool checked);
  /// Records into `sFileName`: the frame folder follows from it.
  void onExport(const QString& sFileName);
  /// Lets the event loop process pending events (views repaint between frames), then emits
  /// timestepChanged().
  void onTick();
  void onLoopPropertyChanged();
  void onBeginPlay();
  void onEndPlay();
  void slotCueTime(double dTime);

 private:
  void command(const char* name);

  QPointer<pqAnimationScene> scene;
};
