#pragma once

#include <memory>

class QWidget;

namespace editor {

class CodeBlock;

// The code block's language picker: a 110-wide box with 4 of padding around
// a suggestion box of the language table's names. Choosing a name in the
// table changes the block's language; other text changes nothing. The
// picker may outlive the block: a choice after the block is gone is dropped.
QWidget *buildCodeLanguagePicker(const std::shared_ptr<CodeBlock> &block, QWidget *parent);

} // namespace editor
