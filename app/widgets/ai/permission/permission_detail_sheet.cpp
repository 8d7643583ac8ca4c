/*
 * Shows the details of one permission request as a bottom sheet. The constructor reads function
 * name, permission type and arguments from the message's metadata into members, then stacks a
 * header over a scrolled column of framed sections, which read those members and appear only where
 * the request has something for them. The sheet paints its own rounded panel and drag handle. It
 * knows nothing of its host: dragging and closing leave as signals, which createHost connects, and
 * show waits on that host.
 */
#include "app/widgets/ai/permission/permission_detail_sheet.h"

#include "app/service/ai/command_permission.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/chat_cards/chat_card_palette.h"
#include "app/widgets/ai/chat_cards/chat_card_widgets.h"
#include "app/widgets/ai/function_result_renderers/clipboard_copy.h"
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/function_result_renderers/glyph_chip_button.h"
#include "app/widgets/ai/permission/command_risk_display.h"
#include "app/widgets/ai/permission/permission_family.h"
#include "app/widgets/ai/permission/permission_menu_model.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Used twice in paintEvent: as the corner radius and as the distance the panel's outline is pushed
// below the widget to hide its lower corners.
constexpr int kPermissionSheetRadius = 20;
// The handle is painted, not a widget, so the constructor keeps its space free with a top margin
// of 12 + 4 + 4 = 20 pixels.
constexpr int kPermissionHandleTop = 12;
constexpr QSize kPermissionHandle{36, 4};

// Static text of one permission type. The label is UTF-8 and has to be read with fromUtf8; type
// and icon are plain ASCII and are read as Latin-1.
struct PermissionTypeRow
{
    const char *type;
    const char *label;
    const char *icon;
};

// Both spellings: the agent's tool types and the direct chat path's names.
constexpr PermissionTypeRow kPermissionTypeRows[] = {
    {"file_read", "文件读取", "read_more"},
    {"file_write", "文件写入", "edit"},
    {"file_delete", "文件删除", "delete_outline"},
    {"file_patch", "文件补丁", "build_outlined"},
    {"directory_create", "目录创建", "create_new_folder_outlined"},
    {"command_execute", "命令执行", "terminal"},
    {"git_operations", "Git操作", "call_split"},
    {"noteRead", "笔记读取", "note_outlined"},
    {"noteWrite", "笔记写入", "note_add"},
    {"docRead", "文档读取", "description_outlined"},
    {"docWrite", "文档写入", "edit_note"},
    {"taskRead", "任务读取", "assignment_outlined"},
    {"taskWrite", "任务写入", "assignment_outlined"},
    {"fileRead", "文件读取", "read_more"},
    {"fileWrite", "文件写入", "edit"},
    {"fileDelete", "删除权限", "delete_outline"},
    {"bashCommand", "命令执行", "terminal"},
    {"directoryList", "目录访问", "folder_open"},
    {"noteDelete", "笔记删除", "note_outlined"},
    {"docDelete", "文档删除", "delete_outline"},
    {"taskDelete", "任务删除", "delete_outline"},
};

// Exact, case-sensitive search, so "file_read" and "fileRead" need a row each. Null for an unknown
// type, where the callers put in their own defaults; a found pointer refers to the constant table
// and stays valid.
const PermissionTypeRow *permissionTypeRow(const QString &type)
{
    for (const PermissionTypeRow &row : kPermissionTypeRows) {
        if (type == QLatin1String(row.type))
            return &row;
    }
    return nullptr;
}

// Changes the given label and returns the same one, so that it can wrap a cardLabel call in place.
// Word wrap lets long commands and paths grow downwards, as the sheet does not scroll sideways.
QLabel *selectableText(QLabel *label)
{
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    return label;
}

// A framed section: a head bar over a body column.
struct SheetSection
{
    // Parent for the widgets a builder adds; head and body are layouts inside this box and belong
    // to it, so the struct itself owns nothing and can be passed by value.
    TintBox *box;
    QHBoxLayout *head;
    QVBoxLayout *body;
};

