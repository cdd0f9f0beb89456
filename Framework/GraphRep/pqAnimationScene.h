#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <boost/signals2/signal.hpp>
#include <string>
#include <utility>
#include <vector>

#include "pqAnimationCue.h"

class QTimer;
class vtkObject;
Q_DECLARE_OPAQUE_POINTER(vtkObject*)

/// The time-stepped display of one result: its solver result sets (set number and time), an
/// evenly spaced sequence of frames over the result's time range, a play timer, and the
/// announcements of every command, tick and time-marker position. The scene knows nothing of
/// results, charts or views; its owner turns commands and ticks into a new set or frame.
///
/// A recording writes its frames into a folder named after the recording file, as files named
/// by `frameFileName`; "Record" first removes the frames an earlier recording left there.
class pqAnimationScene : public QObject {
  Q_OBJECT

 public:
  /// Commands and ticks: (command, flag). Ticks carry the last command and the loop flag; the
  /// start of a recording is ("Stop", true).
  boost::signals2::signal<void(const std::string&, bool)> signalControllerCommand;
  /// The frames were rebuilt.
  boost::signals2::signal<void()> signalClearCuesData;

  /// The arguments are not used (no Qt parent).
  pqAnimationScene(const QString& name = QString(), const QString& text = QString(),
                   kvGph::vtkSMProxy* proxy = nullptr, QObject* parent = nullptr);
  ~pqAnimationScene() override;

  /// "Play", "Pause", "Stop", "GoToFirst", "GoToPrevious", "GoToNext", "GoToLast", "Record";
  /// any other text only becomes the last command.
  void InvokeCommand(const std::string& command);
  const std::string& getLastCommand() const { return lastCommand; }
  bool isPlaying() const { return playing; }
  bool isTimerActive() const;
  void setLoop(bool loop) { loopFlag = loop; }
  bool isLoop() const { return loopFlag; }

  /// New result sets, clock range and frames; fewer than two times or lists of different
  /// lengths store only the modal flag.
  void setTimeRange(bool modal, const std::vector<unsigned>& setNumbers,
                    const std::vector<double>& times);
  std::pair<double, double> getClockTimeRange() const { return {clockStart, clockEnd}; }
  bool isModal() const;
  void setTotalNumFrames(unsigned count);
  unsigned getTotalNumFrames() const { return totalNumFrames; }
  /// Takes effect at the next "Play" or "Record".
  void setPlayDurationTime(double seconds) { playDuration = seconds; }
  double getPlayDurationTime() const { return playDuration; }
  void setDistributedMode(bool distributed) { distributedMode = distributed; }
  bool isDistributedMode() const { return distributedMode; }

  /// Frames at evenly spaced times from start to end (modal values 0).
  void resetCues(unsigned count, double start, double end);
  /// The same with modal values running from the first to the last set number.
  void resetCues(unsigned count, const std::vector<unsigned>& setNumbers, double start, double end);
  pqAnimationCue* createCue(unsigned index, double time, double modalValue);
  void resetSetNumbers(const std::vector<unsigned>& setNumbers, const std::vector<double>& times);
  pqAnimationCue* createSetNumber(unsigned setNumber, double time);

  void setCurrentCue(unsigned index);
  unsigned getCurrentCueIndex() const;
  void setCurrentSetNumber(unsigned setNumber);
  unsigned getCurrentSetNumber() const;
  /// The frame after the current one (while playing), or the frame that follows the current
  /// result set's time; false when there is none to go from.
  bool getNextCueIndex(bool loop, unsigned& next) const;
  double getCueTime() const;
  double getCueTimeByIndex(unsigned index) const;
  double getSetNumberTime() const;
  double getXByCueIndex(unsigned index) const;
  double getXBySetNumber() const;
  /// The frames in ascending index; the scene keeps ownership.
  QList<pqAnimationCue*> getCues() const;
  void refreshVerticalBarByCue(unsigned index);
  void refreshVerticalBarBySetNumber(unsigned setNumber);

  /// Stores the recording file and derives the frame folder: its absolute folder and its name
  /// without the last suffix (/data/run/anim.mp4 gives /data/run/anim).
  void setFileName(const QString& fileName);
  const QString& getVideoFileName() const { return fileName; }
  const QString& getPngFilePath() const { return frameFolder; }
  /// Removes the frames of earlier recordings from the frame folder: the regular, non-hidden
  /// files directly in it whose names `isRecordedFrameName` accepts. Other files stay.
  void deletePngFiles();
  /// The name of recorded frame `index` in the given image format: "image_00012.png".
  static QString frameFileName(int index, const QString& format);
  /// Whether a file name is one that `frameFileName` makes (any letter case).
  static bool isRecordedFrameName(const QString& name);

  // The general scene operations, which hold nothing here.
  pqAnimationCue* getCue(kvGph::vtkSMProxy*, const char*, int) const { return nullptr; }
  void initializeCue(kvGph::vtkSMProxy*, const char*, int, pqAnimationCue*) {}
  void removeCue(pqAnimationCue*) {}
  void removeCues(kvGph::vtkSMProxy*) {}
  QList<double> getTimeSteps() const { return {}; }
  double getAnimationTime() const { return 0.0; }

 signals:
  void preAddedCue(pqAnimationCue*);
  void addedCue(pqAnimationCue*);
  void preRemovedCue(pqAnimationCue*);
  void removedCue(pqAnimationCue*);
  void cuesChanged();
  void playModeChanged();
  void loopChanged();
  /// Emitted by setTimeRange when it changes the clock range.
  void clockTimeRangesChanged();
  void beginPlay();
  void endPlay();
  void tick(int percentCompleted);
  void animationTime(double time);
  void frameCountChanged();
  void timeStepsChanged();
  void timeLabelChanged();
  void signalCueTime(double);

 public slots:
  void play() {}
  void pause() {}
  void setAnimationTime(double) {}
  /// Stops playing; emits endPlay() when the play timer was running.
  void stopAnimation();
  void onCuesChanged() {}
  void onTick(vtkObject*, unsigned long, void*, void*) {}
  void onAnimationTimePropertyChanged();
  /// One tick: playing, and the last command with the loop flag to the owner.
  void playAnimation();

 private:
  struct Cues;
  void startTimer();
  void rebuildFrames();
  void deleteFrames();

  bool loopFlag = true;
  std::string lastCommand;
  QTimer* playTimer;
  QString fileName;
  QString frameFolder;
  bool playing = false;
  bool distributedMode = false;
  unsigned totalNumFrames = 20;
  double clockStart = -1.0;
  double clockEnd = 0.0;
  std::vector<unsigned> storedSetNumbers;
  double playDuration = 0.5;
  Cues* d;
};
