#pragma once

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QWidget>

namespace tavrio {

// A document page icon named by its asset path, drawn 20 × 20 and centred in
// one colour. The icons are drawn from the icon font (no SVG renderer here):
// each known asset path maps to a glyph.
class DocSvgIcon final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kPanelLeft = QStringLiteral("assets/icons/doc/panel-left.svg");
    static constexpr int kDrawn = 20;

    DocSvgIcon(QString asset, int size, MobileRole colour, QWidget *parent = nullptr);

    const QString &asset() const { return _asset; }
    // The glyph of an asset path; "panel-left" is the sidebar glyph mirrored, so the panel sits on the left.
    static QString glyphOf(const QString &asset, bool *mirrored = nullptr);
    static void paint(QPainter &painter, const QRectF &box, const QString &asset, const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _asset;
    MobileRole _colour;
};

} // namespace tavrio
