/*
 * Lets the user edit, check and try out a regular expression for a remembered permission rule, and
 * hands the confirmed pattern back to a waiting coroutine. The static show function creates the
 * dialog, places it in a host and waits for the result. Inside, edits run through _validatePattern
 * and tests through _runTestMatch; both only set the state members and then call refresh, the one
 * place that turns this state into colours, texts, visible rows and the enabled confirm button.
 * The constructor must therefore build every row before it validates for the first time.
 */
#include "app/widgets/ai/permission/custom_permission_rule_dialog.h"

#include "agent/src/agent/tool/permission_rule.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/chat_cards/chat_card_palette.h"
#include "app/widgets/ai/chat_cards/chat_card_widgets.h"
#include "app/widgets/ai/function_result_renderers/clipboard_copy.h"
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/permission/permission_family.h"
#include "app/widgets/desktop/desktop_panel_style.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavrio {

namespace {

constexpr QRgb kRuleTitleTeal = 0xFF0F6D61;
constexpr QRgb kRuleTitleDark = 0xFF17202B;

QRegularExpression compiledRulePattern(const QString &pattern)
{
    // The dot also matches line breaks, so a pattern such as git.* can run across a value of
    // several lines.
    return QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption);
}

// The argument a remembered rule of this type checks, as the agent keys it.
QString ruleArgKey(const QString &permissionType)
{
    // The key has to be the argument name the rule looks up: a rule for the command family reads
    // "command", one for a file tool "path". Types outside the three families fall back to
    // "value".
    switch (permissionFamilyOf(permissionType)) {
    case PermissionFamily::command: return QStringLiteral("command");
    case PermissionFamily::fileTool: return QStringLiteral("path");
    case PermissionFamily::git: return QStringLiteral("action");
    default: return QStringLiteral("value");
    }
}

QLineEdit *ruleMonoField(const QString &placeholder, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    // Frame, focus ring and background are turned off because the tinted box around the field
    // draws the border and the fill.
    field->setFrame(false);
    field->setFont(cardMonoFont(13));
    field->setPlaceholderText(placeholder);
    // A placeholder disappears once text is typed, so the same words are also set as the
    // accessible name.
    field->setAccessibleName(placeholder);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
    return field;
}

void setRuleTextColour(QWidget *widget, const QColor &colour)
{
    // Line edits draw with the Text role and labels with WindowText; setting both lets one helper
    // serve the two kinds of widget.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

ChromeIconButton *ruleIconButton(const QString &glyph, const QString &label, QWidget *parent)
{
    auto *button = new ChromeIconButton(glyph, 16, DesktopLayoutTokens::current().iconButtonStyle(), parent);
    button->setToolTip(label);
    // The button shows only a glyph, so the label is its tooltip and its accessible name.
    button->setAccessibleLabel(label);
    return button;
}

} // namespace

QString CustomPermissionRuleDialog::_typeDisplayName(const QString &permissionType)
{
    static const QList<std::pair<QString, QString>> names{
        {QStringLiteral("command_execute"), QStringLiteral("命令执行")},
        {QStringLiteral("file_read"), QStringLiteral("文件读取")},
        {QStringLiteral("file_write"), QStringLiteral("文件写入")},
        {QStringLiteral("file_delete"), QStringLiteral("文件删除")},
        {QStringLiteral("file_patch"), QStringLiteral("文件补丁")},
        {QStringLiteral("directory_create"), QStringLiteral("目录创建")},
        {QStringLiteral("git_operations"), QStringLiteral("Git 操作")},
    };
    // A type missing from the table is shown under its raw identifier instead of an empty name.
    for (const auto &[type, name] : names) {
        if (type == permissionType)
            return name;
    }
    return permissionType;
}

