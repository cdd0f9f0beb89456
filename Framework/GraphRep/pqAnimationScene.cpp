/*
 * Turns text commands into a repeating timer and announcements, and keeps the frames and result
 * sets that the time marker moves over. InvokeCommand starts or stops the timer, and each timeout
 * sends the last command to the listeners of signalControllerCommand. setCurrentCue and
 * setCurrentSetNumber take a new position and emit it for the marker, as a set number in modal
 * mode and as a time otherwise. setTimeRange and setTotalNumFrames rebuild the frames from the
 * stored range. setFileName must come before "Record" for old frames to be cleared.
 */
#include "pqAnimationScene.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <cmath>
#include <map>

// Both maps own their cues, keyed by frame index and by set number; getCues and getNextCueIndex
// rely on the ascending order. The current values may name an entry that does not exist.
struct pqAnimationScene::Cues {
  std::map<unsigned, pqAnimationCue*> frames;
  std::map<unsigned, pqAnimationCue*> resultSets;
  unsigned currentCueIndex = 0;
  unsigned currentSetNumber = 0;
  bool modal = false;

  static void clear(std::map<unsigned, pqAnimationCue*>& map) {
    std::map<unsigned, pqAnimationCue*> cues;
    cues.swap(map);
    for (auto& [key, cue] : cues) delete cue;
  }
  static void store(std::map<unsigned, pqAnimationCue*>& map, unsigned key, pqAnimationCue* cue) {
    // A new key starts as a null slot, whose delete does nothing. The cue passed in must not be
    // the one already stored, or the slot would keep a deleted object.
    pqAnimationCue*& slot = map[key];
    delete slot;
    slot = cue;
  }
  static const pqAnimationCue* find(const std::map<unsigned, pqAnimationCue*>& map, unsigned key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
  }
};

namespace {
// Commands that stop the timer and are passed on with flag false. "Pause" is absent because it
// stops without telling the listeners.
const char* const kStoppingCommands[] = {"Stop", "GoToFirst", "GoToPrevious", "GoToNext",
                                         "GoToLast"};
}  // namespace

pqAnimationScene::pqAnimationScene(const QString&, const QString&, kvGph::vtkSMProxy*, QObject*)
    : QObject(nullptr), playTimer(new QTimer(this)), d(new Cues) {
  connect(playTimer, &QTimer::timeout, this, &pqAnimationScene::playAnimation);
}

pqAnimationScene::~pqAnimationScene() {
  Cues::clear(d->frames);
  Cues::clear(d->resultSets);
  delete d;
  delete playTimer;
}

// --- commands and ticks -----------------------------------------------------------------------

bool pqAnimationScene::isTimerActive() const { return playTimer->isActive(); }

void pqAnimationScene::startTimer() {
  // The default of 0.5 s gives 500 ms. Negative durations and NaN give 0, a tick on each pass of
  // the event loop. The upper bound is needed because converting a larger double to int is
  // undefined.
  const double ms = std::round(playDuration * 1000.0);  // halves away from zero
  // A frame longer than a timer can wait (about 24.8 days) waits as long as it can; it is no
  // reason to play at full speed.
  constexpr double longest = 2147483647.0;
  playTimer->start(ms > longest ? int(longest) : ms >= 0.0 ? int(ms) : 0);
}

void pqAnimationScene::InvokeCommand(const std::string& command) {
  lastCommand = command;
  if (command == "Play") {
    startTimer();
    return;
  }
  if (command == "Pause") {
    stopAnimation();
    return;
  }
  for (const char* stopping : kStoppingCommands) {
    if (command == stopping) {
      stopAnimation();
      signalControllerCommand(command, false);
      return;
    }
  }
  if (command == "Record") {
    // Old frames go before the listeners hear of the start and before the first tick, so no frame
    // of the new recording can be removed.
    stopAnimation();
    deletePngFiles();
    signalControllerCommand("Stop", true);
    startTimer();
  }
}

void pqAnimationScene::playAnimation() {
  // Playing becomes true at the first tick, not at "Play". It is set before the signal so that a
  // listener calling getNextCueIndex steps from the current frame.
  playing = true;
  signalControllerCommand(lastCommand, loopFlag);
}

void pqAnimationScene::stopAnimation() {
  playing = false;
  if (playTimer->isActive()) {
    playTimer->stop();
    emit endPlay();
  }
}

void pqAnimationScene::onAnimationTimePropertyChanged() { emit animationTime(0.0); }

// --- time range and frames --------------------------------------------------------------------

bool pqAnimationScene::isModal() const { return d->modal; }

