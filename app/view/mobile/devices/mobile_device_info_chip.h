#pragma once

#include <QWidget>

namespace tavrio {

// A small icon, the label and ": " in faint text, then the value, on one line
// cut with an ellipsis.
class MobileDeviceInfoChip final : public QWidget
{
    Q_OBJECT

public:
    MobileDeviceInfoChip(const QString &icon, const QString &label, const QString &value, QWidget *parent = nullptr);

    const QString &value() const { return _value; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The thin vertical line between two chips.
    static QWidget *divider();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
    QString _label;
    QString _value;
};

} // namespace tavrio
