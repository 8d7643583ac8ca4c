#pragma once

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace tavrio {

class MobileTopBar;

// The frame of the account pages: the wallpaper, a flat top bar and one
// scrolling column with a 24 inset.
class MobileAccountScaffold final
{
public:
    // Lays `bar` and the scroll area into `page`; answers the column to fill.
    static QVBoxLayout *install(QWidget *page, MobileTopBar *bar, QScrollArea **scroll = nullptr);
    // A label over a field.
    static QWidget *label(const QString &text);
};

} // namespace tavrio
