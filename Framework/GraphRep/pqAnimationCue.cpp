/*
 * Builds cues without a Qt parent, so whoever creates one must delete it, and answers a change of
 * enabled state by emitting isEnabled(), which is false.
 */
#include "pqAnimationCue.h"

pqAnimationCue::pqAnimationCue(const QString&, const QString&, QObject*)
    : QObject(nullptr), keyFrameType(QStringLiteral("CompositeKeyFrame")) {}

pqAnimationCue::pqAnimationCue(unsigned i, double t) : QObject(nullptr), index(i), time(t) {}

pqAnimationCue::pqAnimationCue(unsigned i, double modal, double t)
    : QObject(nullptr), index(i), time(t), modalValue(modal) {}

void pqAnimationCue::onEnabledModified() { emit enabled(isEnabled()); }
