/*
 * Builds an editor block from a block map and keeps it in step as the map changes. buildBlock
 * chooses the block class; text blocks only get a weak hold on the map and read their runs on
 * first use, while other kinds are read at once. updateBlock then tries the narrowest refresh that
 * fits: a table's changed cells, nothing for a paragraph not read yet, a single typed change, or
 * the whole element. Tables keep a cache from cell map to cell block, so that cells still present
 * keep their blocks across updates.
 */
#include "editor/crdt/ys_block.h"

#include "crdt/utils/small_pool.h"
#include "editor/block/block_factory.h"
#include "editor/block/element/pryx_image_element.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/block/table/table_block.h"
#include "editor/block/text/text_block.h"
#include "editor/crdt/any_values.h"
#include "editor/crdt/doc_utils.h"
#include "editor/crdt/ys_tree.h"

#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/y_event.h"

namespace editor {

namespace {

// A text block map read when its block is first used; a map gone by then
// gives an empty paragraph.
std::shared_ptr<crdt::YMap> mapOf(const std::shared_ptr<void> &held)
{
    // A void pointer may only be cast back to the type it was made from, so this goes through
    // AbstractType before asking whether it is a map. An empty pointer comes out as null.
    return std::dynamic_pointer_cast<crdt::YMap>(std::static_pointer_cast<crdt::AbstractType>(held));
}

// One constant table of functions serves all text blocks built here, each block passing in the map
// it holds. The level and quote functions read a single key, so they answer without the
// paragraph's runs being built.
const TextElementSource mapTextSource{
    .owning = false,
    .build = [](const std::shared_ptr<void> &held) -> PryxTextElementPtr {
        const auto map = mapOf(held);
        return map ? std::dynamic_pointer_cast<PryxTextElement>(createPryxElementFromYMap(*map)) : nullptr;
    },
    .level = [](const std::shared_ptr<void> &held) -> qint64 {
        const auto map = mapOf(held);
        return map ? any_values::optInt(map->get(QStringLiteral("level"))).value_or(0) : 0;
    },
    .quote =
        [](const std::shared_ptr<void> &held) {
    const auto map = mapOf(held);
    return map && any_values::optString(map->get(QStringLiteral("type"))) == QLatin1String("quote");
    },
    .pastedParagraph = [](const std::shared_ptr<void> &) -> std::shared_ptr<PastedParagraph> { return nullptr; },
    };

// The paragraph's runs take the change of its text in place when the element
// stood as the text did before it; the element is read again whole otherwise.
bool applyTyped(TextBlock &block, crdt::YTextEvent &event)
{
    auto *element = dynamic_cast<PryxTextElement *>(block.element().get());
    auto *text = dynamic_cast<crdt::YText *>(event.target);
    if (!element || !text)
        return false;
    const crdt::DeltaList &delta = event.delta();
    // The CRDT text already has the change while the element does not, so the two lengths must
    // differ by exactly this much. An element of length 10 and a delta of retain 4, insert "ab"
    // need a text of length 12. An embed counts as 1.
    qint64 grown = 0;
    for (const crdt::Delta &op : delta) {
        if (op.op == crdt::Delta::Op::Delete)
            grown -= op.count;
        else if (op.op == crdt::Delta::Op::Insert)
            grown += op.insert.isString() ? op.insert.toString().size() : 1;
    }
    // Text shown but not stored (a composition underway) leaves the element's length apart.
    if (element->length + grown != text->length)
        return false;
    // A refusal leaves the element untouched, so returning false lets updateBlock read it whole.
    const auto change = applyYTextDeltaToTextElement(delta, *element);
    if (!change)
        return false;
    block.textChanged(*change);
    return true;
}

// A missing type and one that is not a string both give an empty string.
QString typeOf(const crdt::YMap &map)
{
    const auto type = map.get(QStringLiteral("type"));
    return type.isString() ? type.toString() : QString();
}
} // namespace

// A map without a type counts as text here and in isText, whereas isTextYMap looks at the type as
// stored and answers no for it.
QString YsBlock::blockType() const
{
    const QString type = typeOf(*map);
    return type.isEmpty() ? QStringLiteral("text") : type;
}

bool YsBlock::isText() const
{
    const QString type = blockType();
    return type == QLatin1String("text") || type == QLatin1String("quote") || type == QLatin1String("title");
}

bool YsBlock::isTextYMap(const crdt::YMap &map)
{
    const QString type = typeOf(map);
    return type == QLatin1String("text") || type == QLatin1String("quote") || type == QLatin1String("title");
}

void YsBlock::buildBlock(YsTree &tree)
{
    buildNumber = quint32(tree.takeBuildNumber());
    if (isTextYMap(*map)) {
        // The runs are read from the map when the block is first used; until
        // then the map alone holds the paragraph.
        // The block holds the map weakly: the map holds the block.
        std::shared_ptr<void> held = map->weak_from_this().lock();
        // A paragraph with a level other than 0 is a heading and gets its own block class. The
        // level is read straight from the map, which keeps the runs unread.
        if (any_values::optInt(map->get(QStringLiteral("level"))).value_or(0) != 0) {
            auto title = crdt::makePooledShared<TitleBlock>(tree.host(), mapTextSource, std::move(held));
            title->blockHeight = 50;
            block = std::move(title);
        } else {
            block = crdt::makePooledShared<TextBlock>(tree.host(), mapTextSource, std::move(held));
        }
        return;
    }
    auto element = createPryxElementFromYMap(*map);
    if (!element || typeOf(*map) == QLatin1String("split")) {
        // A kind no block shows becomes an empty paragraph, and its map gets
        // the text that paragraph edits.
        map->set(QStringLiteral("text"), crdt::makePooledShared<crdt::YText>());
        element = PryxTextElement::make(TextElementInit{});
    }
    if (typeOf(*map) == QLatin1String("table")) {
        // The block starts with an empty table element, and the call below fills both its rows and
        // its cell blocks from the map.
        block = std::make_shared<TableBlock>(tree.host(), std::make_shared<PryxTableElement>());
        applyToTableBlock(tree);
        return;
    }
    block = createZoltBlock(tree.host(), element);
}

void YsBlock::applyToTableBlock(YsTree &tree, const std::set<const crdt::AbstractType *> *changed)
{
    auto *table = TableBlock::of(block.get());
    if (!table)
        return;
    PryxTableElement &element = *table->tableElement;
    // As in applyTableMap, the entries are merged into the current ones, but a map without this
    // key leaves the alignments alone here instead of clearing them.
    if (map->containsKey(QStringLiteral("alignments"))) {
        auto current = element.alignments.value_or(std::map<qint64, QString>());
        if (auto alignments = map->get(QStringLiteral("alignments")).as<crdt::YMap>()) {
            for (const auto &[key, value] : alignments->toJsonMap()) {
                bool ok = false;
                const qint64 column = key.toLongLong(&ok);
                if (!ok)
                    continue;
                // Any value that is not a string takes the column's alignment away.
                if (value.isString())
                    current[column] = value.toString();
                else
                    current.erase(column);
            }
        }
        element.alignments = std::move(current);
    }
    std::vector<std::vector<ZoltBlockPtr>> rows;
    std::vector<TableRow> elementRows;
    // Collects only the cells met in this pass. The old cache is still consulted meanwhile and
    // replaced at the end, which lets go of the blocks of cells no longer in the map.
    std::map<const crdt::YMap *, ZoltBlockPtr> cache;
    if (auto rowArray = map->get(QStringLiteral("rows")).as<crdt::YArray>()) {
        for (const auto &rowValue : rowArray->enumerateList()) {
            auto rowCells = rowValue.as<crdt::YArray>();
            std::vector<ZoltBlockPtr> row;
            TableRow elementRow;
            if (rowCells) {
                for (const auto &cellValue : rowCells->enumerateList()) {
                    auto cellMap = cellValue.as<crdt::YMap>();
                    if (!cellMap)
                        continue;
                    ZoltBlockPtr cell;
                    // Without an earlier cache the iterator is only a placeholder; testing
                    // cellCache first keeps it from being compared with another map's end.
                    if (const auto it = cellCache ? cellCache->find(cellMap.get()) : cache.end();
                        cellCache && it != cellCache->end()) {
                        cell = it->second;
                        // The set also holds the ancestors of what changed, so an edit inside a
                        // cell's text brings the cell's map in. With no set, all known cells are
                        // read again.
                        if (!changed || changed->count(cellMap.get())) {
                            applyYMapToElement(*cellMap, *cell->element());
                            cell->needLayout = true;
                        }
                    } else {
                        // A cell map seen for the first time gets a new block; one that is neither
                        // image nor text is shown as an empty text cell.
                        auto cellElement = createPryxElementFromYMap(*cellMap);
                        if (auto image = std::dynamic_pointer_cast<PryxImageElement>(cellElement))
                            cell = std::make_shared<ImageTableCell>(tree.host(), image);
                        else if (auto text = std::dynamic_pointer_cast<PryxTextElement>(cellElement))
                            cell = std::make_shared<TextTableCell>(tree.host(), text);
                        else
                            cell = std::make_shared<TextTableCell>(tree.host(), PryxTextElement::make());
                    }
                    cache[cellMap.get()] = cell;
                    // The table element lists the very elements the cell blocks hold, so an
                    // in-place refresh of a cell shows in both.
                    elementRow.push_back(cell->element());
                    row.push_back(std::move(cell));
                }
            }
            rows.push_back(std::move(row));
            elementRows.push_back(std::move(elementRow));
        }
    }
    cellCache = std::make_unique<std::map<const crdt::YMap *, ZoltBlockPtr>>(std::move(cache));
    element.rows = std::move(elementRows);
    table->setCells(std::move(rows));
}

// The branches run from narrowest to widest and the first that fits wins. The order matters: a
// table must not reach the general reading, which would replace its cell elements without their
// blocks, and a paragraph not read yet must be caught before its element is asked for.
void YsBlock::updateBlock(YsTree &tree, const std::set<const crdt::AbstractType *> *changed, crdt::YTextEvent *typed)
{
    buildNumber = quint32(tree.takeBuildNumber());
    if (TableBlock::of(block.get()))
        applyToTableBlock(tree, changed);
    else if (const TextBlock *text = block ? block->asText() : nullptr; text && !text->textElement.built()) {
        // Not read yet: it reads the map as it is when first used.
    } else if (TextBlock *text = block ? block->asText() : nullptr; text && typed && applyTyped(*text, *typed)) {
        // The runs took the change where it fell.
    } else if (block && block->element()) {
        applyYMapToElement(*map, *block->element());
        // No change is given after a whole reading, as it is not known which part of the text
        // differs.
        if (TextBlock *text = block->asText())
            text->textChanged(std::nullopt);
    }
    // The shown size of an image follows the map too, so undoing a resize shows the old size.
    if (auto image = block ? std::dynamic_pointer_cast<PryxImageElement>(block->element()) : nullptr) {
        // applyYMapToElement leaves these two fields alone for an image, so they are copied here.
        image->showWidth = any_values::optReal(map->get(QStringLiteral("showWidth")));
        image->showHeight = any_values::optReal(map->get(QStringLiteral("showHeight")));
    }
    // Set whichever branch ran, including when only an attribute of the map changed.
    if (block)
        block->needLayout = true;
}

} // namespace editor
