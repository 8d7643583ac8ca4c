/*
 * Shows a local video as a card and opens it paused, so that the player can report its length and
 * frame size before playback. Those reports arrive as player and sink signals and end in
 * _layoutCover(), which places the child widgets by hand, since the card itself has no layout. The
 * cover's height follows from the card's width and the frame size, and the info bar sits below it.
 * One player and one sink, owned by the card, serve both the preview and the full-screen dialog.
 * Saving runs as a coroutine that may outlast the card.
 */
#include "app/widgets/ai/file_message/video_message_card.h"

#include "app/widgets/ai/file_message/file_card_parts.h"
#include "app/widgets/ai/file_message/file_message_kind.h"
#include "app/widgets/ai/file_message/fullscreen_video_dialog.h"
#include "app/widgets/ai/file_message/media_duration.h"
#include "app/widgets/ai/file_message/video_frame_view.h"
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/file/file_dialog_service.h"
#include "base/error.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoSink>

namespace tavrio {

namespace parts = file_card_parts;

namespace {

// Counted in heightForWidth() and used again in _layoutCover(), so the height asked for matches
// the space the children take.
constexpr int kInfoBarHeight = 44;

// The preview: the frame view with its veil, the play button and the badge.
// A button, so a press on it leaves the keys where they were.
class CoverArea final : public QAbstractButton
{
public:
    explicit CoverArea(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Reached by Tab; a click leaves the keys in the message being written.
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(QStringLiteral("播放视频"));
        // onTap is read at the moment of the click, so it can be set after construction; while it
        // is unset a click does nothing.
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (onTap)
                onTap();
        });
    }
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Alpha 66 of 255 dims the picture by about a quarter and lets it show through, so this
        // widget has to lie above the frame view.
        p.fillRect(rect(), QColor(0, 0, 0, 66));
        // A circle 56 across in the middle of the cover: on 320 by 180 its corner is at (132, 62).
        const QRectF button(width() / 2.0 - 28, height() / 2.0 - 28, 56, 56);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawEllipse(button);
        p.setFont(materialIconFont(34));
        p.setPen(QColor(0x1F, 0x23, 0x29));
        p.drawText(button, Qt::AlignCenter, materialGlyph(QStringLiteral("play_arrow")));
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Return and Enter click at once; other keys, Space among them, keep the base class's
        // handling.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            click();
        else
            QAbstractButton::keyPressEvent(event);
    }
};

} // namespace

// The order matters: the child widgets come first, then the signals, then the source, because a
// report from the player may run _layoutCover(), which uses the child pointers without testing
// them.
VideoMessageCard::VideoMessageCard(QString filePath, QString fileName, qint64 fileSize, QWidget *parent)
    : QWidget(parent), _filePath(std::move(filePath)), _fileName(std::move(fileName)), _fileSize(fileSize),
      _player(new QMediaPlayer(this)), _sink(new QVideoSink(this))
{
    const ToolCallColors c = ToolCallColors::current();
    setAccessibleName(_fileName);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    // Siblings stack in order of creation: the frame at the bottom, the veil with the play button
    // over it, then the badge.
    _frameView = new VideoFrameView(_sink, this);
    auto *cover = new CoverArea(this);
    cover->onTap = [this] { onPlay(); };
    _coverArea = cover;
    _badge = new QWidget(this);
    _badge->setAutoFillBackground(true);
    QPalette badgePalette = _badge->palette();
    badgePalette.setColor(QPalette::Window, QColor(0, 0, 0, 178));
    _badge->setPalette(badgePalette);
    auto *badgeLayout = new QHBoxLayout(_badge);
    badgeLayout->setContentsMargins(6, 2, 6, 2);
    _badgeText = parts::label(QString(), 11, Qt::white, _badge);
    badgeLayout->addWidget(_badgeText);

    _infoBar = new QWidget(this);
    auto *row = new QHBoxLayout(_infoBar);
    row->setContentsMargins(12, 6, 6, 6);
    row->setSpacing(8);
    row->addWidget(new GlyphView(QStringLiteral("videocam"), 18, c.primary, _infoBar), 0, Qt::AlignVCenter);
    auto *name = new ElidedTextLabel(_fileName, _infoBar);
    name->setMaxLines(1);
    name->setColor(c.onSurface);
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(QFont::Medium);
    name->setTextFont(f);
    // The name is the one item with a stretch factor, so it takes the width the others leave and
    // is cut to a single line.
    row->addWidget(name, 1, Qt::AlignVCenter);
    _infoDuration = parts::label(QString(), 12, c.onSurfaceVariant, _infoBar);
    row->addWidget(_infoDuration, 0, Qt::AlignVCenter);
    row->addWidget(parts::label(formatCardFileSize(_fileSize), 12, c.onSurfaceVariant, _infoBar), 0, Qt::AlignVCenter);
    auto *save = parts::iconButton(QStringLiteral("save_alt"), QStringLiteral("保存到本地"), c.onSurfaceVariant,
                                   _infoBar);
    connect(save, &QAbstractButton::clicked, this, [this] { saveToLocal(); });
    row->addWidget(save, 0, Qt::AlignVCenter);

    // Opened paused at once, so shape and length are known before play.
    _player->setVideoSink(_sink);
    // A length of zero means it is not known yet and must not replace one that is.
    connect(_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        if (ms > 0)
            _setDuration(ms);
    });
    connect(_player, &QMediaPlayer::metaDataChanged, this, [this] { _layoutCover(); });
    // The sink reports with its lock held (also from stop()): re-read it later.
    connect(
        _sink, &QVideoSink::videoSizeChanged, this, [this] { _layoutCover(); }, Qt::QueuedConnection);
    _player->setSource(QUrl::fromLocalFile(_filePath));
    _player->pause();
    // A second look at the length, for the case that no signal has delivered it by then. The test
    // for 0 avoids setting it twice, and with the card as context the call is dropped if the card
    // has gone.
    QTimer::singleShot(kMetadataDelayMs, this, [this] {
        if (_player->duration() > 0 && _durationMs == 0)
            _setDuration(_player->duration());
    });
    _refresh();
}

