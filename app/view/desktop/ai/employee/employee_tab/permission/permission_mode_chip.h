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
    // Narrow dialogs cut the description rather than overflow.
    QSize minimumSizeHint() const override { return {72, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}

private:
    QString _description;
};

} // namespace tavrio
