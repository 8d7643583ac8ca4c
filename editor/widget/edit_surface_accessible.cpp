/*
 * Presents the edited blocks to assistive technology as one string, with a line break between
 * neighbouring blocks, and turns offsets in that string into caret positions and back. A query
 * builds a fresh snapshot of the text and looks the offset up in it, so no offset is cached
 * between calls. Requests to select, move the caret or edit are translated into positions and
 * passed to the surface's controller. In the other direction, the last announced text, caret and
 * selection are kept in an echo, and the difference from the present state becomes accessibility
 * events. The echo moves forward as changes are computed, so a change is reported once.
 */
#include "editor/widget/edit_surface_accessible.h"

#include "editor/block/zolt_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/edit_controller.h"
#include "editor/widget/edit_surface.h"

#include <QAccessible>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace editor {

namespace {

// A controller's blocks take precedence over the surface's own. Snapshots and position lookups
// both go through here, because a block index found in one list means nothing in the other.
const BlockManager &blocksOf(const EditSurface &surface)
{
    return surface.controller() ? std::as_const(*surface.controller()).blockManager() : surface.manager;
}

// Walks the joined text of an AccessibleText one stretch at a time: a
// block's text is compared in one go, a text shared with the other side is
// skipped without reading it.
struct JoinedCursor
{
    const AccessibleText &text;
    // An offset equal to the line's length stands on the break, not past it. The last line has no
    // break, so the end is reached there instead. `left`, `here` and `current` index the vectors
    // unchecked and need `atEnd` to be false.
    size_t line = 0;
    // Inside the line; its length is the break after it.
    int offset = 0;
    bool atEnd() const
    {
        return line >= text.lines.size() || (offset >= text.lengths[line] && line + 1 >= text.lines.size());
    }
    int left() const { return text.lengths[line] - offset; }
    const QChar *here() const { return text.lines[line].constData() + offset; }
    void step()
    {
        if (offset < text.lengths[line]) {
            ++offset;
        } else {
            ++line;
            offset = 0;
        }
    }
    QChar current() const { return offset < text.lengths[line] ? *here() : QChar(u'\n'); }
};

// Counts the equal characters at the start of both texts, breaks included. A break between blocks
// equals a newline inside a block, so one block "a\nb" and two blocks "a" and "b" match over all
// three characters.
int commonHead(const AccessibleText &a, const AccessibleText &b)
{
    JoinedCursor x{a};
    JoinedCursor y{b};
    int same = 0;
    while (!x.atEnd() && !y.atEnd()) {
        // Compare only as far as the shorter remainder, since the two texts may be split into
        // blocks differently. When either side has nothing left in its line, n is 0 and the
        // single-character comparison below deals with the break.
        const int n = std::min(x.left(), y.left());
        if (n > 0) {
            const QChar *p = x.here();
            const QChar *q = y.here();
            // Equal pointers mean both strings share one buffer, as unchanged QString copies do,
            // so the stretch is equal without a look at its characters. Typing in one block then
            // costs little for the others.
            const int k = p == q ? n : int(std::mismatch(p, p + n, q).first - p);
            same += k;
            x.offset += k;
            y.offset += k;
            if (k < n)
                return same;
            continue;
        }
        if (x.current() != y.current())
            return same;
        ++same;
        x.step();
        y.step();
    }
    return same;
}

// The same from the ends, at most `limit` characters.
int commonTail(const AccessibleText &a, const AccessibleText &b, int limit)
{
    // Lines counted from the end, offsets from the line's end.
    struct Back
    {
        const AccessibleText &text;
        // Signed, because an empty text starts at line -1, which `atEnd` tests for before anything
        // is indexed.
        qsizetype line;
        int offset = 0;
        bool atEnd() const { return line < 0 || (offset >= text.lengths[size_t(line)] && line == 0); }
        int left() const { return text.lengths[size_t(line)] - offset; }
        // Points just behind the next character to be read, which is why the readers use index -1
        // and lower. With length 5 and offset 2 it points at index 3, and the next character is
        // index 2.
        const QChar *here() const { return text.lines[size_t(line)].constData() + text.lengths[size_t(line)] - offset; }
        QChar current() const { return offset < text.lengths[size_t(line)] ? here()[-1] : QChar(u'\n'); }
        void step()
        {
            if (offset < text.lengths[size_t(line)]) {
                ++offset;
            } else {
                --line;
                offset = 0;
            }
        }
    };
    Back x{a, qsizetype(a.lines.size()) - 1};
    Back y{b, qsizetype(b.lines.size()) - 1};
    int same = 0;
    while (same < limit && !x.atEnd() && !y.atEnd()) {
        // The limit also cuts a stretch short in the middle of a line, so the result cannot exceed
        // it and the tail cannot run into the head already counted.
        const int n = std::min({x.left(), y.left(), limit - same});
        if (n > 0) {
            const QChar *p = x.here();
            const QChar *q = y.here();
            int k = 0;
            if (p == q)
                k = n;
            else
                while (k < n && p[-1 - k] == q[-1 - k])
                    ++k;
            same += k;
            x.offset += k;
            y.offset += k;
            if (k < n)
                return same;
            continue;
        }
        if (x.current() != y.current())
            return same;
        ++same;
        x.step();
        y.step();
    }
    return same;
}

QAccessibleInterface *surfaceFactory(const QString &, QObject *object)
{
    // The cast decides, not the class name passed in: EditSurface declares no Q_OBJECT, so its
    // meta-object carries a base class's name. Returning null lets Qt go on to other factories.
    if (auto *surface = dynamic_cast<EditSurface *>(object))
        return new EditSurfaceAccessible(surface);
    return nullptr;
}

} // namespace

