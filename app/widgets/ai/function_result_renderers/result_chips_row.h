#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

namespace tavrio {

// Small rounded chips side by side, wrapping onto further rows.
class ResultChipsRow : public QWidget
{
    Q_OBJECT

public:
    ResultChipsRow(QStringList chips, QColor foreground, QColor background, QWidget *parent = nullptr);

    const QStringList &chips() const { return _chips; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QRect> layoutChips(int width) const;
    QFont chipFont() const;

    QStringList _chips;
    QColor _foreground;
    QColor _background;
};

} // namespace tavrio
