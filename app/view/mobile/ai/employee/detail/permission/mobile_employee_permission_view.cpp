/*
 * Draws the permission tab as a scrolling column with one card for each permission type, and turns
 * presses into calls on the controller. rebuild() throws the whole column away and makes it again,
 * so anything that must last, such as which cards are open, is kept in the controller. Object
 * names starting with "header:", "add:" and "rule:" tie a widget to its type, list and row, and
 * the lookup methods find widgets by these names. Adding, editing and deleting pass through a
 * dialog first, and their handlers hold QPointers because the controller can be gone when the
 * answer comes.
 */
#include "app/view/mobile/ai/employee/detail/permission/mobile_employee_permission_view.h"

#include "app/theme/fixed_pitch_font.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/employee_permission_texts.h"
#include "app/view/mobile/ai/employee/detail/permission/mobile_permission_rule_sheet.h"
#include "app/view/mobile/ai/employee/mobile_employee_confirm.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include "base/clock.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio::mobile {

namespace texts = employee_permission_text;

namespace {

const QColor kAllowGreen(0x16, 0xA3, 0x4A);

// The green is fixed, while the other colour is read from the current style at each call and so
// follows the theme.
QColor listColour(bool whitelist)
{
    return whitelist ? kAllowGreen : MobileKitStyle::current().error;
}

// Goes into the object names. The builders and the lookup methods both take it from here, which
// keeps their names equal.
QString listTag(bool whitelist)
{
    return whitelist ? QStringLiteral("white") : QStringLiteral("black");
}

// There is no default case, so a compiler can warn when a new enumerator is not handled. A value
// that matches no case gets the "security" icon.
QString iconFor(GlobalPermissionType type)
{
    switch (type) {
    case GlobalPermissionType::fileRead: return QStringLiteral("file_open");
    case GlobalPermissionType::fileWrite: return QStringLiteral("edit");
    case GlobalPermissionType::fileDelete: return QStringLiteral("delete_outline");
    case GlobalPermissionType::filePatch: return QStringLiteral("build");
    case GlobalPermissionType::directoryCreate: return QStringLiteral("create_new_folder");
    case GlobalPermissionType::commandExecute:
    case GlobalPermissionType::bgCommand: return QStringLiteral("terminal");
    case GlobalPermissionType::gitOperations: return QStringLiteral("call_split");
    case GlobalPermissionType::noteRead: return QStringLiteral("note");
    case GlobalPermissionType::noteWrite: return QStringLiteral("edit_note");
    case GlobalPermissionType::documentRead: return QStringLiteral("article");
    case GlobalPermissionType::documentWrite: return QStringLiteral("border_color");
    case GlobalPermissionType::taskRead: return QStringLiteral("task");
    case GlobalPermissionType::taskWrite: return QStringLiteral("playlist_add_check");
    }
    return QStringLiteral("security");
}

QWidget *glyph(const QString &name, MobileRole colour, int pixels = 18)
{
    auto *box = new MobileIconBox({name, colour, MobileRole(Qt::transparent), pixels + 4, pixels});
    // Presses fall through to the widget underneath, so the icon does not swallow a press meant
    // for the header.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

// A pressable row whose children only draw.
class HeaderButton final : public DesktopPressable
{
public:
    // The base gets an empty text because the visible label is a child widget; the accessible name
    // still tells assistive tools what the button is.
    explicit HeaderButton(const QString &name) : DesktopPressable(QString())
    {
        setAccessibleName(name);
        setCursor(Qt::PointingHandCursor);
    }
    // The size comes from the layout of the children. Without a layout the result is an invalid
    // size, which to Qt means no preference.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // At rest nothing is painted and the card's own background shows through; the 5 % tint
        // appears only with keyboard focus or during interaction.
        if (!hasKeyboardFocus() && !controlState().interacting())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), MobileKitStyle::withOpacity(MobileKitStyle::current().primary, 0.05));
    }
};

