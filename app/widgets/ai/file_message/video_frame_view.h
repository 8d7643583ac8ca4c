#pragma once

#include <QImage>
#include <QWidget>

class QVideoSink;

namespace tavrio {

// Paints a player's current frame contained and centred on black.
class VideoFrameView final : public QWidget
{
    Q_OBJECT

public:
    explicit VideoFrameView(QVideoSink *sink, QWidget *parent = nullptr);
    const QImage &frame() const { return _frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage _frame;
};

} // namespace tavrio