// Takes the snapshot that the offsets refer to. Blocks "ab", "" and "c" give starts 0, 3 and 4,
// lengths 2, 0 and 1, and size 5 for "ab\n\nc". A block without an element counts as an empty
// line, so that line numbers stay equal to block indexes.
AccessibleText AccessibleText::of(const EditSurface &surface)
{
    AccessibleText flat;
    const auto &blocks = blocksOf(surface).blocks;
    flat.lines.reserve(blocks.size());
    flat.starts.reserve(blocks.size());
    flat.lengths.reserve(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        // The break belongs before every block except the first and must be counted before the
        // start is stored. No break follows the last block.
        if (i > 0)
            ++flat.size;
        const auto element = blocks[i]->element();
        flat.lines.push_back(element ? element->getText() : QString());
        flat.starts.push_back(flat.size);
        flat.lengths.push_back(int(flat.lines.back().size()));
        flat.size += flat.lengths.back();
    }
    return flat;
}

// Copies the range [start, end) without joining the whole text. Offsets out of range are clamped,
// and an end before the start gives an empty string.
QString AccessibleText::mid(int start, int end) const
{
    start = std::clamp(start, 0, size);
    end = std::clamp(end, start, size);
    QString out;
    if (start == end)
        return out;
    out.reserve(end - start);
    // The first start beyond `start`, less one, is the block that holds it. For "ab\n\nc", mid(1,
    // 4) begins in block 0, takes "b", then the breaks at 2 and 3, and stops in block 2 with
    // "b\n\n".
    const auto first = std::upper_bound(starts.begin(), starts.end(), start);
    for (size_t i = size_t(std::max<qsizetype>(first - starts.begin() - 1, 0)); i < lines.size(); ++i) {
        // The line, then the break before the next one.
        const int from = std::max(start, starts[i]);
        const int to = std::min(end, starts[i] + lengths[i]);
        if (to > from)
            out += QStringView(lines[i]).mid(from - starts[i], to - from);
        if (i + 1 < lines.size() && start <= starts[i] + lengths[i] && starts[i] + lengths[i] < end)
            out += QLatin1Char('\n');
        if (starts[i] + lengths[i] >= end)
            break;
    }
    return out;
}

