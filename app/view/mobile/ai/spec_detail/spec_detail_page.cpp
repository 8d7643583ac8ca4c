/*
 * Draws the spec list by building the whole content anew on each update and swapping it into the
 * scaffold. The groups come from the controller in a fixed order, and each spec becomes a card
 * whose callbacks lead back to the controller. Because a rebuild throws the cards away, state that
 * has to outlive them is kept elsewhere: open cards in the page's id set, the open completed group
 * in the controller. Callbacks and coroutines hold QPointers, since a tap or a dialog answer can
 * arrive after the page or controller has gone.
 */
#include "app/view/mobile/ai/spec_detail/spec_detail_page.h"

#include "app/service/content/content_support.h"
#include "app/view/mobile/ai/spec_detail/spec_expandable_card.h"
#include "app/view/mobile/ai/todo_detail/work_confirm_dialog.h"
#include "app/view/mobile/ai/todo_detail/work_page_parts.h"
#include "app/view/mobile/search/mobile_text_button.h"
#include "app/view/mobile/widgets/mobile_empty_state.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/ai/work_popups/item_status_config.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace {

const QString kTag = QStringLiteral("[SpecDetail] ");

// "已完成 (N)" with its arrow and a hairline to the right edge; a tap opens
// or closes the group.
class CompletedHeader final : public DesktopPressable
{
public:
    // The text goes to the base class, and paintEvent() reads it back through text(), so what is
    // drawn and what the button carries stay the same.
    CompletedHeader(const QString &text, bool open) : DesktopPressable(text), _open(open) { setFixedHeight(40); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF arrow(0, 0, 24, height());
        MobileKitStyle::drawIcon(p, arrow, _open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 20,
                                 k.onSurfaceVariant);
        const QFont font = MobileKitStyle::font(13, QFont::DemiBold);
        p.setFont(font);
        p.setPen(k.onSurfaceVariant);
        // The arrow box is 24 wide, which leaves a gap of 4 before the text.
        const int textLeft = 28;
        const int textWidth = QFontMetrics(font).horizontalAdvance(text());
        p.drawText(QRect(textLeft, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        p.setPen(QPen(MobileKitStyle::withOpacity(k.outlineVariant, 0.8), 1));
        const double y = height() / 2.0;
        // The line starts 10 after the text: with a text 80 wide it runs from 28 + 80 + 10 = 118
        // to the right edge.
        p.drawLine(QPointF(textLeft + textWidth + 10, y), QPointF(width(), y));
        if (hasKeyboardFocus()) {
            p.setPen(QPen(k.primary, 2));
            // A pen 2 wide reaches 1 to each side of its path, so the inset of 1 keeps the focus
            // ring inside the widget.
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        }
    }

private:
    bool _open;
};

// A section's icon in the section's colour.
class SectionIcon final : public QWidget
{
public:
    SectionIcon(QString icon, QColor colour) : _icon(std::move(icon)), _colour(std::move(colour))
    {
        setFixedSize(18, 18);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        MobileKitStyle::drawIcon(p, QRectF(rect()), _icon, 16, _colour);
    }

private:
    QString _icon;
    QColor _colour;
};

} // namespace

SpecDetailPage::SpecDetailPage(mobile::SpecDetailController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("specDetailPage"));
    setAccessibleName(controller->title());
    // Called in the constructor's body, where virtual calls already reach this class's build() and
    // rebuild().
    initialize();
}

mobile::SpecExpandableCard *SpecDetailPage::card(const QString &specId) const
{
    // Searches the cards built last. The result is null for an unknown id, and also for a
    // completed spec while its group is closed, as no card exists then.
    for (mobile::SpecExpandableCard *c : _cards)
        if (c->spec().id == specId)
            return c;
    return nullptr;
}

