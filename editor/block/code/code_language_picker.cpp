/*
 * Builds the small widget that offers the language names and passes a chosen one to the code
 * block.
 */
#include "editor/block/code/code_language_picker.h"

#include "editor/block/code/code_block.h"
#include "editor/block/code/code_lang.h"
#include "editor/widget/auto_suggest_box.h"

#include <QHBoxLayout>

namespace editor {

QWidget *buildCodeLanguagePicker(const std::shared_ptr<CodeBlock> &block, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const QString &language = block->codeElement->language;
    // A stored language outside the table leaves this empty, so the box gets no initial name.
    std::optional<QString> initial;
    if (codeLanguageNames().contains(language))
        initial = language;
    // The callback holds the block weakly, so an open picker does not keep it alive.
    auto *suggest = new AutoSuggestBox(
        codeLanguageNames(), [weak = std::weak_ptr<CodeBlock>(block)](const QString &name) {
            if (auto live = weak.lock())
                live->chooseLanguage(name);
        }, initial, box);
    layout->addWidget(suggest);
    return box;
}

} // namespace editor
