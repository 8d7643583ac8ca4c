#pragma once

#include <QColor>
#include <QWidget>

namespace tavrio {

// The status pill of the hero card: icon and label in the accent colour on
// the soft colour, at least 28 high.
class TaskStatusPill final : public QWidget
{
    Q_OBJECT

public:
    TaskStatusPill(const QString &glyph, const QString &label, QColor accent, QColor soft, QWidget *parent = nullptr);

    const QString &label() const { return _label; }
    QColor accent() const { return _accent; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _glyph;
    QString _label;
    QColor _accent;
    QColor _soft;
};

} // namespace tavrio
