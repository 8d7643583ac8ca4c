/*
 * Builds the permission tab from the controller's lists and sends the user's choices back to it.
 * build() makes the scroll area once, and rebuild() replaces its whole content with an action bar
 * and one item per permission type, so widgets are never updated in place. An item shows its rule
 * counts and, when expanded, a section for each list. Clearing, allowing all and deleting first
 * wait for a confirm dialog, while adding and editing go through PermissionRuleDialog. Which rows
 * are open is kept in the controller, because the widgets do not survive a rebuild.
 */
#include "app/view/desktop/ai/employee/employee_tab/permission/employee_permission_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/employee_permission_texts.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/permission_rule_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/permission_rule_row.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_badge.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_list_row.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavrio {

namespace text = employee_permission_text;

namespace {

// The row icons, in table order.
const char *const kTypeIcons[] = {"file_open", "create",   "delete",     "build",         "create_new_folder",
                                  "terminal",  "terminal", "call_split", "sticky_note_2", "edit_note",
                                  "article",   "edit",     "task",       "checklist"};

// Passed on as a function rather than a colour, so the widget that receives it can work out the
// colour from the layout tokens it is given.
QColor muted(const DesktopLayoutTokens &t)
{
    return t.neutralMutedColor();
}

} // namespace

// Counts and argument keys must read whole: a few pixels over the badge's own
// hint, which measures some texts a little short of what its eliding needs.
EmployeeDetailBadge *wholePermissionBadge(const QString &s, EmployeeBadgeTone tone, QWidget *parent)
{
    auto *badge = EmployeeDetailStyle::badge(s, tone, parent);
    // A hint of 40 pixels gives a minimum of 46. It is worked out once, for the text the badge was
    // created with.
    badge->setMinimumWidth(badge->sizeHint().width() + 6);
    return badge;
}

namespace {

// Lets the badges of a list row be made without a parent.
EmployeeDetailBadge *wholeBadge(const QString &s, EmployeeBadgeTone tone, QWidget *parent = nullptr)
{
    return wholePermissionBadge(s, tone, parent);
}
QColor strongPrimary(const DesktopLayoutTokens &t)
{
    return t.primaryStrongColor();
}
QColor rose(const DesktopLayoutTokens &t)
{
    return t.roseColor();
}

} // namespace

EmployeePermissionView::EmployeePermissionView(EmployeePermissionController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    // Virtual calls reach this class's overrides only once its own constructor is running, not
    // from a base constructor.
    initialize();
}

void EmployeePermissionView::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    // The content follows the width of the viewport instead of keeping its own size.
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    // The viewport and the content leave their background unfilled, so what lies behind the tab
    // shows through.
    _scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(_scroll);
    rebuild();
}

