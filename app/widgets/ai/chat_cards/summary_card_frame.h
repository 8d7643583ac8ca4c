#pragma once

#include <QColor>
#include <QWidget>

class QVBoxLayout;

namespace tavrio {

// The frame the three summary cards share: a tinted rounded box with a header
// (icon and title), an indented divider and the rows below it.
class SummaryCardFrame : public QWidget
{
    Q_OBJECT

public:
    struct Family
    {
        QColor background; // drawn at alpha 0.15
        QColor accent;     // border at alpha 0.2, header icon and title
    };

    SummaryCardFrame(const Family &family, const QString &icon, const QString &title, QWidget *parent = nullptr);
    void addRow(QWidget *row);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Family _family;
    QVBoxLayout *_rows;
    QWidget *_header;
};

// One row of a summary card: icon, 8 px, the title on one line; tappable when
// the card reacts to taps.
class SummaryItemRow : public QWidget
{
    Q_OBJECT

public:
    SummaryItemRow(const QString &icon, const QColor &iconColor, const QString &title, bool tappable,
                   QWidget *parent = nullptr);
    // Adds a small tag after the title.
    void addTrailing(QWidget *widget);
    bool isTappable() const { return _tappable; }

Q_SIGNALS:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool _tappable;
    QColor _hoverFill;
    bool _hovered = false;
    bool _keyboardFocus = false;
};

} // namespace tavrio
