#pragma once

#include <qcoro/qcorotask.h>

#include <QSize>
#include <QWidget>

class QMediaPlayer;
class QVideoSink;
class QLabel;

namespace tavrio {

class VideoFrameView;

// A local video: a preview of the frame's shape (16:9 until known, at most
// 300 high) with a play button that opens the full-screen player, and an info
// bar with name, length, size and a save button.
class VideoMessageCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMetadataDelayMs = 500;

    VideoMessageCard(QString filePath, QString fileName, qint64 fileSize, QWidget *parent = nullptr);
    ~VideoMessageCard() override;

    bool metadataLoaded() const { return _metadataLoaded; }
    qint64 durationMs() const { return _durationMs; }
    QString durationText() const;
    // Width and height of the video once the player reports them; empty before.
    QSize frameSize() const;
    QSizeF coverSize() const;
    QMediaPlayer *player() const { return _player; }
    QVideoSink *sink() const { return _sink; }

    QCoro::Task<void> saveToLocal();
    void onPlay();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _setDuration(qint64 ms);
    void _layoutCover();
    QRect _coverRect() const;
    void _refresh();

    QString _filePath;
    QString _fileName;
    qint64 _fileSize;
    QMediaPlayer *_player;
    QVideoSink *_sink;
    qint64 _durationMs = 0;
    bool _metadataLoaded = false;

    QWidget *_coverArea = nullptr;
    VideoFrameView *_frameView = nullptr;
    QWidget *_badge = nullptr;
    QLabel *_badgeText = nullptr;
    QLabel *_infoDuration = nullptr;
    QWidget *_infoBar = nullptr;
};

} // namespace tavrio
