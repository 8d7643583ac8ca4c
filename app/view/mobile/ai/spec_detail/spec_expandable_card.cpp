/*
 * Shows one spec as a rounded card with a header row and, while open, a Markdown body below it.
 * The constructor lays out the header once, according to status and content; the body is created
 * on opening and deleted on closing. The card changes no spec itself: the status button and most
 * menu entries run the callbacks in its Actions, and the full text dialog is the one entry it
 * handles alone. Completed specs have no menu and are struck through.
 */
#include "app/view/mobile/ai/spec_detail/spec_expandable_card.h"

#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_menu.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_full_content_dialog.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_meta_chip.h"
#include "app/view/mobile/ai/todo_detail/work_edit_fields.h"
#include "app/view/mobile/task/item_row/mobile_task_item_glyph_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/ai/markdown/markdown_content_viewer_view.h"
#include "app/widgets/ai/markdown/markdown_viewer_controller.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <map>

namespace tavrio::mobile {

namespace {

// The tappable header row; it draws only its press tint and focus ring.
class CardHeader final : public DesktopPressable
{
public:
    // Without content there is nothing to open, so the header drops the cursor and keyboard focus
    // that would suggest a button.
    CardHeader(const QString &name, bool tappable) : DesktopPressable(name), _tappable(tappable)
    {
        if (!tappable) {
            setCursor(Qt::ArrowCursor);
            setFocusPolicy(Qt::NoFocus);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!_tappable)
            return;
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // Inset by 1, and the radius is 1 less than the card's 12, so that the tint and ring
        // follow the card's rounded corners.
        box.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 11, 11);
        if (controlState().pressed)
            p.fillPath(box, MobileKitStyle::withOpacity(k.onSurface, 0.05));
        if (hasKeyboardFocus()) {
            p.setPen(QPen(k.primary, 2));
            p.drawPath(box);
        }
    }

private:
    bool _tappable;
};

// Uses one colour twice, solid for the text and faint for the background; fill is the opacity of
// the latter.
SpecMetaChip *badge(const QString &label, const QColor &foreground, double fill = 0.12)
{
    auto *chip = new SpecMetaChip(label, QString(), MobileKitStyle::withOpacity(foreground, fill), foreground);
    chip->setAccessibleName(label);
    return chip;
}

} // namespace

SpecExpandableCard::SpecExpandableCard(const SpecItemData &spec, bool expanded, Actions actions, QWidget *parent)
    : QWidget(parent), _spec(spec), _expanded(false), _actions(std::move(actions))
{
    setObjectName(QStringLiteral("specCard:") + spec.id);
    setAccessibleName(spec.title);
    // A remembered open state counts only if there is content, as the spec may have lost its text
    // since. It is set here, ahead of the arrow and _buildBody(), which both read it.
    _expanded = expanded && hasContent();
    const MobileKitStyle k = MobileKitStyle::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The status, arrow and menu buttons sit inside the header, which is itself a button, so each
    // has to settle whether it takes a tap or lets the header have it.
    auto *header = new CardHeader(spec.title, hasContent());
    _header = header;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 10, 4, 10);
    row->setSpacing(10);
    row->addWidget(_buildStatusIcon(), 0, Qt::AlignVCenter);
    auto *title = new MobileText(
        spec.title, MobileKitStyle::font(14, QFont::Medium),
        isCompleted() ? MobileRole(&MobileKitStyle::onSurfaceVariant) : MobileRole(&MobileKitStyle::onSurface), 2);
    title->setObjectName(QStringLiteral("specCardTitle"));
    if (isCompleted())
        work_fields::strikeThrough(title);
    row->addWidget(title, 1, Qt::AlignVCenter);
    if (!isCompleted()) {
        // Only a high priority gets a badge, and it comes before the status badge.
        if (spec.priority == QLatin1String("high"))
            row->addWidget(badge(kHigh, k.error), 0, Qt::AlignVCenter);
        if (isInProgress())
            row->addWidget(badge(QStringLiteral("进行中"), k.primary), 0, Qt::AlignVCenter);
        else if (isPaused())
            row->addWidget(badge(QStringLiteral("暂停"), k.orange), 0, Qt::AlignVCenter);
        else if (isNotStarted())
            row->addWidget(badge(QStringLiteral("未开始"), k.onSurfaceVariant, 0.1), 0, Qt::AlignVCenter);
    }
    if (hasContent()) {
        auto *arrow = new MobileTaskItemGlyphButton(24, 20);
        // The arrow is just a sign: mouse events pass through it to the header, which does the
        // toggling, and it takes no focus, so that the keyboard does not stop twice for one
        // action.
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setGlyph(_expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), k.onSurfaceVariant);
        arrow->setAccessibleName(_expanded ? QStringLiteral("收起") : QStringLiteral("展开"));
        _arrow = arrow;
        row->addWidget(arrow, 0, Qt::AlignVCenter);
    }
    // Matches menuValues(), which is empty for completed specs, so there is no button that would
    // open an empty menu.
    if (!isCompleted()) {
        auto *menu = new MobileTaskItemGlyphButton(32, 20);
        menu->setGlyph(QStringLiteral("more_vert"), k.onSurfaceVariant);
        menu->setAccessibleName(kMenu);
        menu->setToolTip(kMenu);
        QPointer<SpecExpandableCard> self(this);
        connect(menu, &QAbstractButton::clicked, this, [self] {
            if (self)
                self->_showMenu();
        });
        _menu = menu;
        row->addWidget(menu, 0, Qt::AlignVCenter);
    }
    // Connected under the same condition as the header's tappable look and the arrow.
    if (hasContent())
        connect(header, &QAbstractButton::clicked, this, &SpecExpandableCard::toggleExpanded);
    column->addWidget(header);
    // Comes last, because the body is appended to the column and has to stand below the header.
    _buildBody();
}