void pqAnimationScene::setTimeRange(bool modal, const std::vector<unsigned>& setNumbers,
                                    const std::vector<double>& times) {
  // Taken even when the lists are refused below; the old frames and result sets then stay.
  d->modal = modal;
  if (times.size() < 2 || setNumbers.size() != times.size()) return;
  // The playback controller reads the range when the scene is set; a result whose table is
  // rebuilt while it is shown tells it of the new range, or its toolbar keeps the old one.
  const bool rangeChanged = !(clockStart == times.front() && clockEnd == times.back());
  clockStart = times.front();
  clockEnd = times.back();
  storedSetNumbers = setNumbers;
  resetSetNumbers(setNumbers, times);
  rebuildFrames();
  signalClearCuesData();
  if (rangeChanged) emit clockTimeRangesChanged();
}

void pqAnimationScene::setTotalNumFrames(unsigned count) {
  if (count == totalNumFrames) return;
  totalNumFrames = count;
  rebuildFrames();
  signalClearCuesData();
}

void pqAnimationScene::rebuildFrames() {
  if (d->modal) {
    resetCues(totalNumFrames, storedSetNumbers, clockStart, clockEnd);
  } else {
    resetCues(totalNumFrames, clockStart, clockEnd);
  }
}

void pqAnimationScene::deleteFrames() { Cues::clear(d->frames); }

void pqAnimationScene::resetCues(unsigned count, double start, double end) {
  // The old frames go first, so a refused span or count leaves none. NaN fails span > 0.0 too, and
  // a count of 1 would make the divisor zero.
  deleteFrames();
  const double span = end - start;
  if (!(span > 0.0) || count < 2) return;
  // Each frame at its own share of the span: a sum of steps drifts off the times they stand for
  // (the fourth of eleven frames over 0 to 1 stood at 0.30000000000000004, after a set at 0.3).
  const double last = double(count - 1);
  createCue(0, start, 0.0);
  for (unsigned k = 1; k + 1 < count; ++k) createCue(k, start + span * double(k) / last, 0.0);
  createCue(count - 1, end, 0.0);
}

void pqAnimationScene::resetCues(unsigned count, const std::vector<unsigned>& setNumbers,
                                 double start, double end) {
  deleteFrames();
  const double span = end - start;
  if (!(span > 0.0) || count < 2 || setNumbers.size() < 2) return;
  // Held as double so that a falling list, such as 5 to 3, gives -2 and no frames instead of a
  // wrapped unsigned difference. Sets 1 to 3 over five frames give 1, 1.5, 2, 2.5 and 3.
  const double s0 = setNumbers.front();
  const double s1 = setNumbers.back();
  if (!(s1 - s0 > 0.0)) return;
  const double last = double(count - 1);
  createCue(0, start, s0);
  for (unsigned k = 1; k + 1 < count; ++k)
    createCue(k, start + span * double(k) / last, s0 + (s1 - s0) * double(k) / last);
  createCue(count - 1, end, s1);
}

// The scene owns the returned cue; the pointer is valid until the next rebuild or a new cue at the
// same index.
pqAnimationCue* pqAnimationScene::createCue(unsigned index, double time, double modalValue) {
  auto* cue = new pqAnimationCue(index, modalValue, time);
  Cues::store(d->frames, index, cue);
  return cue;
}

void pqAnimationScene::resetSetNumbers(const std::vector<unsigned>& setNumbers,
                                       const std::vector<double>& times) {
  Cues::clear(d->resultSets);
  if (setNumbers.size() != times.size()) return;
  // A repeated set number keeps its last time: set 4 at 0.1 and again at 0.2 stays at 0.2.
  for (std::size_t i = 0; i < setNumbers.size(); ++i) createSetNumber(setNumbers[i], times[i]);
  // The current number may be unchanged while its time is new, a case setCurrentSetNumber would
  // skip.
  refreshVerticalBarBySetNumber(d->currentSetNumber);
}

pqAnimationCue* pqAnimationScene::createSetNumber(unsigned setNumber, double time) {
  auto* cue = new pqAnimationCue(setNumber, 0.0, time);
  Cues::store(d->resultSets, setNumber, cue);
  return cue;
}

// --- current frame, result set and marker -----------------------------------------------------

void pqAnimationScene::setCurrentCue(unsigned index) {
  if (index == d->currentCueIndex) return;
  d->currentCueIndex = index;
  refreshVerticalBarByCue(index);
}

unsigned pqAnimationScene::getCurrentCueIndex() const { return d->currentCueIndex; }