// Finds the nearest break strictly before the offset, whether between blocks or inside a block's
// text, or -1 when there is none. In "ab\n\nc" offset 5 gives 3, offset 3 gives 2 and offset 2
// gives -1.
int AccessibleText::breakBefore(int offset) const
{
    offset = std::clamp(offset, 0, size);
    if (offset == 0 || starts.empty())
        return -1;
    // The character before the offset: a line's own, or the break after it.
    const auto place = placeOf(offset - 1);
    const size_t block = size_t(place->first);
    const int inside = place->second;
    if (inside >= lengths[block])
        return starts[block] + lengths[block];
    // The search runs backwards and includes `inside` itself, the character just before the
    // requested offset.
    const qsizetype found = lines[block].lastIndexOf(QLatin1Char('\n'), inside);
    if (found >= 0)
        return starts[block] + int(found);
    // No newline inside the block, so the nearest break is the one that separates it from the
    // previous block, one before its start. The first block has none.
    return block == 0 ? -1 : starts[block] - 1;
}

// Finds the nearest break at or after the offset, so an offset that stands on a break returns
// itself. Without a further break the result is the text's size, which callers must not take for a
// break.
int AccessibleText::breakAfter(int offset) const
{
    offset = std::clamp(offset, 0, size);
    if (offset >= size || starts.empty())
        return size;
    const auto place = placeOf(offset);
    const size_t block = size_t(place->first);
    if (place->second >= lengths[block])
        return block + 1 < lines.size() ? starts[block] + lengths[block] : size;
    const qsizetype found = lines[block].indexOf(QLatin1Char('\n'), place->second);
    if (found >= 0)
        return starts[block] + int(found);
    return block + 1 < lines.size() ? starts[block] + lengths[block] : size;
}

namespace {

// Where the units of a type start in a text, with its end last: characters as the eye
// sees them, words and the stretches between them, sentences, lines each with the break
// that ends it.
std::vector<int> unitStarts(const QString &text, QAccessible::TextBoundaryType type)
{
    // The list holds one more entry than there are units: unit i runs from starts[i] to starts[i +
    // 1]. "ab\ncd" by line gives 0, 3, 5. An empty text leaves the lone 0 and therefore no unit.
    std::vector<int> starts{0};
    const int size = int(text.size());
    // Paragraphs are treated as lines. A break at the very end opens no further unit, so "ab\n"
    // gives 0 and 3.
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
        for (int at = int(text.indexOf(QLatin1Char('\n'))); at >= 0 && at + 1 < size;
             at = int(text.indexOf(QLatin1Char('\n'), at + 1)))
            starts.push_back(at + 1);
    } else if (type != QAccessible::NoBoundary) {
        const auto kind = type == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
                          : type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                              : QTextBoundaryFinder::Sentence;
        QTextBoundaryFinder finder(kind, text);
        const auto inWord = [&](qsizetype at) { return text.at(at).isLetterOrNumber(); };
        // The bounds skip the boundary at the end, which is added once below, and keep both at - 1
        // and at inside the string. For words, "hi, you" has boundaries at 2, 3, 4 and 7; 3 lies
        // between a comma and a blank and is dropped, leaving 0, 2, 4, 7.
        for (qsizetype at = finder.toNextBoundary(); at > 0 && at < size; at = finder.toNextBoundary()) {
            // Punctuation and blanks between two words are one stretch; each Chinese
            // character is a word of its own.
            if (kind != QTextBoundaryFinder::Word || inWord(at - 1) || inWord(at))
                starts.push_back(int(at));
        }
    }
    if (size > 0)
        starts.push_back(size);
    return starts;
}

} // namespace

