/*
 * Declares a widget that paints its chips itself and reports a height that depends on the width it
 * is given, because narrower rows wrap more often.
 */
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

namespace tavrio {

// Small rounded chips side by side, wrapping onto further rows.
class ResultChipsRow : public QWidget
{
    Q_OBJECT

public:
    struct Chip
    {
        QString text;
        QColor foreground;
        QColor background;
        QString glyph; // may be empty
    };

    ResultChipsRow(QList<Chip> chips, bool monospace = false, QWidget *parent = nullptr);

    const QList<Chip> &chips() const { return _chips; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QRect> layoutChips(int width) const;
    int chipWidth(const Chip &chip) const;
    QFont chipFont() const;

    // Index i here matches rectangle i from layoutChips(), which paintEvent() relies on.
    QList<Chip> _chips;
    bool _monospace;
};

} // namespace tavrio
