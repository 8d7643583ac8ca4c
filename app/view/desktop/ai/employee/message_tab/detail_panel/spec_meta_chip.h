#pragma once

#include <QColor>
#include <QWidget>

namespace tavrio {

// A small rounded tag of the spec detail's meta row: an optional 11 px glyph,
// then the label in 10 px text, both in the foreground colour.
class SpecMetaChip final : public QWidget
{
    Q_OBJECT

public:
    SpecMetaChip(const QString &label, const QString &glyph, QColor background, QColor foreground,
                 QWidget *parent = nullptr);

    const QColor &background() const { return _background; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _background;
};

} // namespace tavrio