// The outlined card of one item: primary at 30 % once it has rules.
class ItemCard final : public QWidget
{
public:
    explicit ItemCard(bool hasRules) : _hasRules(hasRules) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // The half pixels centre the 1-pixel outline on whole pixels. The bottom is pulled in by
        // another 8, which leaves the gap to the next card and matches the bottom margin of the
        // card's layout. A card 60 high is outlined from 0.5 to 51.5.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -8.5), 8, 8);
        p.fillPath(box, MobileKitStyle::withOpacity(k.surface, 0.98));
        p.setPen(QPen(_hasRules ? MobileKitStyle::withOpacity(k.primary, 0.30) : k.outlineVariant, 1));
        p.drawPath(box);
    }

private:
    bool _hasRules;
};

class Divider final : public QWidget
{
public:
    explicit Divider(int indent) : _indent(indent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Only the left side is indented: with an indent of 16 and a width of 300, the line starts
        // at 16 and is 284 wide.
        p.fillRect(QRect(_indent, 0, width() - _indent, 1), MobileKitStyle::current().outlineVariant);
    }

private:
    int _indent;
};

// The small pill "添加" of a list, in the list's colour.
class AddPill final : public DesktopPressable
{
public:
    AddPill(bool whitelist) : DesktopPressable(texts::kAdd), _whitelist(whitelist)
    {
        setAccessibleName(texts::kAdd);
        setFixedSize(60, 26);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor colour = listColour(_whitelist);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        // The radius of 13 is half the fixed height of 26, which makes the ends round.
        pill.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 13, 13);
        p.fillPath(pill, MobileKitStyle::withOpacity(colour, controlState().interacting() ? 0.2 : 0.1));
        if (hasKeyboardFocus()) {
            p.setPen(QPen(colour, 1.5));
            p.drawPath(pill);
        }
        MobileKitStyle::drawIcon(p, QRectF(6, 0, 16, height()), QStringLiteral("add"), 14, colour);
        p.setPen(colour);
        p.setFont(MobileKitStyle::font(12, QFont::Medium));
        // The text begins at 22, where the icon's area of 6 + 16 ends, and stops 4 pixels before
        // the right edge. In the fixed width of 60 that leaves 34 pixels for the label.
        p.drawText(QRectF(22, 0, width() - 26, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    bool _whitelist;
};

} // namespace

EmployeePermissionView::EmployeePermissionView(EmployeePermissionController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileEmployeePermissionView"));
    setAccessibleName(QStringLiteral("权限"));
    // Called from this constructor and not from a base one, because a virtual call made during
    // base construction would not reach the overrides of this class.
    initialize();
}

void EmployeePermissionView::build()
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the width of the viewport, which matters because the horizontal
    // scroll bar is switched off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    _column = new QVBoxLayout(inner);
    _column->setContentsMargins(0, 0, 0, 10);
    _column->setSpacing(0);
    scroll->setWidget(inner);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // Needs _column, so it comes after the layout is set up; otherwise rebuild() would return at
    // its first check.
    rebuild();
}

