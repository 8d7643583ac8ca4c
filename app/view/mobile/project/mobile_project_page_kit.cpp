/*
 * Builds the common frame of the project pages and takes them off the screen again. A page first
 * asks for its column, fills that with a scroller and its labels, and calls the leave function
 * when it is done. The widgets made here start without a parent, so they belong to the caller
 * until a layout or another widget takes them.
 */
#include "app/view/mobile/project/mobile_project_page_kit.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/view/mobile/settings/logs/mobile_full_screen_host.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/container/background_container.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio::mobile_project_page_kit {

// `page` must not have a layout yet, as Qt refuses a second one. The returned column belongs to
// the inner widget, not to `page`, so rows added to it lie on top of the background.
QVBoxLayout *pageColumn(QWidget *page)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget;
    outer->addWidget(new BackgroundContainer(inner));
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

QScrollArea *scrollArea(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width; with the horizontal bar off, anything wider could
    // not be scrolled into view.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

// The icon's name is set as plain text and the icon font draws it as the symbol, so another font
// would show the word itself. The colour is fixed here; a later change of style does not reach the
// label.
QLabel *glyph(const QString &name, int pixels, const QColor &colour)
{
    auto *label = new QLabel(name);
    label->setFont(MobileKitStyle::iconFont(pixels));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

void leavePage(QWidget *page)
{
    // The host is asked for first: stepping back in the history for a page shown over another
    // would move the history instead of closing the host.
    if (auto *host = MobileFullScreenHost::of(page))
        host->close();
    else
        GlobalRouteHistoryService::instance().goBack(page);
}

} // namespace tavrio::mobile_project_page_kit
