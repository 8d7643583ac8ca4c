#pragma once

#include "app/theme/desktop_layout_tokens.h"

#include <QAbstractButton>

#include <functional>

class QPainter;

namespace tavrio {

// An icon button of the window chrome painted from a token button style:
// a Material Icons glyph by name, or a drawing of its own.
class ChromeIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    using Painter = std::function<void(QPainter &, const QRectF &, const QColor &)>;

    ChromeIconButton(QString glyph, int iconSize, ButtonStyle style, QWidget *parent = nullptr);
    ChromeIconButton(Painter painter, int iconSize, ButtonStyle style, QWidget *parent = nullptr);

    void setGlyph(const QString &glyph);
    const QString &glyph() const { return _glyph; }
    void setButtonStyle(ButtonStyle style);
    void setIconColor(std::optional<QColor> colour);
    // Turns the glyph by this many radians about its centre.
    void setRotation(double radians);
    QSize sizeHint() const override;
    // The name assistive tools read; without one the tooltip serves.
    void setAccessibleLabel(const QString &label);

    static inline const QString kIconFamily = QStringLiteral("Material Icons");

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ControlState state() const;

    QString _glyph;
    Painter _painter;
    int _iconSize;
    ButtonStyle _style;
    std::optional<QColor> _iconColor;
    double _rotation = 0;
    bool _hovered = false;
    QString _accessibleLabel;
};

} // namespace tavrio