// Finds the unit before, at or after an offset by splitting only a window of nearby lines, then
// shifts the result back by `from`. Failure leaves both outputs at -1 and returns an empty string.
// In "ab\ncd", offset 3 by line is "cd", and the unit before it is "ab\n" from 0 to 3.
QString AccessibleUnits::of(const AccessibleText &text, Which which, int offset, int caret,
                            QAccessible::TextBoundaryType type, int *start, int *end)
{
    *start = *end = -1;
    // -2 names the caret.
    if (offset == -2)
        offset = caret;
    if (offset < 0 || offset > text.size || text.size == 0)
        return {};
    // Three lines each way: a unit before or after the one at the offset lies on the
    // line before or after it at most, and a line break ends every unit but the whole.
    int from = 0;
    // Without a boundary type the window is the whole text, and it forms a single unit.
    int to = text.size;
    if (type != QAccessible::NoBoundary) {
        // Each step back lands on a break and the next one looks strictly before it; each step
        // forward goes one past a break so that the next search does not find the same one.
        from = offset;
        for (int i = 0; i < 3 && from > 0; ++i)
            from = std::max(0, text.breakBefore(from));
        to = offset;
        for (int i = 0; i < 3 && to < text.size; ++i)
            to = std::min(text.size, text.breakAfter(to) + 1);
    }
    const QString window = text.mid(from, to);
    const std::vector<int> starts = unitStarts(window, type);
    const int local = offset - from;
    // The unit at the offset; at the text's end the last one, but for a character.
    qsizetype index = std::upper_bound(starts.begin(), starts.end(), local) - starts.begin() - 1;
    // Only an offset at the end of the text gets here, since otherwise the window reaches past it.
    // For characters the index then names the end itself: "at" finds nothing, while "before" still
    // gives the last character.
    if (local >= int(window.size()))
        index = type == QAccessible::CharBoundary ? qsizetype(starts.size()) - 1 : qsizetype(starts.size()) - 2;
    if (which == Which::before)
        --index;
    else if (which == Which::after)
        ++index;
    // The last entry is an end and starts no unit, so an index on it is out of range too.
    if (index < 0 || index + 1 >= qsizetype(starts.size()))
        return {};
    *start = from + starts[size_t(index)];
    *end = from + starts[size_t(index + 1)];
    return window.mid(starts[size_t(index)], starts[size_t(index + 1)] - starts[size_t(index)]);
}

// Turns a caret position into an offset, or -1 if it has no text position or no block in this
// snapshot. The stored block index is preferred, and the block is asked only when that is absent
// or negative.
int AccessibleText::offsetOf(const CursorPosition &position) const
{
    if (starts.empty() || !position.textPosition)
        return -1;
    int index = position.blockIndex.value_or(-1);
    if (index < 0 && position.block)
        index = position.block->blockIndex();
    if (index < 0 || index >= int(starts.size()))
        return -1;
    // An offset beyond the snapshot's line is pulled back to its end, so it cannot spill into the
    // next block.
    const int inside = int(std::clamp<qint64>(position.textPosition->offset, 0, lengths[size_t(index)]));
    return starts[size_t(index)] + inside;
}

// The inverse of `offsetOf`, empty only when there are no blocks. An offset on a break belongs to
// the end of the block before it: in "ab\n\nc", 2 is block 0 at 2 and 3 is block 1 at 0.
std::optional<std::pair<int, int>> AccessibleText::placeOf(int offset) const
{
    if (starts.empty())
        return std::nullopt;
    offset = std::clamp(offset, 0, size);
    // The last block starting at or before the offset holds it.
    const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
    // Never negative: the first start is 0 and the offset is clamped to at least 0.
    const int index = int(std::distance(starts.begin(), after)) - 1;
    const int inside = std::min(offset - starts[size_t(index)], lengths[size_t(index)]);
    return std::make_pair(index, inside);
}

EditSurfaceAccessible::EditSurfaceAccessible(EditSurface *surface)
    : QAccessibleWidget(surface, QAccessible::EditableText)
{
}

