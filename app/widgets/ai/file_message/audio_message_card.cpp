/*
 * Plays one local audio file inside a card. The media player's signals update the state, position
 * and length kept here, and _refresh copies these to the buttons, labels and slider. User input
 * goes the other way: buttons call the player directly, while a slider drag is held aside and
 * reaches the player only on release. During a drag the player's position reports are ignored, so
 * the two directions do not fight over the handle.
 */
#include "app/widgets/ai/file_message/audio_message_card.h"

#include "app/widgets/ai/file_message/file_card_parts.h"
#include "app/widgets/ai/file_message/file_message_kind.h"
#include "app/widgets/ai/file_message/media_duration.h"
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"

#include <QAudioOutput>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavrio {

namespace parts = file_card_parts;

namespace {

// The slider range does not depend on the file, so one step is a thousandth of its length: 200 ms
// in a file of 200 seconds.
constexpr int kSliderSteps = 1000;

// The button carries only a glyph, so the label goes to the tooltip and the accessible name. A
// glyph of 24 with padding 8 on both sides makes 40, twice the radius, which rounds it to a
// circle.
GlyphChipButton *playButton(const QString &glyph, const QString &label, QWidget *parent)
{
    const ToolCallColors c = ToolCallColors::current();
    GlyphChipButton::Style style;
    style.glyphSize = 24;
    style.radius = 20;
    style.padding = {8, 8, 8, 8};
    style.foreground = c.dark ? c.background : QColor(Qt::white);
    style.background = c.primary;
    style.hoverBackground = c.primary.lighter(110);
    auto *button = new GlyphChipButton(glyph, QString(), style, parent);
    button->setToolTip(label);
    button->setAccessibleName(label);
    return button;
}

} // namespace

AudioMessageCard::AudioMessageCard(QString filePath, QString fileName, qint64 fileSize, QWidget *parent)
    : QWidget(parent), _filePath(std::move(filePath)), _player(new QMediaPlayer(this)), _output(new QAudioOutput(this))
{
    // These colours are read once for the child widgets, while paintEvent reads them again at each
    // paint.
    const ToolCallColors c = ToolCallColors::current();
    setAccessibleName(fileName);
    _player->setAudioOutput(_output);
    connect(_player, &QMediaPlayer::errorOccurred, this, [](QMediaPlayer::Error, const QString &text) {
        qDebug().noquote() << QStringLiteral("[AudioMessageCard] 设置音频源失败: ") + text;
    });
    // Both signals lead to one handler because the end of the file shows in the media status, and
    // playing, paused and stopped show in the playback state.
    connect(_player, &QMediaPlayer::playbackStateChanged, this, &AudioMessageCard::_onPlayerState);
    connect(_player, &QMediaPlayer::mediaStatusChanged, this, &AudioMessageCard::_onPlayerState);
    connect(_player, &QMediaPlayer::positionChanged, this, &AudioMessageCard::_onPosition);
    // The length can arrive well after construction, so the label and the slider are recomputed
    // when it does.
    connect(_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        _durationMs = ms;
        _refresh();
    });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 10);
    column->setSpacing(8);

    auto *fileRow = new QHBoxLayout;
    fileRow->setSpacing(10);
    auto *square = new QWidget(this);
    square->setFixedSize(36, 36);
    square->setAutoFillBackground(true);
    QPalette pal = square->palette();
    pal.setColor(QPalette::Window, ToolCallColors::withOpacity(c.primary, 0.12));
    square->setPalette(pal);
    auto *squareLayout = new QHBoxLayout(square);
    squareLayout->setContentsMargins(0, 0, 0, 0);
    squareLayout->addWidget(new GlyphView(QStringLiteral("audiotrack"), 20, c.primary, square), 0, Qt::AlignCenter);
    fileRow->addWidget(square);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new ElidedTextLabel(fileName, this);
    name->setMaxLines(1);
    name->setColor(c.onSurface);
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::Medium);
    name->setTextFont(f);
    texts->addWidget(name);
    texts->addWidget(parts::label(formatCardFileSize(fileSize), 12, c.onSurfaceVariant, this));
    fileRow->addLayout(texts, 1);
    _stop = parts::iconButton(QStringLiteral("stop"), QStringLiteral("停止"), c.onSurfaceVariant, this, 20);
    connect(_stop, &QAbstractButton::clicked, this, &AudioMessageCard::stop);
    fileRow->addWidget(_stop, 0, Qt::AlignVCenter);
    column->addLayout(fileRow);

    auto *playerRow = new QHBoxLayout;
    playerRow->setSpacing(10);
    _play = playButton(QStringLiteral("play_arrow"), QStringLiteral("播放"), this);
    _pause = playButton(QStringLiteral("pause"), QStringLiteral("暂停"), this);
    // Both buttons sit in the row and do the same thing; _refresh shows one of them at a time,
    // according to the state.
    for (GlyphChipButton *button : {_play, _pause}) {
        connect(button, &QAbstractButton::clicked, this, &AudioMessageCard::togglePlay);
        playerRow->addWidget(button);
    }
    _position = parts::label(QString(), 12, c.onSurfaceVariant, this);
    playerRow->addWidget(_position);
    _slider = new QSlider(Qt::Horizontal, this);
    _slider->setRange(0, kSliderSteps);
    _slider->setAccessibleName(QStringLiteral("播放进度"));
    // A press anywhere on the slider puts the handle there and its release
    // seeks there, with or without a drag in between.
    _slider->installEventFilter(this);
    connect(_slider, &QSlider::sliderPressed, this, [this] { _isDragging = true; });
    connect(_slider, &QSlider::sliderMoved, this, &AudioMessageCard::_sliderMoved);
    connect(_slider, &QSlider::sliderReleased, this, &AudioMessageCard::_seekTo);
    playerRow->addWidget(_slider, 1);
    _duration = parts::label(QString(), 12, c.onSurfaceVariant, this);
    playerRow->addWidget(_duration);
    column->addLayout(playerRow);
    // Some backends learn the length while the source is set.
    _player->setSource(QUrl::fromLocalFile(_filePath));
    // The source is set last because the signals connected above can end in _refresh, which uses
    // the buttons, both time labels and the slider without a null check.
    _durationMs = _player->duration();
    _refresh();
}

