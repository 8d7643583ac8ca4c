/*
 * A code block holds its text in a code element and shows it through a RichTextLayout built from
 * highlighted runs. Edits change the element and set needLayout; the next layout call then
 * rebuilds the runs, while other calls at the same width only lay out the lines near the viewport.
 * Height can therefore change as lines are shown, and a listener passes that on to the host. Text
 * coordinates start below and to the right of the padding, so painting adds that offset and hit
 * testing takes it away.
 */
#include "editor/block/code/code_block.h"

#include "editor/block/code/code_highlighter.h"
#include "editor/block/code/code_lang.h"
#include "editor/block/code/code_painter.h"
#include "editor/block/code/code_runs.h"
#include "editor/block/code/code_theme.h"
#include "editor/state/cursor_state.h"
#include "editor/theme/edit_theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace editor {

CodeBlock::CodeBlock(BlockHost &host, std::shared_ptr<PryxCodeElement> element)
    : ZoltBlock(host), codeElement(std::move(element))
{
}

QRectF CodeBlock::languagePickerRect() const
{
    return QRectF(0, 0, 110, paddingTop);
}

QRectF CodeBlock::copyButtonRect() const
{
    // Counted from the right edge: at width 600 this button spans x 536 to 558 and the delete
    // button 568 to 590.
    return QRectF(width() - 10 - 22 - 10 - 22, 4, 22, 22);
}

QRectF CodeBlock::deleteButtonRect() const
{
    return QRectF(width() - 10 - 22, 4, 22, 22);
}

// An unknown name is refused with false. For a known one the host is asked to make the change; the
// element is not touched here.
bool CodeBlock::chooseLanguage(const QString &name)
{
    if (!codeLanguageMode(name))
        return false;
    host.updateCodeLanguage(*this, name);
    return true;
}

CodeBlock::Control CodeBlock::controlAt(const QPointF &point) const
{
    // The buttons are tested before the picker, so they win where a narrow block makes them
    // overlap: at width 150 the copy button starts at x 86, inside the picker's 110.
    if (copyButtonRect().contains(point))
        return Control::copy;
    if (deleteButtonRect().contains(point))
        return Control::remove;
    if (languagePickerRect().contains(point))
        return Control::languagePicker;
    return Control::none;
}

void CodeBlock::activate(Control control)
{
    if (control == Control::copy) {
        // Copies the whole code element, whatever part of it is selected.
        host.copyElements({codeElement});
        host.showToast(QStringLiteral("复制成功"));
    } else if (control == Control::remove) {
        host.deleteCode();
    }
}

// The viewport's top edge in text coordinates, negative when the text starts below that edge. A
// scroll offset of 1000, a host padding of 20, a block top of 400 and a paddingTop of 30 give 550.
// There is no value for an export or before the viewport has a height.
std::optional<double> CodeBlock::viewTop() const
{
    if (host.paintsForExport() || host.viewportSize().height() <= 0)
        return std::nullopt;
    return host.scrollOffset() - host.padding().top() - top - paddingTop;
}

std::optional<std::pair<double, double>> CodeBlock::shownRange() const
{
    // The viewport and a viewport above and below it for the next scroll.
    const auto y = viewTop();
    if (!y)
        return std::nullopt;
    const double view = host.viewportSize().height();
    // With a view of 800 and a top of 550 this gives -250 to 2150.
    return std::make_pair(*y - view, *y + 2 * view);
}

void CodeBlock::layoutShown()
{
    if (const auto shown = shownRange(); shown && textLayout)
        textLayout->layoutRange(shown->first, shown->second);
}

// Lays out the lines within the given height above a position. Laying them out can move the
// position itself, so the range is taken again from its new y until that holds still, for four
// rounds at most.
void CodeBlock::layoutBefore(const TextPosition &position, double height)
{
    if (!textLayout)
        return;
    double y = textLayout->caretOffset(position).y();
    for (int round = 0; round < 4; ++round) {
        textLayout->layoutRange(y - height, y + textLayout->preferredLineHeight());
        const double moved = textLayout->caretOffset(position).y();
        if (moved == y)
            break;
        y = moved;
    }
}

