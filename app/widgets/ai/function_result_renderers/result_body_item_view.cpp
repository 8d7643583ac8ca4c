/*
 * Turns the body items of a render model into widgets and stacks them in a column.
 * addResultBodyItems() sets the gaps and calls buildResultBodyItemView(), which picks a builder by
 * kind; an Item block calls addResultBodyItems() again for its children, so blocks can nest. Click
 * handlers capture copies of texts, dialog options and actions, so they do not depend on the model
 * once the widgets are built. Copy buttons, full-view links and open buttons are wired here to the
 * clipboard, the dialog and the navigation.
 */
#include "app/widgets/ai/function_result_renderers/result_body_item_view.h"

#include "app/widgets/ai/function_result_renderers/clipboard_copy.h"
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/function_result_renderers/function_result_navigation.h"
#include "app/widgets/ai/function_result_renderers/glyph_chip_button.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/function_result_renderers/result_chips_row.h"
#include "app/widgets/ai/function_result_renderers/result_text_dialog.h"
#include "app/widgets/desktop/desktop_panel.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>
#include <optional>
#include <utility>

namespace tavrio {

namespace {

using Kind = ResultBodyItem::Kind;

// Gaps in pixels, applied by addResultBodyItems(): an item sits closer to a title above it than to
// another kind of item.
constexpr int kBelowTitle = 4;
constexpr int kBetweenItems = 6;

QWidget *chipsRow(const ResultBodyItem &item, const ToolCallColors &colors, QWidget *parent);

// A scroll box as tall as its text up to a limit.
class FittedScroll : public QScrollArea
{
public:
    // The scroll area takes ownership of the label through setWidget(), so _text stays valid for
    // the life of the box.
    FittedScroll(QLabel *text, int maxHeight) : _text(text), _maxHeight(maxHeight)
    {
        setFrameShape(QFrame::NoFrame);
        // Lets the label follow the width of the viewport, so its text wraps; with the horizontal
        // bar off there is no sideways scrolling to fall back on.
        setWidgetResizable(true);
        setWidget(text);
        // setWidget() turns the label's background fill on, so it has to be turned off after that
        // call. With the viewport and the box unfilled as well, the panel's colour shows through.
        text->setAutoFillBackground(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // The height of the wrapped text plus 2, up to the limit: with a limit of 184, a text 50 high
    // gives 52, and one 300 high gives 184 and scrolls.
    int heightForWidth(int width) const override { return std::min(_maxHeight, _text->heightForWidth(width) + 2); }
    QSize sizeHint() const override { return {240, heightForWidth(240)}; }
    // Lets a layout shrink the box to one line of text, or to the limit if that is lower.
    QSize minimumSizeHint() const override { return {40, std::min(_maxHeight, _text->fontMetrics().height())}; }

private:
    QLabel *_text;
    int _maxHeight;
};
QWidget *itemBlock(const ResultBodyItem &item, const ToolCallColors &colors, QWidget *parent);

// A click on a long output box opens the full output; a drag that selects text
// does not.
class TapOpens final : public QObject
{
public:
    // The callback runs through a queued call bound to this object: after the release has been
    // handled, and not at all if the object is destroyed first.
    TapOpens(std::function<void()> open, QObject *parent) : QObject(parent), _open(std::move(open)) {}

protected:
    // Returns false on every path, so the watched widgets still get their events and text
    // selection keeps working. One filter serves several widgets and keeps a single press position
    // for them.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Kept in global coordinates, so a press and a release seen by different watched
            // widgets can still be compared.
            if (mouse->button() == Qt::LeftButton)
                _pressAt = mouse->globalPosition().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease && _pressAt) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The exchange empties _pressAt, so a press is used up by the next release, whichever
            // button that is. If the same release then reaches a second watched widget, it finds
            // no press and cannot open the dialog twice.
            const QPoint moved = mouse->globalPosition().toPoint() - *std::exchange(_pressAt, std::nullopt);
            const auto *label = qobject_cast<QLabel *>(watched);
            // A tap is a left release nearer to the press than the drag distance. If that is 10, a
            // move by (3, 4) has length 7 and counts, while (6, 5) has 11 and does not. The label
            // test covers a selection made within that distance.
            if (mouse->button() == Qt::LeftButton && moved.manhattanLength() < QApplication::startDragDistance()
                && !(label && label->hasSelectedText()))
                QMetaObject::invokeMethod(
                    this, [this] { _open(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> _open;
    std::optional<QPoint> _pressAt;
};

// Inherits the family from the widget and sets the size in pixels, not points.
QFont textFont(const QWidget *widget, int px, QFont::Weight weight = QFont::Normal)
{
    QFont f = widget->font();
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

// Uses the system's fixed-width font, whatever family the card has.
QFont monoFont(int px, QFont::Weight weight = QFont::Normal)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

ElidedTextLabel *textLine(const QString &text, const QFont &font, const QColor &color, int maxLines, QWidget *parent)
{
    auto *label = new ElidedTextLabel(text, parent);
    label->setTextFont(font);
    label->setColor(color);
    label->setMaxLines(maxLines);
    return label;
}

// The fixed square gives each glyph of one size the same room in its row, however long its name is
// as text.
QLabel *glyphLabel(const QString &glyph, int px, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(materialGlyph(glyph), parent);
    label->setFont(materialIconFont(px));
    label->setFixedSize(px, px);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    label->setPalette(palette);
    return label;
}

// With no icon this returns content itself; otherwise content moves into a new row and the row is
// returned. Callers must therefore place the returned widget, not the one they passed in.
QWidget *withLeadingIcon(QWidget *content, const QString &icon, const QColor &color, QWidget *parent)
{
    if (icon.isEmpty())
        return content;
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(glyphLabel(icon, 14, color, row), 0, Qt::AlignTop);
    content->setParent(row);
    layout->addWidget(content, 1);
    return row;
}

// The button comes back unconnected: each caller adds an object name and a click handler with its
// own text and toast.
GlyphChipButton *copyIcon(const QString &tooltip, int size, const QColor &color, QWidget *parent)
{
    GlyphChipButton::Style style;
    style.glyphSize = size;
    style.padding = QMargins(2, 2, 2, 2);
    style.foreground = color;
    style.radius = 4;
    style.hoverBackground = ToolCallColors::withOpacity(color, 0.12);
    auto *button = new GlyphChipButton(QStringLiteral("content_copy_outlined"), QString(), style, parent);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    return button;
}

// No hoverBackground is set, so hovering changes nothing and focus shows as an outline. The zero
// side padding lines the glyph up with the left edge of the block above.
GlyphChipButton *fullViewLink(const QString &text, const ToolCallColors &colors, QWidget *parent)
{
    GlyphChipButton::Style style;
    style.glyphSize = 12;
    style.fontPx = 11;
    style.weight = 400;
    style.gap = 4;
    style.padding = QMargins(0, 2, 0, 2);
    style.foreground = colors.primary;
    return new GlyphChipButton(QStringLiteral("open_in_full"), text, style, parent);
}

QWidget *copyableRow(const ResultBodyItem &item, const ToolCallColors &colors, QWidget *parent)
{
    const QColor faded = ToolCallColors::withOpacity(colors.onSurface, 0.6);
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!item.icon.isEmpty())
        layout->addWidget(glyphLabel(item.icon, 14, faded, row), 0, Qt::AlignTop);
    auto *label = new QLabel(item.label + QStringLiteral(":"), row);
    label->setFont(textFont(row, 11));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, faded);
    palette.setColor(QPalette::ButtonText, faded);
    label->setPalette(palette);
    layout->addWidget(label, 0, Qt::AlignTop);
    // Cut to two lines on screen; the copy button below hands over the whole text.
    auto *value = textLine(item.text, monoFont(12, QFont::Medium), colors.onSurface, 2, row);
    value->setObjectName(QStringLiteral("copyableValue"));
    layout->addWidget(value, 1);
    auto *copy = copyIcon(QStringLiteral("复制"), 14, faded, row);
    copy->setObjectName(QStringLiteral("copyableCopy"));
    // The handler needs its own copy, as item is a reference that may not outlive this call. The
    // row as context object ends the connection when the row is destroyed.
    const QString whole = item.text;
    QObject::connect(copy, &QAbstractButton::clicked, row,
                     [row, whole] { copyWithToast(row, whole, QStringLiteral("已复制")); });
    layout->addWidget(copy, 0, Qt::AlignTop);
    return row;
}

// An invalid outline colour asks for no visible outline, as commandBlock() does; it becomes
// transparent, so the style holds a valid colour either way.
DesktopPanelStyle boxStyle(const QColor &fill, const QColor &outline, int radius)
{
    DesktopPanelStyle style;
    style.fill = fill;
    style.outline = outline.isValid() ? outline : QColor(Qt::transparent);
    style.outlineWidth = 1;
    style.radius = radius;
    return style;
}

QWidget *commandBlock(const ResultBodyItem &item, const ToolCallColors &colors, QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // Made without a parent and passed to the DesktopPanel below as its content.
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *prompt = new QLabel(QStringLiteral("$"), inner);
    prompt->setFont(monoFont(12, QFont::Bold));
    QPalette palette = prompt->palette();
    palette.setColor(QPalette::WindowText, colors.primary);
    palette.setColor(QPalette::ButtonText, colors.primary);
    prompt->setPalette(palette);
    row->addWidget(prompt, 0, Qt::AlignTop);
    // The item's maxLines cuts the command on screen, with 0 for no limit. Copying and the full
    // view use the whole text.
    auto *command = textLine(item.text, monoFont(12), colors.onSurface, item.maxLines, inner);
    command->setObjectName(QStringLiteral("commandText"));
    row->addWidget(command, 1);
    auto *copy = copyIcon(QStringLiteral("复制命令"), 16, colors.onSurfaceVariant, inner);
    copy->setObjectName(QStringLiteral("commandCopy"));
    const QString whole = item.text;
    QObject::connect(copy, &QAbstractButton::clicked, column,
                     [column, whole] { copyWithToast(column, whole, QStringLiteral("已复制命令")); });
    row->addWidget(copy, 0, Qt::AlignTop);
    layout->addWidget(new DesktopPanel(inner, QMargins(8, 6, 8, 6),
                                       boxStyle(ToolCallColors::withOpacity(colors.primaryContainer, 0.3), QColor(), 4),
                                       column));
    // The flag comes from the model; the length of the text is not measured here. An item whose
    // maxLines may cut its command needs isLong set as well to offer the full view.
    if (item.isLong) {
        auto *link = fullViewLink(QStringLiteral("查看完整命令"), colors, column);
        link->setObjectName(QStringLiteral("fullViewLink"));
        ResultTextDialog::Options options;
        options.title = item.fullViewTitle.isEmpty() ? QStringLiteral("命令详情") : item.fullViewTitle;
        options.text = whole;
        options.iconColor = colors.primary;
        options.monospace = true;
        options.fontPx = 14;
        options.copiedToast = QStringLiteral("已复制命令");
        options.maxHeightShare = 0.6;
        // The options are captured by value, so the dialog shows the command as it was when the
        // card was built, under a fixed title if the item has none.
        QObject::connect(link, &QAbstractButton::clicked, column,
                         [column, options] { ResultTextDialog::open(column, options); });
        layout->addWidget(link, 0, Qt::AlignLeft);
    }
    return column;
}

QWidget *outputBlock(const ResultBodyItem &item, const ToolCallColors &colors, QWidget *parent)
{
    // Either the Error tone or the error_outline icon marks an error output. The item's icon is
    // not drawn in this block; it decides the colours here and the icon of the dialog.
    const bool errorKind = item.tone == ResultBodyItem::Tone::Error || item.icon == QLatin1String("error_outline");
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(item.label + QStringLiteral(":"), column);
    title->setFont(textFont(column, 12, QFont::Medium));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, errorKind ? colors.error : colors.onSurface);
    palette.setColor(QPalette::ButtonText, errorKind ? colors.error : colors.onSurface);
    title->setPalette(palette);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    GlyphChipButton::Style chipStyle;
    chipStyle.glyphSize = 12;
    chipStyle.fontPx = 10;
    chipStyle.weight = 400;
    chipStyle.gap = 3;
    chipStyle.padding = QMargins(4, 1, 4, 1);
    chipStyle.foreground = ToolCallColors::withOpacity(colors.onSurface, 0.5);
    chipStyle.hoverBackground = ToolCallColors::withOpacity(colors.onSurface, 0.08);
    auto *copy = new GlyphChipButton(QStringLiteral("content_copy_outlined"), QStringLiteral("复制"), chipStyle,
                                     column);
    copy->setObjectName(QStringLiteral("outputCopy"));
    const QString whole = item.text;
    QObject::connect(copy, &QAbstractButton::clicked, column,
                     [column, whole] { copyWithToast(column, whole, QStringLiteral("已复制")); });
    titleRow->addWidget(copy);
    layout->addLayout(titleRow);

    auto *text = new QLabel(item.text);
    text->setObjectName(QStringLiteral("outputText"));
    text->setFont(monoFont(11));
    // Wrapping makes the label's height depend on its width, which is what FittedScroll asks it
    // for.
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    QPalette textPalette = text->palette();
    textPalette.setColor(QPalette::WindowText, errorKind ? colors.error : colors.onSurface);
    textPalette.setColor(QPalette::ButtonText, errorKind ? colors.error : colors.onSurface);
    text->setPalette(textPalette);
    // The box is at most 200 high with its margins.
    auto *scroll = new FittedScroll(text, 200 - 16);
    // The fill, the heading, the text and the dialog below all follow errorKind, so a new error
    // sign belongs in that one test.
    const QColor fill = errorKind ? ToolCallColors::withOpacity(colors.errorContainer, 0.3) : colors.surfaceHighest;
    auto *box = new DesktopPanel(scroll, QMargins(8, 8, 8, 8),
                                 boxStyle(fill, ToolCallColors::withOpacity(colors.outlineVariant, 0.3), 4), column);
    layout->addWidget(box);
    if (item.isLong) {
        auto *link = fullViewLink(QStringLiteral("查看完整输出"), colors, column);
        link->setObjectName(QStringLiteral("fullViewLink"));
        ResultTextDialog::Options options;
        options.icon = errorKind ? QStringLiteral("error_outline") : QStringLiteral("terminal");
        options.iconColor = errorKind ? colors.error : colors.primary;
        // Unlike a command, an output falls back to its own heading as the dialog title. The label
        // is not empty here, because buildResultBodyItemView() sends a Code item without one to
        // commandBlock().
        options.title = item.fullViewTitle.isEmpty() ? item.label : item.fullViewTitle;
        options.titleColor = errorKind ? colors.error : QColor();
        options.textColor = errorKind ? colors.error : QColor();
        options.text = whole;
        QObject::connect(link, &QAbstractButton::clicked, column,
                         [column, options] { ResultTextDialog::open(column, options); });
        layout->addWidget(link, 0, Qt::AlignLeft);
        // The link and a tap on the box open the same dialog. The filter is a child of the box and
        // is destroyed with it.
        auto *tap = new TapOpens([column, options] { ResultTextDialog::open(column, options); }, box);
        // A press can land on the text, on the viewport beside or below it, or on the panel's
        // margin, so all three are watched.
        for (QObject *target :
             {static_cast<QObject *>(box), static_cast<QObject *>(scroll->viewport()), static_cast<QObject *>(text)})
            target->installEventFilter(tap);
        box->setCursor(Qt::PointingHandCursor);
        text->setCursor(Qt::PointingHandCursor);
    }
    return column;
}

QWidget *chipsRow(const ResultBodyItem &item, const ToolCallColors &colors, QWidget *parent)
{
    QList<ResultChipsRow::Chip> chips;
    // The keyword chip goes first and carries no icon. A text "a" with chips "b" and "c" gives
    // three chips: "a" in the primary colour, then "b" and "c" in the item's tone with its icon.
    if (!item.text.isEmpty())
        chips << ResultChipsRow::Chip{item.text, colors.primary, ToolCallColors::withOpacity(colors.primary, 0.1), {}};
    const QColor fg = resultToneColor(item.tone, colors, colors.onSurfaceVariant);
    // The default tone gets a neutral surface fill. Any other tone tints the fill with its own
    // text colour, so Error gives error-coloured text on a faint error fill.
    const QColor bg = item.tone == ResultBodyItem::Tone::Default
                          ? ToolCallColors::withOpacity(colors.surfaceHighest, 0.9)
                          : ToolCallColors::withOpacity(fg, 0.1);
    for (const QString &chip : item.chips)
        chips << ResultChipsRow::Chip{chip, fg, bg, item.icon};
    return new ResultChipsRow(chips, item.monospace, parent);
}

QWidget *itemBlock(const ResultBodyItem &item, const ToolCallColors &colors, QWidget *parent)
{
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Children may be Item blocks themselves, which leads back into this function. The first gap
    // is 0 because the panel's margins already keep the first child off the edge.
    addResultBodyItems(column, item.children, 0, colors, inner);
    // This action belongs to the block, not the card: the reset in
    // FunctionResultRendererFactory::buildModel() for a failed call touches the model's own action
    // and leaves this one.
    if (item.openAction) {
        column->addSpacing(8);
        column->addWidget(buildResultOpenButton(*item.openAction, colors, inner), 0, Qt::AlignLeft);
    }
    // The parent is null because the panel on the next line receives the result, which is inner
    // itself when the item has no icon.
    QWidget *content = withLeadingIcon(inner, item.icon,
                                       resultToneColor(item.iconTone, colors, colors.onSurfaceVariant), nullptr);
    return new DesktopPanel(content, QMargins(10, 8, 10, 8), boxStyle(colors.surface, colors.line(0.08), 6), parent);
}

} // namespace

// Default has no colour of its own and yields the caller's fallback, so it means onSurface for a
// title but a faded colour for a Faded line. The return after the switch covers a value outside
// the enum.
QColor resultToneColor(ResultBodyItem::Tone tone, const ToolCallColors &colors, const QColor &fallback)
{
    using Tone = ResultBodyItem::Tone;
    switch (tone) {
    case Tone::Default: return fallback;
    case Tone::Primary: return colors.primary;
    case Tone::Secondary: return colors.secondary;
    case Tone::Error: return colors.error;
    case Tone::Muted: return ToolCallColors::withOpacity(colors.onSurface, 0.5);
    }
    return fallback;
}

GlyphChipButton *buildResultOpenButton(const ResultOpenAction &action, const ToolCallColors &colors, QWidget *parent)
{
    GlyphChipButton::Style style;
    style.glyphSize = 14;
    style.fontPx = 12;
    style.foreground = colors.primary;
    style.background = colors.primaryContainer;
    // darker(108) divides the colour's HSV value by 1.08, a slight change: a value of 216 becomes
    // 200.
    style.hoverBackground = colors.primaryContainer.darker(108);
    style.padding = QMargins(10, 5, 10, 5);
    auto *button = new GlyphChipButton(QStringLiteral("open_in_new"), action.label, style, parent);
    button->setObjectName(QStringLiteral("resultOpenButton"));
    // The handler owns a copy of the action. The button is also the navigation's context, so if it
    // is destroyed while the page opens, a later failure shows no toast.
    QObject::connect(button, &QAbstractButton::clicked, button, [button, action] {
        // Not awaited: the button stays usable while the page opens.
        FunctionResultNavigation::open(button, action);
    });
    return button;
}

// The gap above an item depends on the item before it: firstGap for the first, 4 after a Title, 6
// after any other kind. With firstGap 8, the items Title, Text, Text get gaps of 8, 4 and 6. The
// column's own spacing must be 0 for these to be exact, as FunctionResultCard::build() and
// itemBlock() set it.
void addResultBodyItems(QVBoxLayout *column, const QList<ResultBodyItem> &items, int firstGap,
                        const ToolCallColors &colors, QWidget *parent)
{
    for (int i = 0; i < items.size(); ++i) {
        const ResultBodyItem &item = items[i];
        int gap = firstGap;
        if (i > 0)
            gap = items[i - 1].kind == Kind::Title ? kBelowTitle : kBetweenItems;
        // Zero is a real value here and puts the item right against the one above; a negative
        // value keeps the computed gap.
        if (item.gapAbove >= 0)
            gap = item.gapAbove;
        column->addSpacing(gap);
        column->addWidget(buildResultBodyItemView(item, colors, parent));
    }
}

QWidget *buildResultBodyItemView(const ResultBodyItem &item, const ToolCallColors &colors, QWidget *parent)
{
    const QColor faded = ToolCallColors::withOpacity(colors.onSurface, 0.6);
    // Shared by the four plain line kinds, which differ in size, weight and fallback colours;
    // italic and strikeOut take effect in these alone. Text and icon tones are resolved
    // separately: a Text item with tone Error and a default iconTone gets error-coloured text
    // beside a faded icon.
    const auto styled = [&](int px, QFont::Weight weight, const QColor &fallback, const QColor &iconFallback) {
        QFont font = item.monospace ? monoFont(px, weight) : textFont(parent, px, weight);
        font.setItalic(item.italic);
        font.setStrikeOut(item.strikeOut);
        return withLeadingIcon(
            textLine(item.text, font, resultToneColor(item.tone, colors, fallback), item.maxLines, parent), item.icon,
            resultToneColor(item.iconTone, colors, iconFallback), parent);
    };
    switch (item.kind) {
    case Kind::Title: return styled(13, QFont::DemiBold, colors.onSurface, colors.onSurfaceVariant);
    case Kind::Text: return styled(12, QFont::Normal, colors.onSurface, faded);
    case Kind::Faded: return styled(12, QFont::Normal, faded, faded);
    case Kind::Small: return styled(11, QFont::Normal, colors.onSurface, faded);
    case Kind::Copyable: return copyableRow(item, colors, parent);
    case Kind::Command: return commandBlock(item, colors, parent);
    // A code block without a heading is a command too.
    case Kind::Code:
        return item.label.isEmpty() ? commandBlock(item, colors, parent) : outputBlock(item, colors, parent);
    case Kind::Chips: return chipsRow(item, colors, parent);
    case Kind::Item: return itemBlock(item, colors, parent);
    }
    // Reached for a kind outside the enum. An empty widget is returned instead of null because
    // addResultBodyItems() adds the result to the layout unchecked.
    return new QWidget(parent);
}

} // namespace tavrio
