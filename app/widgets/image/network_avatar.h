#pragma once

#include <QString>
#include <QWidget>

class QImage;
class QPainter;
class QRectF;

namespace tavrio {

// Paints `image` cropped to fill the circle in `box`, over `background`.
void paintRoundImage(QPainter &painter, const QRectF &box, const QImage &image, const QColor &background);

// A round user picture loaded from the network, with the placeholder avatar
// (a user pictogram on a soft disc) while it loads, when it fails and when
// there is no address.
class NetworkAvatar final : public QWidget
{
    Q_OBJECT

public:
    struct Sizes
    {
        int image = 36;
        int placeholder = 40;
        int glyph = 18;
    };

    explicit NetworkAvatar(Sizes sizes, QWidget *parent = nullptr);

    void setUrl(const QString &url);
    const QString &url() const { return _url; }
    // True once the picture itself is shown.
    bool showsImage() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Sizes _sizes;
    QString _url;
};

} // namespace tavrio
