#include "app/widgets/ai/work_popups/todo_bottom_sheet.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/work_popups/count_tab_button.h"
#include "app/widgets/ai/work_popups/folding_body.h"
#include "app/widgets/ai/work_popups/item_status_config.h"
#include "app/widgets/ai/work_popups/rotating_chevron.h"
#include "app/widgets/ai/work_popups/status_views.h"
#include "app/widgets/ai/work_popups/todo_item_tile.h"
#include "app/widgets/ai/work_popups/work_popup_labels.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

using namespace work_popups;

namespace {

constexpr int kRadius = 20;

class SectionCard final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset puts the 1 px outline on pixel centres: at width 100 the left edge
        // runs at 0.5 and the right one at 99.5, so the pen is not clipped at the border.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        p.fillPath(path, t.surfaceSoftColor());
        p.setPen(QPen(t.line(0.12), 1));
        p.drawPath(path);
    }
};

// A flat, keyboard-reachable header row.
class HeaderButton final : public QAbstractButton
{
public:
    explicit HeaderButton(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Only the focus ring is painted; the labels and icons are child widgets, and whatever
        // lies behind the row shows through.
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setPen(QPen(DesktopLayoutTokens::current().primarySoft(0.5), 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }
};

// Both arguments are held by value because the caller goes on while the dialog is awaited. The
// sheet may be destroyed while the question is open, so the QPointer is tested again before the
// signal goes out. An answer without a value counts as no.
QCoro::Task<void> confirmTopicDelete(QPointer<TodoBottomSheet> sheet, TodoTopicData topic)
{
    const std::optional<bool> yes = co_await DesktopConfirmDialog::show(
        sheet, QStringLiteral("删除确认"),
        QStringLiteral("确定要删除「") + topic.title + QStringLiteral("」及其所有子任务吗？"), QStringLiteral("删除"),
        QStringLiteral("取消"), true);
    if (sheet && yes.value_or(false))
        Q_EMIT sheet->deleteTopicRequested(topic);
}

} // namespace

// Only the first active topic starts expanded; with an empty list nothing is inserted, and topics
// that arrive later through setData() start folded. rebuild() has to come last, since it uses
// _column and indexes both entries of _tabs.
TodoBottomSheet::TodoBottomSheet(QList<TodoTopicData> activeTopics, QHash<QString, QList<TodoItemData>> itemsByTopic,
                                 QList<TodoTopicData> completedTopics, QWidget *parent)
    : QWidget(parent), _activeTopics(std::move(activeTopics)), _itemsByTopic(std::move(itemsByTopic)),
      _completedTopics(std::move(completedTopics))
{
    setObjectName(QStringLiteral("todoSheet"));
    setAccessibleName(kTitle);
    if (!_activeTopics.isEmpty())
        _expandedTopicIds.insert(_activeTopics.first().id);
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    _column = new QVBoxLayout(this);
    // The 22 px on top keep the header clear of the handle bar, which paintEvent() draws from y =
    // 10 to y = 14.
    _column->setContentsMargins(0, 22, 0, 0);
    _column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 0, 20, 0);
    header->setSpacing(8);
    header->addWidget(makeGlyph(QStringLiteral("checklist_rtl"), 20, t.primaryColor(), this));
    header->addWidget(makeLabel(kTitle, 16, QFont::Bold, t.textColor(), this));
    header->addStretch(1);
    auto *refresh = new ChromeIconButton(materialGlyph(QStringLiteral("refresh")), 16, t.iconButtonStyle(), this);
    refresh->setObjectName(QStringLiteral("refresh"));
    refresh->setToolTip(QStringLiteral("刷新"));
    refresh->setAccessibleLabel(QStringLiteral("刷新"));
    connect(refresh, &QAbstractButton::clicked, this, &TodoBottomSheet::refreshRequested);
    header->addWidget(refresh);
    _column->addLayout(header);
    _column->addSpacing(16);
    auto *tabs = new QHBoxLayout;
    tabs->setContentsMargins(20, 0, 20, 8);
    tabs->setSpacing(0);
    for (int i = 0; i < 2; ++i) {
        auto *tab = new CountTabButton(i == 0 ? QStringLiteral("当前待办") : QStringLiteral("全部"), this);
        tab->setChecked(i == 0);
        connect(tab, &QAbstractButton::clicked, this, [this, i] { selectTab(i); });
        tabs->addWidget(tab, 1);
        _tabs << tab;
    }
    _column->addLayout(tabs);
    rebuild();
}

