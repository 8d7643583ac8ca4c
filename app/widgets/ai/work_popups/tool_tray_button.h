#pragma once

#include <QAbstractButton>

namespace tavrio {

// The square button of the mobile chat tools sheet: glyph over label, with a
// count badge at the glyph's top right while the count is above 0.
class ToolTrayButton final : public QAbstractButton
{
    Q_OBJECT

public:
    ToolTrayButton(QString icon, QString label, QWidget *parent = nullptr);

    void setCount(int count);
    int count() const { return _count; }
    // "" at 0, the number below 100, "99+" from 100 on.
    static QString badgeText(int count);

    QSize sizeHint() const override { return {72, 54}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
    QString _label;
    int _count = 0;
};

} // namespace tavrio
