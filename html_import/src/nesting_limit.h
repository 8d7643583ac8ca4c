#pragma once

#include <QByteArray>

namespace html_import {

// Pasted HTML nested deeper than this is cut before gumbo sees it: gumbo
// looks through its stack of open elements at every tag, so 100,000 unclosed
// elements take it minutes. Deeper start tags and their end tags are left
// out; the text between them stays. Tags that close themselves (void
// elements, p, li, table cells and the like) are not counted.
constexpr int maxSourceDepth = 2000;

// Text between two tags longer than this is cut at a character boundary: a
// 50 MB line costs gumbo and every later step memory by the gigabyte, and no
// paragraph shows that much anyway.
constexpr qsizetype maxSourceTextBytes = 400'000;

// What the bounds left out of a source.
struct SourceCuts
{
    qint64 droppedTags = 0;
    qint64 cutTexts = 0;
};

// The source unchanged when it never nests past `limit` and has no text
// longer than `maxText`.
QByteArray limitNesting(const QByteArray &html, int limit = maxSourceDepth, SourceCuts *cuts = nullptr,
                        qsizetype maxText = maxSourceTextBytes);

} // namespace html_import