void SpecDetailPage::build()
{
    // The layout has to be there before rebuild() is called, which returns at once without one.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void SpecDetailPage::rebuild()
{
    // An update that arrives before build() has set the layout is ignored.
    if (!layout())
        return;
    mobile::SpecDetailController *c = controller();
    QPointer<mobile::SpecDetailController> guard(c);
    QPointer<SpecDetailPage> self(this);
    auto *refresh = new MobileIconButton(QStringLiteral("refresh"), kRefresh);
    refresh->setToolTip(kRefresh);
    // Without an agent there is nothing to reload from.
    refresh->setEnabled(c->agentProxy() != nullptr && !c->isLoading());
    // Held weakly, because the button does not keep the controller alive.
    connect(refresh, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            content::startDetached(guard->loadData(), kTag + QStringLiteral("refresh"));
    });
    _refresh = refresh;
    MobileSettingsScaffold::Options options;
    options.title = c->title();
    options.actions = {refresh};
    options.body = _buildContent();
    work_pages::replaceScaffold(this, _scaffold, options);
}

QWidget *SpecDetailPage::_buildContent()
{
    mobile::SpecDetailController *c = controller();
    // The list holds raw pointers to the cards of the previous content, which is about to be
    // replaced, so it is emptied before new cards are added. The two button pointers are reset
    // because the new content may have no such buttons.
    _cards.clear();
    _completedHeader = nullptr;
    _clearAll = nullptr;
    const QList<SpecItemData> inProgress = c->inProgressSpecs();
    const QList<SpecItemData> paused = c->pausedSpecs();
    const QList<SpecItemData> notStarted = c->notStartedSpecs();
    const QList<SpecItemData> &completed = c->completedSpecs();
    // Tests the groups that would be drawn, not the raw active list, so active specs that fit no
    // group still lead to the empty state instead of a blank page.
    if (inProgress.isEmpty() && paused.isEmpty() && notStarted.isEmpty() && completed.isEmpty())
        return new MobileEmptyState(QStringLiteral("description"), kEmpty, QString());

    const MobileKitStyle k = MobileKitStyle::current();
    QVBoxLayout *column = nullptr;
    QScrollArea *scroll = work_pages::scrollColumn(column, QMargins(16, 8, 16, 24), 8);
    // Captures by reference, which holds because it is called only within this function, after
    // column has been set. An empty group adds neither header nor cards.
    const auto section =
        [&](const QString &label, const QList<SpecItemData> &specs, const QString &icon, const QColor &colour) {
        if (specs.isEmpty())
            return;
        column->addWidget(_sectionHeader(label, int(specs.size()), icon, colour));
        for (const SpecItemData &spec : specs)
            column->addWidget(_buildSpecCard(spec));
    };
    section(kInProgress, inProgress, QStringLiteral("sync"), k.orange);
    section(kPaused, paused, QStringLiteral("pause_circle"), k.orange);
    section(kNotStarted, notStarted, QStringLiteral("radio_button_unchecked"), k.onSurfaceVariant);
    if (!completed.isEmpty()) {
        column->addWidget(_buildCompletedHeader(int(completed.size())));
        // Cards of completed specs are created only while the group is open; a tap on the header
        // goes through the controller and comes back here as a rebuild.
        if (c->isCompletedExpanded()) {
            for (const SpecItemData &spec : completed)
                column->addWidget(_buildSpecCard(spec));
            // The clear button stands below the last completed card, so it can be reached only
            // with the group open.
            if (c->canClearCompleted()) {
                auto *clear = new MobileTextButton(kClearAll, 13, k.error);
                QPointer<SpecDetailPage> self(this);
                connect(clear, &QAbstractButton::clicked, this, [self] {
                    if (self)
                        content::startDetached(self->confirmClearAll(), kTag + QStringLiteral("clear"));
                });
                _clearAll = clear;
                column->addWidget(clear, 0, Qt::AlignRight);
            }
        }
    }
    // Takes up the spare height, so that a short list stays at the top.
    column->addStretch(1);
    return scroll;
}

