#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <optional>

namespace tavrio::mobile {

// An AI employee's rounded-square avatar: its image, or its initial on the
// name's gradient; optionally a presence dot on the lower right corner.
class MobileChatAvatar final : public QWidget
{
    Q_OBJECT

public:
    MobileChatAvatar(const QString &name, const QString &imagePath, int size, int radius, QWidget *parent = nullptr);

    // The dot's fill and its ring; none draws no dot.
    void setPresence(std::optional<QColor> dot, QColor ring = Qt::white);
    std::optional<QColor> presence() const { return _dot; }
    QString initial() const { return _initial; }
    bool showsImage() const { return !_image.isNull(); }
    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _name;
    QString _initial;
    QImage _image;
    int _size;
    int _radius;
    std::optional<QColor> _dot;
    QColor _ring;
};

// The user's round avatar in file rows: a person on the accent's soft tint.
class MobileChatUserAvatar final : public QWidget
{
public:
    explicit MobileChatUserAvatar(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {34, 34}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio::mobile