void CodeBlock::layout(const QSizeF &size)
{
    // Anything that changes the code must set needLayout, or this shortcut keeps showing the old
    // runs.
    if (!needLayout && size.width() == blockWidth && textLayout) {
        layoutShown();
        return;
    }
    needLayout = false;
    const HighlightResult result = CodeHighlighter::instance().parse(codeElement->code, codeElement->language);
    const CodeTheme &codeTheme = CodeTheme::named(theme().isDark ? QStringLiteral("atom-one-dark")
                                                                 : QStringLiteral("atom-one-light"));
    RichTextStyle style;
    style.font.setFamily(QStringLiteral("DejaVu Sans Mono"));
    style.fallbackFamilies = codeFontFamilies();
    style.font.setPixelSize(int(theme().fontSize));
    style.color = theme().textColor;
    style.strutHeight = theme().fontSize * 1.2;
    // The same layout takes the new runs: only the lines that changed are
    // laid out again, and a long code's other lines as they are shown.
    if (!textLayout) {
        textLayout = std::make_shared<RichTextLayout>();
        textLayout->setHeightListener([this](double formerBottom, double grown) {
            if (!textLayout)
                return;
            blockHeight = textLayout->height() + paddingTop + paddingBottom;
            // Lines that grew entirely above the viewport would push the visible text down, so the
            // scroll moves by the same amount. If lines ending at 300 grow by 40 while the view
            // starts at 550, the scroll shifts by 40.
            if (const auto y = viewTop(); y && formerBottom <= *y)
                host.shiftScroll(grown);
            host.requestRepaint();
        });
    }
    textLayout->setRuns(buildCodeRuns(codeElement->code, result, codeElement->getLanguageMode(), codeTheme), style);
    textLayout->layout(std::max(0.0, size.width() - paddingLeft - paddingRight));
    blockWidth = std::max(20.0, size.width());
    // Must come before the height is read, since laying out the shown lines can change it.
    layoutShown();
    blockHeight = textLayout->height() + paddingTop + paddingBottom;
}

// Empty without a laid-out, non-empty selection. The start may lie after the end, hence the min
// and max, and the shown range is passed along to limit the boxes.
std::vector<QRectF> CodeBlock::selectionRects() const
{
    if (!textLayout || !selected || !selectStart || !selectEnd || selectStart->offset == selectEnd->offset)
        return {};
    return textLayout->boxesForSelection(std::min(selectStart->offset, selectEnd->offset),
                                         std::max(selectStart->offset, selectEnd->offset), shownRange());
}

void CodeBlock::paint(QPainter &painter, const QPointF &origin) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(origin, QSizeF(width(), height())), 4, 4);
    painter.fillPath(box, theme().codeBackground);
    const QPointF codeOrigin = origin + QPointF(paddingLeft, paddingTop);
    for (const QRectF &rect : selectionRects())
        painter.fillRect(rect.translated(codeOrigin), QColor(68, 138, 255, 102));

    // The strip's controls: the language name with a drop-down mark, and the
    // copy and delete icons in the editor's button colour. A picture of the
    // note leaves them out: nobody can press them there.
    if (!host.paintsForExport())
        paintControls(painter, origin);
    // Restored before the code is painted, so the render hint, pen and font set above do not carry
    // over into it. The code comes last and lies over the selection.
    painter.restore();

    CodePainter(textLayout).paint(painter, codeOrigin);
}

