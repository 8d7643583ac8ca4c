/*
 * Shows the video card's player in a frameless dialog over the card's window, with controls that a
 * click on the dialog toggles. State flows one way: player signals call _refresh(), which writes
 * position, duration and button visibility to the widgets, while the buttons and slider act on the
 * player alone. _layout() fits the video to the dialog whenever the dialog or the video size
 * changes. Each way out ends in done(), which rewinds the player. The player is borrowed and may
 * vanish first, so it is held in a QPointer and tested before use.
 */
#include "app/widgets/ai/file_message/fullscreen_video_dialog.h"

#include "app/widgets/ai/file_message/file_card_parts.h"
#include "app/widgets/ai/file_message/media_duration.h"
#include "app/widgets/ai/file_message/video_frame_view.h"
#include "ui_kit/popup/dialog_focus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QVideoSink>

#include <cmath>

namespace tavrio {

namespace parts = file_card_parts;

namespace {

// The slider works in steps, not milliseconds. With a duration of 60000 ms, value 250 seeks to
// 60000 * 250 / 1000 = 15000 ms.
constexpr int kSliderSteps = 1000;
constexpr int kControlsHeight = 64;

GlyphChipButton *whiteButton(const QString &glyph, const QString &label, QWidget *parent, QColor fill = {})
{
    GlyphChipButton::Style style;
    style.glyphSize = 24;
    style.radius = 20;
    style.padding = {8, 8, 8, 8};
    style.foreground = Qt::white;
    style.background = fill;
    style.hoverBackground = QColor(255, 255, 255, 40);
    auto *button = new GlyphChipButton(glyph, QString(), style, parent);
    button->setToolTip(label);
    button->setAccessibleName(label);
    return button;
}

} // namespace

FullscreenVideoDialog::FullscreenVideoDialog(QMediaPlayer *player, QVideoSink *sink, qint64 initialDurationMs,
                                             QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint), _player(player), _sink(sink), _durationMs(initialDurationMs)
{
    setModal(true);
    setAccessibleName(QStringLiteral("视频播放"));
    _frame = new VideoFrameView(sink, this);
    _close = whiteButton(QStringLiteral("close"), QStringLiteral("关闭"), this, QColor(0, 0, 0, 128));
    connect(_close, &QAbstractButton::clicked, this, &QDialog::reject);

    _controls = new QWidget(this);
    auto *row = new QHBoxLayout(_controls);
    row->setContentsMargins(12, 12, 12, 8);
    row->setSpacing(8);
    _play = whiteButton(QStringLiteral("play_arrow"), QStringLiteral("播放"), _controls);
    _pause = whiteButton(QStringLiteral("pause"), QStringLiteral("暂停"), _controls);
    // Both buttons share one handler that asks the player for its state at the time of the click.
    // _refresh() shows one of them at a time.
    for (GlyphChipButton *button : {_play, _pause}) {
        connect(button, &QAbstractButton::clicked, this, [this] {
            if (!_player)
                return;
            if (_player->playbackState() == QMediaPlayer::PlayingState)
                _player->pause();
            else
                _player->play();
        });
        row->addWidget(button);
    }
    _position = parts::label(QString(), 12, Qt::white, _controls);
    row->addWidget(_position);
    _slider = new QSlider(Qt::Horizontal, _controls);
    _slider->setRange(0, kSliderSteps);
    _slider->setAccessibleName(QStringLiteral("播放进度"));
    // This fires for user moves only, because _refresh() blocks the slider's signals while it sets
    // the value.
    connect(_slider, &QSlider::valueChanged, this, [this](int value) {
        if (_player)
            _player->setPosition(std::llround(double(_durationMs) * value / kSliderSteps));
    });
    row->addWidget(_slider, 1);
    _duration = parts::label(QString(), 12, Qt::white, _controls);
    row->addWidget(_duration);
    auto *exit = whiteButton(QStringLiteral("fullscreen_exit"), QStringLiteral("退出全屏"), _controls);
    connect(exit, &QAbstractButton::clicked, this, &QDialog::reject);
    row->addWidget(exit);

    if (_player) {
        connect(_player, &QMediaPlayer::positionChanged, this, &FullscreenVideoDialog::_refresh);
        connect(_player, &QMediaPlayer::playbackStateChanged, this, &FullscreenVideoDialog::_refresh);
        // A duration of zero or less means the player does not know it yet, so the value handed in
        // by the caller stays in use.
        connect(_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
            if (ms > 0)
                _durationMs = ms;
            _refresh();
        });
        // Qt clears QPointers before it emits destroyed, so done() then finds _player null and
        // skips the rewind.
        connect(_player, &QObject::destroyed, this, &QDialog::reject);
        _player->play();
    }
    // The true aspect ratio is known only once the sink has a frame size, so the layout runs again
    // then. The queued connection runs it from the dialog's event loop, not inside the sink's
    // emit.
    connect(sink, &QVideoSink::videoSizeChanged, this, &FullscreenVideoDialog::_layout, Qt::QueuedConnection);
    _refresh();
}

