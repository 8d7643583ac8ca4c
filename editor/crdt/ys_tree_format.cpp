/*
 * Applies formatting commands to the blocks a selection covers, or to the caret's block when
 * nothing is selected. The attribute, alignment and indent commands walk the block range inside
 * one transaction and treat each map by its type: text takes run attributes or block keys, tables
 * go to YsTable, and code is edited line by line. Code offsets are read before the text changes
 * and the marks rebuilt after it, because the edit moves them. changeIndent then pushes caret and
 * selection to the editor, while toggleCode and the commands that add or delete a block just set
 * the tree's cursor.
 */
#include "editor/block/element/line_element.h"
#include "editor/block/element/pryx_code_element.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/crdt/ys_table.h"
#include "editor/crdt/ys_text.h"
#include "editor/crdt/ys_tree_ops.h"

#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"

#include <algorithm>

namespace editor {

namespace {

const QString typeKey = QStringLiteral("type");
const QString codeKey = QStringLiteral("code");
const QString indentKey = QStringLiteral("indent");
// Four blanks. codeAddIndent and codeRemoveIndent count with a literal 4, which has to change
// together with this.
const QString codeIndent = QStringLiteral("    ");

QString typeOf(const crdt::YMap &map)
{
    return map.get(typeKey).toString();
}

// An empty type counts as text, so maps without a type are formatted as well.
bool textLike(const QString &type)
{
    return type.isEmpty() || type == QLatin1String("text") || type == QLatin1String("quote") ||
           type == QLatin1String("title");
}

std::shared_ptr<crdt::YText> textOf(const crdt::YMap &map, const QString &key)
{
    return map.get(key).as<crdt::YText>();
}

// The selection's piece of block i: [from, to) in its text.
std::pair<qint64, qint64> selectRange(YsTree &tree, qint64 i, const SelectIndex &range, qint64 length)
{
    // With a selection from offset 2 in block 1 to offset 4 in block 3, block 1 of length 8 gives
    // 2 to 8, block 2 is taken whole and block 3 gives 0 to 4. tree.selection must be set, which
    // formatSelection ensures through hasSelect.
    qint64 from = 0;
    qint64 to = length;
    if (i == range.start && tree.selection->start)
        from = tree.selection->start->getTextOffset().value_or(0);
    if (i == range.end && tree.selection->end) {
        if (const auto o = tree.selection->end->getTextOffset())
            to = *o;
    }
    // Clamping keeps both offsets inside the text but does not put them in order, so the caller
    // still tests to > from.
    return {std::clamp<qint64>(from, 0, length), std::clamp<qint64>(to, 0, length)};
}

// Selected table cells take the attributes; a caret alone formats its cell.
void formatTables(YsTree &tree, const SelectIndex &range, const crdt::Attributes &attributes, bool clear)
{
    for (qint64 i = range.start; i <= range.end; ++i) {
        auto map = tree.blockMap(i);
        if (!map || typeOf(*map) != QLatin1String("table"))
            continue;
        YsTable table(tree, i);
        // The attribute list is not read here; YsTable clears its cells by a method of its own.
        if (clear) {
            table.deleteAttribute(range);
            continue;
        }
        for (const auto &[key, value] : attributes)
            table.setAttribute(range, key, value);
    }
}

void formatSelection(YsTree &tree, const crdt::Attributes &attributes, bool clear = false)
{
    const SelectIndex range = tree.getSelectBlockIndex();
    if (range.start < 0 || range.end < 0)
        return;
    // A bare caret spans no text, so text blocks are left alone and just a table is handled.
    if (!tree.hasSelect()) {
        tree.transact([&](crdt::Transaction &) { formatTables(tree, range, attributes, clear); });
        return;
    }
    tree.transact([&](crdt::Transaction &) {
        formatTables(tree, range, attributes, clear);
        for (qint64 i = range.start; i <= range.end; ++i) {
            auto map = tree.blockMap(i);
            if (!map || !textLike(typeOf(*map)))
                continue;
            auto text = textOf(*map, QStringLiteral("text"));
            if (!text)
                continue;
            const auto [from, to] = selectRange(tree, i, range, text->length);
            if (to > from)
                text->format(from, to - from, attributes);
        }
    });
}

// missing stands in for an absent or non-integer value. changeIndent passes 0 when adding, which
// gives 1, and 1 when removing, which gives 0.
qint64 indentOf(const crdt::YMap &map, qint64 missing)
{
    const crdt::Any v = map.get(indentKey);
    return v.kind() == crdt::Any::Kind::Int ? v.toInt() : missing;
}

// Line starts of the code lines the range [from, to] touches.
std::vector<qint64> touchedLines(const QString &code, qint64 from, qint64 to)
{
    // For "ab\ncd\nef" and the range 1 to 4 this walks back to 0, then finds the break at 2 and
    // adds 3, giving 0 and 3. The starts come out in rising order, which the callers need. from
    // must not lie beyond the end of the code.
    std::vector<qint64> starts;
    qint64 start = from;
    while (start > 0 && code[int(start - 1)] != QLatin1Char('\n'))
        --start;
    starts.push_back(start);
    // A range that ends right after a line break also takes the line that follows: 1 to 3 in the
    // same text still gives 0 and 3.
    for (qint64 k = from; k < to && k < code.size(); ++k) {
        if (code[int(k)] == QLatin1Char('\n'))
            starts.push_back(k + 1);
    }
    return starts;
}

// The part of one code block a command works on, taken before the edit, with what setCodeMarks
// needs to put the caret back on the same end of the selection.
struct CodeRange
{
    qint64 from = 0;
    qint64 to = 0;
    bool selected = false;
    bool caretAtStart = false;
};

CodeRange codeRange(YsTree &tree, qint64 i, qint64 length)
{
    CodeRange r;
    r.selected = tree.hasSelect();
    if (!r.selected) {
        r.from = r.to = tree.cursor ? tree.cursor->getTextOffset().value_or(0) : 0;
        return r;
    }
    const auto sb = tree.selection->start->getBlockIndex();
    const auto eb = tree.selection->end->getBlockIndex();
    // A block between the two ends is taken from 0 to its full length.
    r.from = sb == i ? tree.selection->start->getTextOffset().value_or(0) : 0;
    r.to = eb == i ? tree.selection->end->getTextOffset().value_or(length) : length;
    // Settled before the edit, because afterwards the stored offsets no longer tell which end the
    // caret was on.
    r.caretAtStart = tree.cursor && tree.cursor->getBlockIndex() == sb &&
                     tree.cursor->getTextOffset() == tree.selection->start->getTextOffset();
    return r;
}

// Expects offsets that hold after the edit. Without a selection just the caret moves, to start. An
// end lying in another block is left for the call that handles that block.
void setCodeMarks(YsTree &tree, qint64 i, const CodeRange &r, qint64 start, qint64 end)
{
    if (!r.selected) {
        tree.cursor = YsCursor::createCodeCursor(tree, i, start);
        return;
    }
    if (tree.selection->start->getBlockIndex() == i)
        tree.selection->start = YsCursor::createCodeCursor(tree, i, start);
    if (tree.selection->end->getBlockIndex() == i)
        tree.selection->end = YsCursor::createCodeCursor(tree, i, end);
    // Has to follow the two updates above, as the caret copies an end that was just renewed.
    if (tree.cursor && tree.cursor->getBlockIndex() == i)
        tree.cursor = r.caretAtStart ? tree.selection->start : tree.selection->end;
}

void codeAddIndent(YsTree &tree, qint64 i, crdt::YMap &map)
{
    auto code = textOf(map, codeKey);
    if (!code)
        return;
    const CodeRange r = codeRange(tree, i, code->length);
    if (!r.selected) {
        // A bare caret gets the blanks at its own place, not at the start of the line.
        code->insert(r.from, codeIndent);
        setCodeMarks(tree, i, r, r.from + 4, r.from + 4);
        return;
    }
    const auto starts = touchedLines(code->toString(), r.from, r.to);
    // Going from the last line back keeps the earlier starts valid, since an insertion shifts what
    // lies behind it.
    for (auto it = starts.rbegin(); it != starts.rend(); ++it)
        code->insert(*it, codeIndent);
    // The start moves by its own line's blanks, the end by those of each touched line. For
    // "ab\ncd\nef" with 1 to 4 selected, two lines are indented and the marks become 5 and 12.
    setCodeMarks(tree, i, r, r.from + 4, r.to + 4 * qint64(starts.size()));
}

void codeRemoveIndent(YsTree &tree, qint64 i, crdt::YMap &map)
{
    auto code = textOf(map, codeKey);
    if (!code)
        return;
    const CodeRange r = codeRange(tree, i, code->length);
    const QString text = code->toString();
    const auto starts = touchedLines(text, r.from, r.to);
    // Removed blanks per line, to move the marks after them.
    std::vector<std::pair<qint64, qint64>> removed;
    for (const qint64 s : starts) {
        qint64 n = 0;
        // Takes at most four blanks: a line with two leading blanks gives 2, and one that starts
        // with a tab gives 0 and stays as it is.
        while (n < 4 && s + n < text.size() && text[int(s + n)] == QLatin1Char(' '))
            ++n;
        if (n > 0)
            removed.emplace_back(s, n);
    }
    // Back to front again, because the recorded starts refer to the text before the removal.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        code->remove(it->first, it->second);
    // Maps an old offset to the new text. With four blanks removed at 0 and at 10, offset 12 loses
    // 4 for the first line and min(4, 2) = 2 for its own, giving 6, the new start of that line.
    // The min keeps a mark that stood among the blanks from sliding into the line before.
    const auto moved = [&](qint64 p) {
        qint64 out = p;
        for (const auto &[s, n] : removed) {
            if (p > s)
                out -= std::min(n, p - s);
        }
        return out;
    };
    setCodeMarks(tree, i, r, moved(r.from), moved(r.to));
}

void changeIndent(YsTree &tree, bool add)
{
    const SelectIndex range = tree.getSelectBlockIndex();
    if (range.start < 0)
        return;
    tree.transact([&](crdt::Transaction &) {
        for (qint64 i = range.start; i <= std::max(range.start, range.end); ++i) {
            auto map = tree.blockMap(i);
            if (!map)
                continue;
            const QString type = typeOf(*map);
            if (type == QLatin1String("code")) {
                add ? codeAddIndent(tree, i, *map) : codeRemoveIndent(tree, i, *map);
            } else if (textLike(type) || type == QLatin1String("image")) {
                // Keeps indent between 0 and 6: adding at 6 stays at 6, and removing where none is
                // stored writes 0.
                const qint64 next = add ? std::min<qint64>(indentOf(*map, 0) + 1, 6)
                                        : std::max<qint64>(indentOf(*map, 1) - 1, 0);
                map->set(indentKey, next);
            }
        }
    });
    // The code branches replaced the tree's marks, so both are pushed once the transaction has
    // ended.
    tree.applyCursorToEditor();
    tree.applySelectionToEditor();
}

} // namespace

void YsTreeOps::setSelectTextAttribute(YsTree &tree, const QString &key, const crdt::Any &value)
{
    crdt::Attributes attributes;
    attributes.set(key, value);
    formatSelection(tree, attributes);
}

void YsTreeOps::clearStyle(YsTree &tree)
{
    crdt::Attributes attributes;
    // Text runs get these keys with an empty value, and run attributes not listed are left as they
    // are. Tables follow the clear flag instead.
    for (const char *key : {"color", "bold", "italic", "fontSize", "underline", "lineThrough", "background"})
        attributes.set(QString::fromLatin1(key), crdt::Any());
    formatSelection(tree, attributes, true);
}

// Works on whole blocks, so a caret alone is enough. Code and other types that are neither text,
// image nor table are passed over.
void YsTreeOps::setAlignment(YsTree &tree, const std::optional<QString> &alignment)
{
    const SelectIndex range = tree.getSelectBlockIndex();
    if (range.start < 0 || range.end < 0)
        return;
    tree.transact([&](crdt::Transaction &) {
        for (qint64 i = range.start; i <= range.end; ++i) {
            auto map = tree.blockMap(i);
            if (!map)
                continue;
            const QString type = typeOf(*map);
            if (type == QLatin1String("table")) {
                YsTable(tree, i).setAlignment(range, alignment);
                continue;
            }
            if (!textLike(type) && type != QLatin1String("image"))
                continue;
            // Having no alignment removes the key instead of storing an empty value.
            if (alignment)
                map->set(QStringLiteral("alignment"), *alignment);
            else
                map->remove(QStringLiteral("alignment"));
        }
    });
}

void YsTreeOps::addIndent(YsTree &tree)
{
    changeIndent(tree, true);
}

void YsTreeOps::removeIndent(YsTree &tree)
{
    changeIndent(tree, false);
}

// Turns a range made up of code blocks back into text, one block per line, so the code "a\nb"
// becomes two blocks. With any other block in the range, the whole range becomes one code block.
// Only plain text is carried over, so run formatting is lost, and language matters just when code
// is made.
void YsTreeOps::toggleCode(YsTree &tree, const QString &language)
{
    const SelectIndex range = tree.getSelectBlockIndex();
    if (range.start < 0)
        return;
    const qint64 s = range.start;
    const qint64 e = std::max(range.start, range.end);
    bool allCode = true;
    QStringList lines;
    for (qint64 i = s; i <= e; ++i) {
        auto map = tree.blockMap(i);
        const bool isCode = map && typeOf(*map) == QLatin1String("code");
        allCode = allCode && isCode;
        if (isCode) {
            const auto code = textOf(*map, codeKey);
            lines << (code ? code->toString() : QString());
            continue;
        }
        // Other blocks give their text through the built element. One without an element still
        // adds an empty line, so the number of lines matches the blocks.
        const auto &block = size_t(i) < tree.blocks.size() ? tree.blocks[size_t(i)]->block : nullptr;
        const PryxElementPtr element = block ? block->element() : nullptr;
        lines << (element ? element->getText() : QString());
    }
    const QString joined = lines.join(QLatin1Char('\n'));
    tree.transact([&](crdt::Transaction &) {
        std::vector<std::shared_ptr<crdt::YMap>> maps;
        if (allCode) {
            // Splitting an empty string yields one empty line, so an empty code block turns into
            // one empty text block and the range is not left without a block.
            for (const QString &line : joined.split(QLatin1Char('\n'))) {
                TextElementInit init;
                init.text = line;
                maps.push_back(PryxTextElement(init).getYMap());
            }
        } else {
            maps.push_back(PryxCodeElement(joined, language).getYMap());
        }
        tree.replaceYsBlock(s, e - s + 1, maps);
    });
    // The old selection points into blocks that were just replaced, so it is dropped and the caret
    // goes to the first new block.
    tree.selection.reset();
    tree.cursor = YsCursor::create(tree, s, 0);
}

void YsTreeOps::addCodeBlock(YsTree &tree)
{
    const auto i = tree.cursor ? tree.cursor->getBlockIndex() : std::nullopt;
    if (!i)
        return;
    tree.transact([&](crdt::Transaction &) {
        tree.insertYsBlocks(*i + 1, {PryxCodeElement(QString(), QString()).getYMap()});
    });
    // Made after the transaction, since the block at this index is the one just inserted.
    tree.cursor = YsCursor::end(tree, *i + 1);
}

void YsTreeOps::addLine(YsTree &tree)
{
    const auto i = tree.cursor ? tree.cursor->getBlockIndex() : std::nullopt;
    if (!i)
        return;
    tree.transact([&](crdt::Transaction &) { tree.insertYsBlocks(*i + 1, {LineElement().getYMap()}); });
    tree.cursor = YsCursor::end(tree, *i + 1);
}

void YsTreeOps::deleteCode(YsTree &tree)
{
    const auto i = tree.cursor ? tree.cursor->getBlockIndex() : std::nullopt;
    if (!i)
        return;
    auto map = tree.blockMap(*i);
    if (!map || typeOf(*map) != QLatin1String("code"))
        return;
    // Replaces the code block instead of just removing it, so its place stays filled and the caret
    // has a block to go to. The code's text is not carried over.
    tree.transact([&](crdt::Transaction &) { tree.replaceYsBlock(*i, 1, {YsText::createEmptyTextYMap()}); });
    tree.cursor = YsCursor::createTextCursor(tree, *i, 0);
}

} // namespace editor
