/*
 * Builds the log page once and then keeps its widgets in step with the controller. Typing, level
 * choices, scrolling and button taps are passed to the controller, and rebuild() reads the filter,
 * the rows and the loading flags back from it. rebuild() chooses between the empty state and the
 * list, and rebuildRows() keeps the existing items when the new rows merely extend them. build()
 * has to create every widget before the first rebuild(), which uses them without null checks.
 */
#include "app/view/mobile/settings/logs/mobile_logs_view.h"

#include "app/view/mobile/search/mobile_search_field.h"
#include "app/view/mobile/search/mobile_text_button.h"
#include "app/view/mobile/settings/logs/mobile_full_screen_host.h"
#include "app/view/mobile/settings/logs/mobile_log_clear_dialog.h"
#include "app/view/mobile/settings/logs/mobile_log_detail_page.h"
#include "app/view/mobile/settings/logs/mobile_log_level_filter.h"
#include "app/view/mobile/settings/logs/mobile_log_list_item.h"
#include "app/view/mobile/settings/logs/mobile_logs_texts.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/container/background_container.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace lt = mobile_logs_texts;

namespace {

// Returns a label without a parent; the layout it is added to gives it one. The colour goes into
// this label's own palette, so it stays as it was at creation.
QLabel *logsLabel(const QString &text, double pixels, const QColor &colour)
{
    auto *l = new QLabel(text);
    l->setFont(MobileKitStyle::font(pixels));
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    return l;
}

// The empty state's icon in its circle.
class LogsEmptyIcon final : public QLabel
{
public:
    LogsEmptyIcon() { setFixedSize(80, 80); }

protected:
    // Replaces QLabel's own painting, so text() is the name of the icon to draw and is not shown
    // as words. rebuild() changes the icon with setText(), which also asks for a repaint. The
    // style is read on each paint, not kept.
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        p.fillPath(circle, MobileKitStyle::withOpacity(k.primary, 0.1));
        MobileKitStyle::drawIcon(p, QRectF(rect()), text(), 36, k.primary);
    }
};

} // namespace

MobileLogsView::MobileLogsView(MobileLogsController *controller, QWidget *parent) : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileLogsView"));
    // The controller stores the callable below, so it could be run after this view is gone; the
    // guarded pointer turns that case into a no-op.
    QPointer<MobileLogsView> self(this);
    controller->detailOpener = [self](const local_store::SystemLog &row) {
        if (self)
            MobileFullScreenHost::push(self, new MobileLogDetailPage(row));
    };
    // A confirmClear that is already set is kept, so a caller can supply its own answer before
    // building the view. detailOpener above is replaced in any case.
    if (!controller->confirmClear)
        controller->confirmClear = [](QWidget *context) { return mobile_log_clear_dialog::ask(context); };
    // Called here, with both hooks in place, because virtual calls made from a base constructor
    // would not reach this class's build() and rebuild().
    initialize();
}

// Creates a controller when none is given. Returns null when the host does not accept the page, so
// the result needs a check before use.
MobileLogsView *MobileLogsView::open(QWidget *context, MobileLogsController *controller)
{
    auto *view = new MobileLogsView(controller ? controller : new MobileLogsController);
    if (!MobileFullScreenHost::push(context, view))
        return nullptr;
    return view;
}

// Does nothing when the view sits in no full screen host, for example when it is embedded directly
// in another widget.
void MobileLogsView::closePage()
{
    if (auto *host = MobileFullScreenHost::of(this))
        host->close();
}