FullscreenVideoDialog::~FullscreenVideoDialog() = default;

FullscreenVideoDialog *FullscreenVideoDialog::open(QWidget *card, QMediaPlayer *player, QVideoSink *sink,
                                                   qint64 initialDurationMs)
{
    QWidget *window = card->window();
    auto *dialog = new FullscreenVideoDialog(player, sink, initialDurationMs, window);
    // The dialog deletes itself when it closes, so a caller that keeps the returned pointer must
    // guard it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setGeometry(window->geometry());
    // The qualified name is needed because the static open() hides the base method. It returns at
    // once and does not wait for the dialog to close.
    dialog->QDialog::open();
    return dialog;
}

void FullscreenVideoDialog::done(int result)
{
    // _left keeps the rewind to the first call. Pausing comes before the seek, so playback does
    // not run on from the start.
    if (!_left && _player) {
        _left = true;
        _player->pause();
        _player->setPosition(0);
    }
    QDialog::done(result);
}

void FullscreenVideoDialog::_refresh()
{
    const bool playing = _player && _player->playbackState() == QMediaPlayer::PlayingState;
    const qint64 position = _player ? _player->position() : 0;
    _play->setVisible(!playing);
    _pause->setVisible(playing);
    _position->setText(formatMediaDuration(position));
    _duration->setText(formatMediaDuration(_durationMs));
    // Without the blocker, each position update would move the slider, fire valueChanged and seek
    // the player to the rounded step, 60 ms apart in a one-minute video.
    const QSignalBlocker block(_slider);
    _slider->setValue(int(std::lround(mediaSliderValue(position, _durationMs) * kSliderSteps)));
    _controls->setVisible(_showControls);
    _close->setVisible(_showControls);
}

void FullscreenVideoDialog::_layout()
{
    QSize frame = _sink ? _sink->videoSize() : QSize();
    // 16:9 stands in until the sink reports a size, which also avoids a division by zero.
    const double ratio = frame.width() > 0 && frame.height() > 0 ? double(frame.width()) / frame.height() : 16.0 / 9.0;
    QSizeF box(width(), width() / ratio);
    // The video first takes the full width and falls back to the full height if that is too tall.
    // A 1080x1920 video in a 1600x900 dialog would need 2844 px of height, so it becomes 506x900,
    // starting at x = 546.
    if (box.height() > height())
        box = QSizeF(height() * ratio, height());
    _frame->setGeometry(int((width() - box.width()) / 2), int((height() - box.height()) / 2), int(box.width()),
                        int(box.height()));
    _close->adjustSize();
    _close->move(width() - 16 - _close->width(), 40);
    _controls->setGeometry(0, height() - kControlsHeight, width(), kControlsHeight);
    // The close button and the controls overlap the video area, so they must stay above the frame
    // in stacking order.
    _close->raise();
    _controls->raise();
}

void FullscreenVideoDialog::resizeEvent(QResizeEvent *)
{
    _layout();
}

void FullscreenVideoDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!_showControls)
        return;
    QLinearGradient shade(0, height() - kControlsHeight, 0, height());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 138));
    p.fillRect(QRect(0, height() - kControlsHeight, width(), kControlsHeight), shade);
}

void FullscreenVideoDialog::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    _showControls = !_showControls;
    _refresh();
    // The shade behind the controls is painted by the dialog itself, so toggling needs a repaint
    // besides the visibility changes in _refresh().
    update();
}

void FullscreenVideoDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui_kit::focusAsItOpens(this);
}

} // namespace tavrio
