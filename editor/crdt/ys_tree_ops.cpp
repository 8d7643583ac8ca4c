#include "editor/crdt/ys_tree_ops.h"

#include "editor/block/element/pryx_text_element.h"
#include "editor/block/text/text_block.h"
#include "editor/commons/util/pasted_paragraph.h"
#include "editor/crdt/any_values.h"
#include "editor/crdt/ys_table.h"
#include "editor/crdt/ys_text.h"
#include "editor/crdt/ys_text_edit.h"
#include "editor/utils/freed_heap.h"

#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"

#include <QStringList>

#include <algorithm>

namespace editor {

namespace {

const QString textKey = QStringLiteral("text");
const QString typeKey = QStringLiteral("type");

using Runs = std::vector<crdt::Delta>;

bool isTextType(const QString &type)
{
    return type == QLatin1String("text") || type == QLatin1String("quote") || type == QLatin1String("title");
}

std::shared_ptr<crdt::YText> textIn(const crdt::YMap &map)
{
    return (map.doc ? map.get(textKey) : map.getPrelim(textKey)).as<crdt::YText>();
}

// The runs of a pasted text element, as its block map holds them.
Runs elementRuns(const PryxTextElement &element)
{
    Runs out;
    for (const auto &run : element.getElements()) {
        if (run->itemType == QLatin1String("formula")) {
            crdt::AnyMap embed;
            embed.set(QStringLiteral("itemType"), QStringLiteral("formula"));
            embed.set(QStringLiteral("text"), run->text ? crdt::Any(*run->text) : crdt::Any());
            out.push_back(crdt::Delta::makeInsert(crdt::Any(std::move(embed))));
            continue;
        }
        const QString piece = run->text.value_or(QString());
        if (piece.isEmpty())
            continue;
        out.push_back(crdt::Delta::makeInsert(crdt::Any(piece), any_values::textAttributes(*run)));
    }
    return out;
}

qint64 runsLength(const Runs &runs)
{
    qint64 n = 0;
    for (const auto &run : runs)
        n += run.insert.isString() ? run.insert.toString().size() : 1;
    return n;
}

struct Pasted
{
    // Until its batch has joined the document: the element, or the compact
    // paragraph that makes the map without one.
    PryxElementPtr element;
    std::shared_ptr<const PastedParagraph> paragraph;
    std::shared_ptr<crdt::YMap> map;
    bool textLike = false;
    Runs runs;
};

const std::shared_ptr<crdt::YMap> &mapOf(Pasted &p)
{
    if (!p.map)
        p.map = p.paragraph ? p.paragraph->getYMap() : p.element->getYMap();
    return p.map;
}

// Inserts the maps of m[from, to), then `after` if given, at block `at`, a
// few thousand at a time: a batch's maps are made just before they join the
// document and let go after, so the pasted elements, their maps and the
// document's items are not all held at once.
void insertPastedMaps(YsTree &tree, qint64 at, std::vector<Pasted> &m, qint64 from, qint64 to,
                      const std::shared_ptr<crdt::YMap> &after = nullptr)
{
    constexpr qint64 batch = 8192;
    std::shared_ptr<crdt::YMap> previous;
    qint64 i = from;
    do {
        const qint64 start = i;
        const qint64 end = std::min(to, i + batch);
        std::vector<std::shared_ptr<crdt::YMap>> maps;
        for (; i < end; ++i)
            maps.push_back(mapOf(m[size_t(i)]));
        if (i == to && after)
            maps.push_back(after);
        if (maps.empty())
            break;
        if (previous)
            tree.insertYsBlocksAfter(*previous, maps);
        else
            tree.insertYsBlocks(at, maps);
        previous = maps.back();
        // The elements were made on the import's worker and go only once the
        // batch's maps are in: freed one by one between the maps' own
        // allocations, this thread's allocator cache would hand their chunks
        // straight to the document, which would then pin the worker's pages.
        for (qint64 k = start; k < end; ++k) {
            m[size_t(k)].map.reset();
            m[size_t(k)].element.reset();
            m[size_t(k)].paragraph.reset();
        }
        // What they held goes back to the system, or this thread could not
        // reuse it.
        if (to - from > batch)
            releaseFreedHeap();
    } while (i < to);
}

std::shared_ptr<crdt::YText> ensureText(crdt::YMap &map)
{
    auto text = textIn(map);
    if (!text) {
        map.set(textKey, YsText::createYText());
        text = textIn(map);
    }
    return text;
}

// A caret in a text-like block: the pasted maps go in around the caret,
// text-like ends merging into the text they meet.
void insertIntoText(YsTree &tree, qint64 b, qint64 o, std::vector<Pasted> &m)
{
    const qint64 n = qint64(m.size());
    if (n == 0)
        return;
    auto blockMap = tree.blockMap(b);
    auto text = ensureText(*blockMap);
    const qint64 length = text->length;
    Pasted &first = m.front();
    Pasted &last = m.back();
    if (o > length)
        return;
    if (length == 0) {
        tree.replaceYsBlock(b, 1, {});
        insertPastedMaps(tree, b, m, 0, n);
        tree.cursor = YsCursor::end(tree, b + n - 1);
        return;
    }
    if (o == 0) {
        if (last.textLike) {
            YsTextEdit::insertDelta(*text, 0, last.runs);
            insertPastedMaps(tree, b, m, 0, n - 1);
            tree.cursor = YsCursor::createTextCursor(tree, b + n - 1, runsLength(last.runs));
        } else {
            insertPastedMaps(tree, b, m, 0, n);
            tree.cursor = YsCursor::end(tree, b + n - 1);
        }
        return;
    }
    if (o == length) {
        if (first.textLike) {
            YsTextEdit::insertDelta(*text, length, first.runs);
            insertPastedMaps(tree, b + 1, m, 1, n);
            tree.cursor = YsCursor::end(tree, b + n - 1);
        } else {
            insertPastedMaps(tree, b + 1, m, 0, n);
            tree.cursor = YsCursor::end(tree, b + n);
        }
        return;
    }
    if (n == 1 && first.textLike) {
        const qint64 units = YsTextEdit::insertDelta(*text, o, first.runs);
        tree.cursor = YsCursor::createTextCursor(tree, b, o + units);
        return;
    }
    // The caret splits the block: the tail T carries the block's keys.
    auto tail = YsTextEdit::split(*blockMap, o);
    const Runs tailRuns = YsTextEdit::tailDelta(*text, o);
    text->remove(o, length - o);
    if (n == 1) {
        insertPastedMaps(tree, b + 1, m, 0, 1, tail);
        tree.cursor = YsCursor::end(tree, b + 1);
        return;
    }
    if (first.textLike && last.textLike) {
        YsTextEdit::insertDelta(*textIn(*tail), 0, last.runs);
        YsTextEdit::insertDelta(*text, o, first.runs);
        insertPastedMaps(tree, b + 1, m, 1, n - 1, tail);
        tree.cursor = YsCursor::createTextCursor(tree, b + n - 1, runsLength(last.runs));
    } else if (first.textLike) {
        YsTextEdit::insertDelta(*text, o, first.runs);
        insertPastedMaps(tree, b + 1, m, 1, n, tail);
        tree.cursor = YsCursor::end(tree, b + n - 1);
    } else if (last.textLike) {
        const qint64 lastLength = runsLength(last.runs);
        YsTextEdit::insertDelta(*textIn(*mapOf(last)), lastLength, tailRuns);
        insertPastedMaps(tree, b + 1, m, 0, n);
        tree.cursor = YsCursor::createTextCursor(tree, b + n, lastLength);
    } else {
        insertPastedMaps(tree, b + 1, m, 0, n, tail);
        tree.cursor = YsCursor::end(tree, b + n);
    }
}

QString typeIn(const crdt::YMap &map)
{
    return map.get(typeKey).toString();
}

// Code only ever holds text: the pasted blocks' plain texts, one per line.
void insertIntoCode(YsTree &tree, qint64 b, qint64 o, crdt::YMap &map, const std::vector<ZoltBlockPtr> &blocks)
{
    const QString codeKey = QStringLiteral("code");
    auto code = map.get(codeKey).as<crdt::YText>();
    if (!code) {
        map.set(codeKey, YsText::createYText());
        code = map.get(codeKey).as<crdt::YText>();
    }
    QStringList texts;
    for (const auto &block : blocks) {
        const PryxElementPtr element = block->element();
        texts << (element ? element->getText() : QString());
    }
    const QString joined = texts.join(QLatin1Char('\n'));
    const qint64 at = std::clamp<qint64>(o, 0, code->length);
    code->insert(at, joined);
    tree.cursor = YsCursor::createCodeCursor(tree, b, at + joined.size());
}

// A caret before (0) or after (1) an image or rule: the blocks go on that side.
void insertBesideBlock(YsTree &tree, qint64 b, qint64 o, const std::vector<ZoltBlockPtr> &blocks)
{
    std::vector<std::shared_ptr<crdt::YMap>> maps;
    for (const auto &block : blocks)
        if (const PryxElementPtr element = block->element())
            maps.push_back(element->getYMap());
    if (maps.empty())
        return;
    const qint64 at = o == 0 ? b : b + 1;
    tree.insertYsBlocks(at, maps);
    tree.cursor = YsCursor::end(tree, at + qint64(maps.size()) - 1);
}

} // namespace

void YsTreeOps::insertContent(YsTree &tree, std::vector<ZoltBlockPtr> blocks)
{
    tree.transact([&](crdt::Transaction &) {
        YsTextEdit::deleteSelectRange(tree);
        if (!tree.cursor)
            return;
        const auto b = tree.cursor->getBlockIndex();
        const auto o = tree.cursor->getTextOffset();
        if (!b || !o)
            return;
        auto map = tree.blockMap(*b);
        if (!map)
            return;
        const QString type = typeIn(*map);
        if (type == QLatin1String("table")) {
            YsTable(tree, *b).insertContent(blocks);
            return;
        }
        if (type == QLatin1String("code")) {
            insertIntoCode(tree, *b, *o, *map, blocks);
            return;
        }
        if (type == QLatin1String("image") || type == QLatin1String("line")) {
            insertBesideBlock(tree, *b, *o, blocks);
            return;
        }
        if (!type.isEmpty() && !isTextType(type))
            return;
        std::vector<Pasted> pasted;
        pasted.reserve(blocks.size());
        size_t lastElement = blocks.size();
        while (lastElement > 0 && !blocks[lastElement - 1]->element())
            --lastElement;
        // Only the elements are kept; each becomes a map when its batch is
        // inserted.
        for (size_t i = 0; i < blocks.size(); ++i) {
            // Only the two ends can merge into the text at the caret.
            const bool end = pasted.empty() || i + 1 == lastElement;
            const TextBlock *textBlock = blocks[i]->asText();
            if (auto compact = textBlock ? textBlock->textElement.pastedParagraph() : nullptr; compact && !end) {
                Pasted p;
                p.paragraph = std::move(compact);
                p.textLike = true;
                blocks[i].reset();
                pasted.push_back(std::move(p));
                continue;
            }
            const PryxElementPtr element = blocks[i]->element();
            blocks[i].reset();
            if (!element)
                continue;
            Pasted p;
            p.element = element;
            const auto *text = dynamic_cast<const PryxTextElement *>(element.get());
            p.textLike = text && isTextType(text->type);
            if (p.textLike && end)
                p.runs = elementRuns(*text);
            pasted.push_back(std::move(p));
        }
        // Below a thousand blocks the trim would cost more than it returns.
        const bool large = blocks.size() >= 1000;
        blocks.clear();
        if (large)
            releaseFreedHeap();
        insertIntoText(tree, *b, *o, pasted);
        // Its buffer too, before the blocks are built: they take their
        // records from the small-record pool, which cannot reuse these pages.
        std::vector<Pasted>().swap(pasted);
        if (large)
            releaseFreedHeap();
    });
    tree.selection.reset();
    tree.applyCursorToEditor();
    tree.applySelectionToEditor();
}

std::vector<crdt::Delta> YsTreeOps::textRuns(const PryxTextElement &element)
{
    return elementRuns(element);
}

bool YsTreeOps::allPropertyIsValue(YsTree &tree, const SelectIndex &range, const QString &key,
                                   const std::function<bool(const crdt::Any &)> &test)
{
    for (qint64 i = range.start; i <= range.end; ++i) {
        auto map = tree.blockMap(i);
        if (!map)
            continue;
        const QString type = typeIn(*map);
        if ((type.isEmpty() || isTextType(type)) && !test(map->get(key)))
            return false;
    }
    return true;
}

void YsTreeOps::changeTextLevel(YsTree &tree, qint64 level)
{
    const SelectIndex range = tree.getSelectBlockIndex();
    if (range.start < 0)
        return;
    const bool all = allPropertyIsValue(tree, range, QStringLiteral("level"), [level](const crdt::Any &v) {
        return (v.kind() == crdt::Any::Kind::Int || v.kind() == crdt::Any::Kind::Double ? v.toInt() : 0) == level;
    });
    if (all)
        level = 0;
    tree.transact([&](crdt::Transaction &) {
        for (qint64 i = range.start; i <= range.end; ++i) {
            auto map = tree.blockMap(i);
            if (map && (typeIn(*map).isEmpty() || isTextType(typeIn(*map))))
                map->set(QStringLiteral("level"), level);
        }
    });
}

void YsTreeOps::changeTextToQuote(YsTree &tree)
{
    const SelectIndex range = tree.getSelectBlockIndex();
    if (range.start < 0)
        return;
    const bool allQuote = allPropertyIsValue(tree, range, typeKey, [](const crdt::Any &v) {
        const QString type = v.isString() ? v.toString() : QString();
        return type != QLatin1String("text") && type != QLatin1String("title");
    });
    const QString wanted = allQuote ? QStringLiteral("text") : QStringLiteral("quote");
    tree.transact([&](crdt::Transaction &) {
        for (qint64 i = range.start; i <= range.end; ++i) {
            auto map = tree.blockMap(i);
            if (!map)
                continue;
            const QString type = typeIn(*map);
            if ((type.isEmpty() || isTextType(type)) && type != wanted)
                map->set(typeKey, wanted);
        }
    });
}

void YsTreeOps::setItemType(YsTree &tree, const QString &itemType)
{
    const SelectIndex range = tree.getSelectBlockIndex();
    if (range.start < 0 || range.end < 0)
        return;
    const auto sameItem = [&](const crdt::Any &v) { return v.isString() && v.toString() == itemType; };
    bool all = allPropertyIsValue(tree, range, QStringLiteral("itemType"), sameItem);
    // Selected table cells count too.
    for (qint64 i = range.start; all && i <= range.end; ++i) {
        auto map = tree.blockMap(i);
        if (!map || typeIn(*map) != QLatin1String("table"))
            continue;
        YsTable table(tree, i);
        table.visitSelectCell(range, [&](qint64 row, qint64 col) {
            const auto cell = table.getCellMap(row, col);
            if (cell && !sameItem(cell->get(QStringLiteral("itemType"))))
                all = false;
        });
    }
    const QString value = all ? QStringLiteral("text") : itemType;
    tree.transact([&](crdt::Transaction &) {
        for (qint64 i = range.start; i <= range.end; ++i) {
            auto map = tree.blockMap(i);
            if (map && (typeIn(*map).isEmpty() || isTextType(typeIn(*map))))
                map->set(QStringLiteral("itemType"), value);
            else if (map && typeIn(*map) == QLatin1String("table"))
                YsTable(tree, i).setItemType(range, value);
        }
    });
}

} // namespace editor