void EditSurfaceAccessible::installFactory()
{
    // Factories stay installed for the process; one entry is enough for every surface.
    static const bool installed = [] {
        QAccessible::installFactory(surfaceFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

EditSurface *EditSurfaceAccessible::surface() const
{
    // The constructor accepts only an EditSurface, so the static cast holds.
    return static_cast<EditSurface *>(widget());
}

bool EditSurfaceAccessible::editable() const
{
    const ZoltEditController *controller = surface()->controller();
    return controller && controller->isEditable();
}

void *EditSurfaceAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    // The editing interface is offered only while the controller is editable, so a read-only
    // document still gives out its text but no edit calls.
    if (type == QAccessible::EditableTextInterface && editable())
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State EditSurfaceAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.multiLine = true;
    s.selectableText = true;
    s.editable = editable();
    s.readOnly = !editable();
    return s;
}

QString EditSurfaceAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return AccessibleText::of(*surface()).joined();
    return QAccessibleWidget::text(t);
}

// Reports the one selection as offsets, or 0 and 0 when there is none. An end that cannot be
// placed falls to 0 or to the start, so the end is not below the start.
void EditSurfaceAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    const ZoltEditController *controller = surface()->controller();
    if (selectionIndex != 0 || !controller || !controller->selection().hasSelectRange())
        return;
    const AccessibleText flat = AccessibleText::of(*surface());
    const auto start = controller->selection().realStart();
    const auto end = controller->selection().realEnd();
    if (!start || !end)
        return;
    *startOffset = std::max(0, flat.offsetOf(*start));
    *endOffset = std::max(*startOffset, flat.offsetOf(*end));
}

int EditSurfaceAccessible::selectionCount() const
{
    const ZoltEditController *controller = surface()->controller();
    if (!controller || !controller->selection().hasSelectRange())
        return 0;
    int start = 0;
    int end = 0;
    selection(0, &start, &end);
    // A range that covers no characters in the snapshot counts as no selection, even though the
    // controller holds one.
    return end > start ? 1 : 0;
}

// The index comes from a snapshot of the same block list, so it is valid there. The block index is
// written into the position because `offsetOf` reads it first.
std::optional<CursorPosition> EditSurfaceAccessible::positionAt(int offset) const
{
    const auto place = AccessibleText::of(*surface()).placeOf(offset);
    if (!place)
        return std::nullopt;
    const auto &blocks = blocksOf(*surface()).blocks;
    CursorPosition position = blocks[size_t(place->first)]->getCursorPosition(TextPosition{place->second});
    position.blockIndex = place->first;
    return position;
}

void EditSurfaceAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void EditSurfaceAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    if (ZoltEditController *controller = surface()->controller()) {
        controller->clearSelection();
        controller->onSelectChanged();
        controller->updateWidgetState();
    }
}

void EditSurfaceAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    ZoltEditController *controller = surface()->controller();
    if (selectionIndex != 0 || !controller)
        return;
    // The offsets may come in either order. Both ends are resolved before anything changes, so a
    // failure leaves caret and selection as they were. The caret goes to the later end.
    const auto start = positionAt(std::min(startOffset, endOffset));
    const auto end = positionAt(std::max(startOffset, endOffset));
    if (!start || !end)
        return;
    controller->updateCursor(*end, true, true);
    controller->setSelection(start, end);
}

int EditSurfaceAccessible::cursorPosition() const
{
    const ZoltEditController *controller = surface()->controller();
    if (!controller || !controller->cursorState().cursorPosition())
        return 0;
    return std::max(0, AccessibleText::of(*surface()).offsetOf(*controller->cursorState().cursorPosition()));
}

void EditSurfaceAccessible::setCursorPosition(int position)
{
    ZoltEditController *controller = surface()->controller();
    const auto at = positionAt(position);
    if (!controller || !at)
        return;
    // The selection is dropped and its change told before the caret moves, so no old range stays
    // beside the new caret.
    controller->clearSelection();
    controller->onSelectChanged();
    controller->updateCursor(*at, true, true);
}

QString EditSurfaceAccessible::text(int startOffset, int endOffset) const
{
    return AccessibleText::of(*surface()).mid(startOffset, endOffset);
}

