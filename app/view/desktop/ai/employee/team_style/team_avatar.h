#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <optional>

namespace tavrio {

// A round avatar: the picture at `imageUrl` scaled to cover the circle, or the
// text's initial in its accent colour on that colour at alpha 0.12. Without a
// fixed colour the accent follows the theme.
class TeamAvatar final : public QWidget
{
    Q_OBJECT

public:
    TeamAvatar(QString text, int size, std::optional<QColor> color = std::nullopt, QString imageUrl = {},
               QWidget *parent = nullptr);

    const QString &initial() const { return _initial; }
    QColor accent() const;
    // True when the picture loaded and is what the avatar shows.
    bool showsImage() const { return !_image.isNull(); }
    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
    QString _initial;
    int _size;
    std::optional<QColor> _color;
    QPixmap _image;
};

} // namespace tavrio
