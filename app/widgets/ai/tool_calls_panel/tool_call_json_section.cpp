/*
 * Shows one piece of tool-call text, arguments or result, as a titled card with a copy button and
 * a scrolling text box. The constructor formats the text once and uses that form for both display
 * and copying, while it parses the raw text separately to find out whether it is an object.
 * Non-empty arguments also get a list of key and value rows above the full JSON. The card's
 * background is painted behind these children.
 */
#include "app/widgets/ai/tool_calls_panel/tool_call_json_section.h"

#include "app/widgets/ai/function_result_renderers/clipboard_copy.h"
#include "app/widgets/ai/function_result_renderers/glyph_chip_button.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_detail_texts.h"
#include "base/pretty_json.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace {

constexpr int kRadius = 12;

QFont mono(int px, QFont::Weight weight = QFont::Normal)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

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

// Wraps because the text box has no horizontal scroll bar.
QLabel *selectable(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = colouredLabel(text, font, color, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return label;
}

// A key in its small box and its value beside it.
QWidget *argItem(const QString &key, const QString &value, const ToolCallColors &c, QWidget *parent)
{
    // The value arrives already formatted and shortened; the full one remains readable in the JSON
    // below the list.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    auto *keyLabel = colouredLabel(key, mono(11, QFont::Medium), c.text, row);
    keyLabel->setObjectName(QStringLiteral("argKey"));
    keyLabel->setAutoFillBackground(true);
    QPalette palette = keyLabel->palette();
    palette.setColor(QPalette::Window, c.surfaceHover);
    keyLabel->setPalette(palette);
    keyLabel->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(keyLabel, 0, Qt::AlignTop);
    auto *valueLabel = selectable(value, mono(12), c.text, row);
    valueLabel->setObjectName(QStringLiteral("argValue"));
    layout->addWidget(valueLabel, 1);
    return row;
}

} // namespace

// Shared with the function info card of the detail sheet, so a style change here shows in both.
QWidget *toolCallCopyButton(const QString &text, QWidget *parent)
{
    const ToolCallColors c = ToolCallColors::current();
    GlyphChipButton::Style style;
    style.glyphSize = 14;
    style.fontPx = 12;
    style.weight = 400;
    style.gap = 4;
    style.radius = 6;
    style.padding = QMargins(8, 3, 8, 3);
    style.foreground = c.muted;
    style.background = c.surfaceHover;
    style.hoverBackground = c.line(0.12);
    auto *button = new GlyphChipButton(QStringLiteral("content_copy_outlined"), QStringLiteral("复制"), style, parent);
    // The lambda holds its own copy of the text, so the caller's string may go away. With the
    // button as context, the connection ends when the button is destroyed.
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button, text] { copyWithToast(button, text, QStringLiteral("已复制到剪贴板")); });
    return button;
}

ToolCallJsonSection::ToolCallJsonSection(const QString &icon, const QString &text, const QString &title, bool isError,
                                         QWidget *parent)
    : QWidget(parent), _displayText(base::prettyJsonText(text)), _isError(isError)
{
    const ToolCallColors c = ToolCallColors::current();
    setAccessibleName(title);
    const auto map = ToolCallDetailTexts::argumentMap(text);
    // The title is what marks a section as arguments; there is no separate flag. A result that
    // happens to be an object gets neither the list nor the lower height limit.
    const bool isArguments = title == kArgumentsTitle;
    // Arguments of "{}" parse to an empty object: no list, but the 200 px limit. Arguments that
    // are not an object get no list and the 300 px limit, like a result.
    _hasArgumentList = isArguments && map && !map->empty();
    _textBoxMaxHeight = isArguments && map ? ToolCallDetailTexts::kArgumentsBoxHeight
                                           : ToolCallDetailTexts::kTextBoxHeight;

    auto *column = new QVBoxLayout(this);
    // The one-pixel margin leaves room for the outline around the title bar and content.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    _titleBar = new QWidget(this);
    auto *bar = new QHBoxLayout(_titleBar);
    bar->setContentsMargins(12, 8, 8, 8);
    bar->setSpacing(8);
    auto *glyph = colouredLabel(materialGlyph(icon), materialIconFont(18), isError ? c.error : c.muted, _titleBar);
    bar->addWidget(glyph);
    QFont titleFont = font();
    titleFont.setPixelSize(14);
    titleFont.setWeight(QFont::DemiBold);
    bar->addWidget(colouredLabel(title, titleFont, c.text, _titleBar));
    bar->addStretch(1);
    // Copies the formatted text as displayed, not the string passed in.
    auto *copy = toolCallCopyButton(_displayText, _titleBar);
    copy->setObjectName(QStringLiteral("jsonSectionCopy"));
    bar->addWidget(copy);
    column->addWidget(_titleBar);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(12, 10, 12, 12);
    content->setSpacing(6);
    QFont labelFont = font();
    labelFont.setPixelSize(12);
    labelFont.setWeight(QFont::Medium);
    if (_hasArgumentList) {
        content->addWidget(colouredLabel(QStringLiteral("参数列表"), labelFont, c.muted, this));
        // _hasArgumentList is true only when map holds a value, so dereferencing it here is valid.
        // The pointer to each value is used only during the call.
        for (auto it = map->begin(); it != map->end(); ++it)
            content->addWidget(
                argItem(base::fromStd(it.key()), ToolCallDetailTexts::formatValue(&it.value()), c, this));
        auto *divider = new QWidget(this);
        divider->setFixedHeight(1);
        divider->setAutoFillBackground(true);
        QPalette palette = divider->palette();
        palette.setColor(QPalette::Window, c.line(0.12));
        divider->setPalette(palette);
        content->addWidget(divider);
        content->addWidget(colouredLabel(QStringLiteral("完整 JSON"), labelFont, c.muted, this));
    }
    QFont textFont = mono(13);
    // Has no parent at first; setWidget hands it to the scroll area.
    auto *textLabel = selectable(_displayText, textFont, c.text, nullptr);
    textLabel->setObjectName(QStringLiteral("jsonSectionText"));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("jsonSectionScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(textLabel);
    // Has to follow setWidget, which switches the fill on.
    textLabel->setAutoFillBackground(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setMaximumHeight(_textBoxMaxHeight);
    // Counts line breaks only, so lines that wrap are not included; the box can still grow up to
    // its maximum or scroll.
    const int lines = int(_displayText.count(QLatin1Char('\n'))) + 1;
    // The box asks for 1.6 font heights per line plus 4 px, within the limit. At a font height of
    // 17, three lines give 81 + 4 = 85, and twenty give 548, cut to 200 or 300. Without the cap
    // the minimum could exceed the maximum set above.
    scroll->setMinimumHeight(std::min(_textBoxMaxHeight, int(lines * QFontMetrics(textFont).height() * 1.6) + 4));
    content->addWidget(scroll);
    column->addLayout(content);
}

void ToolCallJsonSection::paintEvent(QPaintEvent *)
{
    const ToolCallColors c = ToolCallColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(path, c.surfaceSoft);
    p.save();
    p.setClipPath(path);
    // The title bar sits one pixel inside the card, so its fill is widened to the left, top and
    // right edges. The clip cuts it to the rounded corners.
    p.fillRect(QRectF(_titleBar->geometry()).adjusted(-1, -1, 1, 0), c.surfaceHover);
    p.restore();
    p.setPen(QPen(_isError ? ToolCallColors::withOpacity(c.error, 0.25) : c.line(0.12), 1));
    // Drawn last and outside the clip: the title fill would otherwise cover the outline, and the
    // clip would cut off its outer half.
    p.drawPath(path);
}

} // namespace tavrio
