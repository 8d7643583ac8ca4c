#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace tavrio {

// A right-pointing chevron that turns a quarter turn clockwise when open,
// animated over 200 ms.
class RotatingChevron final : public QWidget
{
public:
    static constexpr int kDurationMs = 200;

    RotatingChevron(int size, QColor colour, bool open, QWidget *parent = nullptr);

    void setOpen(bool open);
    bool isOpen() const { return _open; }
    double angle() const;
    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _size;
    QColor _colour;
    bool _open;
    QVariantAnimation _turn;
};

} // namespace tavrio