// Common frame of the sections. The name becomes the box's object name, and with "Title" added
// that of its title label: "gitSection" gives "gitSectionTitle". The body starts out empty and is
// filled by the caller.
SheetSection sheetSection(const QString &name, const QString &icon, const QString &title, const QColor &accent,
                          QWidget *parent)
{
    const ChatCardPalette c = ChatCardPalette::current();
    auto *box = new TintBox(c.surfaceSoft, c.line(0.1), 12, parent);
    box->setObjectName(name);
    box->setAccessibleName(title);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(glyphLabel(icon, 16, accent, box));
    auto *titleLabel = cardLabel(title, cardFont(12, QFont::Medium), accent, box);
    titleLabel->setObjectName(name + QStringLiteral("Title"));
    head->addWidget(titleLabel);
    // Added before the head is returned, so badges and buttons that a builder appends later end up
    // at the right edge.
    head->addStretch(1);
    column->addLayout(head);
    auto *body = new QVBoxLayout;
    body->setSpacing(6);
    column->addLayout(body);
    return {box, head, body};
}

} // namespace

// A type without a table row, the empty one of a message without metadata included, gets the
// general "权限请求" label.
QString PermissionDetailSheet::_getPermissionTypeLabel(const QString &permissionType)
{
    const PermissionTypeRow *row = permissionTypeRow(permissionType);
    return row ? QString::fromUtf8(row->label) : QStringLiteral("权限请求");
}

// Looks in the same table as the label, so chip text and glyph always come from one row or both
// from the defaults.
QString PermissionDetailSheet::_getPermissionTypeIcon(const QString &permissionType)
{
    const PermissionTypeRow *row = permissionTypeRow(permissionType);
    return row ? QString::fromLatin1(row->icon) : QStringLiteral("shield_outlined");
}

// Text of one argument value for its row: a missing value and JSON null both read "null", objects
// and arrays are indented by 2, strings stand without quotes, and numbers and booleans are written
// as JSON.
QString PermissionDetailSheet::_formatValue(const std::optional<base::Json> &value)
{
    QString text;
    if (!value || value->is_null())
        text = QStringLiteral("null");
    else if (value->is_object() || value->is_array())
        text = base::jsonToString(*value, 2);
    else if (value->is_string())
        text = QString::fromStdString(value->get<std::string>());
    else
        text = base::jsonToString(*value);
    // Cuts the finished text, whatever its type, so a shortened object is no longer valid JSON;
    // the uncut form is in the full JSON box. The dots come on top of the limit: a text one
    // character too long ends up at kValueLimit + 3.
    if (text.size() > kValueLimit)
        text = text.left(kValueLimit) + QStringLiteral("...");
    return text;
}

// Never shortened, in contrast to _formatValue; the JSON box and its copy button both use this
// text.
QString PermissionDetailSheet::fullJson(const base::Json &args)
{
    return base::jsonToString(args, 2);
}