// Expanded ids are left alone when the lists are replaced: one whose topic is gone matches
// nothing, and takes effect again if that topic comes back.
void TodoBottomSheet::setData(QList<TodoTopicData> activeTopics, QHash<QString, QList<TodoItemData>> itemsByTopic,
                              QList<TodoTopicData> completedTopics)
{
    _activeTopics = std::move(activeTopics);
    _itemsByTopic = std::move(itemsByTopic);
    _completedTopics = std::move(completedTopics);
    rebuild();
}

// Out-of-range values are pulled in, so -1 selects tab 0 and 5 selects tab 1. Both tabs then take
// their checked state from _tab, so a click and a call from code end alike.
void TodoBottomSheet::selectTab(int index)
{
    _tab = std::clamp(index, 0, 1);
    for (int i = 0; i < _tabs.size(); ++i)
        _tabs[i]->setChecked(i == _tab);
    rebuild();
}

RotatingChevron *TodoBottomSheet::chevron(const QString &topicId) const
{
    return _folds.value(topicId).chevron;
}

FoldingBody *TodoBottomSheet::body(const QString &topicId) const
{
    return _folds.value(topicId).body;
}

// Animates an existing fold instead of building it anew. False means that this key has no live
// widgets, for instance a topic the current tab does not list; the caller then has to rebuild.
bool TodoBottomSheet::refold(const QString &key, bool open)
{
    const Fold fold = _folds.value(key);
    if (!fold.chevron || !fold.body)
        return false;
    fold.chevron->setOpen(open);
    fold.body->setOpen(open);
    return true;
}

void TodoBottomSheet::toggleExpanded(const QString &topicId)
{
    // remove() tells whether the id was present: if it was, the topic is now folded, otherwise it
    // is added. The set is updated first because both refold() and the fallback rebuild() work
    // from the new state.
    if (!_expandedTopicIds.remove(topicId))
        _expandedTopicIds.insert(topicId);
    if (!refold(topicId, isExpanded(topicId)))
        rebuild();
}

void TodoBottomSheet::setShowCompleted(bool show)
{
    _showCompleted = show;
    // The completed section is stored under the empty key. The first tab does not build that
    // section, so there the flag is just kept until the second tab is opened.
    if (!refold(QString(), show))
        rebuild();
}

// The second tab takes every active topic, the first just those whose status is exactly
// "in_progress". Completed topics are in neither result; rebuild() adds them as a section of their
// own.
QList<TodoTopicData> TodoBottomSheet::listedTopics() const
{
    if (_tab == 1)
        return _activeTopics;
    QList<TodoTopicData> inProgress;
    for (const TodoTopicData &t : _activeTopics)
        if (t.status == QLatin1String("in_progress"))
            inProgress << t;
    return inProgress;
}

// This can run inside a click on a button of the old body, as when the history is cleared. The old
// widget is therefore taken out of the layout and hidden at once, but deleted only when control is
// back in the event loop.
void TodoBottomSheet::rebuild()
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    _tabs[0]->setCount(int(_activeTopics.size()));
    _tabs[1]->setCount(int(_activeTopics.size() + _completedTopics.size()));
    // Cleared before the new sections register themselves, so that no key still leads to a widget
    // about to be deleted.
    _folds.clear();
    if (_body) {
        _column->removeWidget(_body);
        _body->hide();
        _body->deleteLater();
    }
    _body = new QWidget(this);
    auto *body = new QVBoxLayout(_body);
    body->setContentsMargins(0, 0, 0, 12);
    const QList<TodoTopicData> topics = listedTopics();
    // Completed topics alone are enough to show the list on the second tab; the empty text needs
    // both kinds to be missing.
    const bool completed = _tab == 1 && !_completedTopics.isEmpty();
    if (topics.isEmpty() && !completed) {
        body->addSpacing(40);
        body->addWidget(makeGlyph(QStringLiteral("checklist_rtl"), 36, t.faintColor(), _body), 0, Qt::AlignHCenter);
        body->addSpacing(12);
        auto *text = makeLabel(kEmpty, 14, QFont::Normal, t.mutedColor(), _body);
        text->setObjectName(QStringLiteral("emptyText"));
        body->addWidget(text, 0, Qt::AlignHCenter);
        body->addStretch(1);
    } else {
        auto *list = new QWidget;
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(12, 0, 12, 0);
        rows->setSpacing(6);
        for (const TodoTopicData &topic : topics)
            rows->addWidget(buildTopicSection(topic, list));
        if (completed)
            rows->addWidget(buildCompletedSection(list));
        rows->addStretch(1);
        auto *scroll = new QScrollArea(_body);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(list);
        scroll->viewport()->setAutoFillBackground(false);
        // Must come after setWidget(), which turns background filling on for the widget it
        // receives; with it off, the sheet's painted surface shows through.
        list->setAutoFillBackground(false);
        body->addWidget(scroll, 1);
    }
    _column->addWidget(_body, 1);
}

