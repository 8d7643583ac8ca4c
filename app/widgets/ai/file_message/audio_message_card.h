/*
 * Declares a card whose playback state, position and length are plain values, so they can be read
 * without asking the player. The player's signals, stop and the slider change them, and _refresh
 * brings the child widgets in line afterwards.
 */
#pragma once

#include <QWidget>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QSlider;

namespace tavrio {

class GlyphChipButton;

// An inline player of a local audio file: name and size, play/pause, stop
// while playing or paused, position, slider and length.
class AudioMessageCard final : public QWidget
{
    Q_OBJECT

public:
    // completed means that the end was reached, and play then starts from 0; stopped covers a card
    // not yet played or stopped before the end.
    enum class PlayerState { stopped, playing, paused, completed };

    AudioMessageCard(QString filePath, QString fileName, qint64 fileSize, QWidget *parent = nullptr);
    ~AudioMessageCard() override;

    PlayerState playerState() const { return _playerState; }
    qint64 positionMs() const { return _positionMs; }
    qint64 durationMs() const { return _durationMs; }
    bool isDragging() const { return _isDragging; }
    QString positionText() const;
    QString durationText() const;
    QSlider *slider() const { return _slider; }
    QMediaPlayer *player() const { return _player; }

    void togglePlay();
    void stop();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _onPlayerState();
    void _onPosition(qint64 ms);
    void _sliderMoved(int value);
    void _seekTo();
    void _refresh();

    QString _filePath;
    // The player and the output are children of the card and are deleted with it.
    QMediaPlayer *_player;
    QAudioOutput *_output;
    PlayerState _playerState = PlayerState::stopped;
    qint64 _positionMs = 0;
    qint64 _durationMs = 0;
    bool _isDragging = false;
    // The seek target in milliseconds, meaningful only while _isDragging is true.
    qint64 _dragMs = 0;

    GlyphChipButton *_play = nullptr;
    GlyphChipButton *_pause = nullptr;
    GlyphChipButton *_stop = nullptr;
    QLabel *_position = nullptr;
    QLabel *_duration = nullptr;
    QSlider *_slider = nullptr;
};

} // namespace tavrio