PermissionDetailSheet::PermissionDetailSheet(ChatMessage message, QWidget *parent)
    : QWidget(parent), _message(std::move(message))
{
    setObjectName(QStringLiteral("permissionDetailSheet"));
    setAccessibleName(QStringLiteral("权限请求详情"));
    // Metadata that is missing or not an object becomes an empty object, so the reads below find
    // nothing and the sheet still opens, with description and header alone.
    const base::Json meta = _message.metadata && _message.metadata->is_object() ? *_message.metadata
                                                                                : base::Json::object();
    // These three members have to be set before the first _build call, since the builders read
    // them instead of taking parameters.
    _functionName = base::stringMember(meta, "functionName").value_or(QString());
    _permissionTypeStr = base::stringMember(meta, "permissionType").value_or(QString());
    _args = PermissionMenuModel::toolArguments(meta);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, kPermissionHandleTop + kPermissionHandle.height() + 4, 0, 0);
    column->setSpacing(0);
    // Kept as a member because paintEvent and mousePressEvent take the divider's place and the
    // drag zone from its geometry.
    _header = _buildHeader();
    column->addWidget(_header);

    // Created without a parent: setWidget below hands it to the scroll area, which then owns it.
    auto *list = new QWidget;
    auto *sections = new QVBoxLayout(list);
    sections->setContentsMargins(16, 16, 16, 24);
    sections->setSpacing(12);
    sections->addWidget(_buildDescriptionSection());
    if (!_functionName.isEmpty())
        sections->addWidget(_buildFunctionInfoSection());
    // The command and path builders return null when their argument is empty, hence the check
    // before addWidget; the other builders always return a section.
    if (_permissionTypeStr == u"command_execute") {
        if (QWidget *command = _buildCommandSection())
            sections->addWidget(command);
    }
    if (isFileToolType(_permissionTypeStr)) {
        if (QWidget *path = _buildFilePathSection())
            sections->addWidget(path);
    }
    if (_permissionTypeStr == u"git_operations")
        sections->addWidget(_buildGitOperationSection());
    // Shown for every type, also when a special section above has already used some of the
    // arguments.
    if (!_args.empty())
        sections->addWidget(_buildArgumentsSection());
    // Takes up the spare height when the content is short; without it the sections would be
    // stretched to fill the viewport.
    sections->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("detailScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget, which switches this property on for the widget it receives. Left
    // on, the list would cover the panel and the divider that paintEvent draws behind it.
    list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
}

