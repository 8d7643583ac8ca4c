#pragma once

#include <QByteArray>

namespace html_import {

// Pasted HTML nested deeper than this is cut before gumbo sees it: gumbo
// looks through its stack of open elements at every tag, so 100,000 unclosed
// elements take it minutes. Deeper start tags and their end tags are left
// out; the text between them stays. Tags that close themselves (void
// elements, p, li, table cells and the like) are not counted.
constexpr int maxSourceDepth = 2000;

// The source unchanged when it never nests past `limit`.
QByteArray limitNesting(const QByteArray &html, int limit = maxSourceDepth);

} // namespace html_import
