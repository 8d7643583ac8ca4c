#pragma once

#include <QColor>
#include <QLabel>

namespace tavrio {

// Small text on a rounded fill: the state badges and chips of the tool-call views.
class ToolCallBadge : public QLabel
{
    Q_OBJECT

public:
    ToolCallBadge(const QString &text, QColor foreground, QColor background, int fontPx, int weight = 400,
                  int radius = 4, QWidget *parent = nullptr);
    // A glyph before the text, as the detail view's state chip has.
    void setGlyph(const QString &glyph, int px);
    const QColor &background() const { return _background; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _foreground;
    QColor _background;
    int _radius;
    QString _glyph;
    int _glyphPx = 0;
};

// An indeterminate small circular progress indicator.
class ToolCallSpinner : public QWidget
{
    Q_OBJECT

public:
    ToolCallSpinner(int size, QColor color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor _color;
    int _angle = 0;
    class QVariantAnimation *_animation;
};

} // namespace tavrio