QWidget *MobileLogsView::buildFilterBar()
{
    const MobileKitStyle k = MobileKitStyle::current();
    auto *bar = new QWidget;
    auto *v = new QVBoxLayout(bar);
    v->setContentsMargins(12, 10, 12, 0);
    v->setSpacing(10);
    // Starts from the controller's level, so a filter set before the view existed shows as
    // selected. The chosen level is passed on as it comes, an empty optional included.
    _levels = new MobileLogLevelFilter(controller()->filter().level, [this](std::optional<local_store::LogLevel> l) {
        controller()->filterByLevel(l);
    });
    v->addWidget(_levels);
    _field = new MobileSearchField;
    _field->setPlaceholderText(lt::kSearchHint);
    _field->setAccessibleName(lt::kSearchHint);
    _field->setFont(MobileKitStyle::font(14));
    // textEdited fires for typing but not for text set by code, so emptying the field through its
    // clear button is reported by the separate signal below, as a search for an empty string.
    connect(_field, &QLineEdit::textEdited, this, [this](const QString &text) { controller()->searchLogs(text); });
    connect(_field, &MobileSearchField::cleared, this, [this] { controller()->searchLogs(QString()); });
    v->addWidget(_field);
    // The count and its clear button share one widget, so that rebuild() can hide both at once and
    // the column closes up.
    _countLine = new QWidget;
    auto *h = new QHBoxLayout(_countLine);
    h->setContentsMargins(4, 0, 0, 0);
    _count = logsLabel(QString(), 13, k.onSurfaceVariant);
    h->addWidget(_count);
    h->addStretch(1);
    _clearFilter = new MobileTextButton(lt::kClearFilter, 13);
    connect(_clearFilter, &QAbstractButton::clicked, this, [this] { controller()->clearFilters(); });
    h->addWidget(_clearFilter);
    v->addWidget(_countLine);
    return bar;
}

QWidget *MobileLogsView::buildEmpty()
{
    const MobileKitStyle k = MobileKitStyle::current();
    auto *empty = new QWidget;
    auto *v = new QVBoxLayout(empty);
    // With one part of stretch above and two below, the block sits above the middle: 300 spare
    // pixels are split into 100 over it and 200 under it.
    v->addStretch(1);
    _emptyIcon = new LogsEmptyIcon;
    v->addWidget(_emptyIcon, 0, Qt::AlignHCenter);
    v->addSpacing(12);
    _emptyText = logsLabel(QString(), 15, k.onSurfaceVariant);
    v->addWidget(_emptyText, 0, Qt::AlignHCenter);
    _emptyClear = new MobileTextButton(lt::kClearFilterConditions, 14);
    connect(_emptyClear, &QAbstractButton::clicked, this, [this] { controller()->clearFilters(); });
    v->addWidget(_emptyClear, 0, Qt::AlignHCenter);
    v->addStretch(2);
    return empty;
}

void MobileLogsView::build()
{
    // Both buttons are made before the bar, which takes them as its trailing actions.
    _export = new MobileIconButton(QStringLiteral("download"), lt::kExport);
    _clear = new MobileIconButton(QStringLiteral("delete_outline"), lt::kClear);
    connect(_export, &QAbstractButton::clicked, this, [this] { controller()->exportLogs(); });
    connect(_clear, &QAbstractButton::clicked, this, [this] { controller()->confirmClearAllLogs(); });
    QPointer<MobileLogsView> self(this);
    _bar = new MobileTopBar({lt::kTitle,
                             {},
                             17,
                             [self] {
        if (self)
            self->closePage();
                             },
                             {_export, _clear}});

    _area = new QStackedWidget;
    _empty = buildEmpty();
    _list = new QScrollArea;
    _list->setFrameShape(QFrame::NoFrame);
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    _rows = new QVBoxLayout(inner);
    _rows->setContentsMargins(12, 0, 12, 12);
    _rows->setSpacing(8);
    // The strip stays the last row: rebuildRows() inserts new items in front of it, and the
    // stretch after it keeps a short list at the top.
    _trailing = new QWidget(inner);
    _trailing->setFixedHeight(48);
    auto *th = new QHBoxLayout(_trailing);
    _trailingSpinner = new MobileSpinner(22, _trailing);
    th->addWidget(_trailingSpinner, 0, Qt::AlignCenter);
    _rows->addWidget(_trailing);
    _rows->addStretch(1);
    _list->setWidget(inner);
    _area->addWidget(_empty);
    _area->addWidget(_list);
    // The view is tested before the refresh starts and is not touched after the wait, during which
    // it may have been closed.
    _pull = new MobilePullToRefresh(_list, [self]() -> QCoro::Task<void> {
        if (self)
            co_await self->controller()->refresh();
    });
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // maximum() minus value is the distance left to the end. With a maximum of 1000, a value
        // of 801 leaves 199 and asks for the next page, while 800 leaves 200 and does not. Each
        // scroll step inside that zone asks again.
        if (_list->verticalScrollBar()->maximum() - value < kLoadMoreDistance)
            controller()->loadMore();
    });

    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_bar);
    column->addWidget(buildFilterBar());
    column->addSpacing(8);
    column->addWidget(_area, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new BackgroundContainer(frame));
    // Fills the widgets from the controller's present state; it dereferences members assigned
    // above, so it has to stay last.
    rebuild();
}