void EmployeePermissionView::rebuild()
{
    // Read before the content is swapped, since the new widget would otherwise start at the top
    // after every toggle or edit.
    const int scrolled = _scroll->verticalScrollBar()->value();
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    column->addWidget(buildActionBar(content));
    for (const GlobalPermissionTypeInfo &info : globalPermissionTypes()) {
        column->addWidget(buildPermissionItem(info, content));
        column->addSpacing(8);
    }
    column->addStretch(1);
    // The old content may be handling the click that asked for this rebuild.
    if (QWidget *old = _scroll->takeWidget()) {
        // setWidget() deletes the widget it replaces at once, so the old one is taken out first
        // and left to the event loop. On the first build takeWidget() gives null and this is
        // skipped.
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    _scroll->setWidget(content);
    // The scroll bar limits the value to its range: a saved 500 with a new maximum of 300 ends at
    // 300.
    _scroll->verticalScrollBar()->setValue(scrolled);
}

// The totals here count the full lists. A rule whose tool belongs to no listed type is therefore
// included in them although no row below shows it, and the sum of the row badges can be lower.
QWidget *EmployeePermissionView::buildActionBar(QWidget *parent)
{
    EmployeePermissionController *c = controller();
    auto *leading = new QWidget(parent);
    auto *buttons = new QHBoxLayout(leading);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    auto *allow = EmployeeDetailStyle::primaryButton(text::kAllowAll, leading);
    allow->setGlyph(QStringLiteral("check_circle"));
    allow->setObjectName(QStringLiteral("permissionAllowAll"));
    allow->setAccessibleName(text::kAllowAll);
    auto *clear = EmployeeDetailStyle::secondaryButton(text::kClear, leading, rose);
    clear->setGlyph(QStringLiteral("cleaning_services"));
    clear->setObjectName(QStringLiteral("permissionClear"));
    clear->setAccessibleName(text::kClear);
    // The tasks are dropped here, but the coroutines have already started and run on by
    // themselves. Using the view as context ends the connection when it is destroyed.
    connect(allow, &QAbstractButton::clicked, this, [this] { confirmAllowAll(); });
    connect(clear, &QAbstractButton::clicked, this, [this] { confirmClearAll(); });
    buttons->addWidget(allow);
    buttons->addWidget(clear);

    auto *trailing = new QWidget(parent);
    auto *notes = new QVBoxLayout(trailing);
    notes->setContentsMargins(0, 0, 0, 0);
    notes->setSpacing(2);
    auto *counts = EmployeeDetailStyle::text(text::counts(int(c->whitelist.size()), int(c->blacklist.size())), 12,
                                             QFont::Normal, muted, 1, 0, trailing);
    counts->setObjectName(QStringLiteral("permissionCounts"));
    notes->addWidget(counts, 0, Qt::AlignRight);
    // The label exists only when the count is not zero. The entries it counts are in neither list,
    // so the totals above leave them out.
    if (const int unreadable = c->unreadableRuleCount()) {
        auto *warning = EmployeeDetailStyle::text(text::kUnreadable.arg(unreadable), 12, QFont::DemiBold, rose, 1, 0,
                                                  trailing);
        warning->setObjectName(QStringLiteral("permissionUnreadable"));
        notes->addWidget(warning, 0, Qt::AlignRight);
    }
    return EmployeeDetailStyle::toolbar(leading, trailing, parent);
}

// Makes one type's row and, if it is open, its two rule sections. The controller filters the lists
// by type for each item, so the numbers match the rules shown beneath.
QWidget *EmployeePermissionView::buildPermissionItem(const GlobalPermissionTypeInfo &info, QWidget *parent)
{
    EmployeePermissionController *c = controller();
    const int n = int(c->getWhitelistRules(info.type).size());
    const int m = int(c->getBlacklistRules(info.type).size());
    const bool open = c->isPermissionExpanded(info.permissionType);
    auto *item = new QWidget(parent);
    item->setObjectName(QStringLiteral("permissionItem_") + info.permissionType);
    auto *column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    EmployeeDetailListRow::Options options;
    // The enum value is the index into the icon table: value 3 gives "build". A new permission
    // type needs its icon at the matching position, because the index is not checked.
    options.icon = QString::fromLatin1(kTypeIcons[int(info.type)]);
    options.title = info.label;
    options.subtitle = info.description;
    options.iconColour = n + m > 0 ? EmployeeColourRole(strongPrimary) : EmployeeColourRole(muted);
    // The tap handler holds a guarded pointer and its own copy of the key, so a tap after the
    // controller is gone does nothing. The toggle ends in updateView(), and the open state is read
    // again when the item is next built.
    QPointer<EmployeePermissionController> owner(c);
    const QString key = info.permissionType;
    options.onTap = [owner, key] {
        if (owner)
            owner->togglePermissionExpanded(key);
    };
    // Two whitelist rules and no blacklist rule give the single badge "2 白名单". The default badge
    // appears only when both counts are zero.
    if (n > 0)
        options.trailing << wholeBadge(QString::number(n) + u' ' + text::kWhitelist, EmployeeBadgeTone::good);
    if (m > 0)
        options.trailing << wholeBadge(QString::number(m) + u' ' + text::kBlacklist, EmployeeBadgeTone::warn);
    if (n + m == 0)
        options.trailing << wholeBadge(text::kDefault, EmployeeBadgeTone::muted);
    // Added last, so the arrow follows the badges in the trailing list.
    options.trailing << EmployeeDetailStyle::glyph(
        open ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_right"), 18, muted);
    auto *row = EmployeeDetailStyle::listRow(options, item);
    row->setAccessibleName(info.label);
    column->addWidget(row);
    // A closed item has no section widgets at all; they are made when the content is rebuilt with
    // the key expanded.
    if (open) {
        column->addWidget(buildRulesSection(info, true, item));
        column->addWidget(buildRulesSection(info, false, item));
    }
    return item;
}

// Serves both lists, with the flag choosing badge, note, colours and rules. The outer widget only
// adds the gap of 8 pixels above the framed box.
QWidget *EmployeePermissionView::buildRulesSection(const GlobalPermissionTypeInfo &info, bool isWhitelist,
                                                   QWidget *parent)
{
    EmployeePermissionController *c = controller();
    auto *outer = new QWidget(parent);
    auto *outerColumn = new QVBoxLayout(outer);
    outerColumn->setContentsMargins(0, 8, 0, 0);
    auto *box = new EmployeeDetailBox({[](const DesktopLayoutTokens &t) { return EmployeeDetailStyle::rowSurface(t); },
                                       [](const DesktopLayoutTokens &t) { return t.line(); }, QMargins(10, 10, 10, 10),
                                       0, 8},
                                      outer);
    box->setObjectName((isWhitelist ? QStringLiteral("whitelistSection_") : QStringLiteral("blacklistSection_"))
                       + info.permissionType);
    outerColumn->addWidget(box);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(0);
    header->addWidget(wholeBadge(isWhitelist ? text::kWhitelistRules : text::kBlacklistRules,
                                 isWhitelist ? EmployeeBadgeTone::good : EmployeeBadgeTone::warn, box));
    header->addSpacing(8);
    // The note takes the stretch of 1, which keeps the add button at the right edge.
    header->addWidget(EmployeeDetailStyle::text(isWhitelist ? text::kWhitelistNote : text::kBlacklistNote, 12,
                                                QFont::Normal, muted, 1, 0, box),
                      1, Qt::AlignVCenter);
    auto *add = EmployeeDetailStyle::secondaryButton(text::kAddRule, box, isWhitelist ? strongPrimary : rose);
    add->setGlyph(QStringLiteral("add"));
    add->setObjectName(QStringLiteral("permissionAddRule"));
    add->setAccessibleName(text::kAddRule);
    // Copied out of info, since the click handler runs long after this call has returned.
    const GlobalPermissionType type = info.type;
    // The handler asks for controller() when clicked instead of keeping the pointer read above.
    connect(add, &QAbstractButton::clicked, this,
            [this, type, isWhitelist] { PermissionRuleDialog::openAdd(this, controller(), type, isWhitelist); });
    header->addWidget(add);
    column->addLayout(header);

    const QList<EmployeePermissionRule> rules = isWhitelist ? c->getWhitelistRules(info.type)
                                                            : c->getBlacklistRules(info.type);
    if (rules.isEmpty()) {
        column->addSpacing(10);
        column->addWidget(
            EmployeeDetailStyle::text(text::emptyRules(isWhitelist), 12, QFont::Normal, muted, 1, 0, box));
    }
    for (const EmployeePermissionRule &rule : rules) {
        column->addSpacing(8);
        // The row's handlers each keep a copy of the rule as it was when shown. If the lists have
        // been read again by the time of a delete, the controller can still find the rule by its
        // written form.
        auto *row = new PermissionRuleRow(
            rule, isWhitelist,
            [this, rule, isWhitelist] { PermissionRuleDialog::openEdit(this, controller(), rule, isWhitelist); },
            [this, rule, isWhitelist] { confirmDeleteRule(rule, isWhitelist); }, box);
        column->addWidget(row);
    }
    return outer;
}

// The rule is taken by value because the coroutine is suspended while the dialog is open, and a
// reference could then point to a rule that no longer exists.
QCoro::Task<void> EmployeePermissionView::confirmDeleteRule(EmployeePermissionRule rule, bool isWhitelist)
{
    QPointer<EmployeePermissionView> self(this);
    const std::optional<bool> yes = co_await DesktopConfirmDialog::show(this, text::kConfirmDelete,
                                                                        text::deleteMessage(isWhitelist), text::kDelete,
                                                                        text::kCancel, true, QStringLiteral("delete"));
    // The view may have been destroyed while the dialog was open, so that is tested first. An
    // empty answer also differs from true, so a dialog closed without a choice deletes nothing.
    if (!self || yes != true)
        co_return;
    // The task is not awaited: the rule leaves the list and the view at once, while the store
    // carries on.
    isWhitelist ? controller()->removeWhitelistRule(rule) : controller()->removeBlacklistRule(rule);
}

QCoro::Task<void> EmployeePermissionView::confirmClearAll()
{
    QPointer<EmployeePermissionView> self(this);
    const std::optional<bool> yes = co_await DesktopConfirmDialog::show(
        this, text::kConfirmClear, text::kConfirmClearMessage, text::kConfirm, text::kCancel, true,
        QStringLiteral("cleaning_services"));
    if (!self || yes != true)
        co_return;
    // The toast follows the store, so a failed store never reads as done.
    co_await self->controller()->clearAll();
}

// Follows the same steps as confirmClearAll(). After a yes the controller empties the blacklist
// and gives the whitelist one all rule per type.
QCoro::Task<void> EmployeePermissionView::confirmAllowAll()
{
    QPointer<EmployeePermissionView> self(this);
    const std::optional<bool> yes = co_await DesktopConfirmDialog::show(
        this, text::kConfirmAllowAll, text::kConfirmAllowAllMessage, text::kConfirm, text::kCancel, false,
        QStringLiteral("check_circle"));
    if (!self || yes != true)
        co_return;
    // Nothing of the view is used after this wait, so the pointer needs no second test.
    co_await self->controller()->allowAll();
}

} // namespace tavrio
