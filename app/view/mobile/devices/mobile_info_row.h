#pragma once

#include <QWidget>

namespace tavrio {

// One row of an information sheet: icon and label at the left, the value
// right-aligned on one line cut with an ellipsis.
class MobileInfoRow final : public QWidget
{
    Q_OBJECT

public:
    struct Entry
    {
        QString icon;
        QString label;
        QString value;
    };

    explicit MobileInfoRow(Entry entry, QWidget *parent = nullptr);

    const Entry &entry() const { return _entry; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Entry _entry;
};

} // namespace tavrio
