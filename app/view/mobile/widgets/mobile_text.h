#pragma once

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QColor>
#include <QFont>
#include <QWidget>

namespace tavrio {

// A text of the kit: wraps within its width and ends in an ellipsis after
// `maxLines` lines (0: no limit).
class MobileText final : public QWidget
{
    Q_OBJECT

public:
    MobileText(const QString &text, const QFont &font, MobileRole colour, int maxLines = 1, QWidget *parent = nullptr);

    void setText(const QString &text);
    void setColour(MobileRole colour);
    void setLineHeight(double factor);
    void setAlignment(Qt::Alignment alignment);
    const QString &text() const { return _text; }
    QColor colour() const { return _colour.resolve(); }
    // The lines as drawn at the current width, the last one elided.
    QStringList shownLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList layoutLines(int width) const;
    QString spokenText() const;
    int lineStep() const;

    QString _text;
    QFont _font;
    MobileRole _colour;
    int _maxLines;
    double _lineHeight = 0;
    Qt::Alignment _alignment = Qt::AlignLeft;
};

} // namespace tavrio
