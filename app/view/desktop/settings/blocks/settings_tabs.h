#pragma once

#include <QTabBar>

#include <vector>

namespace tavrio {

// The tab strip of a pane: each tab a label with an icon; the selected one is
// drawn in the palette's strong primary colour over an underline. The bar is
// its own tab controller: its current index is the selected tab.
class SettingsTabs : public QTabBar
{
    Q_OBJECT

public:
    struct Tab
    {
        QString label;
        QString icon;
    };

    explicit SettingsTabs(const std::vector<Tab> &tabs, QWidget *parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<Tab> _tabs;
};

} // namespace tavrio