void pqAnimationScene::setCurrentSetNumber(unsigned setNumber) {
  if (setNumber == d->currentSetNumber) return;
  d->currentSetNumber = setNumber;
  refreshVerticalBarBySetNumber(setNumber);
}

unsigned pqAnimationScene::getCurrentSetNumber() const { return d->currentSetNumber; }

void pqAnimationScene::refreshVerticalBarByCue(unsigned index) {
  if (const pqAnimationCue* frame = Cues::find(d->frames, index)) {
    emit signalCueTime(d->modal ? frame->getModalMode() : frame->getTime());
  }
}

void pqAnimationScene::refreshVerticalBarBySetNumber(unsigned setNumber) {
  if (const pqAnimationCue* set = Cues::find(d->resultSets, setNumber)) {
    emit signalCueTime(d->modal ? double(setNumber) : set->getTime());
  }
}

bool pqAnimationScene::getNextCueIndex(bool loop, unsigned& next) const {
  next = 0;
  const unsigned count = unsigned(d->frames.size());
  if (playing) {
    const unsigned current = d->currentCueIndex;
    if (current >= count) return false;
    next = current + 1;
    if (next == count) next = loop ? 0 : current;
    return true;
  }
  const pqAnimationCue* set = Cues::find(d->resultSets, d->currentSetNumber);
  if (!set) return false;
  const double t = set->getTime();
  unsigned candidate = 1;
  unsigned fallback = 0;
  for (const auto& [k, frame] : d->frames) {
    if (frame->getTime() < t) continue;
    // Equality can hold because resetCues derives each time from the whole span. A frame a
    // rounding step after its set would take the other branch and be returned itself, so the
    // marker would hardly move.
    if (frame->getTime() == t) {
      candidate = k + 1;
      fallback = k;
    } else {
      candidate = k;
      fallback = k > 0 ? k - 1 : 0;
    }
    break;
  }
  next = candidate;
  if (candidate == count) next = loop ? 0 : fallback;
  return true;
}

double pqAnimationScene::getCueTime() const { return getCueTimeByIndex(d->currentCueIndex); }

double pqAnimationScene::getCueTimeByIndex(unsigned index) const {
  const pqAnimationCue* frame = Cues::find(d->frames, index);
  return frame ? frame->getTime() : 0.0;
}

double pqAnimationScene::getSetNumberTime() const {
  const pqAnimationCue* set = Cues::find(d->resultSets, d->currentSetNumber);
  return set ? set->getTime() : 0.0;
}

double pqAnimationScene::getXByCueIndex(unsigned index) const {
  const pqAnimationCue* frame = Cues::find(d->frames, index);
  if (!frame) return 0.0;
  return d->modal ? frame->getModalMode() : frame->getTime();
}

double pqAnimationScene::getXBySetNumber() const {
  return d->modal ? double(d->currentSetNumber) : getSetNumberTime();
}

QList<pqAnimationCue*> pqAnimationScene::getCues() const {
  QList<pqAnimationCue*> cues;
  for (const auto& [k, frame] : d->frames) cues.append(frame);
  return cues;
}

// --- recording --------------------------------------------------------------------------------

void pqAnimationScene::setFileName(const QString& name) {
  fileName = name;
  const QFileInfo info(name);
  // A name without a base (empty, or a folder) names no frame folder: nothing will be cleared.
  frameFolder = name.isEmpty() || info.completeBaseName().isEmpty()
                    ? QString()
                    : info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
}

QString pqAnimationScene::frameFileName(int index, const QString& format) {
  // Five digits is a minimum: 12 becomes 00012 and 123456 keeps its six, which the {5,} in
  // isRecordedFrameName allows for.
  return QStringLiteral("image_%1.%2").arg(index, 5, 10, QLatin1Char('0')).arg(format);
}

bool pqAnimationScene::isRecordedFrameName(const QString& name) {
  // Compiled once, at the first call. IMAGE_00012.JPG matches; image_12.png and
  // image_00012.png.bak do not.
  static const QRegularExpression pattern(QStringLiteral("^image_[0-9]{5,}\\.(png|jpe?g)$"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern.match(name).hasMatch();
}

void pqAnimationScene::deletePngFiles() {
  // An empty path would make QDir the working directory, whose matching images would then be
  // removed.
  if (frameFolder.isEmpty()) return;
  const QDir folder(frameFolder);
  if (!folder.exists()) return;
  const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::NoSymLinks);
  for (const QFileInfo& file : files) {
    if (file.isFile() && !file.isHidden() && isRecordedFrameName(file.fileName())) {
      QFile::remove(file.absoluteFilePath());
    }
  }
}