void EmployeePermissionView::rebuild()
{
    // A redraw can be asked for before build() has made the column.
    if (!_column)
        return;
    // The list holds plain pointers to the cards deleted below, so it is emptied first.
    _cards.clear();
    // takeAt() gives up ownership, so both the widget and its layout item have to be deleted here.
    // Spacings and the stretch have no widget, and deleting null does nothing.
    while (QLayoutItem *item = _column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _column->addWidget(new MobileText(kTitle, MobileKitStyle::font(15, QFont::DemiBold), &MobileKitStyle::primary));
    _column->addSpacing(2);
    _column->addWidget(new MobileText(kHint, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant, 0));
    _column->addSpacing(10);
    for (const GlobalPermissionTypeInfo &info : globalPermissionTypes()) {
        QWidget *card = buildPermissionItem(info);
        _cards.append(card);
        _column->addWidget(card);
    }
    // Takes up the spare height, so a few closed cards stay at the top and are not spread over the
    // view.
    _column->addStretch(1);
}

// Counts the rules of both lists to decide the look of the card. Two whitelist rules and one
// blacklist rule give the pills "2白" and "1黑" and the highlighted colours; with no rules at all
// there are no pills and the title is muted.
QWidget *EmployeePermissionView::buildPermissionItem(const GlobalPermissionTypeInfo &info)
{
    EmployeePermissionController *c = controller();
    const int white = int(c->getWhitelistRules(info.type).size());
    const int black = int(c->getBlacklistRules(info.type).size());
    const bool hasRules = white + black > 0;
    const bool expanded = c->isPermissionExpanded(info.permissionType);
    auto *card = new ItemCard(hasRules);
    card->setObjectName(QStringLiteral("item:") + info.permissionType);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);

    auto *header = new HeaderButton(info.label);
    header->setObjectName(QStringLiteral("header:") + info.permissionType);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 10, 10, 10);
    row->setSpacing(10);
    row->addWidget(glyph(iconFor(info.type), hasRules ? MobileRole(&MobileKitStyle::primary)
                                                      : MobileRole(&MobileKitStyle::onSurfaceVariant)),
                   0, Qt::AlignTop);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    auto *title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(new MobileText(info.label, MobileKitStyle::font(14, QFont::Medium),
                                    hasRules ? MobileRole(&MobileKitStyle::onSurface)
                                             : MobileRole(&MobileKitStyle::onSurfaceVariant)));
    if (white > 0)
        title->addWidget(new MobileStatusPill(QString::number(white) + QStringLiteral("白"), kAllowGreen));
    if (black > 0)
        title->addWidget(
            new MobileStatusPill(QString::number(black) + QStringLiteral("黑"), MobileKitStyle::current().error));
    title->addStretch(1);
    text->addLayout(title);
    text->addWidget(new MobileText(info.description, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant));
    row->addLayout(text, 1);
    row->addWidget(glyph(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                         &MobileKitStyle::onSurfaceVariant, 20));
    // Has to follow the addLayout() and addWidget() calls above: widgets in a nested layout get
    // the header as parent only when that layout is attached, and findChildren() would miss them
    // before. Presses on labels and pills then reach the header itself.
    for (QWidget *child : header->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPointer<EmployeePermissionController> guard(c);
    // The key is copied because info is a reference that the handler must not rely on after this
    // method returns.
    const QString key = info.permissionType;
    connect(header, &QAbstractButton::clicked, this, [guard, key] {
        if (guard)
            guard->togglePermissionExpanded(key);
    });
    column->addWidget(header);
    if (expanded) {
        column->addWidget(new Divider(0));
        // An open card shows both sections even when a list is empty, so its add button can be
        // reached.
        column->addWidget(buildRulesSection(info, true));
        // The inner divider appears only when both lists have rules; with 2 and 0 it is left out.
        if (white > 0 && black > 0)
            column->addWidget(new Divider(16));
        column->addWidget(buildRulesSection(info, false));
    }
    return card;
}

QWidget *EmployeePermissionView::buildRulesSection(const GlobalPermissionTypeInfo &info, bool whitelist)
{
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(12, 8, 12, 4);
    column->setSpacing(6);
    const QColor colour = listColour(whitelist);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(
        glyph(whitelist ? QStringLiteral("check_circle") : QStringLiteral("block"), MobileRole(colour), 16));
    head->addWidget(
        new MobileText(texts::listName(whitelist), MobileKitStyle::font(13, QFont::DemiBold), MobileRole(colour)), 1);
    auto *add = new AddPill(whitelist);
    // addButton() puts together the same name, so the two have to change together.
    add->setObjectName(QStringLiteral("add:") + info.permissionType + u':' + listTag(whitelist));
    QPointer<EmployeePermissionView> self(this);
    const GlobalPermissionType type = info.type;
    connect(add, &QAbstractButton::clicked, this, [self, type, whitelist] {
        if (self)
            self->showAddRuleSheet(type, whitelist);
    });
    head->addWidget(add);
    column->addLayout(head);
    const QList<EmployeePermissionRule> rules = whitelist ? controller()->getWhitelistRules(info.type)
                                                          : controller()->getBlacklistRules(info.type);
    // An empty list shows a notice instead of rows; the loop below then has nothing to do.
    if (rules.isEmpty()) {
        auto *empty = new MobileText(texts::emptyRules(whitelist), MobileKitStyle::font(12),
                                     &MobileKitStyle::onSurfaceVariant);
        empty->setAlignment(Qt::AlignHCenter);
        column->addWidget(empty);
    }
    int index = 0;
    for (const EmployeePermissionRule &rule : rules) {
        QWidget *row = buildRuleItem(rule, whitelist);
        // The last part is the position in the list, counted from 0, so the second whitelist row
        // ends in ":white:1". ruleRows() and ruleButton() depend on this form.
        row->setObjectName(QStringLiteral("rule:%1:%2:%3").arg(info.permissionType, listTag(whitelist)).arg(index++));
        column->addWidget(row);
    }
    return section;
}

