#pragma once

#include <QWidget>

class QVariantAnimation;

namespace tavrio {

// A 16-pixel glyph turning once a second about its centre.
class RotatingSyncIcon final : public QWidget
{
    Q_OBJECT

public:
    RotatingSyncIcon(QString glyph, QColor colour, QWidget *parent = nullptr);
    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _glyph;
    QColor _colour;
    QVariantAnimation *_animation;
};

} // namespace tavrio
