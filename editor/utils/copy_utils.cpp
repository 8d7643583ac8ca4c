/*
 * Turns a selection, a single image element or the whole document into HTML, plain text or
 * Markdown and writes it to the clipboard. Copies that carry HTML embed a fresh id in the body
 * tag, and the same elements are saved in the copy service under that id, which links the
 * clipboard content to the cached elements. The save is awaited before the clipboard is written,
 * so the id does not appear there ahead of its cache entry. Copying a selection as text or
 * Markdown uses neither id nor cache.
 */
#include "editor/utils/copy_utils.h"

#include "base/time_uuid.h"
#include "editor/block/block_manager.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/commons/service/copy_service.h"
#include "editor/commons/util/rich_clipboard.h"
#include "editor/edit_controller.h"
#include "editor/state/select_state.h"

namespace editor {

namespace {

// The selection's elements: the head block's tail, the middle blocks whole,
// the last block's head. None without a selection.
std::optional<PryxElements> selectedElements(const SelectState &selection, const BlockManager &blocks)
{
    if (!selection.hasSelect())
        return std::nullopt;
    const auto start = selection.realStart();
    const auto end = selection.realEnd();
    if (!start || !end || !start->block || !end->block || !start->textPosition || !end->textPosition)
        return std::nullopt;
    ZoltBlock &first = *start->block;
    ZoltBlock &last = *end->block;
    // A selection inside one block needs a single cut from start to end. The path below would add
    // that block twice, once as a tail and once as a head.
    if (first == last)
        return PryxElements{first.copyElement(*start->textPosition, *end->textPosition)};
    PryxElements out{first.copyElement(*start->textPosition, TextPosition{first.length()})};
    const int from = blocks.indexOfBlockByBlock(first);
    const int to = blocks.indexOfBlockByBlock(last);
    // Both ends are left out because they are added as partial copies. With the first block at 2
    // and the last at 5 this adds 3 and 4; neighbouring blocks add nothing.
    for (int i = from + 1; i < to; ++i)
        out.push_back(blocks.blocks[size_t(i)]->element());
    out.push_back(last.copyElement(TextPosition{0}, *end->textPosition));
    return out;
}

QString textOf(const PryxElement &element)
{
    return element.getText();
}
QString markdownOf(const PryxElement &element)
{
    return element.getMarkDown();
}

// The form function decides between text and Markdown. The joiner goes only between elements, so a
// single element comes out unchanged.
QString joined(const PryxElements &elements, QString (*form)(const PryxElement &), const QString &joiner)
{
    QStringList parts;
    for (const PryxElementPtr &element : elements)
        parts << form(*element);
    return parts.join(joiner);
}

} // namespace

// The html element is left open: bodyStart() and the elements' own HTML follow, and htmlEnd()
// finishes the document.
QString CopyUtils::htmlHead()
{
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"></meta></head>");
}

// The id goes into a single-quoted attribute as it is, so it must not contain a single quote.
QString CopyUtils::bodyStart(const QString &copyId)
{
    return QStringLiteral("<body copyid='") + copyId + QStringLiteral("'>");
}

QCoro::Task<void> CopyUtils::copySelect(ZoltEditController &controller)
{
    // The elements are collected before the first suspension, so a selection that changes while
    // the cache or clipboard is awaited does not alter this copy.
    auto elements = selectedElements(controller.selection(), controller.blockManager());
    if (!elements)
        co_return;
    CopyService &service = controller.copyService();
    EditorClipboard *clipboard = controller.clipboard();
    const QString id = base::newTimeUuid();
    QString html = htmlHead() + bodyStart(id);
    for (const PryxElementPtr &element : *elements)
        html += element->getHtml();
    html += htmlEnd();
    // The text has to be made before the next line moves the elements away.
    const QString text = joined(*elements, textOf, QStringLiteral("\n"));
    co_await service.saveCopyCache(std::move(*elements), id);
    co_await writeClipboardItem(html, text, clipboard);
}

// The element and the file path are taken by value, so the coroutine keeps them across
// suspensions. The service is only referenced and must outlive the task.
QCoro::Task<void> CopyUtils::copyImage(PryxElementPtr element, QString file, CopyService &service,
                                       EditorClipboard *clipboard)
{
    const QString id = base::newTimeUuid();
    const QString html = htmlHead() + bodyStart(id) + element->getHtml() + htmlEnd();
    const QString text = element->getText();
    co_await service.saveCopyCache({std::move(element)}, id);
    // An empty path becomes an empty list, not a list holding one empty path.
    co_await writeClipboardItem(html, text, file.isEmpty() ? QStringList() : QStringList{file}, clipboard);
}

QCoro::Task<void> CopyUtils::copySelectMarkdown(const SelectState &selection, const BlockManager &blocks,
                                                EditorClipboard *clipboard)
{
    // Markdown reads a single line break as part of the same paragraph, so a blank line separates
    // the blocks.
    if (const auto elements = selectedElements(selection, blocks))
        co_await writeClipboardText(joined(*elements, markdownOf, QStringLiteral("\n\n")), clipboard);
}

QCoro::Task<void> CopyUtils::copySelectText(const SelectState &selection, const BlockManager &blocks,
                                            EditorClipboard *clipboard)
{
    if (const auto elements = selectedElements(selection, blocks))
        co_await writeClipboardText(joined(*elements, textOf, QStringLiteral("\n")), clipboard);
}

QCoro::Task<void> CopyUtils::copyAll(const BlockManager &blocks, CopyService &service, bool copyText,
                                     EditorClipboard *clipboard)
{
    const QString id = base::newTimeUuid();
    // The id and its closing quote are added here, so the header has to end inside an open
    // single-quoted attribute.
    QString html = CopyService::clipboardHeader() + id + QStringLiteral("'>");
    QString text;
    PryxElements elements;
    for (const ZoltBlockPtr &block : blocks.blocks) {
        PryxElementPtr element = block->element();
        elements.push_back(element);
        if (!copyText)
            html += element->getHtml();
        text += u'\n' + element->getText();
    }
    // The loop has already drawn the HTML and text from the elements, so they can be moved into
    // the cache here.
    co_await service.saveCopyCache(std::move(elements), id);
    html += htmlEnd();
    if (copyText)
        co_await writeClipboardText(text, clipboard);
    else
        co_await writeClipboardItem(html, text, clipboard);
}

} // namespace editor
