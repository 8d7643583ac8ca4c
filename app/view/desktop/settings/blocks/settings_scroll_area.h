#pragma once

#include <QScrollArea>
#include <QScrollBar>

namespace tavrio {

// A thin scroll bar of the settings window: a rounded thumb in the line
// colour, stronger while hovered or dragged, no arrows.
class SettingsScrollBar final : public QScrollBar
{
    Q_OBJECT

public:
    static constexpr int kThickness = 8;
    explicit SettingsScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A frameless, transparent vertical scroller with the thin bar, sized to its widget's width.
QScrollArea *settingsScrollArea(QWidget *parent = nullptr);
// Puts the content in; it stays transparent, over whatever paints below.
void setScrollContent(QScrollArea *scroll, QWidget *content);
// Puts a new build of the page in place of the old; with `keepOffset` the
// reader stays where they were, as a rebuild of the same step should.
void replaceScrollContent(QScrollArea *scroll, QWidget *content, bool keepOffset);
// Scrolls the least that shows `widget`, somewhere inside the content, whole.
void revealInScroll(QScrollArea *scroll, QWidget *widget);

} // namespace tavrio
