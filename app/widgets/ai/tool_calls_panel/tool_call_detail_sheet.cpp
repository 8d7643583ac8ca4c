/*
 * Builds the view of one tool call and the host that carries it. The constructor copies the entry
 * and lays out a fixed header above a scrolling list of sections; nothing rebuilds them later, so
 * the view shows the call as it was at construction. createHost picks a draggable bottom sheet on
 * mobile platforms and a fixed-size dialog elsewhere, and show awaits that host. The view does not
 * close or move itself: it emits closeRequested and handleDragged, which createHost connects to
 * the host.
 */
#include "app/widgets/ai/tool_calls_panel/tool_call_detail_sheet.h"

#include "app/service/employee_chat/tool_call_labels.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_function_icon.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_json_section.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_state.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "ui_kit/utils/platform.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace tavrio {

namespace {

constexpr int kDialogRadius = 10;
constexpr int kSheetRadius = 20;
// The constructor's top margin, the painted handle and the drag area all follow from these handle
// measures. In sheet mode the header starts at 12 + 4 + 4 = 20 px.
constexpr int kHandleTop = 12;
constexpr QSize kHandle{36, 4};

// Sets the colour in the label's own palette, under both text roles, so the text keeps it
// whichever of the two is the foreground role.
QLabel *colouredLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    label->setPalette(palette);
    return label;
}

QFont mono(int px, QFont::Weight weight = QFont::Normal)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

// The chip's colours are fixed here from the palette passed in; it does not look them up again
// when it paints.
ToolCallBadge *statusChip(ToolCallState state, const ToolCallColors &c, QWidget *parent)
{
    QString icon, text;
    QColor fg, bg;
    switch (state) {
    case ToolCallState::running:
        icon = QStringLiteral("pending");
        text = QStringLiteral("执行中");
        fg = c.blue;
        bg = c.surfaceHover;
        break;
    case ToolCallState::succeeded:
        icon = QStringLiteral("check_circle");
        text = QStringLiteral("成功");
        fg = c.success();
        bg = ToolCallColors::withOpacity(c.success(), 0.15);
        break;
    case ToolCallState::failed:
        icon = QStringLiteral("error");
        text = QStringLiteral("失败");
        fg = c.error;
        bg = c.errorContainer.isValid() ? c.errorContainer : c.error;
        break;
    }
    auto *chip = new ToolCallBadge(text, fg, bg, 11, 500, 6, parent);
    chip->setGlyph(icon, 12);
    return chip;
}

// A card of the function info: its frame painted around a column.
class InfoCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Read at every paint, so a repaint after a theme change uses the new colours.
        const ToolCallColors c = ToolCallColors::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset centres the 1 px outline on whole pixels and keeps it inside the
        // widget.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(path, c.surfaceSoft);
        p.setPen(QPen(c.line(0.12), 1));
        p.drawPath(path);
    }
};

} // namespace

