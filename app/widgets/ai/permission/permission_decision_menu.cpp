/*
 * Builds a fixed-width drop-down from a list of permission entries: the constructor walks the list
 * once and adds a line, a header or a pressable row for each. A press on a row comes out as
 * entryChosen with the row's position in that list; the menu itself carries out no decision. The
 * rows share one enabled flag, set at construction. An accessibility factory, installed with the
 * first menu, describes the popup and its rows to assistive tools.
 */
#include "app/widgets/ai/permission/permission_decision_menu.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/chat_cards/chat_card_palette.h"
#include "app/widgets/ai/chat_cards/chat_card_widgets.h"
#include "app/widgets/ai/chat_message_bubble/bubble_styles.h"
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/permission/command_risk_display.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "ui_kit/utils/accessible_item.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// A menu row: hover and keyboard focus tint it; its children only show.
class PermissionMenuRow final : public DesktopPressable
{
public:
    PermissionMenuRow(const QString &text, QWidget *parent) : DesktopPressable(text, parent)
    {
        // Strong focus lets both Tab and a click focus the row, which the keyboard tint in
        // paintEvent depends on.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        renewAccessibleInterface(this);
    }
    // The row is as large as the layout that buildItem gives it; before that the size is invalid,
    // which Qt reads as no recommendation.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ControlState state = controlState();
        if (!state.hovered && !state.pressed && !hasKeyboardFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(path, DesktopLayoutTokens::current().neutralSurfaceHoverColor());
    }
};

// The menu and its rows as assistive tools read a menu: a popup of named items.
QAccessibleInterface *decisionMenuFactory(const QString &, QObject *object)
{
    // Checked with dynamic_cast because PermissionMenuRow has no Q_OBJECT of its own, which
    // qobject_cast needs. The action handed over calls click(), so an assistive tool's press
    // reaches the same clicked signal as the mouse.
    if (auto *row = dynamic_cast<PermissionMenuRow *>(object))
        return new ui_kit::AccessiblePressable(row, QAccessible::MenuItem, [row] { row->click(); });
    if (auto *menu = qobject_cast<PermissionDecisionMenu *>(object))
        return new QAccessibleWidget(menu, QAccessible::PopupMenu);
    // Null means not handled here, and Qt goes on to ask the other factories.
    return nullptr;
}

} // namespace

PermissionDecisionMenu::PermissionDecisionMenu(QList<PermissionMenuEntry> entries, bool enabled, QWidget *parent)
    : QWidget(parent), _entries(std::move(entries)), _enabled(enabled)
{
    // A static initialiser runs once per process, however many menus are built.
    static const bool accessible = [] {
        QAccessible::installFactory(decisionMenuFactory);
        return true;
    }();
    (void)accessible;
    setObjectName(QStringLiteral("permissionDecisionMenu"));
    setAccessibleName(QStringLiteral("允许一次"));
    setFixedWidth(kWidth);
    const ChatCardPalette c = ChatCardPalette::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(0);
    // Positions count headers and dividers too: for header, item, divider, item the rows are
    // menuItem_1 and menuItem_3, and these numbers index entries().
    for (int i = 0; i < _entries.size(); ++i) {
        const PermissionMenuEntry &entry = _entries.at(i);
        switch (entry.kind) {
        case PermissionMenuEntry::Kind::divider: {
            auto *line = new TintBox(c.line(0.1), QColor(), 0, this);
            line->setFixedHeight(1);
            column->addSpacing(4);
            column->addWidget(line);
            column->addSpacing(4);
            break;
        }
        case PermissionMenuEntry::Kind::sectionHeader: column->addWidget(buildSectionHeader(entry)); break;
        case PermissionMenuEntry::Kind::item: column->addWidget(buildItem(i)); break;
        }
    }
}

// Named by entry.number, unlike the items, which go by list position. Only the subtitle stretches,
// so the label and the risk badge keep together on its left.
QWidget *PermissionDecisionMenu::buildSectionHeader(const PermissionMenuEntry &entry)
{
    const ChatCardPalette c = ChatCardPalette::current();
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("sectionHeader_") + QString::number(entry.number));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(10, 6, 10, 4);
    row->setSpacing(6);
    row->addWidget(cardLabel(entry.label, cardFont(12, QFont::DemiBold), c.text, header));
    const QColor tint = BubbleStyles::getRiskColor(entry.risk, AppTheme::current());
    auto *badge = new ToolCallBadge(CommandRiskDisplay::mark(entry.risk) + u' ' + CommandRiskDisplay::label(entry.risk),
                                    tint, ChatCardPalette::alpha(tint, 0.15), 10, 500, 4, header);
    badge->setObjectName(QStringLiteral("sectionRisk"));
    row->addWidget(badge);
    row->addWidget(elidedLabel(entry.subtitle, cardMonoFont(11), c.muted, header), 1);
    return header;
}

QWidget *PermissionDecisionMenu::buildItem(int index)
{
    const PermissionMenuEntry &entry = _entries.at(index);
    const ChatCardPalette c = ChatCardPalette::current();
    auto *item = new PermissionMenuRow(entry.label, this);
    item->setObjectName(QStringLiteral("menuItem_") + QString::number(index));
    item->setEnabled(_enabled);
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(10);
    // The custom rule's colour wins over a risk tint, a risk without a tint of its own falls back
    // to muted, and a disabled menu replaces them all with faint.
    QColor iconColour = c.muted;
    if (entry.action == PermissionMenuEntry::Action::customRule)
        iconColour = c.primary;
    else if (entry.tintRisk)
        iconColour = CommandRiskDisplay::modeIconTint(*entry.tintRisk).value_or(c.muted);
    row->addWidget(glyphLabel(entry.icon, 18, _enabled ? iconColour : c.faint, item), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *labelRow = new QHBoxLayout;
    labelRow->setSpacing(6);
    labelRow->addWidget(cardLabel(entry.label, cardFont(13, QFont::Medium), _enabled ? c.text : c.faint, item));
    if (entry.recommended) {
        auto *badge = new ToolCallBadge(QStringLiteral("推荐"), c.primary, ChatCardPalette::alpha(c.primary, 0.12), 10,
                                        500, 4, item);
        badge->setObjectName(QStringLiteral("recommendedBadge"));
        labelRow->addWidget(badge);
    }
    labelRow->addStretch(1);
    texts->addLayout(labelRow);
    if (!entry.subtitle.isEmpty()) {
        auto *sub = elidedLabel(entry.subtitle, entry.monoSubtitle ? cardMonoFont(11) : cardFont(11), c.muted, item);
        sub->setObjectName(QStringLiteral("itemSubtitle"));
        // The label may be elided to the row's width; the description keeps the whole subtitle.
        item->setAccessibleDescription(entry.subtitle);
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    // The index is captured by value, and nothing here changes _entries after construction, so it
    // still names the same entry when the click comes.
    connect(item, &QAbstractButton::clicked, this, [this, index] { Q_EMIT entryChosen(index); });
    return item;
}

} // namespace tavrio
