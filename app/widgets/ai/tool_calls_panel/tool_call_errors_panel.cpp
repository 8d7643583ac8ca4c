/*
 * Shows the errors of a turn as a tinted box with a title and one line of text for each message.
 * The constructor reads the list once and builds the labels from it; paintEvent then draws only
 * the box behind them.
 */
#include "app/widgets/ai/tool_calls_panel/tool_call_errors_panel.h"

#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

// An empty list still produces the box with its title. Equal messages are not merged. The label
// colours are fixed here, whereas the box looks up its colours at every paint.
ToolCallErrorsPanel::ToolCallErrorsPanel(const QList<ChatMessage> &errors, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("toolCallErrorsPanel"));
    setAccessibleName(QStringLiteral("执行错误"));
    const ToolCallColors c = ToolCallColors::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    auto *icon = new QLabel(materialGlyph(QStringLiteral("error_outline")), this);
    icon->setFont(materialIconFont(16));
    QPalette palette = icon->palette();
    palette.setColor(QPalette::WindowText, c.error);
    palette.setColor(QPalette::ButtonText, c.error);
    icon->setPalette(palette);
    titleRow->addWidget(icon);
    auto *title = new QLabel(QStringLiteral("执行错误"), this);
    QFont titleFont = font();
    titleFont.setPixelSize(13);
    titleFont.setWeight(QFont::Medium);
    title->setFont(titleFont);
    // Reuses the icon's palette, so title and icon share the error colour under both text roles.
    title->setPalette(palette);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    for (const ChatMessage &error : errors) {
        // Each message gets a label that can shorten its text, so a long error need not widen the
        // panel.
        auto *line = new ElidedTextLabel(error.content, this);
        line->setObjectName(QStringLiteral("errorLine"));
        QFont small = font();
        small.setPixelSize(12);
        line->setTextFont(small);
        line->setColor(c.error);
        column->addWidget(line);
    }
}

void ToolCallErrorsPanel::paintEvent(QPaintEvent *)
{
    const ToolCallColors c = ToolCallColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // A theme may leave the container colour unset; the error colour then stands in. At 15%
    // opacity it remains a light tint behind text of that same colour.
    const QColor base = c.errorContainer.isValid() ? c.errorContainer : c.error;
    p.fillPath(path, ToolCallColors::withOpacity(base, 0.15));
    p.setPen(QPen(ToolCallColors::withOpacity(c.error, 0.3), 1));
    p.drawPath(path);
}

} // namespace tavrio