QWidget *EmployeePermissionView::buildRuleItem(const EmployeePermissionRule &rule, bool whitelist)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(8);
    const QString tag = PermissionRuleModes::badge(rule.mode());
    line->addWidget(new MobileStatusPill(tag, listColour(whitelist)), 0, Qt::AlignVCenter);
    // A rule in mode all is shown as "*", whatever pattern it holds.
    const QString pattern = rule.mode() == PermissionRuleMode::all ? QStringLiteral("*") : rule.pattern();
    const QFont mono = fixedPitchFont(MobileKitStyle::font(13));
    line->addWidget(new MobileText(pattern, mono, &MobileKitStyle::onSurface, 2), 1);
    // ruleRows() returns this text, so it serves as the row's readable content as well as its
    // accessible name.
    row->setAccessibleName(tag + u' ' + pattern);
    auto *edit = new MobileIconButton(QStringLiteral("edit"), texts::kEdit);
    auto *remove = new MobileIconButton(QStringLiteral("delete_outline"), texts::kDelete);
    remove->setIconColour(MobileKitStyle::current().error);
    for (MobileIconButton *button : {edit, remove}) {
        button->setFixedSize(32, 32);
        button->setToolTip(button->accessibleName());
        line->addWidget(button);
    }
    QPointer<EmployeePermissionView> self(this);
    // The rule is captured by value: the list it comes from is local to buildRulesSection() and is
    // gone when a press arrives.
    connect(edit, &QAbstractButton::clicked, this, [self, rule, whitelist] {
        if (self)
            self->showEditRuleSheet(rule, whitelist);
    });
    connect(remove, &QAbstractButton::clicked, this, [self, rule, whitelist] {
        if (self)
            self->confirmDeleteRule(rule, whitelist);
    });
    return row;
}

QAbstractButton *EmployeePermissionView::itemHeader(GlobalPermissionType type) const
{
    return findChild<QAbstractButton *>(QStringLiteral("header:") + globalPermissionTypeInfo(type).permissionType);
}

// Returns null while the card is closed, because the sections with their add buttons exist only in
// an open card.
QAbstractButton *EmployeePermissionView::addButton(GlobalPermissionType type, bool whitelist) const
{
    return findChild<QAbstractButton *>(QStringLiteral("add:") + globalPermissionTypeInfo(type).permissionType + u':'
                                        + listTag(whitelist));
}

// Reads the widgets and not the controller, so a closed card gives an empty list even when it has
// rules.
QStringList EmployeePermissionView::ruleRows(GlobalPermissionType type, bool whitelist) const
{
    QStringList out;
    // The closing colon ends the list tag, so what follows in a matching name is the row number.
    const QString prefix =
        QStringLiteral("rule:%1:%2:").arg(globalPermissionTypeInfo(type).permissionType, listTag(whitelist));
    for (QWidget *w : findChildren<QWidget *>())
        if (w->objectName().startsWith(prefix))
            out << w->accessibleName();
    return out;
}

