#pragma once

#include <QAbstractButton>

namespace tavrio {

// A choice chip of the rule dialog: the mode's label over its description,
// tinted and outlined in the primary colour while selected.
class PermissionModeChip final : public QAbstractButton
{
    Q_OBJECT

public:
    PermissionModeChip(QString label, QString description, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}

private:
    QString _description;
};

} // namespace tavrio
