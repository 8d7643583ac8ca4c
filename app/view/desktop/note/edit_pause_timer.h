#pragma once

#include <QObject>

class QTimer;

namespace tavrio {

// Tells when a run of edits should be written out: once the edits pause for
// the idle interval, and during a long unbroken run at least every max-wait
// interval, so a steady typist's text reaches the store before the app can
// be killed.
class EditPauseTimer : public QObject
{
    Q_OBJECT
public:
    EditPauseTimer(int idleMs, int maxWaitMs, QObject *parent = nullptr);

    // One more edit: restarts the pause and, for the first edit of a run, the max wait.
    void touch();
    // The run was written out by other means.
    void stop();

Q_SIGNALS:
    void due();

private:
    QTimer *_idle;
    QTimer *_maxWait;
};

} // namespace tavrio