QWidget *SpecDetailPage::_sectionHeader(const QString &label, int count, const QString &icon, const QColor &colour)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 8, 0, 2);
    row->setSpacing(6);
    row->addWidget(new SectionIcon(icon, colour));
    // The label "进行中" with 3 specs gives "进行中 (3)"; the same text serves as the accessible name of
    // the row.
    const QString text = label + QStringLiteral(" (") + QString::number(count) + u')';
    auto *title = new MobileText(text, MobileKitStyle::font(13, QFont::DemiBold), colour);
    title->setObjectName(QStringLiteral("specSection"));
    row->addWidget(title, 1);
    box->setAccessibleName(text);
    return box;
}

QWidget *SpecDetailPage::_buildCompletedHeader(int count)
{
    mobile::SpecDetailController *c = controller();
    const QString text = kCompleted + QStringLiteral(" (") + QString::number(count) + u')';
    auto *header = new CompletedHeader(text, c->isCompletedExpanded());
    QPointer<mobile::SpecDetailController> guard(c);
    // Changes nothing in this widget: the controller flips its flag and calls updateView(), and
    // the header is made anew with the other arrow.
    connect(header, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->toggleCompleted();
    });
    _completedHeader = header;
    return header;
}

// Binds one card to the controller. The lambdas copy the spec, because the reference points into a
// list that may be a temporary of _buildContent() or may be replaced by a reload while the card is
// still on show.
QWidget *SpecDetailPage::_buildSpecCard(const SpecItemData &spec)
{
    mobile::SpecDetailController *c = controller();
    QPointer<mobile::SpecDetailController> guard(c);
    QPointer<SpecDetailPage> self(this);
    mobile::SpecExpandableCard::Actions actions;
    actions.onToggleStatus = [guard, spec] {
        // The next status is worked out on the tap, from the status the spec had when this card
        // was built.
        if (guard)
            content::startDetached(guard->handleToggleStatus(spec, ItemStatusConfig::nextStatus(spec.status)),
                                   kTag + QStringLiteral("status"));
    };
    actions.onDelete = [guard, spec] {
        if (guard)
            content::startDetached(guard->handleDelete(spec), kTag + QStringLiteral("delete"));
    };
    actions.onEdit = [guard, spec] {
        if (guard)
            guard->handleEditSpec(spec);
    };
    actions.onSaveToNote = [guard, spec] {
        if (!guard)
            return;
        // The coroutine takes the pointer and spec as parameters, which are copied into its frame.
        // As captures they would live in the lambda object, which is gone when this callback
        // returns, while the coroutine may still be suspended. The wrapper also drops the string
        // that saveToNote() returns.
        auto task = [](QPointer<mobile::SpecDetailController> g, SpecItemData s) -> QCoro::Task<void> {
            co_await g->saveToNote(std::move(s));
        };
        content::startDetached(task(guard, spec), kTag + QStringLiteral("save to note"));
    };
    // Records the state in the page, not the card, so that the card built for the same id after a
    // reload opens again.
    actions.onExpandedChanged = [self, id = spec.id](bool open) {
        if (!self)
            return;
        if (open)
            self->_expanded.insert(id);
        else
            self->_expanded.remove(id);
    };
    // The card asks for the viewer when it builds its body, so closed cards cost no Markdown
    // viewer. The result is an empty pointer once the controller has gone.
    actions.viewer = [guard, spec] {
        return guard ? guard->getMarkdownController(spec) : std::shared_ptr<MarkdownViewerController>();
    };
    // The remembered state is passed in here; the card ignores it if the spec has no content.
    auto *card = new mobile::SpecExpandableCard(spec, _expanded.contains(spec.id), std::move(actions));
    _cards << card;
    return card;
}

QCoro::Task<void> SpecDetailPage::confirmClearAll()
{
    QPointer<SpecDetailPage> self(this);
    const bool confirmed = co_await work_confirm::ask(this, kClearAll, kClearMessage, kClear);
    // The page may have been closed while the dialog was open, so self is tested before
    // controller() is called.
    if (!self || !confirmed)
        co_return;
    co_await controller()->clearCompletedSpecs();
}

} // namespace tavrio