// Top bar with icon, title, type chip, function name and close button. It reads _permissionTypeStr
// and _functionName, so it can't be built before the metadata is read.
QWidget *PermissionDetailSheet::_buildHeader()
{
    const ChatCardPalette c = ChatCardPalette::current();
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("detailHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 8, 12, 14);
    row->setSpacing(12);
    auto *tile = new TintBox(ChatCardPalette::alpha(c.primary, 0.12), QColor(), 10, header);
    tile->setFixedSize(40, 40);
    auto *tileRow = new QHBoxLayout(tile);
    tileRow->setContentsMargins(0, 0, 0, 0);
    tileRow->addWidget(glyphLabel(QStringLiteral("shield"), 22, c.primary, tile), 0, Qt::AlignCenter);
    row->addWidget(tile, 0, Qt::AlignTop);

    auto *names = new QVBoxLayout;
    names->setSpacing(6);
    names->addWidget(cardLabel(QStringLiteral("权限请求详情"), cardFont(16, QFont::Bold), c.text, header));
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    auto *chip = new ToolCallBadge(_getPermissionTypeLabel(_permissionTypeStr), c.primary,
                                   ChatCardPalette::alpha(c.primary, 0.1), 11, 500, 6, header);
    chip->setGlyph(_getPermissionTypeIcon(_permissionTypeStr), 12);
    chip->setObjectName(QStringLiteral("typeChip"));
    chips->addWidget(chip);
    if (!_functionName.isEmpty()) {
        auto *name = elidedLabel(_functionName, cardMonoFont(11), c.faint, header);
        name->setObjectName(QStringLiteral("headerFunctionName"));
        chips->addWidget(name, 1);
    } else {
        // Stands in for the function name, which otherwise takes the spare width, and keeps the
        // chip at its natural size on the left.
        chips->addStretch(1);
    }
    names->addLayout(chips);
    row->addLayout(names, 1);

    auto *close = new ChromeIconButton(QStringLiteral("close"), 18, DesktopLayoutTokens::current().iconButtonStyle(),
                                       header);
    close->setObjectName(QStringLiteral("detailClose"));
    close->setToolTip(QStringLiteral("关闭"));
    close->setAccessibleLabel(QStringLiteral("关闭"));
    // The sheet does not close itself; createHost ties this signal to the host's dismiss.
    connect(close, &QAbstractButton::clicked, this, &PermissionDetailSheet::closeRequested);
    row->addWidget(close, 0, Qt::AlignTop);
    return header;
}

// The message's content is the only part that does not come from the metadata, which is why this
// section is added without a condition.
QWidget *PermissionDetailSheet::_buildDescriptionSection()
{
    const ChatCardPalette c = ChatCardPalette::current();
    SheetSection s = sheetSection(QStringLiteral("descriptionSection"), QStringLiteral("description_outlined"),
                                  QStringLiteral("请求描述"), c.muted, this);
    s.body->addWidget(selectableText(cardLabel(_message.content, cardFont(13), c.text, s.box)));
    return s.box;
}

QWidget *PermissionDetailSheet::_buildFunctionInfoSection()
{
    const ChatCardPalette c = ChatCardPalette::current();
    SheetSection s = sheetSection(QStringLiteral("functionSection"), QStringLiteral("code"), QStringLiteral("函数名称"),
                                  c.muted, this);
    auto *row = new QHBoxLayout;
    row->addWidget(selectableText(cardLabel(_functionName, cardMonoFont(13, QFont::Medium), c.text, s.box)), 1);
    row->addWidget(_buildCopyButton(_functionName, s.box), 0, Qt::AlignTop);
    s.body->addLayout(row);
    return s.box;
}

// Returns null without a command. Otherwise shows it with a copy button and, when it can be
// parsed, with risk badge, category and warning; a command that does not parse is still shown in
// full, only without these marks.
QWidget *PermissionDetailSheet::_buildCommandSection()
{
    const QString command = base::stringMember(_args, "command").value_or(QString());
    if (command.isEmpty())
        return nullptr;
    const QString workingDir = base::stringMember(_args, "workingDir").value_or(QString());
    const std::optional<ParsedCommand> parsed = CommandRiskDisplay::tryParse(command);
    const ChatCardPalette c = ChatCardPalette::current();
    SheetSection s = sheetSection(QStringLiteral("commandSection"), QStringLiteral("terminal"),
                                  QStringLiteral("命令信息"), c.muted, this);
    // Only high and critical turn the frame red. An unparsed command counts as not risky here and
    // keeps the neutral frame.
    const bool risky =
        parsed && (parsed->riskLevel == CommandRiskLevel::high || parsed->riskLevel == CommandRiskLevel::critical);
    s.box->setColors(s.box->fill(), risky ? ChatCardPalette::alpha(c.error, 0.3) : c.line(0.1));
    if (parsed) {
        // A level for which detailColor has no colour falls back to the error colour, not to a
        // neutral one.
        const QColor colour = CommandRiskDisplay::detailColor(parsed->riskLevel).value_or(c.error);
        auto *badge = new ToolCallBadge(CommandRiskDisplay::mark(parsed->riskLevel) + u' '
                                            + CommandRiskDisplay::label(parsed->riskLevel),
                                        colour, ChatCardPalette::alpha(colour, 0.2), 11, 600, 4, s.box);
        badge->setObjectName(QStringLiteral("riskBadge"));
        s.head->addWidget(badge);
        auto *category = new ToolCallBadge(CommandRiskDisplay::categoryLabel(parsed->category), c.muted, c.line(0.08),
                                           11, 400, 4, s.box);
        category->setObjectName(QStringLiteral("categoryChip"));
        s.head->addWidget(category);
    }
    auto *row = new QHBoxLayout;
    auto *text = selectableText(cardLabel(command, cardMonoFont(13), c.text, s.box));
    text->setObjectName(QStringLiteral("commandText"));
    row->addWidget(text, 1);
    row->addWidget(_buildCopyButton(command, s.box), 0, Qt::AlignTop);
    s.body->addLayout(row);
    if (!workingDir.isEmpty()) {
        auto *dirRow = new QHBoxLayout;
        dirRow->setSpacing(6);
        dirRow->addWidget(glyphLabel(QStringLiteral("folder_outlined"), 14, c.muted, s.box), 0, Qt::AlignTop);
        dirRow->addWidget(
            selectableText(cardLabel(QStringLiteral("工作目录: ") + workingDir, cardMonoFont(12), c.muted, s.box)), 1);
        s.body->addLayout(dirRow);
    }
    // Depends on whether the level has a warning text, not on the risky flag above, so frame and
    // warning are decided separately.
    if (parsed && !CommandRiskDisplay::warning(parsed->riskLevel).isEmpty()) {
        auto *warning = new TintBox(ChatCardPalette::alpha(c.error, 0.08), ChatCardPalette::alpha(c.error, 0.2), 8,
                                    s.box);
        warning->setObjectName(QStringLiteral("riskWarning"));
        auto *warningRow = new QHBoxLayout(warning);
        warningRow->setContentsMargins(10, 8, 10, 8);
        warningRow->setSpacing(6);
        warningRow->addWidget(glyphLabel(QStringLiteral("warning_amber"), 16, c.error, warning), 0, Qt::AlignTop);
        auto *text = cardLabel(CommandRiskDisplay::warning(parsed->riskLevel), cardFont(12), c.error, warning);
        text->setWordWrap(true);
        warningRow->addWidget(text, 1);
        s.body->addWidget(warning);
    }
    return s.box;
}

// Null when there is no path. A deletion changes icon, title, accent and frame together, so that
// it stands out from reading or writing the same file.
QWidget *PermissionDetailSheet::_buildFilePathSection()
{
    const QString path = base::stringMember(_args, "path").value_or(QString());
    if (path.isEmpty())
        return nullptr;
    const ChatCardPalette c = ChatCardPalette::current();
    const bool deleting = _permissionTypeStr == u"file_delete";
    SheetSection s = sheetSection(QStringLiteral("filePathSection"),
                                  deleting ? QStringLiteral("delete_outline") : QStringLiteral("folder_outlined"),
                                  deleting ? QStringLiteral("删除文件") : QStringLiteral("文件路径"),
                                  deleting ? c.error : c.muted, this);
    if (deleting)
        s.box->setColors(s.box->fill(), ChatCardPalette::alpha(c.error, 0.3));
    s.body->addWidget(_buildInfoRow(QStringLiteral("insert_drive_file_outlined"), QStringLiteral("路径"), path, s.box));
    return s.box;
}

// The operation row is always there, with an empty value if "action" is missing; the row for
// "args" is left out when empty.
QWidget *PermissionDetailSheet::_buildGitOperationSection()
{
    const ChatCardPalette c = ChatCardPalette::current();
    SheetSection s = sheetSection(QStringLiteral("gitSection"), QStringLiteral("call_split"),
                                  QStringLiteral("Git 操作"), c.muted, this);
    s.body->addWidget(_buildInfoRow(QStringLiteral("settings"), QStringLiteral("操作类型"),
                                    base::stringMember(_args, "action").value_or(QString()), s.box));
    const QString extra = base::stringMember(_args, "args").value_or(QString());
    if (!extra.isEmpty())
        s.body->addWidget(_buildInfoRow(QStringLiteral("code"), QStringLiteral("参数"), extra, s.box));
    return s.box;
}

// One line of icon, label and value. Icon and label are aligned to the top, so they stay beside
// the first line when a long value wraps; the value alone stretches and can be selected.
QWidget *PermissionDetailSheet::_buildInfoRow(const QString &icon, const QString &label, const QString &value,
                                              QWidget *parent)
{
    const ChatCardPalette c = ChatCardPalette::current();
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("infoRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(glyphLabel(icon, 14, c.muted, row), 0, Qt::AlignTop);
    layout->addWidget(cardLabel(label + QStringLiteral(": "), cardFont(12, QFont::Medium), c.muted, row), 0,
                      Qt::AlignTop);
    auto *text = selectableText(cardLabel(value, cardMonoFont(12), c.text, row));
    text->setObjectName(QStringLiteral("infoValue"));
    layout->addWidget(text, 1);
    return row;
}

// Shows the arguments twice: as one row per key with a shortened value for quick reading, then as
// the complete JSON in a box with its own scrolling.
QWidget *PermissionDetailSheet::_buildArgumentsSection()
{
    const ChatCardPalette c = ChatCardPalette::current();
    // Made once for both the copy button and the box, so what is copied equals what is shown.
    const QString json = fullJson(_args);
    SheetSection s = sheetSection(QStringLiteral("argumentsSection"), QStringLiteral("input"),
                                  QStringLiteral("请求参数"), c.muted, this);
    auto *copy = _buildCopyButton(json, s.box);
    copy->setObjectName(QStringLiteral("argumentsCopy"));
    s.head->addWidget(copy);
    // The key goes into the value label's object name: an argument "path" gives "argValue_path".
    for (auto it = _args.begin(); it != _args.end(); ++it) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        auto *key = new ToolCallBadge(QString::fromStdString(it.key()), c.muted, c.line(0.08), 11, 500, 4, s.box);
        key->setFont(cardMonoFont(11));
        row->addWidget(key, 0, Qt::AlignTop);
        auto *value = selectableText(cardLabel(_formatValue(it.value()), cardMonoFont(12), c.text, s.box));
        value->setObjectName(QStringLiteral("argValue_") + QString::fromStdString(it.key()));
        row->addWidget(value, 1);
        s.body->addLayout(row);
    }
    auto *line = new TintBox(c.line(0.1), QColor(), 0, s.box);
    line->setFixedHeight(1);
    s.body->addWidget(line);
    s.body->addWidget(cardLabel(QStringLiteral("完整 JSON"), cardFont(11, QFont::Medium), c.muted, s.box));
    // Not passed through selectableText, since word wrap would break the JSON's indented lines;
    // long ones scroll sideways instead. It has no parent until setWidget takes it over.
    auto *jsonText = cardLabel(json, cardMonoFont(12), c.text);
    jsonText->setObjectName(QStringLiteral("fullJson"));
    jsonText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    jsonText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    jsonText->setContentsMargins(10, 8, 10, 8);
    auto *scroll = new QScrollArea(s.box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(jsonText);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    // As with the section list, this has to follow setWidget, which turns the filling on.
    jsonText->setAutoFillBackground(false);
    scroll->setMaximumHeight(kJsonMaxHeight);
    // Short JSON gets a box of its own height, long JSON stops at the limit and scrolls: a hint of
    // 40 asks for 42, as long as kJsonMaxHeight is not smaller. The minimum can't exceed the
    // maximum set above. Margins and font must be set by now, because the hint includes them.
    scroll->setMinimumHeight(std::min(kJsonMaxHeight, jsonText->sizeHint().height() + 2));
    auto *jsonBox = new TintBox(c.surface, c.line(0.1), 8, s.box);
    auto *jsonLayout = new QVBoxLayout(jsonBox);
    // One pixel on each side keeps the scroll area off the frame that the box draws.
    jsonLayout->setContentsMargins(1, 1, 1, 1);
    jsonLayout->addWidget(scroll);
    s.body->addWidget(jsonBox);
    return s.box;
}

// The text is captured by value, so each button copies what it was built with and needs no access
// to the sheet. With the button as context object, the connection ends when the button is
// destroyed.
QWidget *PermissionDetailSheet::_buildCopyButton(const QString &text, QWidget *parent)
{
    const ChatCardPalette c = ChatCardPalette::current();
    GlyphChipButton::Style style;
    style.glyphSize = 14;
    style.fontPx = 12;
    style.weight = 400;
    style.gap = 4;
    style.padding = QMargins(8, 3, 8, 3);
    style.foreground = c.muted;
    style.background = c.line(0.06);
    style.hoverBackground = c.line(0.12);
    auto *button = new GlyphChipButton(QStringLiteral("content_copy_outlined"), QStringLiteral("复制"), style, parent);
    connect(button, &QAbstractButton::clicked, button,
            [button, text] { copyWithToast(button, text, QStringLiteral("已复制到剪贴板")); });
    return button;
}

// Draws panel, handle and divider beneath the children. The panel's outline reaches 20 pixels
// below the widget: at a height of 600 it ends at 620, so the lower curves begin at the edge and
// are clipped away.
void PermissionDetailSheet::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Rounded on top only: the sheet runs off the bottom edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kPermissionSheetRadius), kPermissionSheetRadius,
                        kPermissionSheetRadius);
    p.fillPath(path, tokens.neutralSurfaceRaisedColor());
    QRectF handle(QPointF(0, 0), QSizeF(kPermissionHandle));
    // Centred across the width, with its middle at 12 + 4 / 2 = 14: on a sheet 400 wide the handle
    // covers x 182 to 218 and y 12 to 16.
    handle.moveCenter(QPointF(width() / 2.0, kPermissionHandleTop + kPermissionHandle.height() / 2.0));
    QPainterPath bar;
    bar.addRoundedRect(handle, 2, 2);
    p.fillPath(bar, ChatCardPalette::alpha(tokens.neutralFaintColor(), 0.4));
    // QRect's bottom() is the last row inside the header, so + 1 gives the first row below it.
    // That row lies under the scroll area, and the line is visible because viewport and list are
    // not filled.
    p.fillRect(QRectF(0, _header->geometry().bottom() + 1, width(), 1), tokens.neutralLineColor(0.12));
}

