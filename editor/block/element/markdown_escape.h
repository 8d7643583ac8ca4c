#pragma once

#include <QString>

namespace editor::markdown_escape {

// Where escaped text lands: a block's lines, a heading's single line, or a
// table cell (one line; its line breaks become <br>).
enum class Context { block, heading, cell };

// Text as Markdown that reads back as exactly this text: marks that would
// open emphasis, links, code, HTML, formulas, strike-through or table cells
// are backslash-escaped everywhere; marks that only count at a line's start
// (headings, quotes, list markers, setext underlines) only there; blanks the
// parser would strip or read as indentation become character references.
// `lineStart` says whether the text begins a line and answers whether the
// text written ends one; `after` is the character written after the text,
// none at the block's end. A web address in the text is written as a link
// to itself (the link extension would take its escapes literally), except
// where the text already is a link's.
QString text(const QString &text, bool &lineStart, Context context = Context::block, QChar after = QChar(),
             bool wrapWebAddresses = true);

// As text(), except that each code span in it (a run of backticks, code on
// one line, the same run again) is written as it stands, so it reads back as
// code: the form the tools' Markdown reader stores a code span in.
QString textKeepingCodeSpans(const QString &text, bool &lineStart, Context context = Context::block,
                             QChar after = QChar(), bool wrapWebAddresses = true);

// Text inside a construct (an image's description): inline marks only.
QString inlineText(const QString &text);

// A link or image destination, in angle brackets when it needs them.
QString destination(const QString &url);

// A fence of `mark` longer than every run of it in `code`, at least three.
QString fenceFor(const QString &code, QChar mark);

} // namespace editor::markdown_escape