// Gives null both for a row that is not there and for a name that neither button of the row has.
QAbstractButton *EmployeePermissionView::ruleButton(GlobalPermissionType type, bool whitelist, int row,
                                                    const QString &name) const
{
    const QString id =
        QStringLiteral("rule:%1:%2:%3").arg(globalPermissionTypeInfo(type).permissionType, listTag(whitelist)).arg(row);
    auto *rowWidget = findChild<QWidget *>(id);
    if (!rowWidget)
        return nullptr;
    for (QAbstractButton *b : rowWidget->findChildren<QAbstractButton *>())
        if (b->accessibleName() == name)
            return b;
    return nullptr;
}

QCoro::Task<void> EmployeePermissionView::showAddRuleSheet(GlobalPermissionType type, bool whitelist)
{
    // Taken before the dialog opens, so the handler can tell whether the controller is still there
    // when the sheet is confirmed.
    QPointer<EmployeePermissionController> guard(controller());
    auto *sheet = new PermissionRuleSheet(type, std::nullopt, whitelist);
    // The sheet's callback does the adding; waiting for the dialog only keeps this coroutine going
    // until it closes.
    co_await showDesktopDialog(PermissionRuleSheet::createHost(
        this, sheet, [guard, type, whitelist](PermissionRuleMode mode, const QString &pattern) {
            if (!guard)
                return;
            // In mode all the rule gets no argument key; in other modes it gets the key of its
            // permission type.
            const bool all = mode == PermissionRuleMode::all;
            EmployeePermissionRule rule(globalPermissionTypeInfo(type).permissionType,
                                        all ? std::nullopt : globalPermissionTypeInfo(type).argKey, pattern, mode,
                                        base::DateTime::now(base::Clock::current()));
            if (whitelist)
                guard->addWhitelistRule(rule);
            else
                guard->addBlacklistRule(rule);
        }));
}

QCoro::Task<void> EmployeePermissionView::showEditRuleSheet(EmployeePermissionRule rule, bool whitelist)
{
    QPointer<EmployeePermissionController> guard(controller());
    // No type is passed here, in contrast to the add sheet, since the rule being edited is given
    // instead.
    auto *sheet = new PermissionRuleSheet(std::nullopt, rule, whitelist);
    co_await showDesktopDialog(
        PermissionRuleSheet::createHost(this, sheet,
                                        [guard, rule, whitelist](PermissionRuleMode mode, const QString &pattern) {
        if (!guard)
            return;
        // A rule without an argument key keeps none.
        const bool all = mode == PermissionRuleMode::all;
        // Tool and creation time come from the old rule, so the edit changes the mode and the
        // pattern, and drops the argument key when the mode becomes all.
        EmployeePermissionRule edited(rule.tool(), all ? std::nullopt : rule.arg(), pattern, mode, rule.createTime());
        // replaceRule() needs the old rule to remove and the new one to add, which is why the
        // handler captures the original.
        guard->replaceRule(rule, edited, whitelist);
        }));
}

// The rule is a by-value parameter, so it lives in the coroutine frame while the dialog is open,
// even if the row that started this is rebuilt.
QCoro::Task<void> EmployeePermissionView::confirmDeleteRule(EmployeePermissionRule rule, bool whitelist)
{
    QPointer<EmployeePermissionController> guard(controller());
    MobileEmployeeConfirm::Options options;
    options.title = texts::kConfirmDelete;
    options.text = texts::deleteMessage(whitelist);
    options.confirm = texts::kDelete;
    options.sheet = true;
    const auto result = co_await showDesktopDialog(MobileEmployeeConfirm::createHost(this, options));
    // A dialog closed without an answer gives an empty result and counts as no. From here on only
    // guard and the parameters are used, not this, because the view may have been closed during
    // the wait.
    if (!guard || !result || !result->toBool())
        co_return;
    if (whitelist)
        guard->removeWhitelistRule(rule);
    else
        guard->removeBlacklistRule(rule);
}

} // namespace tavrio::mobile