VideoMessageCard::~VideoMessageCard()
{
    // The signals are cut before stop(), which can itself make the sink report; otherwise the
    // lambdas would run on a card being torn down. The player and sink are deleted later, as
    // children, by the QWidget base.
    _sink->disconnect(this);
    _player->disconnect(this);
    _player->stop();
}

QString VideoMessageCard::durationText() const
{
    return formatMediaDuration(_durationMs);
}

QSize VideoMessageCard::frameSize() const
{
    // The size of the frames that really reached the sink wins over the resolution in the
    // metadata. With neither known the result is an invalid QSize, and videoCoverSize() has to
    // cope with that.
    const QSize fromSink = _sink->videoSize();
    if (fromSink.width() > 0 && fromSink.height() > 0)
        return fromSink;
    return _player->metaData().value(QMediaMetaData::Resolution).toSize();
}

QSizeF VideoMessageCard::coverSize() const
{
    return videoCoverSize(width(), frameSize());
}

int VideoMessageCard::heightForWidth(int width) const
{
    // Works from the width asked about, not the current one. The cover is rounded up just as for
    // the bar's position in _layoutCover(): a cover 180.4 high gives 181 + 44 = 225.
    return int(std::ceil(videoCoverSize(width, frameSize()).height())) + kInfoBarHeight;
}

QSize VideoMessageCard::sizeHint() const
{
    return {320, heightForWidth(320)};
}

// Both callers pass only lengths above zero, so _metadataLoaded is never set without a usable
// duration.
void VideoMessageCard::_setDuration(qint64 ms)
{
    _durationMs = ms;
    _metadataLoaded = true;
    _refresh();
}

// The badge and the info bar show the same text and appear together. The layout comes last because
// the badge is sized to its new text.
void VideoMessageCard::_refresh()
{
    const bool show = _metadataLoaded && _durationMs > 0;
    _badge->setVisible(show);
    _badgeText->setText(durationText());
    _infoDuration->setVisible(show);
    _infoDuration->setText(durationText());
    _layoutCover();
}

// Runs on a resize and on news of the frame size, metadata or length. The frame view and the play
// cover must share one rectangle, and the badge sits near its bottom right corner. The closing
// updateGeometry() makes the parent layout ask for the height again, which a new frame shape can
// change even when the width stays the same.
void VideoMessageCard::_layoutCover()
{
    const QSizeF cover = coverSize();
    const QRect area = _coverRect();
    _frameView->setGeometry(area);
    _coverArea->setGeometry(area);
    _badge->adjustSize();
    _badge->move(area.right() - _badge->width() - 8, area.bottom() - _badge->height() - 8);
    _badge->raise();
    _infoBar->setGeometry(0, int(std::ceil(cover.height())), width(), kInfoBarHeight);
    updateGeometry();
}

QRect VideoMessageCard::_coverRect() const
{
    const QSizeF cover = coverSize();
    // A cover narrower than the card is centred: 168.75 by 300 in a card 320 wide gives x = 75 and
    // a width of 169.
    return QRect(int((width() - cover.width()) / 2), 0, int(std::round(cover.width())),
                 int(std::round(cover.height())));
}

void VideoMessageCard::resizeEvent(QResizeEvent *)
{
    _layoutCover();
}

void VideoMessageCard::paintEvent(QPaintEvent *)
{
    const ToolCallColors c = ToolCallColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.line(0.08), 1));
    p.setBrush(c.surface);
    // Half a pixel inwards on each side, so the one-pixel border falls on whole pixels and is not
    // cut off at the widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(frame, 12, 12);
    QPainterPath clip;
    clip.addRoundedRect(frame, 12, 12);
    // Set after the border is drawn, so it limits only the black fill and keeps that inside the
    // rounded corners.
    p.setClipPath(clip);
    p.fillRect(_coverRect(), Qt::black);
}

void VideoMessageCard::onPlay()
{
    if (!_player || !_sink)
        return;
    // The dialog works with the card's own player and sink, so the video already loaded is the one
    // it plays.
    FullscreenVideoDialog::open(this, _player, _sink, _durationMs);
}

QCoro::Task<void> VideoMessageCard::saveToLocal()
{
    // The card may be destroyed while the dialog is awaited. After that point only locals are
    // used: self turns null with the card, and source is a copy of the path.
    QPointer<VideoMessageCard> self(this);
    const QString source = _filePath;
    if (!QFileInfo::exists(source)) {
        Toast::show(this, QStringLiteral("源文件不存在"));
        co_return;
    }
    try {
        const auto target = co_await FileDialogService::saveFile(this, QStringLiteral("保存视频"),
                                                                 QFileInfo(source).fileName());
        // No target, or an empty one, ends the save quietly, without a toast.
        if (!target || target->isEmpty())
            co_return;
        QFile::remove(*target);
        QFile file(source);
        if (!file.copy(*target))
            throw base::Error(file.errorString());
        if (self)
            Toast::show(self, QStringLiteral("视频已保存到: ") + *target);
    } catch (const std::exception &e) {
        if (self)
            Toast::show(self, QStringLiteral("保存失败: ") + base::errorMessage(e));
    }
}

} // namespace tavrio
