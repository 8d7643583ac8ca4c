#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QAbstractButton;

namespace tavrio {

// The 44-high type bar: the types as equal tabs, the selected one in the
// primary colour over a 3-high bar, and a round 38 × 38 filter button at the
// right end, tinted while a filter is set.
class MobileSearchTypeBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 44;

    explicit MobileSearchTypeBar(const QStringList &types, QWidget *parent = nullptr);

    void setSelected(const QString &type);
    void setFilterActive(bool active);
    bool isFilterActive() const { return _filterActive; }
    QAbstractButton *tab(const QString &type) const;
    QAbstractButton *filterButton() const { return _filter; }

Q_SIGNALS:
    void typeTapped(const QString &type);
    void filterTapped();

private:
    QList<QAbstractButton *> _tabs;
    QAbstractButton *_filter;
    bool _filterActive = false;
};

} // namespace tavrio