QString CustomPermissionRuleDialog::_patternHint(const QString &permissionType)
{
    // The doubled backslashes are C++ escapes: the user reads git\s+commit.* on the screen.
    switch (permissionFamilyOf(permissionType)) {
    case PermissionFamily::command:
        return QStringLiteral("输入正则表达式来匹配命令。例如：git\\s+commit.* 将匹配所有 git commit 命令");
    case PermissionFamily::fileTool:
        return QStringLiteral("输入正则表达式来匹配文件路径。例如：/workspace/.* 将匹配该目录下所有文件");
    case PermissionFamily::git:
        return QStringLiteral("输入正则表达式来匹配 Git 操作。例如：git\\s+status.* 将匹配所有 git status 操作");
    default: return QStringLiteral("输入正则表达式来匹配请求参数");
    }
}

QString CustomPermissionRuleDialog::_simplifyError(const QString &error)
{
    // 60 characters pass unchanged; 61 become the first 57 plus three dots, so the result never
    // exceeds 60.
    if (error.size() <= 60)
        return error;
    return error.left(57) + QStringLiteral("...");
}

std::optional<bool> CustomPermissionRuleDialog::ruleAllows(const QString &permissionType, const QString &pattern,
                                                           const QString &value)
{
    // None stands for a pattern that does not compile, which keeps it apart from false, a valid
    // pattern that does not allow the value.
    if (!compiledRulePattern(pattern).isValid())
        return std::nullopt;
    // A remembered rule must cover the whole value (and every simple command of
    // a command line), so the test asks the rule itself rather than searching.
    agent::PermissionRule rule;
    // The rule is put together here only for the test and is not stored. Tool and arguments must
    // name the same permission type and key, or the rule would have nothing to compare the pattern
    // with.
    rule.tool = permissionType;
    rule.arg = ruleArgKey(permissionType);
    rule.pattern = pattern;
    rule.mode = agent::PermissionMatchMode::regex;
    base::Json arguments = base::Json::object();
    arguments[rule.arg->toStdString()] = value.toStdString();
    return rule.allows(permissionType, arguments);
}

CustomPermissionRuleDialog::CustomPermissionRuleDialog(std::optional<QString> currentValue, QString permissionType,
                                                       QString suggestedPattern, QWidget *parent)
    : QWidget(parent), _currentValue(std::move(currentValue)), _permissionType(std::move(permissionType)),
      _suggestedPattern(std::move(suggestedPattern))
{
    setObjectName(QStringLiteral("customPermissionRuleDialog"));
    setAccessibleName(QStringLiteral("自定义授权规则"));
    // 480 wide where there is room; a narrower window (a phone) gets a narrower
    // dialog, and a short one scrolls it, so every control stays on the screen.
    setMaximumWidth(kWidth);
    // Wrapped labels get taller as the dialog gets narrower, so the policy tells layouts to ask
    // for a height at a given width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const ChatCardPalette c = ChatCardPalette::current();
    // Placed by hand: the host's layout asks a widget with a layout of its own
    // for that layout's height, which a scroll area does not know.
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("ruleScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, which makes its labels wrap instead of
    // running out sideways; the horizontal bar can therefore stay off.
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _content = new QWidget;
    _content->setAutoFillBackground(false);
    _scroll->setWidget(_content);
    auto *column = new QVBoxLayout(_content);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(14);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(glyphLabel(QStringLiteral("edit_note"), 20, QColor::fromRgba(kRuleTitleTeal), this));
    // The dark title text is for the light surface; the dark theme takes its own text colour.
    auto *title = cardLabel(QStringLiteral("自定义授权规则"), cardFont(16, QFont::Bold),
                            c.dark ? c.text : QColor::fromRgba(kRuleTitleDark), this);
    title->setObjectName(QStringLiteral("ruleDialogTitle"));
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);

    column->addWidget(_buildTypeInfo());
    // _buildCurrentValue dereferences the optional, so it may only be called when a value was
    // given.
    if (_currentValue)
        column->addWidget(_buildCurrentValue());
    column->addWidget(_buildPatternInput());
    column->addWidget(_buildPatternHint());
    column->addWidget(_buildTestSection());

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    auto *cancel = new StyledPushButton(QStringLiteral("取消"), DesktopLayoutTokens::current().secondaryButtonStyle(),
                                        this);
    cancel->setObjectName(QStringLiteral("ruleCancel"));
    cancel->setAccessibleName(cancel->text());
    connect(cancel, &QPushButton::clicked, this, &CustomPermissionRuleDialog::cancelled);
    _confirm = new StyledPushButton(QStringLiteral("确认规则"), DesktopLayoutTokens::current().primaryButtonStyle(),
                                    this);
    _confirm->setObjectName(QStringLiteral("ruleConfirm"));
    _confirm->setAccessibleName(_confirm->text());
    // The pattern is read at the moment of the click and goes out without surrounding spaces, the
    // same form _runTestMatch tries.
    connect(_confirm, &QPushButton::clicked, this, [this] {
        if (_valid)
            Q_EMIT confirmed(_patternField->text().trimmed());
    });
    actions->addWidget(cancel);
    actions->addWidget(_confirm);
    column->addLayout(actions);

    // Comes last because it ends in refresh, which touches the confirm button, the error line and
    // the result box. It also sets the first state: an empty suggestion opens with the error shown
    // and confirming disabled.
    _validatePattern(_patternField->text());
}

