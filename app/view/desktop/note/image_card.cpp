#include "app/view/desktop/note/image_card.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/note/note_image_controllers.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/image/network_image_cache.h"
#include "base/background.h"

#include <QImageReader>
#include <QPointer>
#include <QPainter>

namespace tavrio {

ImageCard::ImageCard(ImageController &controller, QWidget *parent) : QAbstractButton(parent), _controller(controller)
{
    setAccessibleName(QStringLiteral("图片"));
    _ring = new ProgressRing(this);
    // A missing or failed picture is tapped to look again.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_face != Face::missing && _face != Face::failed)
            return;
        // A picture that failed is read or fetched anew, not answered from the failure.
        if (_controller.isRemote)
            NetworkImageCache::instance().clearFailure(_controller.path);
        _failedFile.clear();
        _controller.picture = {};
        _controller.picturePath.clear();
        content::startDetached(_controller.refresh(), QStringLiteral("加载图片失败"));
    });
    connect(&controller, &ImageController::updateView, this, &ImageCard::rebuild);
    connect(&NetworkImageCache::instance(), &NetworkImageCache::imageReady, this, [this](const QString &url) {
        if (_controller.isRemote && url == _controller.path)
            rebuild();
    });
    connect(&NetworkImageCache::instance(), &NetworkImageCache::imageFailed, this, [this](const QString &url) {
        if (_controller.isRemote && url == _controller.path)
            rebuild();
    });
    rebuild();
    // The first card over a controller resolves its asset; later ones show what it found.
    _controller.onInit();
}

void ImageCard::rebuild()
{
    _image = {};
    if (_controller.isRemote) {
        auto &cache = NetworkImageCache::instance();
        _image = cache.image(_controller.path);
        if (_image.isNull() && !cache.hasFailed(_controller.path))
            cache.fetch(_controller.path);
        _face = !_image.isNull() ? Face::image : cache.hasFailed(_controller.path) ? Face::failed : Face::loading;
    } else if (!_controller.path.isEmpty()) {
        // A path written as "Directory: '<path>'" names the inner path.
        const QString file = NoteImagePaths::normalizePath(_controller.path);
        if (_controller.picturePath == file && !_controller.picture.isNull()) {
            _image = _controller.picture;
            _face = Face::image;
        } else if (_failedFile == file) {
            _face = Face::failed;
        } else {
            _face = Face::loading;
            if (_decoding != file)
                content::startDetached(decode(file), QStringLiteral("加载图片失败"));
        }
    } else if (_controller.isLoading()) {
        _face = Face::loading;
    } else if (_controller.notFound) {
        _face = Face::missing;
    } else {
        // A lookup that ended without a path and without an answer failed:
        // the retry face, not an empty box that cannot be tapped.
        _face = _controller.initialized ? Face::failed : Face::empty;
    }
    setAccessibleDescription(_face == Face::missing ? kMissing : _face == Face::failed ? kFailed : QString());
    _ring->setVisible(_face == Face::loading);
    _ring->move((width() - _ring->width()) / 2, (height() - _ring->height()) / 2);
    update();
}

QCoro::Task<void> ImageCard::decode(QString file)
{
    _decoding = file;
    QPointer<ImageCard> self(this);
    // A phone's photo takes long to decode: off the UI thread, and no larger than a card shows.
    const QImage picture = co_await base::runInBackground([file] {
        QImageReader reader(file);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        if (size.isValid() && qMax(size.width(), size.height()) > kMaxSide)
            reader.setScaledSize(size.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio));
        return reader.read();
    });
    if (!self || _decoding != file)
        co_return;
    _decoding.clear();
    // The controller may have moved on to another file meanwhile.
    if (NoteImagePaths::normalizePath(_controller.path) != file)
        co_return;
    if (picture.isNull()) {
        _failedFile = file;
    } else {
        _controller.picture = picture;
        _controller.picturePath = file;
    }
    rebuild();
}

void ImageCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    _ring->move((width() - _ring->width()) / 2, (height() - _ring->height()) / 2);
    if (_face == Face::image) {
        const QSizeF fitted = QSizeF(_image.size()).scaled(size(), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        p.drawImage(target, _image);
        return;
    }
    if (_face != Face::missing && _face != Face::failed)
        return;
    const auto &tokens = DesktopLayoutTokens::current();
    QColor back = tokens.mutedColor();
    back.setAlpha(25);
    p.fillRect(rect(), back);
    const bool missing = _face == Face::missing;
    const QRectF icon(0, height() / 2.0 - 30, width(), 32);
    desktop_kit::drawGlyph(p, icon, missing ? QStringLiteral("broken_image") : QStringLiteral("refresh"), 32,
                           tokens.mutedColor());
    QFont f = font();
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(tokens.mutedColor());
    p.drawText(QRectF(0, height() / 2.0 + 6, width(), 20), Qt::AlignCenter, missing ? kMissing : kFailed);
}

} // namespace tavrio
