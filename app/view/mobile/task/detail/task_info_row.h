#pragma once

#include <QWidget>

namespace tavrio {

class MobileText;

// A row of the task information card: an icon, a label and a value of at
// most two lines.
class TaskInfoRow final : public QWidget
{
    Q_OBJECT

public:
    TaskInfoRow(const QString &glyph, const QString &label, const QString &value, QWidget *parent = nullptr);

    QString value() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _glyph;
    MobileText *_value;
};

} // namespace tavrio
