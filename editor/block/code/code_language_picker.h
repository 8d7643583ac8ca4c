#pragma once

class QWidget;

namespace editor {

class CodeBlock;

// The code block's language picker: a 110-wide box with 4 of padding around
// a suggestion box of the language table's names. Choosing a name in the
// table changes the block's language; other text changes nothing.
QWidget *buildCodeLanguagePicker(CodeBlock &block, QWidget *parent);

} // namespace editor