// The parameter is moved into _entry first, so the body has to read _entry and not entry.
ToolCallDetailSheet::ToolCallDetailSheet(ToolCallEntry entry, bool asSheet, QWidget *parent)
    : QWidget(parent), _entry(std::move(entry)), _asSheet(asSheet)
{
    setObjectName(QStringLiteral("toolCallDetailSheet"));
    const ToolCallState state = toolCallState(_entry);
    setAccessibleName(ToolCallLabels::chineseName(toolCallFunctionName(_entry)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, _asSheet ? kHandleTop + kHandle.height() + 4 : 0, 0, 0);
    column->setSpacing(0);
    // contentHeight, the painting and the drag test all dereference _header, so it has to be set
    // before the constructor ends.
    _header = buildHeader();
    column->addWidget(_header);

    // Created without a parent; the scroll area takes ownership in setWidget below.
    auto *list = new QWidget;
    _list = list;
    auto *sections = new QVBoxLayout(list);
    sections->setContentsMargins(16, 16, 16, _asSheet ? 24 : 16);
    sections->setSpacing(16);
    sections->addWidget(buildFunctionInfo());
    // A call without arguments is shown as an empty object. The section recognises arguments by
    // this exact title constant, so another title here would turn off its argument list.
    auto *arguments = new ToolCallJsonSection(QStringLiteral("input"),
                                              _entry.toolCall.functionArguments.value_or(QStringLiteral("{}")),
                                              ToolCallJsonSection::kArgumentsTitle, false, list);
    arguments->setObjectName(QStringLiteral("argumentsSection"));
    sections->addWidget(arguments);
    // A running call has no result section at all. A finished one always has it, with a
    // placeholder text when either the result or its text is absent; success or failure picks the
    // glyph, title and outline.
    if (state != ToolCallState::running) {
        const bool ok = state == ToolCallState::succeeded;
        auto *result = new ToolCallJsonSection(
            ok ? QStringLiteral("output") : QStringLiteral("error_outline"),
            _entry.result ? _entry.result->functionResult.value_or(QStringLiteral("无结果")) : QStringLiteral("无结果"),
            ok ? QStringLiteral("执行结果") : QStringLiteral("错误信息"), !ok, list);
        result->setObjectName(QStringLiteral("resultSection"));
        sections->addWidget(result);
    }
    // Takes up spare height, so short content stays at the top instead of spreading out.
    sections->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The list follows the viewport's width. With the horizontal bar off, long text has to wrap to
    // stay reachable.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    // setWidget turns on the list's background fill, so switching it off has to come after that
    // call. Both fills are off to let the surface painted by paintEvent show through.
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
}

// Adds the header's hint to the height of the list at this width, since wrapped text gets taller
// as the width shrinks. The list's own margins are part of its layout's total. A 68 px header over
// a 500 px list gives 570 with no extra margin, including the two spare pixels.
int ToolCallDetailSheet::contentHeight(int width) const
{
    const int listHeight = _list->layout()->hasHeightForWidth() ? _list->layout()->totalHeightForWidth(width)
                                                                : _list->layout()->totalSizeHint().height();
    return contentsMargins().top() + _header->sizeHint().height() + listHeight + 2;
}

QWidget *ToolCallDetailSheet::buildHeader()
{
    const ToolCallColors c = ToolCallColors::current();
    const QString functionName = toolCallFunctionName(_entry);
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("detailHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 14, 12, 14);
    row->setSpacing(12);
    auto *iconBox = colouredLabel(materialGlyph(toolCallFunctionIcon(functionName)), materialIconFont(20), c.muted,
                                  header);
    iconBox->setObjectName(QStringLiteral("detailIcon"));
    iconBox->setFixedSize(40, 40);
    iconBox->setAlignment(Qt::AlignCenter);
    // A label fills its background from the Window role. The palette is taken from the label
    // itself, so the glyph colour set above survives.
    iconBox->setAutoFillBackground(true);
    QPalette boxPalette = iconBox->palette();
    boxPalette.setColor(QPalette::Window, c.surfaceSoft);
    iconBox->setPalette(boxPalette);
    row->addWidget(iconBox);

    auto *names = new QVBoxLayout;
    names->setSpacing(4);
    QFont titleFont = font();
    titleFont.setPixelSize(15);
    titleFont.setWeight(QFont::Bold);
    auto *title = colouredLabel(ToolCallLabels::chineseName(functionName), titleFont, c.text, header);
    title->setObjectName(QStringLiteral("detailTitle"));
    names->addWidget(title);
    auto *stateRow = new QHBoxLayout;
    stateRow->setSpacing(8);
    auto *chip = statusChip(toolCallState(_entry), c, header);
    chip->setObjectName(QStringLiteral("detailStatusChip"));
    stateRow->addWidget(chip);
    auto *raw = colouredLabel(functionName, mono(11), c.faint, header);
    raw->setObjectName(QStringLiteral("detailRawName"));
    // An explicit minimum replaces the one the label derives from its text, so a long function
    // name is cut off rather than forcing the header wider.
    raw->setMinimumWidth(20);
    stateRow->addWidget(raw, 1);
    names->addLayout(stateRow);
    row->addLayout(names, 1);

    auto *close = new ChromeIconButton(QStringLiteral("close"), 18, DesktopLayoutTokens::current().iconButtonStyle(),
                                       header);
    close->setObjectName(QStringLiteral("detailClose"));
    close->setToolTip(QStringLiteral("关闭"));
    close->setAccessibleLabel(QStringLiteral("关闭"));
    // The button only forwards the request; createHost ties the signal to the host's dismiss.
    connect(close, &QAbstractButton::clicked, this, &ToolCallDetailSheet::closeRequested);
    row->addWidget(close, 0, Qt::AlignTop);
    return header;
}

// The card is returned without a parent and passes to the list when the constructor adds it to the
// sections layout.
QWidget *ToolCallDetailSheet::buildFunctionInfo()
{
    const ToolCallColors c = ToolCallColors::current();
    const QString functionName = toolCallFunctionName(_entry);
    auto *card = new InfoCard;
    card->setObjectName(QStringLiteral("functionInfo"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    auto *labelRow = new QHBoxLayout;
    labelRow->setSpacing(6);
    labelRow->addWidget(colouredLabel(materialGlyph(QStringLiteral("code")), materialIconFont(16), c.muted, card));
    QFont labelFont = font();
    labelFont.setPixelSize(12);
    labelFont.setWeight(QFont::Medium);
    labelRow->addWidget(colouredLabel(QStringLiteral("函数名称"), labelFont, c.muted, card));
    labelRow->addStretch(1);
    column->addLayout(labelRow);
    auto *nameRow = new QHBoxLayout;
    auto *name = colouredLabel(functionName, mono(14, QFont::Medium), c.text, card);
    name->setObjectName(QStringLiteral("functionInfoName"));
    name->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    nameRow->addWidget(name, 1);
    // Copies the function name as the call carries it, not the translated title in the header.
    auto *copy = toolCallCopyButton(functionName, card);
    copy->setObjectName(QStringLiteral("functionInfoCopy"));
    nameRow->addWidget(copy);
    column->addLayout(nameRow);
    return card;
}

// The widget paints its own surface, and the children, which leave most of their background
// unfilled, are drawn over it. A sheet gets a handle and no outline, a dialog an outline and no
// handle.
void ToolCallDetailSheet::paintEvent(QPaintEvent *)
{
    const ToolCallColors c = ToolCallColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF box(rect());
    if (_asSheet) {
        // Rounded on top only: the sheet runs off the bottom edge.
        path.addRoundedRect(box.adjusted(0, 0, 0, kSheetRadius), kSheetRadius, kSheetRadius);
    } else {
        path.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kDialogRadius, kDialogRadius);
    }
    p.fillPath(path, c.surfaceRaised);
    if (!_asSheet) {
        p.setPen(QPen(c.line(0.12), 1));
        p.drawPath(path);
    }
    if (_asSheet) {
        QRectF handle(QPointF(0, 0), QSizeF(kHandle));
        // The centre is at 12 + 4 / 2 = 14, so the bar covers y from 12 to 16, above the header's
        // top at 20.
        handle.moveCenter(QPointF(width() / 2.0, kHandleTop + kHandle.height() / 2.0));
        QPainterPath bar;
        bar.addRoundedRect(handle, 2, 2);
        p.fillPath(bar, ToolCallColors::withOpacity(c.faint, 0.4));
    }
    // QRect::bottom() is the last row inside the rectangle, so the extra 1 moves to the first row
    // below the header: a header 68 px high at y 0 has bottom 67 and the line at 68. That row
    // belongs to the scroll area, and the line shows only because its viewport and list are not
    // filled.
    p.fillRect(QRectF(0, _header->geometry().bottom() + 1, width(), 1), c.line(0.12));
}

// A drag starts only in the strip above the header, which exists in sheet mode alone. Global
// coordinates are kept because the sheet moves under the pointer, which would shift local ones.
void ToolCallDetailSheet::mousePressEvent(QMouseEvent *event)
{
    if (_asSheet && event->position().y() < _header->geometry().top())
        _dragY = int(event->globalPosition().y());
    QWidget::mousePressEvent(event);
}

void ToolCallDetailSheet::mouseMoveEvent(QMouseEvent *event)
{
    if (_dragY && (event->buttons() & Qt::LeftButton)) {
        const int y = int(event->globalPosition().y());
        // Each signal carries the change since the last event, not since the press: from 600 to
        // 590 and then 585 sends -10 and -5. Negative means upwards, so a receiver has to add the
        // steps up.
        Q_EMIT handleDragged(y - *_dragY);
        _dragY = y;
        return;
    }
    QWidget::mouseMoveEvent(event);
}

// Builds the view and its host and connects them, without opening anything; show does that through
// showDesktopDialog.
DesktopDialogHost *ToolCallDetailSheet::createHost(QWidget *context, const ToolCallEntry &entry)
{
    const bool asSheet = ui_kit::platformIsMobile();
    auto *sheet = new ToolCallDetailSheet(entry, asSheet);
    DesktopDialogHost *host = nullptr;
    if (asSheet) {
        auto *sheetHost = new BottomSheetHost(context, sheet, kSheetShare, kSheetMinShare, kSheetMaxShare);
        connect(sheet, &ToolCallDetailSheet::handleDragged, sheetHost, &BottomSheetHost::dragBy);
        host = sheetHost;
    } else {
        const QWidget *window = context ? context->window() : nullptr;
        // Leaves 32 px at the left and right and 24 px above and below if centred in the window.
        // An 800 x 600 window gives 736 x 552, so the dialog is 600 wide and at most 552 high,
        // less when the content is shorter. Without a context the maximum size is used.
        const QSize area = window ? window->size() - QSize(64, 48) : QSize(kDialogMaxWidth, kDialogMaxHeight);
        const int width = std::min(kDialogMaxWidth, area.width());
        // The content is measured at the width that is then fixed; measuring at another width
        // would give the wrong height for wrapped text.
        sheet->setFixedSize(width, std::min({kDialogMaxHeight, area.height(), sheet->contentHeight(width)}));
        host = new DesktopDialogHost(context, sheet);
    }
    // Common to both hosts, so the close button works the same in either form.
    connect(sheet, &ToolCallDetailSheet::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

// The entry is taken by value, so the coroutine owns its copy and does not depend on the caller's.
QCoro::Task<void> ToolCallDetailSheet::show(QWidget *context, ToolCallEntry entry)
{
    co_await showDesktopDialog(createHost(context, entry));
}

} // namespace tavrio
