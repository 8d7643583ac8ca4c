#pragma once

#include "app/widgets/desktop/desktop_kit_style.h"

#include <QMargins>
#include <QWidget>

namespace tavrio {

class DesktopIconBox;
class DesktopTextBlock;

// The placeholder of an empty page or list: an icon badge, a title, an
// optional subtitle and an optional action button.
class DesktopEmptyState : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString icon;
        QString title;
        QString subtitle;
        QWidget *action = nullptr;
        QMargins padding;
        Qt::Alignment alignment = Qt::AlignCenter;
    };

    DesktopEmptyState(const Options &options, const DesktopEmptyStateStyle &style, QWidget *parent = nullptr);

    DesktopTextBlock *titleText() const { return _title; }
    DesktopTextBlock *subtitleText() const { return _subtitle; }
    // The column of badge, texts and button inside the padding.
    QWidget *column() const { return _column; }

private:
    DesktopEmptyStateStyle _style;
    DesktopIconBox *_icon = nullptr;
    DesktopTextBlock *_title = nullptr;
    DesktopTextBlock *_subtitle = nullptr;
    QWidget *_column = nullptr;
};

} // namespace tavrio
