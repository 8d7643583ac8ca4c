#pragma once

#include <QLayout>
#include <QList>

namespace tavrio {

// Lays its items out left to right and wraps them onto a new line when the
// width runs out, `spacing` apart both ways.
class FlowRow final : public QLayout
{
public:
    explicit FlowRow(QWidget *parent = nullptr, int spacing = 8);
    ~FlowRow() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(_items.size()); }
    QLayoutItem *itemAt(int index) const override { return _items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> _items;
    int _gap;
};

} // namespace tavrio
