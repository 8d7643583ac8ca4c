#include "editor/block/block_factory.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/block/table/table_block.h"
#include "editor/block/text/text_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/crdt/ys_table.h"
#include "editor/crdt/ys_tree_ops.h"
#include "editor/widget/formula_dialog.h"
#include "editor/widget/link_dialog.h"

#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"

namespace editor {

namespace {

const QString textKey = QStringLiteral("text");

LinkDialogOptions linkOptions()
{
    LinkDialogOptions options;
    options.width = ZoltEditController::isMobile() ? 300 : 320;
    return options;
}

PryxTextElementPtr linkRun(const QString &text, const QString &url)
{
    TextElementInit init;
    init.text = text;
    init.url = url;
    return PryxTextElement::make(std::move(init));
}

std::shared_ptr<crdt::YText> blockText(YsTree &tree, qint64 index)
{
    const auto map = tree.blockMap(index);
    return map ? map->get(textKey).as<crdt::YText>() : nullptr;
}

} // namespace

void YsEditController::addLink()
{
    const auto alive = lifetime();
    LinkDialog::ask(viewContext(), linkOptions(), [this, alive](std::optional<LinkDialogResult> result) {
        if (alive.expired() || !result || result->url.isEmpty())
            return;
        TextElementInit paragraph;
        paragraph.children = TextRuns{linkRun(result->text.isEmpty() ? result->url : result->text, result->url)};
        insertContent({createZoltBlock(*this, PryxTextElement::make(std::move(paragraph)))}, {});
    });
}

void YsEditController::setLink()
{
    LinkDialogOptions options = linkOptions();
    options.text = getSelectText();
    options.focusUrl = true;
    options.textTop = 10;
    const auto alive = lifetime();
    LinkDialog::ask(viewContext(), options, [this, alive](std::optional<LinkDialogResult> result) {
        if (alive.expired() || !result || result->url.isEmpty())
            return;
        setLink(result->text, result->url);
    });
}

void YsEditController::setLink(const QString &text, const QString &url)
{
    const std::vector<ZoltBlockPtr> blocks{createZoltBlock(*this, linkRun(text, url))};
    _tree->transact([&](crdt::Transaction &) { YsTreeOps::insertContent(*_tree, blocks); });
    record();
}

void YsEditController::updateFormula(ZoltBlock &block, qint64 offset, const QString &formula)
{
    // A formula in a table cell lives in that cell's text.
    if (const auto *cell = TableBaseCell::of(&block); cell && cell->tableBlock) {
        TableBlock &table = *cell->tableBlock;
        const qint64 row = table.getRowIndex(cell->offset);
        const qint64 col = table.getColIndex(cell->offset);
        YsTable ys(*_tree, indexOfBlock(table));
        const auto map = ys.getCellMap(row, col);
        const auto text = map ? map->get(textKey).as<crdt::YText>() : nullptr;
        if (!text || offset < 0 || offset >= text->length)
            return;
        ys.updateCellFormula(row, col, offset, formula);
        record();
        return;
    }
    const qint64 index = indexOfBlock(block);
    const auto text = blockText(*_tree, index);
    if (!text || offset < 0 || offset >= text->length)
        return;
    _tree->transact([&](crdt::Transaction &) {
        crdt::AnyMap embed;
        embed.set(QStringLiteral("type"), QStringLiteral("text"));
        embed.set(QStringLiteral("itemType"), QStringLiteral("formula"));
        embed.set(textKey, formula);
        text->remove(offset, 1);
        text->insertEmbed(offset, crdt::Any(std::move(embed)), crdt::Attributes());
    });
    record();
}

void YsEditController::updateLink(ZoltBlock &block, qint64 offset, qint64 length, const QString &text,
                                  const QString &url)
{
    std::shared_ptr<crdt::YText> target;
    if (auto *table = TableBlock::of(&block)) {
        // A table's offsets run over all its cells; the link lies in one.
        const auto at = table->cellAt(offset);
        if (!at || !TextTableCell::of(table->getCell(at->row, at->col).get()))
            return;
        const auto map = YsTable(*_tree, indexOfBlock(block)).getCellMap(at->row, at->col);
        target = map ? map->get(textKey).as<crdt::YText>() : nullptr;
        offset = at->localOffset;
    } else {
        target = blockText(*_tree, indexOfBlock(block));
    }
    if (!target || offset < 0 || length <= 0 || offset + length > target->length)
        return;
    // The run keeps its other attributes; only its words and target change.
    crdt::Attributes attributes;
    qint64 position = 0;
    for (const auto &run : target->toDelta()) {
        const qint64 n = run.insert.isString() ? run.insert.toString().size() : 1;
        if (position <= offset && offset < position + n) {
            if (run.attributes)
                attributes = *run.attributes;
            break;
        }
        position += n;
    }
    attributes.set(QStringLiteral("url"), url);
    const QString words = text.isEmpty() ? url : text;
    _tree->transact([&](crdt::Transaction &) {
        target->remove(offset, length);
        target->insert(offset, words, attributes);
    });
    record();
}

void YsEditController::editFormula(ZoltBlock &block, qint64 offset, const QString &formula)
{
    const auto alive = lifetime();
    ZoltBlock *target = &block;
    FormulaWidget::ask(viewContext(), FormulaTexts::title, formula, editTheme().textColor,
                       [this, alive, target, offset](std::optional<FormulaResult> result) {
        if (alive.expired() || !result || !result->ok)
            return;
        // The block may have been rebuilt while the dialog was open.
        if (!isShownBlock(blockManager(), target))
            return;
        target->needLayout = true;
        updateFormula(*target, offset, result->formula.value_or(QString()));
    });
}

void ZoltEditController::addFormula()
{
    const auto alive = lifetime();
    FormulaWidget::ask(viewContext(), std::nullopt, std::nullopt, editTheme().textColor,
                       [this, alive](std::optional<FormulaResult> result) {
        if (alive.expired() || !result || !result->formula)
            return;
        TextElementInit run;
        run.text = *result->formula;
        run.itemType = QStringLiteral("formula");
        TextElementInit paragraph;
        paragraph.children = TextRuns{PryxTextElement::make(std::move(run))};
        insertContent({createZoltBlock(*this, PryxTextElement::make(std::move(paragraph)))}, {});
        record();
    });
}

} // namespace editor
