/*
 * Carries out typing, Enter, Backspace, Delete and range deletion on the tree's blocks. An
 * operation reads the caret or selection from the tree, changes the shared maps and texts inside a
 * transaction, stores a new caret in the tree and then pushes it to the editor. The "type" string
 * of the block picks the branch, and table blocks are handed to YsTable. Offsets count QString
 * units, an embed being one. Block indexes shift as soon as a block is inserted or removed, so the
 * order of structural steps and of the reads around them matters.
 */
#include "editor/crdt/ys_text_edit.h"

#include "editor/crdt/ys_text.h"
#include "editor/crdt/ys_table.h"
#include "editor/crdt/ys_tree.h"

#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/y_doc.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace editor {

namespace {

const QString textKey = QStringLiteral("text");
const QString codeKey = QStringLiteral("code");
const QString typeKey = QStringLiteral("type");
const QString itemTypeKey = QStringLiteral("itemType");

QString typeOf(const crdt::YMap &map)
{
    return map.get(typeKey).toString();
}

// An empty type counts as text too, so a map without a type is edited like a paragraph.
bool isTextLike(const crdt::YMap &map)
{
    const QString type = typeOf(map);
    return type.isEmpty() || type == QLatin1String("text") || type == QLatin1String("quote")
        || type == QLatin1String("title");
}

// A map outside a document keeps its entries in the preliminary store, hence the choice by
// map.doc. The result can be null, and callers test for that before they use it.
std::shared_ptr<crdt::YText> textOf(const crdt::YMap &map, const QString &key = textKey)
{
    return (map.doc ? map.get(key) : map.getPrelim(key)).as<crdt::YText>();
}

// The text as the user sees it, an embed standing for one object character,
// so boundaries can be found with the same offsets.
QString visibleText(crdt::YText &text)
{
    QString out;
    for (const auto &run : text.toDelta()) {
        if (run.op != crdt::Delta::Op::Insert)
            continue;
        out += run.insert.isString() ? run.insert.toString() : QString(QChar(0xFFFC));
    }
    return out;
}

// Units of the whole character before or after the offset: never half of a
// surrogate pair, and a grapheme cluster where Qt finds one.
qint64 characterLength(crdt::YText &text, qint64 offset, bool toLeft)
{
    // Example: in a text of "a" and one emoji stored as a surrogate pair, going left from offset 3
    // finds the boundary at 1, so the answer is 2 units and the pair goes as a whole.
    const QString s = visibleText(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    finder.setPosition(int(offset));
    const qsizetype other = toLeft ? finder.toPreviousBoundary() : finder.toNextBoundary();
    // Qt answers -1 when there is no boundary on that side. One unit is the fallback, and the
    // maximum below keeps the result from being 0.
    if (other < 0)
        return 1;
    return std::max<qint64>(1, toLeft ? offset - other : other - offset);
}

void insertRun(crdt::YText &target, qint64 at, const crdt::Delta &run)
{
    if (run.insert.isString()) {
        if (run.attributes && !run.attributes->isEmpty())
            target.insert(at, run.insert.toString(), *run.attributes);
        else
            target.insert(at, run.insert.toString());
    } else {
        target.insertEmbed(at, run.insert, crdt::Attributes());
    }
}

// Copies the runs at `at` and answers the position after them; also for a
// target not yet in the document, whose length does not grow until then.
qint64 copyRuns(crdt::YText &target, qint64 at, crdt::YText &source)
{
    return at + YsTextEdit::insertDelta(target, at, source.toDelta());
}

// What the cut at one end of a selection leaves to the caller. With skip nothing was changed; with
// clearBlock nothing was changed either, but the block is covered from that end and the caller has
// to remove it; with ok the selected part, if there was one, is cut and the block stays.
enum class DeleteFlag { skip, clearBlock, ok };

bool sideIsText(YsCursorKind kind)
{
    return kind == YsCursorKind::text || kind == YsCursorKind::code;
}

std::shared_ptr<crdt::YText> cursorText(YsTree &tree, const YsCursor &cursor, qint64 block)
{
    auto map = tree.blockMap(block);
    return map ? textOf(*map, cursor.kind() == YsCursorKind::code ? codeKey : textKey) : nullptr;
}

// The selected end part of the selection's first block.
DeleteFlag deleteBetweenCursorAndEnd(YsTree &tree, const YsCursor &cursor)
{
    const auto block = cursor.getBlockIndex();
    const auto offset = cursor.getTextOffset();
    if (!block || !offset)
        return DeleteFlag::skip;
    if (cursor.kind() == YsCursorKind::table) {
        if (!cursor.getRow() || !cursor.getCol())
            return DeleteFlag::skip;
        YsTable(tree, *block).deleteFromCursorToEnd(*cursor.getRow(), *cursor.getCol(), *offset);
        return DeleteFlag::ok;
    }
    // A picture or rule has the caret positions 0 before it and 1 after it. A selection that
    // starts at 0 covers the block, one that starts at 1 leaves it out.
    if (!sideIsText(cursor.kind()))
        return *offset == 0 ? DeleteFlag::clearBlock : DeleteFlag::skip;
    // The whole text is selected, so the block is reported instead of emptied and the caller can
    // drop it together with its style.
    if (*offset == 0)
        return DeleteFlag::clearBlock;
    if (auto text = cursorText(tree, cursor, *block); text && *offset < text->length)
        text->remove(*offset, text->length - *offset);
    return DeleteFlag::ok;
}

// The selected beginning of the selection's last block.
DeleteFlag deleteBetweenStartAndCursor(YsTree &tree, const YsCursor &cursor)
{
    const auto block = cursor.getBlockIndex();
    const auto offset = cursor.getTextOffset();
    if (!block || !offset)
        return DeleteFlag::skip;
    if (cursor.kind() == YsCursorKind::table) {
        if (!cursor.getRow() || !cursor.getCol())
            return DeleteFlag::skip;
        YsTable(tree, *block).deleteFromStartToCursor(*cursor.getRow(), *cursor.getCol(), *offset);
        return DeleteFlag::ok;
    }
    // The mirror case: the selection's end has to lie behind the block, at 1, to cover it. At 0
    // the block is outside.
    if (!sideIsText(cursor.kind()))
        return *offset == 1 ? DeleteFlag::clearBlock : DeleteFlag::skip;
    auto text = cursorText(tree, cursor, *block);
    const qint64 length = text ? text->length : 0;
    // For "abcd" an end offset of 4 clears the block, while 2 cuts "ab" and keeps "cd". An empty
    // block has length 0, so offset 0 clears it as well.
    if (*offset >= length)
        return DeleteFlag::clearBlock;
    if (text && *offset > 0)
        text->remove(0, *offset);
    return DeleteFlag::ok;
}

void setCaret(YsTree &tree, YsCursor caret)
{
    tree.cursor = std::move(caret);
}

void pushCaret(YsTree &tree)
{
    tree.applyCursorToEditor();
}

void pushCaretThenSelection(YsTree &tree)
{
    tree.applyCursorToEditor();
    tree.applySelectionToEditor();
}

// Both callers have reset tree.selection by then, so the editor is told about the selection's end
// before it gets the new caret.
void pushSelectionThenCaret(YsTree &tree)
{
    tree.applySelectionToEditor();
    tree.applyCursorToEditor();
}

// Gives a value only when the caret's block exists in the tree, so callers may dereference
// blockMap(block) at once.
std::optional<std::pair<qint64, qint64>> caretIndexes(YsTree &tree)
{
    if (!tree.cursor)
        return std::nullopt;
    const auto block = tree.cursor->getBlockIndex();
    const auto offset = tree.cursor->getTextOffset();
    if (!block || !offset || !tree.blockMap(*block))
        return std::nullopt;
    return std::make_pair(*block, *offset);
}

// A new line in code keeps no indentation of its own.
void codeEnter(YsTree &tree, qint64 b, crdt::YMap &map)
{
    const auto offset = tree.cursor ? tree.cursor->getTextOffset() : std::nullopt;
    auto code = textOf(map, codeKey);
    if (!offset || !code)
        return;
    code->insert(*offset, QStringLiteral("\n"));
    setCaret(tree, YsCursor::createCodeCursor(tree, b, *offset + 1));
}

// Backspace at the start and Delete at the end select the whole block
// first, so code is never merged into a neighbour by accident; an empty
// code block becomes an empty paragraph.
void codeDeleteCursor(YsTree &tree, qint64 b, qint64 o, crdt::YMap &map, bool toLeft)
{
    auto code = textOf(map, codeKey);
    if (!code)
        return;
    const qint64 n = code->length;
    const auto selectAll = [&] {
        tree.selection = YsSelection{YsCursor::create(tree, b, 0), YsCursor::end(tree, b)};
    };
    if (n == 0) {
        tree.replaceYsBlock(b, 1, {YsText::createEmptyTextYMap()});
        setCaret(tree, YsCursor::create(tree, b, 0));
    } else if (toLeft && o > 0) {
        code->remove(o - 1, 1);
        setCaret(tree, YsCursor::create(tree, b, o - 1));
    } else if (toLeft || o >= n) {
        // With 5 units this is reached by Backspace at 0 and by Delete at 5. Backspace at 5 was
        // taken by the branch above, which is why that one is tested first.
        selectAll();
    } else {
        code->remove(o, 1);
    }
}

} // namespace

qint64 YsTextEdit::blockLength(const crdt::YMap &map)
{
    const QString type = typeOf(map);
    if (isTextLike(map)) {
        const auto text = textOf(map);
        return text ? text->length : 0;
    }
    if (type == QLatin1String("image") || type == QLatin1String("line"))
        return 1;
    if (type == QLatin1String("code")) {
        const auto code = textOf(map, codeKey);
        return code ? code->length : 0;
    }
    // Tables and unknown types end here, so a length of 0 does not by itself mean an empty
    // paragraph.
    return 0;
}

std::vector<crdt::Delta> YsTextEdit::tailDelta(crdt::YText &text, qint64 offset)
{
    std::vector<crdt::Delta> out;
    qint64 position = 0;
    for (const auto &run : text.toDelta()) {
        if (run.op != crdt::Delta::Op::Insert)
            continue;
        const qint64 length = run.insert.isString() ? run.insert.toString().size() : 1;
        const qint64 end = position + length;
        // Runs "abc" and "def" with offset 4: the first ends at 3 and is passed over, the second
        // covers 3 to 6 and is cut with mid(1) to "ef". The copied run keeps its attributes. An
        // embed is one unit long, so no offset can fall inside it.
        if (end > offset) {
            crdt::Delta part = run;
            if (run.insert.isString() && position < offset)
                part.insert = run.insert.toString().mid(offset - position);
            out.push_back(std::move(part));
        }
        position = end;
    }
    return out;
}

qint64 YsTextEdit::insertDelta(crdt::YText &target, qint64 at, const std::vector<crdt::Delta> &runs)
{
    const qint64 from = at;
    for (const auto &run : runs) {
        if (run.op != crdt::Delta::Op::Insert)
            continue;
        insertRun(target, at, run);
        // Advances by the size of the run, the same measure as in tailDelta, and not by the
        // target's length, which may stand still.
        at += run.insert.isString() ? run.insert.toString().size() : 1;
    }
    return at - from;
}

// Leaves the source map as it is. The tail is read from its text, so the caller has to cut that
// text after this call, not before.
std::shared_ptr<crdt::YMap> YsTextEdit::split(const crdt::YMap &map, qint64 offset)
{
    const auto text = textOf(map);
    if (!text)
        return YsText::createEmptyTextYMap();
    auto tail = YsText::createYMap();
    // Type, list kind, indent and the other keys go over to the new block. The text is left out
    // because the first block keeps its own, and the tail needs a separate one.
    for (const auto &[key, value] : map.typeMapEnumerateValues()) {
        if (key != textKey)
            tail->set(key, value);
    }
    auto tailText = YsText::createYText();
    insertDelta(*tailText, 0, tailDelta(*text, offset));
    tail->set(textKey, tailText);
    return tail;
}

qint64 YsTextEdit::appendRuns(crdt::YText &target, crdt::YText &source)
{
    return copyRuns(target, target.length, source) - target.length;
}

// Takes one layer of style off an empty block, the list kind before the quote, and answers whether
// it did. True means the key press is used up: enter() then adds no block and deleteCursor()
// removes none.
bool YsTextEdit::clearEmptyStyle(YsTree &tree, qint64 index, const QString &mode)
{
    auto map = tree.blockMap(index);
    if (!map || blockLength(*map) >= 1 || mode == QLatin1String("deleteToRight"))
        return false;
    if (map->containsKey(itemTypeKey)) {
        map->remove(itemTypeKey);
        return true;
    }
    if (typeOf(*map) != QLatin1String("quote"))
        return false;
    // A quote line next to another quote line stays in the quote.
    const qint64 neighbour = mode == QLatin1String("enter") ? index + 1 : index - 1;
    // The first block has no line above it to compare with, so its quote is taken off without
    // looking at a neighbour.
    if (mode == QLatin1String("deleteToLeft") && index == 0) {
        map->set(typeKey, QStringLiteral("text"));
        return true;
    }
    const auto next = tree.blockMap(neighbour);
    // Enter looks at the line below, Backspace at the line above. On an empty last line of a
    // quote, Enter therefore leaves the quote, while Backspace gets false here and deleteCursor()
    // removes the line.
    if (next && typeOf(*next) == QLatin1String("quote"))
        return false;
    map->set(typeKey, QStringLiteral("text"));
    return true;
}

void YsTextEdit::onInputText(YsTree &tree, const QString &text)
{
    const auto caret = caretIndexes(tree);
    if (!caret || text.isEmpty())
        return;
    const qint64 block = caret->first;
    const qint64 offset = caret->second;
    auto map = tree.blockMap(block);
    const QString type = typeOf(*map);
    // Stays false on the paths that find no text to write into, so no caret is pushed for input
    // that changed nothing.
    bool changed = false;
    tree.transact([&](crdt::Transaction &) {
        if (type == QLatin1String("table")) {
            YsTable table(tree, block);
            if (!tree.cursor->getRow() || !tree.cursor->getCol())
                return;
            const qint64 row = *tree.cursor->getRow(), col = *tree.cursor->getCol();
            const auto cell = table.getCellMap(row, col);
            // Typing goes only into a cell whose type is exactly "text"; in another cell the input
            // is dropped and the caret stays.
            auto target = cell && typeOf(*cell) == QLatin1String("text") ? textOf(*cell) : nullptr;
            if (!target)
                return;
            const qint64 at = std::clamp<qint64>(offset, 0, target->length);
            target->insert(at, text);
            setCaret(tree, YsCursor::createTableCursor(tree, block, row, col, at + text.size()));
            changed = true;
        } else if (type == QLatin1String("code")) {
            if (auto code = textOf(*map, codeKey)) {
                code->insert(offset, text);
                setCaret(tree, YsCursor::createCodeCursor(tree, block, offset + text.size()));
                changed = true;
            }
        } else if (isTextLike(*map)) {
            auto target = textOf(*map);
            if (!target) {
                // A text block without a text gets one at the first input. It is read back from
                // the map, so the insert below works on the text that the map now holds.
                target = YsText::createYText();
                map->set(textKey, target);
                target = textOf(*map);
            }
            // A caret beyond the end is pulled back: offset 9 in a text of 4 units inserts at 4,
            // and the new caret is counted from there.
            const qint64 at = std::clamp<qint64>(offset, 0, target->length);
            target->insert(at, text);
            setCaret(tree, YsCursor::createTextCursor(tree, block, at + text.size()));
            changed = true;
        } else if (type == QLatin1String("image") || type == QLatin1String("line")) {
            // A key typed on a picture or a rule is never lost: it starts a
            // paragraph on the caret's side of the block, as Enter would.
            const qint64 at = offset > 0 ? block + 1 : block;
            // With offset 0 the paragraph takes the block's own index and the picture moves down
            // by one; with offset 1 it lands below. In both cases blockMap(at) is then the new
            // paragraph.
            tree.insertYsBlocks(at, {YsText::createEmptyTextYMap(map.get())});
            if (auto target = textOf(*tree.blockMap(at))) {
                target->insert(0, text);
                setCaret(tree, YsCursor::createTextCursor(tree, at, text.size()));
                changed = true;
            }
        }
    });
    if (changed)
        pushCaret(tree);
}

void YsTextEdit::addTextBlockAfter(YsTree &tree)
{
    if (!tree.cursor)
        return;
    const auto index = tree.cursor->getBlockIndex();
    if (!index)
        return;
    tree.transact([&](crdt::Transaction &) {
        // The caret's block serves as the reference, so Enter at the end of a list item goes on
        // with the same list kind and indent.
        tree.insertYsBlocks(*index + 1, {YsText::createEmptyTextYMap(tree.blockMap(*index).get())});
        tree.buildBlocks();
        setCaret(tree, YsCursor::create(tree, *index + 1, 0));
    });
    tree.selection.reset();
}

void YsTextEdit::addTextBlockBefore(YsTree &tree)
{
    if (!tree.cursor)
        return;
    const auto index = tree.cursor->getBlockIndex();
    if (!index)
        return;
    tree.transact([&](crdt::Transaction &) {
        tree.insertYsBlocks(*index, {YsText::createEmptyTextYMap(tree.blockMap(*index).get())});
        // The new line now holds the old index and gets the caret. enter() overrides this
        // afterwards with the block that was pushed down.
        setCaret(tree, YsCursor::create(tree, *index, 0));
    });
    tree.selection.reset();
}

void YsTextEdit::enter(YsTree &tree)
{
    tree.transact([&](crdt::Transaction &) {
        // This has to come before the block index is read, because deleting a selection can remove
        // blocks and moves the caret. The nested transaction keeps the deletion and the new line
        // together.
        if (tree.hasSelect())
            deleteSelectRange(tree);
        const qint64 b = tree.getSelectBlockIndex().start;
        if (b < 0)
            return;
        auto map = tree.blockMap(b);
        const QString type = typeOf(*map);
        if (type == QLatin1String("code")) {
            codeEnter(tree, b, *map);
            return;
        }
        if (type == QLatin1String("table")) {
            YsTable(tree, b).enter();
            return;
        }
        const auto offset = tree.cursor ? tree.cursor->getTextOffset() : std::nullopt;
        if (!offset)
            return;
        const qint64 o = *offset;
        const qint64 length = blockLength(*map);
        // The offset decides between three cases. For "abcd" in block b, offset 2 leaves "ab" and
        // puts "cd" into b + 1, offset 4 adds an empty line at b + 1, and offset 0 adds one at b
        // and pushes "abcd" down to b + 1. So the caret goes to the start of b + 1 in all three.
        if (o > 0 && o < length) {
            if (!isTextLike(*map))
                return;
            auto tail = split(*map, o);
            if (auto text = textOf(*map))
                text->remove(o, text->length - o);
            tree.insertYsBlocks(b + 1, {tail});
        } else if (o > 0) {
            addTextBlockAfter(tree);
        } else {
            // An empty block has offset 0 and comes here too: Enter on an empty list item ends the
            // list instead of adding another. A block with content gets false and goes on.
            if (clearEmptyStyle(tree, b, QStringLiteral("enter")))
                return;
            addTextBlockBefore(tree);
        }
        setCaret(tree, YsCursor::create(tree, b + 1, 0));
    });
    // A return inside the lambda leaves only the lambda, so the reset and the push also run after
    // the code and table branches.
    tree.selection.reset();
    pushCaretThenSelection(tree);
}

void YsTextEdit::deleteCursor(YsTree &tree, bool toLeft)
{
    const auto caret = caretIndexes(tree);
    if (!caret)
        return;
    const qint64 b = caret->first;
    const qint64 o = caret->second;
    auto map = tree.blockMap(b);
    const QString type = typeOf(*map);
    tree.transact([&](crdt::Transaction &) {
        if (type == QLatin1String("code")) {
            codeDeleteCursor(tree, b, o, *map, toLeft);
            return;
        }
        if (type == QLatin1String("table")) {
            YsTable(tree, b).deleteCursor(toLeft);
            return;
        }
        // Either key, on either side of the block, turns the picture or rule into an empty
        // paragraph; the offset plays no part.
        if (type == QLatin1String("image") || type == QLatin1String("line")) {
            tree.replaceYsBlock(b, 1, {YsText::createEmptyTextYMap()});
            setCaret(tree, YsCursor::create(tree, b, 0));
            return;
        }
        if (!isTextLike(*map))
            return;
        auto text = textOf(*map);
        const qint64 n = text ? text->length : 0;
        if (toLeft) {
            if (o > 0 && text) {
                // The cap by o keeps the removal from starting before the text, whatever length
                // was found.
                const qint64 units = std::min(o, characterLength(*text, o, true));
                text->remove(o - units, units);
                setCaret(tree, YsCursor::createTextCursor(tree, b, o - units));
            } else if (o == 0 && n > 0) {
                if (b == 0)
                    return;
                auto previous = tree.blockMap(b - 1);
                // Other kinds of block cannot take the runs, so nothing is deleted and the caret
                // moves to the end of that block. The next Backspace then acts there.
                if (!isTextLike(*previous)) {
                    setCaret(tree, YsCursor::end(tree, b - 1));
                    return;
                }
                auto previousText = textOf(*previous);
                if (previousText && previousText->length > 0) {
                    // Read before the runs are appended, as it becomes the caret: "abc" and "def"
                    // join to "abcdef" with the caret at 3. The joined line keeps the style of the
                    // previous block.
                    const qint64 join = previousText->length;
                    appendRuns(*previousText, *text);
                    tree.deleteYsBlocks(b);
                    setCaret(tree, YsCursor::createTextCursor(tree, b - 1, join));
                } else {
                    // An empty line above is removed instead of filled, so the current block keeps
                    // its own type, list kind and indent. It moves up to b - 1, where the caret
                    // follows it.
                    tree.deleteYsBlocks(b - 1);
                    setCaret(tree, YsCursor::createTextCursor(tree, b - 1, 0));
                }
            } else if (o == 0) {
                // If a style was taken off, the line stays. Otherwise it is removed, except in the
                // first block, which has nothing above it to receive the caret.
                if (!clearEmptyStyle(tree, b, QStringLiteral("deleteToLeft")) && b > 0) {
                    tree.deleteYsBlocks(b);
                    setCaret(tree, YsCursor::end(tree, b - 1));
                }
            }
            return;
        }
        // Delete takes text behind the caret, so the caret's offset stays right and is not set
        // again.
        if (o != n && text) {
            text->remove(o, std::min(n - o, characterLength(*text, o, false)));
            return;
        }
        auto next = tree.blockMap(b + 1);
        if (!next)
            return;
        if (isTextLike(*next)) {
            if (auto nextText = textOf(*next); nextText && text)
                appendRuns(*text, *nextText);
            tree.deleteYsBlocks(b + 1);
            // n was measured before the append, so the caret stays at the seam between the two
            // lines.
            setCaret(tree, YsCursor::createTextCursor(tree, b, n));
        } else if (n == 0 && b > 0) {
            // The next block is of another kind and cannot be joined. It stays as it is, and an
            // empty current line is removed instead; the next block then takes index b.
            tree.deleteYsBlocks(b);
            setCaret(tree, YsCursor::create(tree, b, 0));
        }
    });
    pushCaretThenSelection(tree);
}

// Needs a selection with both ends set and s < e, which deleteSelectRange() checks before it
// calls.
void YsTextEdit::deleteMultiSelectRange(YsTree &tree, qint64 s, qint64 e)
{
    const YsCursor start = *tree.selection->start;
    const YsCursor end = *tree.selection->end;
    tree.transact([&](crdt::Transaction &) {
        // Both ends are cut while every block still has its old index; the removals below would
        // make the end cursor's block number stale.
        const DeleteFlag fs = deleteBetweenCursorAndEnd(tree, start);
        const DeleteFlag fe = deleteBetweenStartAndCursor(tree, end);
        if (fs == DeleteFlag::clearBlock && fe == DeleteFlag::clearBlock) {
            // With s = 2 and e = 5, blocks 3 to 5 go first and block 2 is then replaced by an
            // empty paragraph, so the caret has a line to stand in.
            tree.replaceYsBlock(s + 1, e - s, {});
            tree.replaceYsBlock(s, 1, {YsText::createEmptyTextYMap()});
            setCaret(tree, YsCursor::start(tree, s));
        } else if (fs == DeleteFlag::clearBlock) {
            // Removes s up to e - 1. With s = 2 and e = 5 the remaining end block moves from 5 to
            // 2, which is why the caret is set at s.
            tree.replaceYsBlock(s, e - s, {});
            setCaret(tree, YsCursor::start(tree, s));
        } else if (fe == DeleteFlag::clearBlock) {
            // The start block was cut at its caret and keeps its index, so the start cursor can be
            // used again.
            tree.replaceYsBlock(s + 1, e - s, {});
            setCaret(tree, start);
        } else if (start.kind() == YsCursorKind::text && end.kind() == YsCursorKind::text) {
            // The joined line keeps neither block's style, only the runs.
            auto merged = YsText::createYMap();
            merged->set(typeKey, QStringLiteral("text"));
            auto text = YsText::createYText();
            qint64 at = 0;
            qint64 join = 0;
            // "abcd" cut at 2 and "wxyz" cut at 3 leave "ab" and "z": the merged text is "abz" and
            // the caret goes to 2. Both blocks are read before either is removed, the last one
            // still at index e.
            if (auto first = textOf(*tree.blockMap(s)))
                join = at = copyRuns(*text, at, *first);
            if (auto last = textOf(*tree.blockMap(e)))
                copyRuns(*text, at, *last);
            merged->set(textKey, text);
            tree.replaceYsBlock(s + 1, e - s, {});
            tree.replaceYsBlock(s, 1, {merged});
            setCaret(tree, YsCursor::createTextCursor(tree, s, join));
        } else {
            // Here the two ends cannot be joined, for example when one is a table, so both blocks
            // stay. With s = 2 and e = 5 the two blocks 3 and 4 go; for neighbouring blocks the
            // count is 0.
            if (e - s - 1 > 0)
                tree.replaceYsBlock(s + 1, e - s - 1, {});
            setCaret(tree, start);
        }
    });
    tree.selection.reset();
    pushSelectionThenCaret(tree);
}

void YsTextEdit::inputText(YsTree &tree, const QString &text)
{
    // Typing over a selection replaces it in the same transaction, so one
    // undo step brings both back.
    tree.transact([&](crdt::Transaction &) {
        // Does nothing without a selection, so plain typing passes through. It has to run first
        // because onInputText() reads the caret that the deletion sets.
        deleteSelectRange(tree);
        tree.record();
        onInputText(tree, text);
    });
}

void YsTextEdit::deleteSelectRange(YsTree &tree)
{
    if (!tree.hasSelect())
        return;
    const auto s = tree.selection->start->getBlockIndex();
    const auto e = tree.selection->end->getBlockIndex();
    const auto so = tree.selection->start->getTextOffset();
    const auto eo = tree.selection->end->getTextOffset();
    // An incomplete selection, or one whose start block lies after its end block, is left
    // untouched.
    if (!s || !e || !so || !eo || *s > *e)
        return;
    if (*s < *e) {
        deleteMultiSelectRange(tree, *s, *e);
        return;
    }
    auto map = tree.blockMap(*s);
    const QString type = typeOf(*map);
    tree.transact([&](crdt::Transaction &) {
        if (type == QLatin1String("table")) {
            YsTable(tree, *s).deleteSingleSelectRange(*tree.selection->end, *eo, *tree.selection->start, *so);
            return;
        }
        if (type == QLatin1String("image") || type == QLatin1String("line")) {
            // Equal offsets select nothing. Only the range from one side to the other covers the
            // picture or rule and turns it into a paragraph.
            if (*so != *eo) {
                tree.replaceYsBlock(*s, 1, {YsText::createEmptyTextYMap()});
                setCaret(tree, YsCursor::createTextCursor(tree, *s, 0));
            }
        } else if (isTextLike(*map) || type == QLatin1String("code")) {
            auto text = textOf(*map, type == QLatin1String("code") ? codeKey : textKey);
            // The end is capped by the current length: 2 to 9 in a text of 6 units removes 4.
            if (text && *eo > *so)
                text->remove(*so, std::min(*eo, text->length) - *so);
            // The removed units all lay behind the start offset, so it is still the right place
            // for the caret.
            setCaret(tree, YsCursor::create(tree, *s, *so));
        }
    });
    tree.selection.reset();
    pushSelectionThenCaret(tree);
}

} // namespace editor