// Starts a drag only in the strip at the top: the layout puts the header at y 20, so presses above
// y 28 count, which takes in the handle and the header's empty upper margin.
void PermissionDetailSheet::mousePressEvent(QMouseEvent *event)
{
    if (event->position().y() < _header->geometry().top() + 8)
        _dragY = int(event->globalPosition().y());
    QWidget::mousePressEvent(event);
}

// Emits the step since the previous event, not the distance from the press: a press at 500
// followed by moves to 490 and 485 sends -10 and -5. A receiver has to add these up; negative
// means upwards.
void PermissionDetailSheet::mouseMoveEvent(QMouseEvent *event)
{
    if (_dragY && (event->buttons() & Qt::LeftButton)) {
        const int y = int(event->globalPosition().y());
        Q_EMIT handleDragged(y - *_dragY);
        // Moves the reference point along; without this each event would report the whole distance
        // again.
        _dragY = y;
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void PermissionDetailSheet::mouseReleaseEvent(QMouseEvent *event)
{
    // Ends the drag on any release, so later moves are ignored until a new press in the strip.
    _dragY.reset();
    QWidget::mouseReleaseEvent(event);
}

// Builds the sheet and its host and makes the only connections between them; a sheet created
// elsewhere needs the same two for its handle and close button to have an effect. The three shares
// set the starting height and its bounds.
BottomSheetHost *PermissionDetailSheet::createHost(QWidget *context, const ChatMessage &message)
{
    auto *sheet = new PermissionDetailSheet(message);
    auto *host = new BottomSheetHost(context, sheet, kShare, kMinShare, kMaxShare);
    connect(sheet, &PermissionDetailSheet::handleDragged, host, &BottomSheetHost::dragBy);
    connect(sheet, &PermissionDetailSheet::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

// The message is taken by value, as a coroutine keeps such parameters in its own frame while a
// reference could outlive the caller's object. The task finishes once the awaited dialog does and
// brings back no result.
QCoro::Task<void> PermissionDetailSheet::show(QWidget *context, ChatMessage message)
{
    co_await showDesktopDialog(createHost(context, message));
}

} // namespace tavrio