int EditSurfaceAccessible::characterCount() const
{
    return AccessibleText::of(*surface()).size;
}

QRect EditSurfaceAccessible::characterRect(int offset) const
{
    const ZoltEditController *controller = surface()->controller();
    const auto at = positionAt(offset);
    if (!controller || !at || !at->block || !at->textPosition)
        return {};
    const QMarginsF pad = controller->padding();
    // The block's rectangle is relative to the block: add its top and the padding, and take off
    // the scroll. With y 5, top 300, scroll 100 and padding 20, the character lies at y 225 in the
    // surface. Only the corner is then mapped to the screen; the size stays.
    const QRectF local = at->block->getCursorRect(*at->textPosition)
                             .translated(pad.left() + controller->viewport().floatOffsetX(),
                                         at->block->top - controller->scrollOffset() + pad.top());
    return QRect(surface()->mapToGlobal(local.topLeft().toPoint()), local.size().toSize());
}

int EditSurfaceAccessible::offsetAtPoint(const QPoint &point) const
{
    const ZoltEditController *controller = surface()->controller();
    if (!controller)
        return -1;
    const QMarginsF pad = controller->padding();
    // Padding and horizontal shift are removed, but not the scroll or a block's top: the
    // controller gets a point relative to the padded view.
    const QPointF local = QPointF(surface()->mapFromGlobal(point))
                          - QPointF(pad.left() + controller->viewport().floatOffsetX(), pad.top());
    return AccessibleText::of(*surface()).offsetOf(controller->getCursorPosition(local));
}

void EditSurfaceAccessible::scrollToSubstring(int startIndex, int)
{
    if (ZoltEditController *controller = surface()->controller()) {
        // The start index becomes the caret, so this call moves the caret as well; the end index
        // is ignored.
        if (const auto at = positionAt(startIndex))
            controller->updateCursor(*at, true, true);
    }
}

QString EditSurfaceAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

QString EditSurfaceAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                                                int *endOffset) const
{
    return AccessibleUnits::of(AccessibleText::of(*surface()), AccessibleUnits::Which::before, offset, cursorPosition(),
                               type, startOffset, endOffset);
}

QString EditSurfaceAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                                               int *endOffset) const
{
    return AccessibleUnits::of(AccessibleText::of(*surface()), AccessibleUnits::Which::after, offset, cursorPosition(),
                               type, startOffset, endOffset);
}

QString EditSurfaceAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                                            int *endOffset) const
{
    return AccessibleUnits::of(AccessibleText::of(*surface()), AccessibleUnits::Which::at, offset, cursorPosition(),
                               type, startOffset, endOffset);
}

void EditSurfaceAccessible::deleteText(int startOffset, int endOffset)
{
    auto *controller = dynamic_cast<YsEditController *>(surface()->controller());
    if (!controller || !editable() || endOffset <= startOffset)
        return;
    // Deletion goes through the selection, which replaces whatever was selected before, and then
    // through the controller's own delete path.
    setSelection(0, startOffset, endOffset);
    controller->deleteInput(true);
}

void EditSurfaceAccessible::insertText(int offset, const QString &text)
{
    auto *controller = dynamic_cast<YsEditController *>(surface()->controller());
    if (!controller || !editable() || text.isEmpty())
        return;
    // The caret must be placed first, since the input call is given text but no position. Placing
    // it also clears the selection.
    setCursorPosition(offset);
    controller->onInputText(TextEditingValue{text, {}, std::nullopt});
}

void EditSurfaceAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    auto *controller = dynamic_cast<YsEditController *>(surface()->controller());
    if (!controller || !editable())
        return;
    // Delete before inserting: the text ahead of `startOffset` is untouched by that, so the offset
    // still names the same place. An empty range makes this a plain insertion, and empty text a
    // plain deletion.
    if (endOffset > startOffset) {
        setSelection(0, startOffset, endOffset);
        controller->deleteInput(true);
    }
    insertText(startOffset, text);
}