AudioMessageCard::~AudioMessageCard()
{
    // Stopping here lets a resulting state change run _onPlayerState while the members and child
    // widgets still exist; the children are deleted later, by the base class destructor.
    _player->stop();
}

QString AudioMessageCard::positionText() const
{
    // While dragging, the label shows where a release would seek to, not where the sound is.
    return formatMediaDuration(_isDragging ? _dragMs : _positionMs);
}

QString AudioMessageCard::durationText() const
{
    return formatMediaDuration(_durationMs);
}

void AudioMessageCard::_onPlayerState()
{
    // The end of the media is tested first, since the playback state alone would read as stopped.
    // The position goes back to 0 so that the card looks ready to play again.
    if (_player->mediaStatus() == QMediaPlayer::EndOfMedia) {
        _playerState = PlayerState::completed;
        _positionMs = 0;
    } else {
        switch (_player->playbackState()) {
        case QMediaPlayer::PlayingState: _playerState = PlayerState::playing; break;
        case QMediaPlayer::PausedState: _playerState = PlayerState::paused; break;
        case QMediaPlayer::StoppedState: _playerState = PlayerState::stopped; break;
        }
    }
    _refresh();
}

void AudioMessageCard::_onPosition(qint64 ms)
{
    // A report during a drag would replace the position behind the user's hand, and one arriving
    // after the end would undo the reset to 0 made in _onPlayerState.
    if (_isDragging || _playerState == PlayerState::completed)
        return;
    _positionMs = ms;
    _refresh();
}

void AudioMessageCard::togglePlay()
{
    if (_playerState == PlayerState::playing) {
        _player->pause();
        return;
    }
    if (_player->source().isEmpty())
        _player->setSource(QUrl::fromLocalFile(_filePath));
    // A finished file restarts from the beginning, while a paused one goes on from where it was.
    // The new state is not set here; it comes back through _onPlayerState.
    if (_playerState == PlayerState::completed)
        _player->setPosition(0);
    _player->play();
}

void AudioMessageCard::stop()
{
    _player->stop();
    // The position is zeroed directly because _onPosition drops the player's own report during a
    // drag.
    _positionMs = 0;
    _refresh();
}

bool AudioMessageCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _slider)
        return QWidget::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // The event type is tested before the button is read, as other events of the slider pass
    // through here too.
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        QStyleOptionSlider option;
        option.initFrom(_slider);
        option.orientation = _slider->orientation();
        option.minimum = _slider->minimum();
        option.maximum = _slider->maximum();
        option.sliderPosition = _slider->sliderPosition();
        const QRect handle = _slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle,
                                                              _slider);
        // The handle's left edge can travel the slider's width less the handle's, and at least 1
        // is kept for a very narrow slider. With width 220 and handle 20 the span is 200; a press
        // at 110 puts the handle's left edge at 100, which is value 500 of 1000. Presses beyond
        // either end are clamped to 0 or 1000.
        const int span = std::max(1, _slider->width() - handle.width());
        const int x = int(mouse->position().x()) - handle.width() / 2;
        const int value = QStyle::sliderValueFromPosition(_slider->minimum(), _slider->maximum(), x, span);
        // With the handle under the pointer the slider takes the press as the
        // start of a drag, and its release seeks to this value.
        _slider->setSliderPosition(value);
        // The slider is not yet held down, so setSliderPosition emits no sliderMoved, and the drag
        // target has to be recorded by hand. Returning false then lets the slider handle the press
        // itself.
        _sliderMoved(value);
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void AudioMessageCard::_sliderMoved(int value)
{
    _isDragging = true;
    // Value 250 in a file of 200000 ms gives 50000 ms. With an unknown length of 0 the target is
    // 0. Only the label changes here; the player is not moved until the release.
    _dragMs = std::llround(double(_durationMs) * value / kSliderSteps);
    _position->setText(positionText());
}

void AudioMessageCard::_seekTo()
{
    const qint64 target = _dragMs;
    // The seek is made while _isDragging is still true, so a position report sent from within it
    // is dropped. The target is then taken as the position at once, and the flag is cleared before
    // _refresh, which otherwise would leave the slider alone.
    _player->setPosition(target);
    _positionMs = target;
    _isDragging = false;
    _refresh();
}

void AudioMessageCard::_refresh()
{
    const bool playing = _playerState == PlayerState::playing;
    _stop->setVisible(playing || _playerState == PlayerState::paused);
    _play->setVisible(!playing);
    _pause->setVisible(playing);
    _position->setText(positionText());
    _duration->setText(durationText());
    // Setting the value during a drag would pull the handle away from the pointer. Otherwise the
    // fraction of the length played is scaled to steps, 0.25 becoming 250, with the slider's
    // signals blocked.
    if (!_isDragging) {
        const QSignalBlocker block(_slider);
        _slider->setValue(int(std::lround(mediaSliderValue(_positionMs, _durationMs) * kSliderSteps)));
    }
}

void AudioMessageCard::paintEvent(QPaintEvent *)
{
    const ToolCallColors c = ToolCallColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.line(0.08), 1));
    p.setBrush(c.surface);
    // The inset of half a pixel keeps the 1 pixel border, which is centred on its path, wholly
    // inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

} // namespace tavrio
