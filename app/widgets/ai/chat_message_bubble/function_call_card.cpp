#include "app/widgets/ai/chat_message_bubble/function_call_card.h"

#include "app/widgets/ai/chat_message_bubble/function_call_display_text.h"
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"
#include "app/widgets/desktop/desktop_panel.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// The accent of the headline: the primary colour, a light cyan on dark themes.
constexpr QRgb kDarkAccent = 0xFF8FC8D8;

QColor fillOf(const ToolCallColors &c)
{
    return c.dark ? QColor::fromRgbF(1, 1, 1, 0.045f) : ToolCallColors::withOpacity(c.primaryContainer, 0.3);
}

} // namespace

FunctionCallCard::FunctionCallCard(const ChatMessage &message, QWidget *parent)
    : QWidget(parent), _messageId(message.id)
{
    setObjectName(QStringLiteral("functionCallCard_") + message.id);
    const ToolCallColors c = ToolCallColors::current();
    const QColor accent = c.dark ? QColor::fromRgb(kDarkAccent) : c.primary;
    const QString headline = FunctionCallDisplayText::headline(message);
    setAccessibleName(headline);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    auto *icon = new QLabel(materialGlyph(QStringLiteral("settings_suggest")), this);
    icon->setFont(materialIconFont(16));
    QPalette palette = icon->palette();
    palette.setColor(QPalette::WindowText, accent);
    palette.setColor(QPalette::ButtonText, accent);
    icon->setPalette(palette);
    row->addWidget(icon);
    auto *title = new QLabel(headline, this);
    title->setObjectName(QStringLiteral("functionCallHeadline"));
    QFont titleFont = font();
    titleFont.setPixelSize(12);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    title->setPalette(palette);
    row->addWidget(title, 1);
    column->addLayout(row);
    if (const auto text = FunctionCallDisplayText::getFunctionCallDisplayText(message)) {
        _description = new ElidedTextLabel(*text);
        _description->setObjectName(QStringLiteral("functionCallDescription"));
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(11);
        _description->setTextFont(mono);
        _description->setColor(c.onSurfaceVariant);
        _description->setMaxLines(2);
        DesktopPanelStyle style;
        style.fill = ToolCallColors::withOpacity(c.surfaceHighest, c.dark ? 0.35 : 0.7);
        style.outline = QColor(Qt::transparent);
        style.radius = 4;
        column->addWidget(new DesktopPanel(_description, QMargins(8, 5, 8, 5), style, this));
    }
}

void FunctionCallCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(path, fillOf(ToolCallColors::current()));
}

} // namespace tavrio