bool CustomPermissionRuleDialog::hasHeightForWidth() const
{
    return true;
}

int CustomPermissionRuleDialog::heightForWidth(int width) const
{
    // Asks the layout of the scrolled content, since the dialog itself has none. Hidden rows take
    // no space in it, so the answer changes when the error or the test result appears.
    QLayout *column = _content->layout();
    return column->hasHeightForWidth() ? column->totalHeightForWidth(width) : column->totalSizeHint().height();
}

QSize CustomPermissionRuleDialog::sizeHint() const
{
    // The preferred height is the one needed at full width; a narrower host has to ask
    // heightForWidth again.
    return {kWidth, heightForWidth(kWidth)};
}

QSize CustomPermissionRuleDialog::minimumSizeHint() const
{
    // As narrow as its rows allow; as short as a title and a row of controls.
    return {_content->layout()->totalMinimumSize().width(), 160};
}

void CustomPermissionRuleDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout places the scroll area, so each resize has to stretch it over the dialog by hand.
    _scroll->setGeometry(rect());
    // The scroll area keeps a bar once shown while the rows, at the narrower
    // width the bar leaves them, need more than this height; measured at the
    // whole width they fit. Turned off and on again, it measures them so.
    if (height() >= heightForWidth(width()) && _scroll->verticalScrollBar()->isVisible()) {
        _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    // The error text is elided to the dialog's width and must be cut anew. A mere resize shows or
    // hides no row, so refresh does not ask for another layout from here.
    refresh();
}

QWidget *CustomPermissionRuleDialog::_buildTypeInfo()
{
    const ChatCardPalette c = ChatCardPalette::current();
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(glyphLabel(QStringLiteral("shield"), 16, c.muted, box));
    auto *label = cardLabel(QStringLiteral("权限类型: ") + _typeDisplayName(_permissionType), cardFont(13), c.muted,
                            box);
    label->setObjectName(QStringLiteral("ruleTypeInfo"));
    row->addWidget(label, 1);
    return box;
}

