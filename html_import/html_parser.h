#pragma once

#include "html_import/src/nesting_limit.h"
#include "html_import/src/styled_element.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <optional>

struct GumboInternalNode;
struct GumboInternalOutput;

namespace html_import {

class GumboArena;

// gumbo's parse of one HTML text; owns the parse and the bytes it points into.
class HtmlDocument final
{
public:
    explicit HtmlDocument(QByteArray utf8);
    explicit HtmlDocument(const QString &html) : HtmlDocument(html.toUtf8()) {}
    ~HtmlDocument();
    Q_DISABLE_COPY_MOVE(HtmlDocument)

    const GumboInternalNode *document() const;
    // The `html` element, which gumbo always makes.
    const GumboInternalNode *htmlElement() const;
    // What the source's bounds left out before the parse.
    const SourceCuts &cuts() const { return _cuts; }

private:
    SourceCuts _cuts;
    QByteArray _source;
    std::unique_ptr<GumboArena> _arena;
    GumboInternalOutput *_output = nullptr;
};

struct HtmlParser
{
    // The styled tree of a parsed document: a "[Tree Root]" node whose
    // children are the lexed top-level nodes. `rootStyle` is the text style
    // the view gives the root.
    static StyledElementPtr lexDomTree(const HtmlDocument &document, const QStringList &extraTags,
                                       const QStringList &acceptedTags, const Style &rootStyle = {});
};

// The styled tree of lexDomTree with the first body's children lexed one at
// a time on demand, each with its inline CSS laid on as applyInlineStyles
// would: a walk that frees each child once walked never holds the whole tree
// beside gumbo's parse. `document` outlives it.
class StreamedBodyTree final
{
public:
    StreamedBodyTree(const HtmlDocument &document, const QStringList &extraTags, const QStringList &acceptedTags,
                     const Style &rootStyle = {});
    ~StreamedBodyTree();
    Q_DISABLE_COPY_MOVE(StreamedBodyTree)

    // Inline CSS laid on already; the body has no children yet.
    StyledElementPtr root;
    StyledElement *body = nullptr;

    size_t bodyChildCount() const { return _childCount; }
    // The nodes body child `i` lexes to (one, or its flattened content past
    // the depth bound), appended to `out`; each child once.
    void takeBodyChild(size_t i, StyledChildren &out);

private:
    struct State;
    std::unique_ptr<State> _state;
    size_t _childCount = 0;
};

// Whether gumbo's parse holds an img element anywhere.
bool containsImage(const HtmlDocument &document);

// Every tag the import lexes, family by family (a new list on each call).
QStringList htmlTags();

// Lays each node's inline CSS over its own style, the whole subtree.
StyledElement &applyInlineStyles(StyledElement &node);

// The first node named "body", depth first; none without one.
StyledElement *getBodyElement(StyledElement &node);

// The text of every text node below `node`, a `br` giving "\n".
QString getElementText(const StyledElement &node);

// The `src` of each child named "source", in order; none for one without.
std::vector<std::optional<QString>> parseMediaSources(const GumboInternalNode *element);

} // namespace html_import