// Builds one card: a clickable header and a folding body with a tile per item. Active and
// completed topics both pass through here. The click handlers copy what they report, because the
// lists it came from can be replaced while the card still exists.
QWidget *TodoBottomSheet::buildTopicSection(const TodoTopicData &topic, QWidget *parent)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    // A topic without an entry gets an empty list; its card then has no progress pill, and its
    // body holds just the divider.
    const QList<TodoItemData> items = _itemsByTopic.value(topic.id);
    const int done = int(std::count_if(items.begin(), items.end(),
                                       [](const TodoItemData &i) { return ItemStatusConfig::isCompleted(i.status); }));
    const bool complete = ItemStatusConfig::isCompleted(topic.status);
    const bool expanded = isExpanded(topic.id);

    auto *card = new SectionCard(parent);
    card->setObjectName(QStringLiteral("topic_") + topic.id);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new HeaderButton(card);
    header->setObjectName(QStringLiteral("topicHeader"));
    header->setAccessibleName(topic.title);
    connect(header, &QAbstractButton::clicked, this, [this, id = topic.id] { toggleExpanded(id); });
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(0);
    auto *chevron = new RotatingChevron(20, t.faintColor(), expanded, header);
    row->addWidget(chevron);
    row->addSpacing(4);
    // The icon is a button of its own inside the header button, so a tap on it reports the status
    // and does not fold the card.
    row->addWidget(new StatusIcon(
        topic.status, 18, [this, topic] { Q_EMIT topicStatusTapped(topic); }, header));
    row->addSpacing(8);
    auto *title = makeLabel(topic.title, 14, QFont::DemiBold, complete ? t.faintColor() : t.textColor(), header);
    title->setObjectName(QStringLiteral("topicTitle"));
    title->setTextFormat(Qt::PlainText);
    // Ignored lets the title shrink below its text width, so a long one cannot push the pill and
    // the buttons out of the row.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    if (complete) {
        QFont f = title->font();
        f.setStrikeOut(true);
        title->setFont(f);
    }
    row->addWidget(title, 1);
    row->addSpacing(8);
    if (!items.isEmpty()) {
        // Asked only for a non-empty list, so 0 of 0 never counts as finished. With 2 of 3 items
        // completed the pill reads 2/3 in the muted colour; at 3/3 it turns to the primary one.
        const bool all = done == int(items.size());
        auto *pill = makePill(QStringLiteral("%1/%2").arg(done).arg(items.size()), 11,
                              all ? t.primaryColor() : t.mutedColor(), all ? t.primarySoft(0.2) : t.line(0.06), header);
        pill->setObjectName(QStringLiteral("progress"));
        row->addWidget(pill);
        row->addSpacing(6);
    }
    const auto action = [&](const char *glyph, const char *name, const QString &tip, std::function<void()> fn) {
        auto *b = new ChromeIconButton(materialGlyph(QString::fromLatin1(glyph)), 14, t.iconButtonStyle(), header);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setAccessibleLabel(tip);
        connect(b, &QAbstractButton::clicked, this, std::move(fn));
        row->addWidget(b);
    };
    action("open_in_new", "openDetail", QStringLiteral("查看详情"),
           [this, topic] { Q_EMIT viewDetailRequested(topic); });
    if (!complete) {
        row->addSpacing(4);
        action("close", "deleteTopic", QStringLiteral("删除"),
               [this, topic] { confirmTopicDelete(QPointer<TodoBottomSheet>(this), topic); });
    }
    column->addWidget(header);
    auto *body = new FoldingBody(expanded, card);
    auto *divider = new QWidget(body);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, t.line(0.08));
    divider->setPalette(palette);
    auto *indent = new QHBoxLayout;
    indent->setContentsMargins(40, 0, 0, 0);
    indent->addWidget(divider);
    body->column()->addLayout(indent);
    for (const TodoItemData &item : items) {
        auto *tile = new TodoItemTile(
            item, [this, item] { Q_EMIT taskStatusTapped(item); }, [this, item] { Q_EMIT deleteTaskRequested(item); },
            body);
        auto *place = new QHBoxLayout;
        place->setContentsMargins(36, 0, 8, 0);
        place->addWidget(tile);
        body->column()->addLayout(place);
    }
    body->column()->addSpacing(4);
    column->addWidget(body);
    // From here on toggleExpanded() can fold this card in place; without the entry each toggle
    // would rebuild the whole body.
    _folds.insert(topic.id, Fold{chevron, body});
    return card;
}

