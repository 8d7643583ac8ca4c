#pragma once

#include <QAbstractButton>
#include <QImage>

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

private:
    void rebuild();

    ImageController &_controller;
    ProgressRing *_ring;
    QImage _image;
    QString _shown;
    Face _face = Face::empty;
};

} // namespace tavrio
