#pragma once

#include "app/widgets/desktop/desktop_kit_style.h"

#include <QWidget>

namespace tavrio {

class DesktopTextBlock;

// The account card's head: a logo or an icon badge, the title and the subtitle.
class DesktopAuthHeader : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString title;
        QString subtitle;
        QString icon;            // a glyph; used when there is no logo
        QWidget *logo = nullptr; // placed in a 220 by 44 box
        bool centered = false;
    };

    DesktopAuthHeader(const Options &options, const DesktopAuthStyle &style, QWidget *parent = nullptr);

    DesktopTextBlock *titleText() const { return _title; }
    DesktopTextBlock *subtitleText() const { return _subtitle; }
    QWidget *badge() const { return _badge; }

private:
    DesktopAuthStyle _style;
    DesktopTextBlock *_title = nullptr;
    DesktopTextBlock *_subtitle = nullptr;
    QWidget *_badge = nullptr;
};

} // namespace tavrio
