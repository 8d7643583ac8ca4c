/*
 * Lays out the tool-call sheet for the compact panel and wraps it in a dialog host. The
 * constructor builds title row, divider and either an empty notice or a scrolling list of timeline
 * rows and errors; the background and handle bar are painted beneath. The sheet does not close
 * itself: its button emits closeRequested, which createHost connects to the host's dismiss.
 * createHost just returns the host, and its caller has to show it.
 */
#include "app/widgets/ai/tool_calls_panel/tool_calls_mobile_sheet.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_errors_panel.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_timeline_item.h"
#include "app/widgets/ai/tool_calls_panel/tool_calls_panel_texts.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace {
constexpr int kHandleTop = 10;
constexpr QSize kHandle{36, 4};
} // namespace

ToolCallsMobileSheet::ToolCallsMobileSheet(QList<ToolCallEntry> toolCalls, QList<ChatMessage> errors, int bottomInset,
                                           QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("toolCallsMobileSheet"));
    setAccessibleName(QStringLiteral("工具调用"));
    const ToolCallColors c = ToolCallColors::current();
    auto *column = new QVBoxLayout(this);
    // Keeps 10 + 4 + 6 = 20 px free at the top for the handle that paintEvent draws; no child may
    // cover it.
    column->setContentsMargins(0, kHandleTop + kHandle.height() + 6, 0, 0);
    column->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(16, 4, 10, 10);
    titleRow->setSpacing(10);
    auto *title = new QLabel(QStringLiteral("工具调用"), this);
    QFont titleFont = font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::ExtraBold);
    title->setFont(titleFont);
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, c.text);
    titlePalette.setColor(QPalette::ButtonText, c.text);
    title->setPalette(titlePalette);
    titleRow->addWidget(title);
    // The same text call labels the panel's compact entry, so both show one wording for equal
    // lists. The stretch gives it the room left between title and close button, where it elides to
    // one line.
    auto *entryText = new ElidedTextLabel(ToolCallsPanelTexts::mobileEntryText(toolCalls, errors), this);
    entryText->setObjectName(QStringLiteral("sheetEntryText"));
    QFont entryFont = font();
    entryFont.setPixelSize(12);
    entryFont.setWeight(QFont::DemiBold);
    entryText->setTextFont(entryFont);
    entryText->setColor(c.muted);
    entryText->setMaxLines(1);
    titleRow->addWidget(entryText, 1, Qt::AlignVCenter);
    auto *close = new ChromeIconButton(materialGlyph(QStringLiteral("close_rounded")), 20,
                                       DesktopLayoutTokens::current().iconButtonStyle(), this);
    close->setObjectName(QStringLiteral("sheetClose"));
    close->setToolTip(QStringLiteral("关闭"));
    close->setAccessibleLabel(QStringLiteral("关闭"));
    connect(close, &QAbstractButton::clicked, this, &ToolCallsMobileSheet::closeRequested);
    titleRow->addWidget(close);
    column->addLayout(titleRow);

    auto *divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, c.line(0.12));
    divider->setPalette(dividerPalette);
    column->addWidget(divider);

    // With nothing to list, the notice takes the remaining height and the scroll area is never
    // made.
    if (toolCalls.isEmpty() && errors.isEmpty()) {
        auto *empty = new QLabel(QStringLiteral("暂无工具调用"), this);
        empty->setObjectName(QStringLiteral("sheetEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        QPalette palette = empty->palette();
        palette.setColor(QPalette::WindowText, c.muted);
        palette.setColor(QPalette::ButtonText, c.muted);
        empty->setPalette(palette);
        column->addWidget(empty, 1);
        return;
    }
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("sheetList"));
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(16, 12, 16, 0);
    rows->setSpacing(0);
    // Only the last call ends the rail's line, even when an errors block follows.
    for (int i = 0; i < toolCalls.size(); ++i)
        rows->addWidget(new ToolCallTimelineItem(toolCalls[i], i == toolCalls.size() - 1, list));
    if (!errors.isEmpty()) {
        if (!toolCalls.isEmpty())
            rows->addSpacing(8);
        rows->addWidget(new ToolCallErrorsPanel(errors, list));
    }
    // An inset of 34 makes the trailing space 46 px, which scrolls with the list.
    rows->addSpacing(12 + bottomInset);
    // The resizable scroll area stretches a short list to its own height; this stretch takes the
    // excess so the rows stay at the top.
    rows->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns auto-fill on for its widget, so this has to come after it; else
    // the list would cover the painted sheet.
    list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
}

void ToolCallsMobileSheet::paintEvent(QPaintEvent *)
{
    const ToolCallColors c = ToolCallColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The path runs 18 px past the bottom, so the lower rounded corners fall outside the widget:
    // at height 300 it ends at 318 and the arcs start at 300.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 1, 0, kRadius), kRadius, kRadius);
    // A faint shadow line above the sheet.
    p.setPen(QPen(DesktopLayoutTokens::shadowColor(0.08), 2));
    // Stroke first, fill second: the fill hides the pen's inner half and leaves 1 px above the
    // edge.
    p.drawPath(path);
    p.fillPath(path, c.surfaceRaised);
    QRectF handle(QPointF(0, 0), QSizeF(kHandle));
    handle.moveCenter(QPointF(width() / 2.0, kHandleTop + kHandle.height() / 2.0));
    QPainterPath bar;
    bar.addRoundedRect(handle, 2, 2);
    p.fillPath(bar, ToolCallColors::withOpacity(c.faint, 0.4));
}

DesktopDialogHost *ToolCallsMobileSheet::createHost(QWidget *context, const QList<ToolCallEntry> &toolCalls,
                                                    const QList<ChatMessage> &errors)
{
    auto *sheet = new ToolCallsMobileSheet(toolCalls, errors);
    auto *host = new BottomSheetHost(context, sheet, kHeightShare);
    connect(sheet, &ToolCallsMobileSheet::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

} // namespace tavrio
