/*
 * Shows one permission request as a card and passes the user's decision on to the page. The
 * constructor lays the card out once from the message, ending in buttons while the request is
 * pending and in a result line once it is decided. The allow button opens a popup with the model's
 * entries; choose takes the picked index and goes to the decision handler, either directly or
 * through the custom rule dialog. Both handlers are coroutines that may outlast the card, so they
 * check a QPointer before touching it after a wait.
 */
#include "app/widgets/ai/permission/permission_request_card.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/chat_cards/chat_card_palette.h"
#include "app/widgets/ai/chat_cards/chat_card_widgets.h"
#include "app/widgets/ai/chat_message_bubble/bubble_styles.h"
#include "app/widgets/ai/chat_message_bubble/chat_page_actions.h"
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/function_result_renderers/glyph_chip_button.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/permission/command_risk_display.h"
#include "app/widgets/ai/permission/custom_permission_rule_dialog.h"
#include "app/widgets/ai/permission/permission_decision_menu.h"
#include "app/widgets/ai/permission/permission_detail_sheet.h"
#include "app/widgets/ai/permission/permission_family.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/desktop/desktop_panel_style.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"
#include "ui_kit/utils/accessible_item.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <exception>

namespace tavrio {

namespace {

// "允许一次" with its drop-down arrow, which points up while the menu is open.
class PermissionAllowButton final : public DesktopPressable
{
public:
    PermissionAllowButton(const QString &text, QWidget *parent) : DesktopPressable(text, parent)
    {
        // Reached by Tab; a click leaves the keys in the message being written.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setFont(cardFont(13, QFont::Medium));
        setMinimumHeight(34);
        // The accessible factory recognises this class by dynamic_cast, which cannot succeed while
        // the base constructor is still running. Renewing here, when the object already counts as
        // a PermissionAllowButton, lets the menu button interface be the one in use.
        renewAccessibleInterface(this);
    }
    void setOpen(bool open)
    {
        // Must be set before the event below goes out, because AccessibleAllowButton::state()
        // reads it through isOpen().
        _open = open;
        update();
        // The flags in a state change event name the states that changed, not their new values.
        // Opening and closing flips both, so both are set either way.
        QAccessible::State changed;
        changed.expanded = true;
        changed.collapsed = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    bool isOpen() const { return _open; }
    QSize sizeHint() const override { return {120, 34}; }
    static void installAccessibleFactory();

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ChatCardPalette c = ChatCardPalette::current();
        // The style is built from the current palette at each paint, so a changed theme shows with
        // the next repaint.
        ButtonStyle style = cardFilledButtonStyle(c.primary, c.onPrimary);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ControlState state = controlState();
        paintButtonBox(p, QRectF(rect()), style, state);
        const QColor fg = buttonForeground(style, state, c.onPrimary);
        const QFontMetrics metrics(font());
        const int textWidth = metrics.horizontalAdvance(text());
        const int glyph = 18;
        // Centres text, a gap of 2 and the arrow as one group. At width 120 with a text 52 wide,
        // left is (120 - 52 - 18 - 2) / 2 = 24; the arrow starts at 78 and ends at 96, leaving 24
        // on the right as well.
        const int left = (width() - textWidth - glyph - 2) / 2;
        p.setPen(fg);
        p.setFont(font());
        p.drawText(QRect(left, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        // The painter changes to the icon font only after the text is drawn; the other way round
        // the label would be drawn with icon glyphs.
        p.setFont(materialIconFont(glyph));
        p.drawText(QRect(left + textWidth + 2, 0, glyph, height()), Qt::AlignCenter,
                   materialGlyph(_open ? QStringLiteral("arrow_drop_up") : QStringLiteral("arrow_drop_down")));
    }

private:
    bool _open = false;
};

// Assistive tools meet the opener as a button that opens a menu, told whether it is open.
class AccessibleAllowButton final : public ui_kit::AccessiblePressable
{
public:
    explicit AccessibleAllowButton(PermissionAllowButton *button)
        : AccessiblePressable(button, QAccessible::ButtonMenu, [button] { button->click(); })
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = AccessiblePressable::state();
        s.hasPopup = true;
        // The cast holds because the constructor accepts no other widget type.
        const bool open = static_cast<PermissionAllowButton *>(widget())->isOpen();
        // Exactly one of the two is set, so a screen reader can tell a closed menu from a button
        // without one.
        s.expanded = open;
        s.collapsed = !open;
        return s;
    }
};

// The class name Qt passes in is of no use here: PermissionAllowButton has no Q_OBJECT, so its
// meta object reports a base class. The object's real type decides.
QAccessibleInterface *allowButtonFactory(const QString &, QObject *object)
{
    if (auto *button = dynamic_cast<PermissionAllowButton *>(object))
        return new AccessibleAllowButton(button);
    // A null result tells Qt that this factory does not handle the object, and the others get
    // their turn.
    return nullptr;
}

void PermissionAllowButton::installAccessibleFactory()
{
    // Each card's constructor calls this, but the static's initialiser runs only the first time,
    // so the factory is installed once.
    static const bool installed = [] {
        QAccessible::installFactory(allowButtonFactory);
        return true;
    }();
    (void)installed;
}

QLabel *cardMonoElided(const QString &text, const QColor &colour, QWidget *parent)
{
    auto *label = cardLabel(text, cardMonoFont(12), colour, parent);
    label->setMinimumWidth(10);
    // Ignored keeps a long command or path from widening the card through its size hint; the row
    // gives the label whatever width is left. The tooltip holds the whole text for when that is
    // too little.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setToolTip(text);
    return label;
}

} // namespace

PermissionRequestCard::PermissionRequestCard(const ChatMessage &message, ChatPageActions *actions, QWidget *parent)
    : QWidget(parent), _message(message), _actions(actions), _model(message)
{
    // Comes before any button is built, since the allow button renews its accessible interface in
    // its own constructor and needs the factory by then.
    PermissionAllowButton::installAccessibleFactory();
    setObjectName(message.id);
    setAccessibleName(QStringLiteral("权限请求"));
    const base::Json meta = message.metadata && message.metadata->is_object() ? *message.metadata
                                                                              : base::Json::object();
    _functionName = base::stringMember(meta, "functionName").value_or(QString());
    _decision = base::stringMember(meta, "permissionDecision");
    int rememberedRules = 0;
    // Reading through double accepts 3 and 3.0 alike. A missing or non-numeric count leaves 0,
    // which shows no hint below.
    if (const auto it = meta.find("rememberedRuleCount"); it != meta.end() && it->is_number())
        rememberedRules = int(it->get<double>());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    column->addWidget(_buildTitle());
    column->addWidget(_buildDescription());
    // The detail rows depend on a function name: without one, even a request that carries a
    // command or path shows only its description.
    if (!_functionName.isEmpty()) {
        column->addWidget(_buildFunctionName());
        // Stays null for types without details, and the builders themselves return null when their
        // argument is empty. In both cases no row is added.
        QWidget *info = nullptr;
        switch (permissionFamilyOf(_model.permissionType())) {
        case PermissionFamily::command: info = _buildCommandInfo(); break;
        case PermissionFamily::fileTool: info = _buildFilePathInfo(); break;
        case PermissionFamily::git: info = _buildGitOperationInfo(); break;
        // Reached by the resource and other families; a detail box appears only if the model
        // recognised an MCP call.
        default:
            if (_model.mcpCall())
                info = _buildMcpToolInfo();
            break;
        }
        if (info)
            column->addWidget(info);
    }
    // A decided card gets no buttons, so there is nothing to open the menu from and openMenu
    // returns at once.
    if (!isDecided()) {
        column->addWidget(_buildHintText());
        if (rememberedRules >= 1)
            column->addWidget(_buildRememberedRulesHint(rememberedRules));
        column->addWidget(_buildActionButtons());
    } else {
        column->addWidget(_buildDecisionResult());
    }
}

// Takes an open menu down with the card. Its entries could reach nobody afterwards, because Qt
// drops the connection to choose together with the receiver.
PermissionRequestCard::~PermissionRequestCard()
{
    if (_popup)
        _popup->close();
}

QWidget *PermissionRequestCard::_buildTitle()
{
    const ChatCardPalette c = ChatCardPalette::current();
    QString icon = QStringLiteral("shield");
    QString text = QStringLiteral("🔒 权限请求");
    QColor colour = c.primary;
    // A pending request passes neither branch and keeps the shield set above.
    if (isDecided() && !isDenied()) {
        icon = QStringLiteral("check_circle");
        text = QStringLiteral("✅ 已允许");
        colour = c.green();
    } else if (isDenied()) {
        icon = QStringLiteral("cancel");
        text = QStringLiteral("❌ 已拒绝");
        colour = c.error;
    }
    auto *title = new QWidget(this);
    auto *row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(glyphLabel(icon, 18, colour, title));
    auto *label = cardLabel(text, cardFont(14, QFont::DemiBold), colour, title);
    label->setObjectName(QStringLiteral("permissionTitle"));
    row->addWidget(label, 1);
    GlyphChipButton::Style style;
    style.glyphSize = 14;
    style.fontPx = 12;
    style.weight = 400;
    style.gap = 3;
    style.padding = QMargins(6, 2, 6, 2);
    style.foreground = c.muted;
    style.hoverBackground = c.line(0.08);
    auto *details = new GlyphChipButton(QStringLiteral("info_outline"), QStringLiteral("详情"), style, title);
    details->setObjectName(QStringLiteral("permissionDetails"));
    connect(details, &QAbstractButton::clicked, this, [this] {
        // The sheet holds its own copy of the message; the card may be rebuilt meanwhile.
        [](QPointer<QWidget> context, ChatMessage message) -> QCoro::Task<void> {
            // This lambda captures nothing and takes both values as parameters, which live in the
            // coroutine frame. Captures would belong to the lambda object, which is gone right
            // after the call while the sheet is still open.
            co_await PermissionDetailSheet::show(context, std::move(message));
        }(this, _message);
    });
    row->addWidget(details);
    return title;
}

QWidget *PermissionRequestCard::_buildDescription()
{
    const ChatCardPalette c = ChatCardPalette::current();
    auto *box = new TintBox(c.line(0.04), c.line(0.08), 8, this);
    box->setObjectName(QStringLiteral("permissionDescription"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 8, 10, 8);
    auto *text = cardLabel(_message.content, cardFont(13), c.onSurface, box);
    text->setWordWrap(true);
    row->addWidget(text);
    return box;
}

QWidget *PermissionRequestCard::_buildFunctionName()
{
    const ChatCardPalette c = ChatCardPalette::current();
    // The prefix keeps the text font: a Chinese fallback inside the monospace line would shift its baseline.
    auto *line = new QWidget(this);
    line->setObjectName(QStringLiteral("permissionFunction"));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(cardLabel(QStringLiteral("函数: "), cardFont(12), c.muted, line));
    auto *name = elidedLabel(_functionName, cardMonoFont(12), c.muted, line);
    name->setObjectName(QStringLiteral("permissionFunctionName"));
    row->addWidget(name, 1);
    return line;
}

QWidget *PermissionRequestCard::_buildCommandInfo()
{
    const QString command = _model.arg("command");
    if (command.isEmpty())
        return nullptr;
    const ChatCardPalette c = ChatCardPalette::current();
    const QString workingDir = _model.arg("workingDir");
    auto *info = new QWidget(this);
    info->setObjectName(QStringLiteral("commandInfo"));
    auto *column = new QVBoxLayout(info);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The result decides the layout: a parsed command gets its risk and category badges, one that
    // cannot be parsed is shown as raw text. The working directory follows in both cases.
    const std::optional<ParsedCommand> parsed = CommandRiskDisplay::tryParse(command);
    if (!parsed) {
        auto *raw = new TintBox(c.line(0.05), c.line(0.1), 6, info);
        raw->setObjectName(QStringLiteral("rawCommand"));
        auto *rawRow = new QHBoxLayout(raw);
        rawRow->setContentsMargins(8, 6, 8, 6);
        rawRow->addWidget(cardMonoElided(command, c.text, raw));
        column->addWidget(raw);
    } else {
        // Created without a parent, as addLayout below hands it to the column. The badges are
        // children of info from the start.
        auto *badges = new QHBoxLayout;
        badges->setSpacing(6);
        // Text, fill and border of the badge derive from this one colour, at full strength, 0.15
        // and 0.4.
        const QColor risk = BubbleStyles::getRiskColor(parsed->riskLevel, AppTheme::current());
        auto *badge = new TintBox(ChatCardPalette::alpha(risk, 0.15), ChatCardPalette::alpha(risk, 0.4), 4, info);
        badge->setObjectName(QStringLiteral("riskBadge"));
        auto *badgeRow = new QHBoxLayout(badge);
        badgeRow->setContentsMargins(6, 2, 6, 2);
        auto *badgeText = cardLabel(CommandRiskDisplay::mark(parsed->riskLevel) + u' '
                                        + CommandRiskDisplay::label(parsed->riskLevel),
                                    cardFont(11, QFont::DemiBold), risk, badge);
        badgeText->setObjectName(QStringLiteral("riskBadgeText"));
        badgeRow->addWidget(badgeText);
        badges->addWidget(badge);
        auto *category = new ToolCallBadge(CommandRiskDisplay::categoryLabel(parsed->category), c.muted, c.line(0.08),
                                           11, 400, 4, info);
        category->setObjectName(QStringLiteral("categoryChip"));
        badges->addWidget(category);
        badges->addStretch(1);
        column->addLayout(badges);
        const QString warningText = CommandRiskDisplay::warning(parsed->riskLevel);
        // An empty warning text means the level has none, and the box is left out instead of
        // appearing blank.
        if (!warningText.isEmpty()) {
            auto *warning = new TintBox(ChatCardPalette::alpha(c.error, 0.08), ChatCardPalette::alpha(c.error, 0.2), 6,
                                        info);
            warning->setObjectName(QStringLiteral("riskWarning"));
            auto *row = new QHBoxLayout(warning);
            row->setContentsMargins(8, 6, 8, 6);
            row->setSpacing(6);
            // Aligned to the top so that the sign stays beside the first line when the warning
            // wraps.
            row->addWidget(glyphLabel(QStringLiteral("warning_amber"), 14, c.error, warning), 0, Qt::AlignTop);
            auto *text = cardLabel(warningText, cardFont(12), c.error, warning);
            text->setObjectName(QStringLiteral("riskWarningText"));
            text->setWordWrap(true);
            row->addWidget(text, 1);
            column->addWidget(warning);
        }
    }
    if (!workingDir.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(glyphLabel(QStringLiteral("folder_outlined"), 14, c.muted, info));
        auto *dir = cardMonoElided(workingDir, c.muted, info);
        dir->setObjectName(QStringLiteral("workingDir"));
        row->addWidget(dir, 1);
        column->addLayout(row);
    }
    return info;
}

QWidget *PermissionRequestCard::_buildFilePathInfo()
{
    const QString path = _model.arg("path");
    if (path.isEmpty())
        return nullptr;
    const ChatCardPalette c = ChatCardPalette::current();
    // Deleting is the one file operation set apart, with error colours and a bin icon; reading,
    // writing, patching and creating a directory look alike.
    const bool deleting = _model.permissionType() == u"file_delete";
    const QColor colour = deleting ? c.error : c.muted;
    auto *box = new TintBox(deleting ? ChatCardPalette::alpha(c.error, 0.08) : c.line(0.04),
                            deleting ? ChatCardPalette::alpha(c.error, 0.3) : c.line(0.08), 6, this);
    box->setObjectName(QStringLiteral("filePathInfo"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    row->addWidget(
        glyphLabel(deleting ? QStringLiteral("delete_outline") : QStringLiteral("folder_outlined"), 14, colour, box));
    auto *text = cardMonoElided(path, deleting ? c.error : c.text, box);
    text->setObjectName(QStringLiteral("filePath"));
    row->addWidget(text, 1);
    return box;
}

QWidget *PermissionRequestCard::_buildGitOperationInfo()
{
    // Shown as the bare action, such as "push"; the "git " prefix appears only in the menu entry.
    const QString action = _model.arg("action");
    if (action.isEmpty())
        return nullptr;
    const ChatCardPalette c = ChatCardPalette::current();
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("gitInfo"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(glyphLabel(QStringLiteral("call_split"), 14, c.muted, box));
    row->addWidget(cardMonoElided(action, c.text, box), 1);
    return box;
}

QWidget *PermissionRequestCard::_buildMcpToolInfo()
{
    // Dereferenced without a test, so this may be called only when the model has an MCP call. The
    // constructor checks that first.
    const McpCallInfo &call = *_model.mcpCall();
    const ChatCardPalette c = ChatCardPalette::current();
    auto *box = new TintBox(c.line(0.04), c.line(0.08), 6, this);
    box->setObjectName(QStringLiteral("mcpToolInfo"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(4);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(glyphLabel(QStringLiteral("extension"), 14, c.primary, box));
    head->addWidget(cardLabel(kMcpToolLabel, cardFont(12), c.muted, box));
    auto *tool = elidedLabel(call.toolName, cardMonoFont(12, QFont::DemiBold), c.text, box);
    tool->setObjectName(QStringLiteral("mcpToolName"));
    tool->setToolTip(call.toolName);
    head->addWidget(tool, 1);
    auto *server = new ToolCallBadge(QStringLiteral("服务器 ") + call.server, c.muted, c.line(0.08), 11, 400, 4, box);
    server->setObjectName(QStringLiteral("mcpServer"));
    head->addWidget(server);
    column->addLayout(head);
    // Pairs of argument name and value text. The list is used three times below: for the empty
    // notice, for the rows and for the count of those left out.
    const auto arguments = call.argumentTexts();
    if (arguments.isEmpty()) {
        auto *none = cardLabel(kMcpNoArguments, cardFont(11), c.muted, box);
        none->setObjectName(QStringLiteral("mcpNoArguments"));
        column->addWidget(none);
    }
    // The card names what runs; the detail sheet shows every argument whole.
    for (int i = 0; i < arguments.size() && i < kMcpArgumentRows; ++i) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        auto *key = new ToolCallBadge(arguments[i].first, c.muted, c.line(0.08), 11, 500, 4, box);
        key->setFont(cardMonoFont(11));
        row->addWidget(key, 0, Qt::AlignTop);
        QString shown = arguments[i].second;
        // Keeps a value of several lines on one row: "a", a line break and "b" read as "a b".
        shown.replace(u'\n', u' ');
        auto *value = cardMonoElided(shown, c.text, box);
        // Replaces the tooltip that cardMonoElided has just set from the flattened text, so
        // hovering shows the value with its line breaks.
        value->setToolTip(arguments[i].second);
        value->setObjectName(QStringLiteral("mcpArg_") + arguments[i].first);
        row->addWidget(value, 1);
        column->addLayout(row);
    }
    // Counts only what the loop left out: two arguments beyond the row limit give 2, and a list
    // that just fits adds no line.
    if (arguments.size() > kMcpArgumentRows) {
        auto *more = cardLabel(kMcpMoreArguments.arg(arguments.size() - kMcpArgumentRows), cardFont(11), c.muted, box);
        more->setObjectName(QStringLiteral("mcpMoreArguments"));
        column->addWidget(more);
    }
    return box;
}

QWidget *PermissionRequestCard::_buildHintText()
{
    const ChatCardPalette c = ChatCardPalette::current();
    auto *box = new TintBox(ChatCardPalette::alpha(c.primary, 0.06), QColor(), 6, this);
    box->setObjectName(QStringLiteral("permissionHint"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    row->addWidget(glyphLabel(QStringLiteral("info_outline"), 14, c.muted, box), 0, Qt::AlignTop);
    auto *text = cardLabel(BubbleStyles::getPermissionHintText(_model.permissionType()), cardFont(11), c.muted, box);
    text->setObjectName(QStringLiteral("permissionHintText"));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    return box;
}

// The constructor calls this only for a count of 1 or more, so the text need not cover zero.
QWidget *PermissionRequestCard::_buildRememberedRulesHint(int count)
{
    const ChatCardPalette c = ChatCardPalette::current();
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("rememberedRules"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(glyphLabel(QStringLiteral("shield"), 14, c.primary, box));
    auto *text = cardLabel(QStringLiteral("已有 ") + QString::number(count) + QStringLiteral(" 条授权规则"),
                           cardFont(11), c.primary, box);
    text->setObjectName(QStringLiteral("rememberedRulesText"));
    row->addWidget(text, 1);
    return box;
}

// Meant for decided cards only. Whatever is not a denial is shown as allowed, so a pending card
// would wrongly read as approved here.
QWidget *PermissionRequestCard::_buildDecisionResult()
{
    const ChatCardPalette c = ChatCardPalette::current();
    const QColor colour = isDenied() ? c.error : c.green();
    auto *box = new TintBox(ChatCardPalette::alpha(colour, 0.1),
                            isDenied() ? QColor() : ChatCardPalette::alpha(colour, 0.4), 8, this);
    box->setObjectName(QStringLiteral("decisionResult"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(6);
    row->addWidget(glyphLabel(isDenied() ? QStringLiteral("cancel") : QStringLiteral("check_circle"), 16, colour, box));
    auto *text = cardLabel(isDenied() ? QStringLiteral("❌ 已拒绝") : QStringLiteral("✅ 已允许"),
                           cardFont(13, QFont::Medium), colour, box);
    text->setObjectName(QStringLiteral("decisionText"));
    row->addWidget(text, 1);
    return box;
}

QWidget *PermissionRequestCard::_buildActionButtons()
{
    const ChatCardPalette c = ChatCardPalette::current();
    // Without a request id there is nothing the page could match an answer to, so both buttons are
    // shown disabled.
    const bool enabled = _model.requestId().has_value();
    auto *buttons = new QWidget(this);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 2, 0, 0);
    row->setSpacing(8);
    auto *deny = new StyledPushButton(QStringLiteral("拒绝"), cardFilledButtonStyle(c.errorContainer, c.error),
                                      buttons);
    deny->setObjectName(QStringLiteral("permissionDeny"));
    deny->setAccessibleName(deny->text());
    deny->setEnabled(enabled);
    deny->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Denying skips the menu and carries neither a mode nor a pattern, so it leaves no rule
    // behind.
    connect(deny, &QPushButton::clicked, this, [this] {
        _handlePermissionDecision({PermissionDecision::deny, std::nullopt, std::nullopt});
    });
    auto *allow = new PermissionAllowButton(QStringLiteral("允许一次"), buttons);
    allow->setObjectName(QStringLiteral("permissionAllowMenu"));
    allow->setEnabled(enabled);
    allow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Takes the height from the other button so that the pair lines up. A fixed height also
    // replaces the minimum of 34 from the button's constructor.
    allow->setFixedHeight(deny->sizeHint().height());
    connect(allow, &QAbstractButton::clicked, this, [this] {
        // The open popup itself serves as the toggle state, which is why the closed handler in
        // openMenu has to reset it.
        if (_popup)
            closeMenu();
        else
            openMenu();
    });
    // Later the anchor of the popup. openMenu casts it back to PermissionAllowButton without a
    // check, so no other widget type may be stored here.
    _menuButton = allow;
    row->addWidget(deny, 1);
    row->addWidget(allow, 1);
    return buttons;
}

PermissionDecisionMenu *PermissionRequestCard::menu() const
{
    return _menu;
}

void PermissionRequestCard::openMenu()
{
    // Covers a decided card, which has no button, and a second call while the menu is open, which
    // would otherwise lose track of the first popup.
    if (!_menuButton || _popup)
        return;
    // Kept as a member because the menu reports a choice by index alone. This list must stay the
    // one the open menu was built from, or choose would pick another entry.
    _entries = _model._buildPermissionMenuItems();
    const bool enabled = _model.requestId().has_value();
    auto *menu = new PermissionDecisionMenu(_entries, enabled);
    _menu = menu;
    connect(menu, &PermissionDecisionMenu::entryChosen, this, &PermissionRequestCard::choose);
    const auto &tokens = DesktopLayoutTokens::current();
    auto *panel = new DesktopPanel(menu, QMargins(), DesktopPanelStyle::popupPanel(tokens));
    panel->setObjectName(QStringLiteral("permissionMenuPanel"));
    // Takes the larger value in each direction: the menu is at least kWidth wide and 40 high, so a
    // hint of height 30 becomes 40 while one of 200 stays.
    const QSize size = panel->sizeHint().expandedTo(QSize(PermissionDecisionMenu::kWidth, 40));
    ui_kit::CustomDropMenuOptions options;
    options.offset = QPointF(0, 4);
    // The size has to be known for this call, so the panel is built beforehand and the callback
    // merely hands it over. Height is passed before width.
    _popup = ui_kit::showCustomDropMenu([panel] { return panel; }, _menuButton, size.height(), size.width(), options);
    static_cast<PermissionAllowButton *>(_menuButton)->setOpen(true);
    QPointer<PermissionRequestCard> self(this);
    connect(_popup, &ui_kit::PopupWindowWidget::closed, this, [self] {
        if (!self)
            return;
        // Closed any way, the next press on the button opens it again.
        self->_popup = nullptr;
        // The button is tested by itself, since it may be gone by the time the popup reports its
        // closing.
        if (self->_menuButton)
            static_cast<PermissionAllowButton *>(self->_menuButton)->setOpen(false);
        Q_EMIT self->menuOpenChanged(false);
    });
    // Sent last, when the popup, the entries and the arrow are all in place, so a listener finds
    // the card in its open state.
    Q_EMIT menuOpenChanged(true);
}

void PermissionRequestCard::closeMenu()
{
    // Resets nothing itself: the closed handler clears the popup, turns the arrow and sends the
    // signal, the same way as when the popup closes by other means.
    if (_popup)
        _popup->close();
}

void PermissionRequestCard::choose(int index)
{
    // The index comes from the menu and the id from the message, so both are tested before
    // anything is sent. An index outside the current entries is ignored.
    if (index < 0 || index >= _entries.size() || !_model.requestId())
        return;
    // Copied rather than referenced, because closing the menu sends a signal and whoever listens
    // may have the entries rebuilt.
    const PermissionMenuEntry entry = _entries.at(index);
    // The menu goes first so that it does not stay open over the rule dialog or while the decision
    // is being handled.
    closeMenu();
    if (entry.action == PermissionMenuEntry::Action::customRule)
        _handleCustomRule();
    else
        _handlePermissionDecision(_model.choiceFor(entry));
}

// Callers drop the returned task; a QCoro task starts at once and runs on without its handle. The
// choice is taken by value because the callers pass temporaries, which would be gone after the
// first wait.
QCoro::Task<void> PermissionRequestCard::_handlePermissionDecision(PermissionChoice choice)
{
    // A copy in the coroutine frame, since the model goes away with the card if that is destroyed
    // during the wait.
    const std::optional<QString> requestId = _model.requestId();
    if (!requestId || !_actions)
        co_return;
    QPointer<PermissionRequestCard> self(this);
    // Fetched before the wait as a second place for the message: if the card is gone when the
    // failure arrives, the window may still be there.
    QPointer<QWidget> toastContext = window();
    QString failure;
    try {
        co_await _actions->handlePermissionDecision(*requestId, choice.decision, choice.commandMode,
                                                    choice.customPattern);
        // Success needs nothing more here; the code after the try block is reached only by a
        // failure.
        co_return;
    } catch (const std::exception &error) {
        // The text is copied out because the exception object does not outlive the handler, and
        // the toast is shown after it.
        failure = QString::fromUtf8(error.what());
    }
    // The card stays pending; the page rebuilds it once a decision is recorded.
    QWidget *context = self ? static_cast<QWidget *>(self) : toastContext.data();
    // If both the card and its window are gone, the failure is dropped, as there is nothing left
    // to show it on.
    if (context)
        Toast::show(context, QStringLiteral("操作失败: ") + failure);
}

QCoro::Task<void> PermissionRequestCard::_handleCustomRule()
{
    QPointer<PermissionRequestCard> self(this);
    // The model is read here, before the dialog waits. Once it returns, the card is reached only
    // through self.
    const std::optional<QString> pattern = co_await CustomPermissionRuleDialog::show(
        this, _model.customRuleValue(), _model.permissionType(), _model.suggestedPattern());
    // Ends without sending anything when the card has gone or the dialog gave no pattern or an
    // empty one. The request then stays pending, and the menu can be opened again.
    if (!self || !pattern || pattern->isEmpty())
        co_return;
    // The typed pattern travels as customPattern with no command mode. The handler makes its own
    // checks for the id and for the card's life during its wait, and nothing here touches the card
    // afterwards.
    co_await self->_handlePermissionDecision({PermissionDecision::allowAndRememberPattern, std::nullopt, *pattern});
}

} // namespace tavrio