// Uses the same rectangles as controlAt, moved by origin, so what is drawn and what can be pressed
// stay aligned.
void CodeBlock::paintControls(QPainter &painter, const QPointF &origin) const
{
    const QColor iconColor = [&] {
        QColor c = systemColor(theme().isDark, QStringLiteral("buttonIconColor"));
        c.setAlphaF(0.8f);
        return c;
    }();
    QFont font;
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(iconColor);
    const QRectF picker = languagePickerRect().translated(origin);
    const QString name = codeLanguageMode(codeElement->language) ? codeElement->language : QStringLiteral("选择语言");
    painter.drawText(picker.adjusted(paddingLeft, 0, -18, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
    QPainterPath caret;
    const QPointF tip(picker.right() - 12, picker.center().y() + 3);
    caret.moveTo(tip + QPointF(-4, -5));
    caret.lineTo(tip);
    caret.lineTo(tip + QPointF(4, -5));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(iconColor, 1.4));
    painter.drawPath(caret);

    const QRectF copy = copyButtonRect().translated(origin).adjusted(4, 4, -4, -4);
    // Two 11 px squares, offset by 3 px inside the 14 px icon area, make the copy icon.
    painter.drawRoundedRect(copy.adjusted(3, 0, 0, -3), 2, 2);
    painter.drawRoundedRect(copy.adjusted(0, 3, -3, 0), 2, 2);
    const QRectF bin = deleteButtonRect().translated(origin).adjusted(4, 4, -4, -4);
    painter.drawLine(QPointF(bin.left(), bin.top() + 2), QPointF(bin.right(), bin.top() + 2));
    painter.drawLine(QPointF(bin.center().x() - 2, bin.top()), QPointF(bin.center().x() + 2, bin.top()));
    painter.drawRect(QRectF(bin.left() + 2, bin.top() + 4, bin.width() - 4, bin.height() - 4));
}

// The rectangle is relative to the block. Before the first layout it stands at x = 10 with the
// block's full height; afterwards a caret height of zero is replaced by the preferred line height.
QRectF CodeBlock::getCursorRect(const TextPosition &position) const
{
    if (!textLayout)
        return QRectF(QPointF(1, 0) + QPointF(9, paddingTop), QSizeF(2, height()));
    double h = textLayout->caretHeight(position);
    if (h <= 0)
        h = textLayout->preferredLineHeight();
    return QRectF(textLayout->caretOffset(position) + QPointF(9, paddingTop), QSizeF(2, h));
}

std::optional<TextPosition> CodeBlock::getPositionForOffset(const QPointF &point) const
{
    if (!textLayout)
        return std::nullopt;
    return textLayout->positionForPoint(point - QPointF(paddingLeft, paddingTop));
}

std::optional<TextRange> CodeBlock::getWordBoundary(const TextPosition &position) const
{
    if (!textLayout)
        return std::nullopt;
    return textLayout->wordBoundary(position);
}

std::optional<TextRange> CodeBlock::getLineBoundary(const TextPosition &position) const
{
    if (!textLayout)
        return std::nullopt;
    return textLayout->lineBoundary(position);
}

// Takes the ends in either order and clamps them: from 12 to 4 in a code of 10 characters copies
// characters 4 to 9. The result is a new element with the same language.
PryxElementPtr CodeBlock::copyElement(const TextPosition &start, const TextPosition &end) const
{
    const qint64 n = codeElement->code.size();
    const qint64 a = std::clamp<qint64>(std::min(start.offset, end.offset), 0, n);
    const qint64 b = std::clamp<qint64>(std::max(start.offset, end.offset), 0, n);
    return std::make_shared<PryxCodeElement>(codeElement->code.mid(a, b - a), codeElement->language);
}

// The element is visited whole and at most once. A start at the very end, or an empty code, visits
// nothing, and the end position is ignored.
void CodeBlock::visitElement(const TextPosition &start, const TextPosition &, const Visitor &visitor)
{
    if (start.offset >= 0 && start.offset < codeElement->code.size())
        visitor(*this, *codeElement);
}

void CodeBlock::inputText(const QString &text)
{
    const auto &cursor = host.cursorState().cursorPosition();
    if (!cursor || !cursor->textPosition)
        return;
    needLayout = true;
    QString inserted = text;
    // Done before the length is used: pasting "a\r\nb" at 5 inserts three characters and puts the
    // caret at 8.
    inserted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const qint64 at = std::clamp<qint64>(cursor->textPosition->offset, 0, codeElement->code.size());
    codeElement->code.insert(at, inserted);
    // Asked for before the caret rectangle is taken, because getCursorRect measures against
    // textLayout.
    host.relayoutBlock(*this);
    CursorPosition moved = *cursor;
    moved.textPosition = TextPosition{at + inserted.size(), cursor->textPosition->affinity};
    moved.rect = getCursorRect(*moved.textPosition);
    host.updateCursor(moved);
}

// Removes the text and marks the layout stale, but unlike inputText it neither asks the host for a
// relayout nor moves the cursor.
void CodeBlock::deleteRange(const TextPosition &start, const TextPosition &end)
{
    needLayout = true;
    const qint64 n = codeElement->code.size();
    const qint64 a = std::clamp<qint64>(std::min(start.offset, end.offset), 0, n);
    const qint64 b = std::clamp<qint64>(std::max(start.offset, end.offset), 0, n);
    codeElement->code.remove(a, b - a);
}

} // namespace editor