QAbstractButton *SpecExpandableCard::_buildStatusIcon()
{
    const MobileKitStyle k = MobileKitStyle::current();
    // The starting glyph and colour are those of a spec not yet begun, and they also stay for a
    // status that none of the tests below recognises.
    QString glyph = QStringLiteral("radio_button_unchecked");
    QColor colour = k.onSurfaceVariant;
    if (isCompleted()) {
        glyph = QStringLiteral("check_circle");
        colour = k.primary;
    } else if (isInProgress()) {
        glyph = QStringLiteral("sync");
        colour = k.primary;
    } else if (isPaused()) {
        glyph = QStringLiteral("pause_circle");
        colour = k.orange;
    }
    auto *button = new MobileTaskItemGlyphButton(28, 20);
    button->setGlyph(glyph, colour);
    const QString name = QStringLiteral("切换状态");
    button->setAccessibleName(name);
    button->setToolTip(name);
    // Copies the callback out of _actions, which the initialiser list has filled before this runs.
    // An empty callback makes the tap do nothing.
    connect(button, &QAbstractButton::clicked, this, [toggle = _actions.onToggleStatus] {
        if (toggle)
            toggle();
    });
    _status = button;
    return button;
}

void SpecExpandableCard::_buildBody()
{
    // Deleting the body takes it out of the layout along with the Markdown view inside it, so both
    // pointers are reset before the early return.
    delete _body;
    _body = nullptr;
    _markdown = nullptr;
    // A closed card stops here, so it asks for no viewer.
    if (!_expanded || !_actions.viewer)
        return;
    _body = new QWidget(this);
    auto *column = new QVBoxLayout(_body);
    column->setContentsMargins(12, 0, 12, 12);
    column->setSpacing(10);
    auto *line = new QWidget;
    line->setFixedHeight(1);
    // The widget draws nothing itself; filling its background with the Window colour, at a height
    // of 1, makes the divider.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, MobileKitStyle::withOpacity(MobileKitStyle::current().outlineVariant, 0.6));
    line->setPalette(palette);
    column->addWidget(line);
    // The viewer comes from the callback and is shared, so closing and opening the card again can
    // show the same one without building it anew.
    auto *markdown = new MarkdownContentViewerView(_actions.viewer());
    markdown->setAccessibleName(QStringLiteral("规格内容"));
    _markdown = markdown;
    column->addWidget(markdown);
    // The cast relies on the QVBoxLayout that the constructor installs on the card.
    static_cast<QVBoxLayout *>(layout())->addWidget(_body);
}

