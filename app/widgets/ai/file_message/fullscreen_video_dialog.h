#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QMediaPlayer;
class QSlider;
class QVideoSink;

namespace tavrio {

class GlyphChipButton;
class VideoFrameView;

// The full-screen player over the window, on the video card's own player.
// Leaving it pauses the player at the start, so the card is left as it was.
class FullscreenVideoDialog final : public QDialog
{
    Q_OBJECT

public:
    FullscreenVideoDialog(QMediaPlayer *player, QVideoSink *sink, qint64 initialDurationMs, QWidget *parent);
    ~FullscreenVideoDialog() override;

    static FullscreenVideoDialog *open(QWidget *card, QMediaPlayer *player, QVideoSink *sink, qint64 initialDurationMs);

    bool controlsShown() const { return _showControls; }
    qint64 durationMs() const { return _durationMs; }
    QSlider *slider() const { return _slider; }

protected:
    // Opens with the keys on itself, not on its 关闭.
    void showEvent(QShowEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void done(int result) override;

private:
    void _refresh();
    void _layout();

    QPointer<QMediaPlayer> _player;
    QVideoSink *_sink;
    qint64 _durationMs;
    bool _showControls = true;
    bool _left = false;

    VideoFrameView *_frame = nullptr;
    QWidget *_controls = nullptr;
    GlyphChipButton *_close = nullptr;
    GlyphChipButton *_play = nullptr;
    GlyphChipButton *_pause = nullptr;
    QLabel *_position = nullptr;
    QLabel *_duration = nullptr;
    QSlider *_slider = nullptr;
};

} // namespace tavrio