// Compares the surface with the echo and brings the echo up to date. Text changes come first, then
// selection, then caret, so that the later offsets can be read against the new text.
std::vector<AccessibleChange> EditSurfaceAccessible::changesSince(const EditSurface &surface, AccessibleEcho &echo)
{
    using Kind = AccessibleChange::Kind;
    std::vector<AccessibleChange> changes;
    AccessibleText flat = AccessibleText::of(surface);
    // A reference into the echo, so the echo's text may be replaced only after the last use of
    // `before`, at the end.
    const AccessibleText &before = echo.text;
    const int shortest = std::min(before.size, flat.size);
    const int head = commonHead(before, flat);
    // The tail is limited to what the head leaves of the shorter text. From "cat" to "cart" the
    // head is 2 and the tail 1, so "r" is inserted at 2. From "aa" to "aaa" the head takes 2 and
    // the limit is 0, which keeps one character from being counted twice.
    if (head < before.size || head < flat.size) {
        // The changed stretch between the common head and tail.
        const int tail = commonTail(before, flat, shortest - head);
        AccessibleChange change{Kind::replaced, head, before.mid(head, before.size - tail),
                                flat.mid(head, flat.size - tail)};
        if (change.removed.isEmpty())
            change.kind = Kind::inserted;
        else if (change.inserted.isEmpty())
            change.kind = Kind::removed;
        changes.push_back(change);
    }
    const ZoltEditController *controller = surface.controller();
    int caret = -1;
    if (controller && controller->cursorState().cursorPosition())
        caret = flat.offsetOf(*controller->cursorState().cursorPosition());
    int start = -1;
    int end = -1;
    if (controller && controller->selection().hasSelectRange()) {
        if (const auto s = controller->selection().realStart())
            start = flat.offsetOf(*s);
        if (const auto e = controller->selection().realEnd())
            end = flat.offsetOf(*e);
    }
    // -1 stands for no selection and is kept in the echo, while the reported offsets are raised to
    // 0. Dropping a selection is thus reported once, as the empty range 0 to 0.
    if (start != echo.selectionStart || end != echo.selectionEnd) {
        echo.selectionStart = start;
        echo.selectionEnd = end;
        changes.push_back({Kind::selection, std::max(start, 0), {}, {}, std::max(end, 0)});
    }
    // A missing caret is neither reported nor stored. If it comes back at the offset last told,
    // nothing is announced.
    if (caret != echo.caret && caret >= 0) {
        echo.caret = caret;
        changes.push_back({Kind::caret, caret, {}, {}, 0});
    }
    echo.text = std::move(flat);
    return changes;
}

void EditSurfaceAccessible::announce(EditSurface &surface, AccessibleEcho &echo)
{
    // Nobody listens: the text is not even gathered.
    if (!QAccessible::isActive())
        return;
    using Kind = AccessibleChange::Kind;
    for (const AccessibleChange &change : changesSince(surface, echo)) {
        switch (change.kind) {
        case Kind::inserted: {
            // The events live on the stack for the length of the call, as updateAccessibility does
            // not take ownership of them.
            QAccessibleTextInsertEvent event(&surface, change.position, change.inserted);
            QAccessible::updateAccessibility(&event);
            break;
        }
        case Kind::removed: {
            QAccessibleTextRemoveEvent event(&surface, change.position, change.removed);
            QAccessible::updateAccessibility(&event);
            break;
        }
        case Kind::replaced: {
            QAccessibleTextUpdateEvent event(&surface, change.position, change.removed, change.inserted);
            QAccessible::updateAccessibility(&event);
            break;
        }
        case Kind::selection: {
            QAccessibleTextSelectionEvent event(&surface, change.position, change.selectionEnd);
            QAccessible::updateAccessibility(&event);
            break;
        }
        case Kind::caret: {
            QAccessibleTextCursorEvent event(&surface, change.position);
            QAccessible::updateAccessibility(&event);
            break;
        }
        }
    }
}

} // namespace editor
