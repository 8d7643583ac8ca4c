/*
 * Nests the parts of an account page: the page holds a background container, which holds a frame
 * with the bar above a scroll area, and the scroll area holds the column that callers fill.
 */
#include "app/view/mobile/user/kit/mobile_account_scaffold.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/container/background_container.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

// The page must not have a layout yet, because Qt does not replace an existing one.
QVBoxLayout *MobileAccountScaffold::install(QWidget *page, MobileTopBar *bar, QScrollArea **scrollOut)
{
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the viewport's width, and its height when there is room, which
    // gives a stretch at the column's end something to fill.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(inner);
    scroll->viewport()->setAutoFillBackground(false);
    if (scrollOut)
        *scrollOut = scroll;

    auto *frame = new QWidget;
    auto *v = new QVBoxLayout(frame);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(bar);
    v->addWidget(scroll, 1);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new BackgroundContainer(frame));
    return column;
}

QWidget *MobileAccountScaffold::label(const QString &text)
{
    return new MobileText(text, MobileKitStyle::font(14, QFont::Medium), &MobileKitStyle::onSurface, 1);
}

} // namespace tavrio
