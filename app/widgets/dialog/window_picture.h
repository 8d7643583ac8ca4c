#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRegion>

class QWidget;

namespace tavrio {

// A picture of a window that keeps up with it: whatever part of the window
// paints again is drawn again into the picture on the next turn, so a page
// that changes under a dialog shows its change through the dialog's barrier.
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

Q_SIGNALS:
    // `area`, in the window's coordinates, was drawn again.
    void changed(const QRect &area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    QPointer<QWidget> _window;
    QPixmap _pixmap;
    QRegion _stale;
    bool _following = false;
    bool _grabbing = false;
    bool _queued = false;
};

} // namespace tavrio
