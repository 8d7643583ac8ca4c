#pragma once

#include "app/widgets/desktop/desktop_kit_style.h"

#include <QWidget>

namespace tavrio {

class DesktopTextBlock;

// A sidebar section's small title with an optional trailing icon button.
class DesktopSidebarSectionHeader : public QWidget
{
    Q_OBJECT

public:
    DesktopSidebarSectionHeader(const QString &title, QWidget *trailing, const DesktopSidebarStyle &style,
                                QWidget *parent = nullptr);

    DesktopTextBlock *titleText() const { return _title; }

private:
    DesktopSidebarStyle _style;
    DesktopTextBlock *_title = nullptr;
};

} // namespace tavrio