void SpecExpandableCard::toggleExpanded()
{
    // Also covers calls from code, since a header without content is not connected to this slot.
    if (!hasContent())
        return;
    _expanded = !_expanded;
    // The arrow is updated in place, because the header is not rebuilt on a toggle. The cast gives
    // null when there is no arrow.
    if (auto *arrow = qobject_cast<MobileTaskItemGlyphButton *>(_arrow)) {
        arrow->setGlyph(_expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                        MobileKitStyle::current().onSurfaceVariant);
        arrow->setAccessibleName(_expanded ? QStringLiteral("收起") : QStringLiteral("展开"));
    }
    _buildBody();
    // Told last, when flag, arrow and body already agree. Setting the state in the constructor
    // does not call this, so a rebuild does not report back.
    if (_actions.onExpandedChanged)
        _actions.onExpandedChanged(_expanded);
}

QStringList SpecExpandableCard::menuValues() const
{
    if (isCompleted())
        return {};
    // Reading in full and saving to a note need content, so a spec without any is left with edit
    // and delete.
    if (hasContent())
        return {QStringLiteral("edit"), QStringLiteral("read_full"), QStringLiteral("save_to_note"),
                QStringLiteral("delete")};
    return {QStringLiteral("edit"), QStringLiteral("delete")};
}

void SpecExpandableCard::_showMenu()
{
    if (!_menu)
        return;
    // Maps each value to its text and glyph, and is built once. Every value that menuValues() can
    // return needs an entry here, because at() throws for an unknown key.
    static const std::map<QString, std::pair<QString, QString>> kEntries{
        {QStringLiteral("edit"), {kEdit, QStringLiteral("edit")}},
        {QStringLiteral("read_full"), {kReadFull, QStringLiteral("article")}},
        {QStringLiteral("save_to_note"), {kSaveToNote, QStringLiteral("note_add")}},
        {QStringLiteral("delete"), {kDelete, QStringLiteral("delete")}}};
    const detail_menu::Look look{44, 160, 18, 14};
    QPointer<SpecExpandableCard> self(this);
    std::vector<ui_kit::DropMenu> entries;
    for (const QString &value : menuValues()) {
        const auto &[text, glyph] = kEntries.at(value);
        // The entry holds the card weakly, since a reload may replace the card while its menu is
        // open. The value is copied because the loop variable is gone by the time of the tap.
        entries.push_back(detail_menu::entry(text, glyph, look, value == QLatin1String("delete"), [self, value] {
            if (self)
                self->_onMenuSelect(value);
        }));
    }
    detail_menu::show(_menu, std::move(entries), look);
}

void SpecExpandableCard::_onMenuSelect(const QString &value)
{
    // Callbacks may be left unset, and calling an empty std::function would throw.
    const auto run = [](const std::function<void()> &action) {
        if (action)
            action();
    };
    if (value == QLatin1String("edit"))
        run(_actions.onEdit);
    else if (value == QLatin1String("read_full"))
        _showFullContentDialog();
    else if (value == QLatin1String("save_to_note"))
        run(_actions.onSaveToNote);
    else if (value == QLatin1String("delete"))
        run(_actions.onDelete);
}

void SpecExpandableCard::_showFullContentDialog()
{
    // Uses the card's own copy of the spec, so the dialog shows the text as of the last rebuild.
    spec_full_content::show(this, _spec);
}

void SpecExpandableCard::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half pixel inset puts the middle of the 1 wide border on pixel centres, which keeps the
    // straight edges sharp and inside the widget.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    // The fill is a little fainter in the dark style, 0.45 against 0.55.
    p.fillPath(card, MobileKitStyle::withOpacity(k.surfaceContainerHighest, k.dark ? 0.45 : 0.55));
    p.setPen(QPen(MobileKitStyle::withOpacity(k.outlineVariant, 0.5), 1));
    p.drawPath(card);
}

} // namespace tavrio::mobile