// The body is filled even while the section is folded, so opening it needs no rebuild.
QWidget *TodoBottomSheet::buildCompletedSection(QWidget *parent)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("completedSection"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(6);
    auto *header = new HeaderButton(section);
    header->setObjectName(QStringLiteral("completedHeader"));
    const QString heading = QStringLiteral("已完成 (%1)").arg(_completedTopics.size());
    header->setAccessibleName(heading);
    connect(header, &QAbstractButton::clicked, this, [this] { setShowCompleted(!_showCompleted); });
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    auto *chevron = new RotatingChevron(18, t.faintColor(), _showCompleted, header);
    row->addWidget(chevron);
    auto *label = makeLabel(heading, 13, QFont::DemiBold, t.mutedColor(), header);
    label->setObjectName(QStringLiteral("completedHeading"));
    row->addWidget(label);
    row->addSpacing(8);
    auto *line = new QWidget(header);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, t.line(0.12));
    line->setPalette(palette);
    row->addWidget(line, 1);
    column->addWidget(header);
    auto *body = new FoldingBody(_showCompleted, section);
    body->column()->setSpacing(6);
    column->addWidget(body);
    _folds.insert(QString(), Fold{chevron, body});
    // From here column means the layout inside the fold, so all that follows is hidden along with
    // it.
    column = body->column();
    // At most kCompletedShown cards are built: with 50 completed topics the loop makes 20 and the
    // note below says 30, while with 20 or fewer there is no note.
    for (int i = 0; i < std::min<int>(kCompletedShown, int(_completedTopics.size())); ++i)
        column->addWidget(buildTopicSection(_completedTopics[i], body));
    if (_completedTopics.size() > kCompletedShown) {
        auto *more = makeLabel(QStringLiteral("还有 %1 条更早的记录").arg(_completedTopics.size() - kCompletedShown),
                               11, QFont::Normal, t.faintColor(), body);
        more->setObjectName(QStringLiteral("moreText"));
        column->addWidget(more, 0, Qt::AlignHCenter);
    }
    auto *clear = new QPushButton(QStringLiteral("清除全部历史"), body);
    clear->setObjectName(QStringLiteral("clearHistory"));
    clear->setFlat(true);
    clear->setAccessibleName(clear->text());
    QPalette clearPalette = clear->palette();
    clearPalette.setColor(QPalette::ButtonText, t.errorColor());
    clear->setPalette(clearPalette);
    connect(clear, &QAbstractButton::clicked, this, &TodoBottomSheet::clearCompletedRequested);
    column->addWidget(clear, 0, Qt::AlignRight);
    return section;
}

void TodoBottomSheet::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The shape reaches kRadius below the widget, so its lower curves fall outside and are cut
    // off: at a height of 500 it is 520 tall and curves in only from y = 500 on. The top is
    // rounded, the bottom edge square.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kRadius), kRadius, kRadius);
    p.fillPath(path, t.surfaceRaisedColor());
    QRectF handle(0, 0, 36, 4);
    handle.moveCenter(QPointF(width() / 2.0, 12));
    QPainterPath bar;
    bar.addRoundedRect(handle, 2, 2);
    p.fillPath(bar, t.line(0.25));
}

} // namespace tavrio
