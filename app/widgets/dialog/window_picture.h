#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QTimer>

#include <functional>

class QWidget;

namespace tavrio {

// A picture of a window that keeps up with it: whatever part of the window
// paints again is drawn again into the picture soon after, so a page that
// changes under a dialog shows its change through the dialog's barrier.
//
// Drawing again is kept to what can be seen and to what a person can follow:
// parts under the dialog's opaque card wait until they come in sight, the
// window's repaints are gathered into at most one drawing every other frame,
// spaced further when drawing takes long, and a part is copied from what the
// window painted into its backing store rather than painted a second time,
// so a window that repaints all the time (a long import) pays next to nothing.
class WindowPicture final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowPicture)

public:
    explicit WindowPicture(QWidget *window, QObject *parent = nullptr);
    ~WindowPicture() override;

    // Takes the whole window anew and follows its repaints until stop().
    void take();
    void stop();
    const QPixmap &pixmap() const { return _pixmap; }
    bool isNull() const { return _pixmap.isNull(); }

    // What of the window cannot be seen through the barrier, in the window's
    // coordinates; asked before each drawing, since dialogs move and change.
    void setCovered(std::function<QRegion()> covered) { _covered = std::move(covered); }
    // Draws at once what of `area` went stale while it was covered and is in
    // sight now: the barrier is about to paint it.
    void catchUp(const QRegion &area);

Q_SIGNALS:
    // `area`, in the window's coordinates, was drawn again.
    void changed(const QRegion &area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    QRegion covered() const;
    // Grabs `area` of the window into the picture; false when nothing was drawn.
    bool draw(const QRegion &area);

    QPointer<QWidget> _window;
    QPixmap _pixmap;
    // Painted again and not yet drawn: in sight, and under the card.
    QRegion _stale;
    QRegion _owed;
    std::function<QRegion()> _covered;
    QTimer _timer;
    QElapsedTimer _sinceDrawn;
    qint64 _gapMs = 0;
    bool _following = false;
    bool _grabbing = false;
};

} // namespace tavrio
