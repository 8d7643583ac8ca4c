#pragma once

#include "app/widgets/desktop/desktop_kit_style.h"

#include <QWidget>

namespace tavrio {

// A thin line between groups of menu entries, indented at both ends.
class DesktopMenuDivider : public QWidget
{
    Q_OBJECT

public:
    explicit DesktopMenuDivider(const DesktopSidebarStyle &style, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DesktopSidebarStyle _style;
};

} // namespace tavrio
