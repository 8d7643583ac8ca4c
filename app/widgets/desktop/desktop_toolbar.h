#pragma once

#include "app/widgets/desktop/desktop_kit_style.h"

#include <QWidget>

#include <vector>

namespace tavrio {

class DesktopTextBlock;

// A page's bar: an optional leading view, the title over an optional
// subtitle (one line each, cut with an ellipsis), and the actions at the end.
class DesktopToolbar : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QWidget *leading = nullptr;
        QString title;
        QString subtitle;
        std::vector<QWidget *> actions;
        int height = 48;
    };

    DesktopToolbar(const Options &options, const DesktopToolbarStyle &style, QWidget *parent = nullptr);

    DesktopTextBlock *titleText() const { return _title; }
    DesktopTextBlock *subtitleText() const { return _subtitle; }

private:
    DesktopToolbarStyle _style;
    DesktopTextBlock *_title = nullptr;
    DesktopTextBlock *_subtitle = nullptr;
};

} // namespace tavrio
