#pragma once

#include <QColor>
#include <QPushButton>

namespace tavrio {

// An outlined button of the pagination bar: primary outline while selected or
// hovered, an alternative text while hovered; disabled ones track nothing.
class HoverOutlineButton : public QPushButton
{
    Q_OBJECT

public:
    struct Colors
    {
        QColor primary;
        QColor hover;
        QColor text;
    };

    HoverOutlineButton(QString text, QString hoverText, bool selected, bool disabled, Colors colors,
                       QWidget *parent = nullptr);

    bool hovered() const { return _hovered; }
    QString shownText() const { return _hovered && !_hoverText.isEmpty() ? _hoverText : text(); }
    void setHovered(bool hovered);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString _hoverText;
    bool _selected;
    bool _disabled;
    Colors _colors;
    bool _hovered = false;
};

} // namespace tavrio
