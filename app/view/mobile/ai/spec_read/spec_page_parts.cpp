/*
 * Builds the widgets both spec pages put into their bodies: a spinner, a not-found state, a meta
 * row and a scrolling Markdown area. Each function keeps no state and returns a new widget for the
 * caller to place.
 */
#include "app/view/mobile/ai/spec_read/spec_page_parts.h"

#include "app/view/mobile/ai/spec_read/spec_page_controller.h"
#include "app/view/mobile/ai/todo_detail/work_page_parts.h"
#include "app/view/mobile/widgets/mobile_empty_state.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/ai/markdown/markdown_content_viewer_view.h"
#include "app/widgets/ai/work_popups/status_views.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio::spec_page {

QWidget *spinner()
{
    auto *box = new QWidget;
    box->setAccessibleName(kSpinnerName);
    auto *column = new QVBoxLayout(box);
    column->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    return box;
}

QWidget *notFound()
{
    return new MobileEmptyState(QStringLiteral("description"), SpecPageController::kNotFound, QString());
}

QWidget *metaRow(const SpecItemData &spec, const QString &age)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("specMeta"));
    auto *row = new QHBoxLayout(box);
    // Margins for a row standing alone; a caller that puts it into a padded column sets them to 0
    // through the row's layout, so the row must keep one.
    row->setContentsMargins(16, 8, 16, 4);
    row->setSpacing(8);
    row->addWidget(new StatusBadge(spec.status));
    auto *time = new MobileText(age, MobileKitStyle::font(12), MobileRole(&MobileKitStyle::onSurfaceVariant, 0.8));
    time->setObjectName(QStringLiteral("specAge"));
    row->addWidget(time, 1);
    return box;
}

QWidget *markdownArea(std::shared_ptr<MarkdownViewerController> viewer, QWidget *above)
{
    QVBoxLayout *column = nullptr;
    QScrollArea *scroll = work_pages::scrollColumn(column, QMargins(16, 16, 16, 16), 12);
    if (above)
        column->addWidget(above);
    // The view gets a shared reference to the viewer, so the controller can replace its own while
    // this view is still on show.
    auto *markdown = new MarkdownContentViewerView(std::move(viewer));
    markdown->setAccessibleName(QStringLiteral("规格内容"));
    column->addWidget(markdown);
    // Takes up spare height, so short content stays at the top.
    column->addStretch(1);
    return scroll;
}

} // namespace tavrio::spec_page
