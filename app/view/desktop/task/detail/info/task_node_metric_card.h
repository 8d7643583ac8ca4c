#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace tavrio {

// One figure of the selected item: an icon badge in its accent colour, the
// title, and the value part below.
class TaskNodeMetricCard final : public QWidget
{
    Q_OBJECT

public:
    TaskNodeMetricCard(const QString &glyph, const QString &title, QColor accent, QWidget *value,
                       QWidget *parent = nullptr);

    const QColor &accent() const { return _accent; }
    void setAccent(QColor accent);
    QLabel *titleLabel() const { return _title; }

    // A value text on one line, "-" when empty.
    static QLabel *valueLabel(QWidget *parent = nullptr);
    static void setValueText(QLabel *label, const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _glyph;
    QColor _accent;
    QWidget *_badge;
    QLabel *_title;
};

} // namespace tavrio
