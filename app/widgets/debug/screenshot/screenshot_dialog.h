#pragma once

#include <QByteArray>
#include <QDialog>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// Shows one component for a moment in a modal dialog over the window, in a
// box of exactly the requested logical size (never larger than the window)
// filled with the theme's surface, and captures what the component paints.
class ScreenshotDialog final : public QDialog
{
    Q_OBJECT

public:
    ScreenshotDialog(QWidget *context, QWidget *view, QSize box);

    QWidget *view() const { return _view; }
    QSize boxSize() const { return _box; }
    // The box size for a request, cut to the window's logical size.
    static QSize clampedBox(double width, double height, QSize window);

    // PNG bytes of the view at the pixel ratio, or none when the dialog
    // closed first or the capture failed. The view is owned by the dialog.
    static QCoro::Task<std::optional<QByteArray>> showAndCapture(QWidget *context, QWidget *view, double width,
                                                                 double height, double pixelRatio);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *_view;
    QSize _box;
};

} // namespace tavrio