QWidget *CustomPermissionRuleDialog::_buildCurrentValue()
{
    const ChatCardPalette c = ChatCardPalette::current();
    auto *box = new TintBox(c.surfaceSoft, c.line(0.1), 8, this);
    box->setObjectName(QStringLiteral("ruleCurrentValue"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);
    column->addWidget(cardLabel(QStringLiteral("当前请求值"), cardFont(12, QFont::Medium), c.muted, box));
    auto *value = cardLabel(*_currentValue, cardMonoFont(13), c.text, box);
    value->setWordWrap(true);
    // The value can be selected with mouse or keyboard, so parts of it can be copied into the
    // pattern or the test field.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(value);
    return box;
}

QWidget *CustomPermissionRuleDialog::_buildPatternInput()
{
    const ChatCardPalette c = ChatCardPalette::current();
    auto *section = new QWidget(this);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *labelRow = new QHBoxLayout;
    labelRow->setSpacing(2);
    labelRow->addWidget(
        cardLabel(QStringLiteral("匹配模式（正则表达式）"), cardFont(13, QFont::Medium), c.text, section), 1);
    auto *copy = ruleIconButton(QStringLiteral("content_copy"), QStringLiteral("复制"), section);
    copy->setObjectName(QStringLiteral("ruleCopy"));
    // Copies the field as it stands, including an invalid pattern and surrounding spaces.
    connect(copy, &QAbstractButton::clicked, this,
            [this] { copyWithToast(this, _patternField->text(), QStringLiteral("已复制到剪贴板")); });
    labelRow->addWidget(copy);
    auto *reset = ruleIconButton(QStringLiteral("refresh"), QStringLiteral("重置"), section);
    reset->setObjectName(QStringLiteral("ruleReset"));
    // setText does not emit textEdited, so validation has to be called explicitly; otherwise the
    // error of the replaced pattern would stay on display.
    connect(reset, &QAbstractButton::clicked, this, [this] {
        _patternField->setText(_suggestedPattern);
        _validatePattern(_patternField->text());
    });
    labelRow->addWidget(reset);
    column->addLayout(labelRow);

    _patternBox = new TintBox(c.surface, c.line(0.16), 8, section);
    auto *fieldRow = new QHBoxLayout(_patternBox);
    fieldRow->setContentsMargins(10, 7, 10, 7);
    _patternField = ruleMonoField(QStringLiteral("输入正则表达式..."), _patternBox);
    _patternField->setObjectName(QStringLiteral("rulePattern"));
    // Set before the signal is connected and not validated yet, because the rows and buttons that
    // refresh updates do not all exist at this point.
    _patternField->setText(_suggestedPattern);
    connect(_patternField, &QLineEdit::textEdited, this, &CustomPermissionRuleDialog::_validatePattern);
    fieldRow->addWidget(_patternField);
    column->addWidget(_patternBox);

    _errorLine = new QWidget(section);
    auto *errorRow = new QHBoxLayout(_errorLine);
    errorRow->setContentsMargins(2, 0, 0, 0);
    errorRow->setSpacing(4);
    errorRow->addWidget(glyphLabel(QStringLiteral("error_outline"), 14, c.error, _errorLine));
    _errorLabel = cardLabel(QString(), cardFont(12), c.error, _errorLine);
    _errorLabel->setObjectName(QStringLiteral("ruleError"));
    // With a small minimum and an ignored width hint, a long message cannot force the dialog
    // wider; refresh shortens the text to fit.
    _errorLabel->setMinimumWidth(10);
    _errorLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    errorRow->addWidget(_errorLabel, 1);
    column->addWidget(_errorLine);
    return section;
}

QWidget *CustomPermissionRuleDialog::_buildPatternHint()
{
    const ChatCardPalette c = ChatCardPalette::current();
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Aligned to the top so that the bulb stays beside the first line when the hint wraps.
    row->addWidget(glyphLabel(QStringLiteral("lightbulb_outline"), 16, c.muted, box), 0, Qt::AlignTop);
    auto *hint = cardLabel(_patternHint(_permissionType), cardFont(12), c.muted, box);
    hint->setObjectName(QStringLiteral("ruleHint"));
    hint->setWordWrap(true);
    row->addWidget(hint, 1);
    return box;
}

QWidget *CustomPermissionRuleDialog::_buildTestSection()
{
    const ChatCardPalette c = ChatCardPalette::current();
    auto *section = new QWidget(this);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(cardLabel(QStringLiteral("测试匹配"), cardFont(13, QFont::Medium), c.text, section));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *fieldBox = new TintBox(c.surface, c.line(0.16), 8, section);
    auto *fieldRow = new QHBoxLayout(fieldBox);
    fieldRow->setContentsMargins(10, 7, 10, 7);
    _testField = ruleMonoField(QStringLiteral("输入测试值..."), fieldBox);
    _testField->setObjectName(QStringLiteral("ruleTestValue"));
    // A result belongs to the value it was computed for, so changing that value clears it and
    // hides the result row. Unlike textEdited, textChanged also reports changes made by code.
    connect(_testField, &QLineEdit::textChanged, this, [this] {
        _testResult.reset();
        _matched.reset();
        refresh();
    });
    // Pressing Enter in the field does the same as the test button.
    connect(_testField, &QLineEdit::returnPressed, this, &CustomPermissionRuleDialog::_runTestMatch);
    fieldRow->addWidget(_testField);
    row->addWidget(fieldBox, 1);
    auto *test = new StyledPushButton(QStringLiteral("测试"), DesktopLayoutTokens::current().secondaryButtonStyle(),
                                      section);
    test->setObjectName(QStringLiteral("ruleTest"));
    test->setAccessibleName(test->text());
    connect(test, &QPushButton::clicked, this, &CustomPermissionRuleDialog::_runTestMatch);
    row->addWidget(test);
    column->addLayout(row);

    // Starts without colours; refresh sets them together with the text once there is a result, and
    // keeps the box hidden until then.
    _resultBox = new TintBox(QColor(), QColor(), 6, section);
    auto *resultRow = new QHBoxLayout(_resultBox);
    resultRow->setContentsMargins(10, 6, 10, 6);
    _resultLabel = cardLabel(QString(), cardFont(12, QFont::Medium), c.text, _resultBox);
    _resultLabel->setObjectName(QStringLiteral("ruleTestResult"));
    resultRow->addWidget(_resultLabel, 1);
    column->addWidget(_resultBox);
    return section;
}

void CustomPermissionRuleDialog::_validatePattern(const QString &text)
{
    // An empty expression would compile, so it is refused before the syntax check, with a message
    // of its own.
    if (text.isEmpty()) {
        _valid = false;
        _errorText = QStringLiteral("模式不能为空");
    } else {
        const QRegularExpression expression = compiledRulePattern(text);
        // _valid and _errorText change together: the text is set exactly when the pattern is
        // invalid, and refresh relies on both.
        _valid = expression.isValid();
        if (_valid)
            _errorText.reset();
        else
            _errorText = QStringLiteral("无效的正则表达式: ") + _simplifyError(expression.errorString());
    }
    refresh();
}

void CustomPermissionRuleDialog::_runTestMatch()
{
    // Trimmed like the pattern sent on confirmation, so stray spaces around it do not change the
    // outcome of a test.
    const QString pattern = _patternField->text().trimmed();
    const QString value = _testField->text().trimmed();
    // With either side empty there is nothing to judge, so the result row disappears instead of
    // reporting a mismatch.
    if (pattern.isEmpty() || value.isEmpty()) {
        _testResult.reset();
        _matched.reset();
    } else if (const std::optional<bool> allowed = ruleAllows(_permissionType, pattern, value)) {
        // Three outcomes are kept apart by two members: a match and a mismatch set _matched to
        // true or false, while a broken pattern leaves it empty and sets only the text.
        _matched = *allowed;
        _testResult = *allowed ? QStringLiteral("✅ 匹配成功") : QStringLiteral("❌ 不匹配");
    } else {
        _testResult = QStringLiteral("⚠️ 正则表达式错误");
        _matched.reset();
    }
    refresh();
}

void CustomPermissionRuleDialog::refresh()
{
    const ChatCardPalette c = ChatCardPalette::current();
    // The pattern's state shows in three places that have to agree: the text colour, the border of
    // its box, which is thicker on an error, and the confirm button.
    setRuleTextColour(_patternField, _valid ? c.text : c.error);
    if (_valid)
        _patternBox->setColors(c.surface, c.line(0.16), 1);
    else
        _patternBox->setColors(c.surface, c.error, 1.5);
    // A row shown or hidden changes the height the dialog asks of its host,
    // which grows it where the window has room instead of scrolling.
    const bool rowsChanged = _errorLine->isHidden() == _errorText.has_value()
                             || _resultBox->isHidden() == _testResult.has_value();
    // Must follow the comparison above, which needs the old state: a row that is hidden while it
    // has text, or shown while it has none, is about to change. isHidden reads the row's own flag
    // and so works before the dialog is on the screen.
    _errorLine->setVisible(_errorText.has_value());
    if (_errorText) {
        // The label may be cut short, so the tooltip carries the whole message.
        _errorLabel->setToolTip(*_errorText);
        // Leaves 60 pixels for margins and the glyph but never goes below 40: a dialog 480 wide
        // gives the text 420, one 90 wide gives it 40.
        _errorLabel->setText(_errorLabel->fontMetrics().elidedText(*_errorText, Qt::ElideRight,
                                                                    std::max(40, std::min(width(), kWidth) - 60)));
    }
    _confirm->setEnabled(_valid);

    _resultBox->setVisible(_testResult.has_value());
    if (_testResult) {
        _resultLabel->setText(*_testResult);
        // An empty optional equals neither true nor false, so a pattern error reaches the neutral
        // colours in the last branch.
        if (_matched == true) {
            _resultBox->setColors(ChatCardPalette::alpha(c.green(), 0.1), c.green());
            setRuleTextColour(_resultLabel, c.green());
        } else if (_matched == false) {
            _resultBox->setColors(ChatCardPalette::alpha(c.error, 0.08), c.error);
            setRuleTextColour(_resultLabel, c.error);
        } else {
            _resultBox->setColors(c.surfaceSoft, QColor());
            setRuleTextColour(_resultLabel, c.text);
        }
    }
    // Asked for only when a row came or went, so typing that leaves the rows as they are does not
    // make the host lay out again.
    if (rowsChanged)
        updateGeometry();
}

void CustomPermissionRuleDialog::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    const DesktopPanelStyle style = DesktopPanelStyle::popupPanel(tokens);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Moved in by half a pixel so that the outline, one pixel wide, lies fully inside the widget:
    // at a width of 480 it runs from 0.5 to 479.5 and covers the outermost pixels without being
    // clipped.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style.radius, style.radius);
    p.fillPath(path, tokens.neutralBackgroundColor());
    p.setPen(QPen(style.outline, 1));
    p.drawPath(path);
}

QCoro::Task<std::optional<QString>> CustomPermissionRuleDialog::show(QWidget *context,
                                                                     std::optional<QString> currentValue,
                                                                     QString permissionType, QString suggestedPattern)
{
    auto *dialog = new CustomPermissionRuleDialog(std::move(currentValue), std::move(permissionType),
                                                  std::move(suggestedPattern));
    // The coroutine is suspended while the dialog is open, so the host is held through a pointer
    // that turns null if it is deleted.
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(context, dialog);
    // The host is also the context object of the connection, so Qt drops the lambda together with
    // it and never calls it on a deleted host.
    connect(dialog, &CustomPermissionRuleDialog::confirmed, host,
            [host](const QString &pattern) { host->closeWith(pattern); });
    connect(dialog, &CustomPermissionRuleDialog::cancelled, host, &DesktopDialogHost::dismiss);
    const std::optional<QVariant> result = co_await showDesktopDialog(host);
    // Ending without a value gives none, which callers can tell apart from a confirmed pattern.
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

} // namespace tavrio
