#pragma once

#include <QAbstractButton>
#include <QImage>

#include <qcoro/qcorotask.h>

class QStackedLayout;

namespace tavrio {

class ImageController;
class ProgressRing;

// The picture of an image asset on a phone's note card: remote by its
// address, local by its file, a spinner while the record loads.
class ImageCard final : public QAbstractButton
{
    Q_OBJECT

public:
    static inline const QString kMissing = QStringLiteral("图片不存在");
    static inline const QString kFailed = QStringLiteral("加载失败");

    explicit ImageCard(ImageController &controller, QWidget *parent = nullptr);

    enum class Face { empty, loading, image, missing, failed };
    Face face() const { return _face; }
    const QImage &image() const { return _image; }
    QSize sizeHint() const override { return QSize(160, 120); }

protected:
    void paintEvent(QPaintEvent *event) override;

    // The longer side a decoded picture keeps at most: a card never shows more.
    static constexpr int kMaxSide = 1024;

private:
    void rebuild();
    QCoro::Task<void> decode(QString file);

    ImageController &_controller;
    ProgressRing *_ring;
    QImage _image;
    QString _shown;
    QString _decoding;
    QString _failedFile;
    Face _face = Face::empty;
};

} // namespace tavrio