// Empty before build() has made the label. rebuild() sets the text even while the line is hidden,
// so this can return a count that is not on screen.
QString MobileLogsView::countText() const
{
    return _count ? _count->text() : QString();
}

QString MobileLogsView::emptyText() const
{
    return _emptyText ? _emptyText->text() : QString();
}

// isVisible() also depends on the ancestors, so this is false while the page is not shown or the
// empty state covers the list, even during a load.
bool MobileLogsView::trailingSpins() const
{
    return _trailing && _trailing->isVisible() && _trailingSpinner->isVisible();
}

void MobileLogsView::rebuild()
{
    MobileLogsController *c = controller();
    const bool active = c->filter().hasActiveFilter();
    _levels->setSelected(c->filter().level);
    _countLine->setVisible(active);
    _count->setText(lt::kCountPrefix + QString::number(c->rows().size()) + lt::kCountSuffix);
    // No rows during a load is not yet an empty result, so the list page stays up until loading
    // ends. The early return skips rebuildRows(): earlier items remain in the hidden list until a
    // later pass compares them with the rows.
    if (c->rows().isEmpty() && !c->isLoading()) {
        _emptyIcon->setText(active ? QStringLiteral("search_off") : QStringLiteral("inbox"));
        _emptyText->setText(active ? lt::kNoMatch : lt::kNoLogs);
        _emptyClear->setVisible(active);
        _area->setCurrentWidget(_empty);
        return;
    }
    rebuildRows();
    // The strip keeps its 48 pixels as long as more rows can follow; the spinner inside it shows
    // only during a load, so its coming and going does not move the list.
    _trailing->setVisible(c->hasMore());
    _trailingSpinner->setVisible(c->isLoading());
    _area->setCurrentWidget(_list);
}

// Keeps the items when their uuids match the start of the new rows. With items a, b, c and rows a,
// b, c, d, e only d and e are created; with rows a, c the three items are deleted and two new ones
// are made.
void MobileLogsView::rebuildRows()
{
    const QList<local_store::SystemLog> &rows = controller()->rows();
    // Appended pages add their rows; anything else lays the list out anew.
    bool prefix = _items.size() <= rows.size();
    // Only the uuid is compared, so an item that is kept goes on showing the row it was created
    // with.
    for (int i = 0; prefix && i < _items.size(); ++i)
        prefix = _items[i]->row().uuid == rows[i].uuid;
    if (!prefix) {
        // Deleting a widget also takes it out of its layout, so _rows needs no removal of its own.
        // The list must be cleared right after, as it would hold dangling pointers.
        qDeleteAll(_items);
        _items.clear();
    }
    QWidget *inner = _list->widget();
    for (qsizetype i = _items.size(); i < rows.size(); ++i) {
        auto *item = new MobileLogListItem(rows[i], inner);
        // The handler keeps its own copy of the row: the controller's list can be reloaded or
        // cleared before the tap, which would invalidate a reference or an index.
        const local_store::SystemLog row = rows[i];
        connect(item, &QAbstractButton::clicked, this, [this, row] { controller()->showLogDetail(row); });
        // The strip moves down by one with each insertion, so its index is looked up anew every
        // time; this keeps the items in row order.
        _rows->insertWidget(_rows->indexOf(_trailing), item);
        _items << item;
    }
}

} // namespace tavrio
