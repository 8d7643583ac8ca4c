/*
 * Turns gumbo's parse of an HTML text into the import's own styled tree, either whole through
 * lexDomTree or with the body's children handed out one at a time by StreamedBodyTree.
 * HtmlDocument owns the parse; the Lexer sorts tags into families, lexes children before the
 * element that takes them and flattens what lies past the depth bound. Inline CSS is a second pass
 * over finished nodes. The styled nodes hold copies of names, texts and attributes, while a
 * StreamedBodyTree also keeps pointers into the parse for the children still to come.
 */
#include "html_import/html_parser.h"

#include "html_import/src/css_parser.h"
#include "html_import/src/gumbo_arena.h"
#include "html_import/src/layout_element.h"
#include "html_import/src/replaced_element.h"

#include <QSet>

#include <array>

#include <gumbo.h>

namespace html_import {

namespace {

// parseStyledElement builds these and gives a few of the names a default style. "rt" stands in
// replacedTags too; lookUpFamily tests this family first, so it is lexed as styled.
const QStringList &styledTags()
{
    static const QStringList tags{
        "abbr", "acronym", "address",    "b",       "bdi",    "bdo",        "big",  "cite",     "code", "data",
        "del",  "dfn",     "em",         "font",    "i",      "ins",        "kbd",  "mark",     "q",    "rt",
        "s",    "samp",    "small",      "span",    "strike", "strong",     "sub",  "sup",      "time", "tt",
        "u",    "var",     "wbr",        "article", "aside",  "blockquote", "body", "center",   "dd",   "div",
        "dl",   "dt",      "figcaption", "figure",  "footer", "h1",         "h2",   "h3",       "h4",   "h5",
        "h6",   "header",  "hr",         "html",    "li",     "main",       "nav",  "noscript", "ol",   "p",
        "pre",  "section", "summary",    "ul"};
    return tags;
}
const QStringList &interactableTags()
{
    static const QStringList tags{"a"};
    return tags;
}
const QStringList &replacedTags()
{
    static const QStringList tags{"audio", "br", "iframe", "img",  "svg", "template",
                                  "video", "rp", "rt",     "ruby", "math"};
    return tags;
}
const QStringList &layoutTags()
{
    static const QStringList tags{"details", "table", "tr", "tbody", "tfoot", "thead"};
    return tags;
}
const QStringList &tableCellTags()
{
    static const QStringList tags{"th", "td"};
    return tags;
}
const QStringList &tableDefinitionTags()
{
    static const QStringList tags{"col", "colgroup"};
    return tags;
}

// Pasted pages can nest elements without end (thousands of unclosed spans):
// every walk over the styled tree recurses, on worker threads whose stacks
// may be 512 KB, so the tree is kept this shallow.
constexpr int maxLexDepth = 64;

// `extra` holds the caller's own tags, built like styled ones; `none` means the element is dropped
// with everything inside it.
enum class Family { styled, interactable, replaced, layout, tableCell, tableDefinition, extra, none };

// gumbo gives `template` a node type of its own but fills the same `v.element`, so both types may
// be read through it. Null counts as no element.
bool isElement(const GumboNode *node)
{
    return node && (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE);
}

QString tagName(const GumboNode *node)
{
    const GumboElement &element = node->v.element;
    if (element.tag != GUMBO_TAG_UNKNOWN) {
        // One shared text per known tag instead of a new string per element.
        static const std::vector<QString> known = [] {
            // The names sit at the index of their GumboTag value, so the loop has to add one for
            // each tag in order, without a gap.
            std::vector<QString> names;
            for (int tag = 0; tag < GUMBO_TAG_LAST; ++tag)
                names.push_back(QString::fromLatin1(gumbo_normalized_tagname(GumboTag(tag))));
            return names;
        }();
        if (element.tag < GUMBO_TAG_LAST)
            return known[size_t(element.tag)];
    }
    // gumbo_tag_from_original_text narrows the piece in place, so it works on a copy: a source tag
    // written My-Tag with an id attribute is cut to My-Tag, then lower-cased to my-tag.
    GumboStringPiece original = element.original_tag;
    gumbo_tag_from_original_text(&original);
    return QString::fromUtf8(original.data, qsizetype(original.length)).toLower();
}

QString attributeOr(const GumboNode *node, const char *name, const QString &fallback = {})
{
    const GumboAttribute *found = gumbo_get_attribute(&node->v.element.attributes, name);
    return found ? QString::fromUtf8(found->value) : fallback;
}

QStringList classesOf(const GumboNode *node)
{
    const GumboAttribute *found = gumbo_get_attribute(&node->v.element.attributes, "class");
    if (!found)
        return {};
    return QString::fromUtf8(found->value).simplified().split(u' ', Qt::SkipEmptyParts);
}

// Builds elements by recursion: lex picks by node type, lexElement calls lexChild for each child,
// and lexChild goes back to lex or, past the bound, to lexFlat. The tag lists stay as constructed,
// which is what lets familyOf cache its answers.
class Lexer
{
public:
    Lexer(const QStringList &extraTags, const QStringList &acceptedTags)
        : _extra(extraTags.begin(), extraTags.end()), _accepted(acceptedTags.begin(), acceptedTags.end())
    {
    }

    // `parentDom` is the attributes of the node's parent element, which its
    // text takes as its own.
    StyledElementPtr lex(const GumboNode *node, int depth, const DomAttributesPtr &parentDom)
    {
        // Whitespace nodes are lexed as text like the rest, so blanks between elements stay in the
        // tree. Other node types, comments among them, leave an empty element rather than nothing.
        switch (node->type) {
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: return lexElement(node, depth);
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE:
            return std::make_unique<TextContentElement>(QString::fromUtf8(node->v.text.text), parentDom);
        default: return std::make_unique<EmptyContentElement>();
        }
    }

private:
    // None for an element without attributes, the common case.
    static DomAttributesPtr domOf(const GumboNode *node)
    {
        if (!isElement(node) || node->v.element.attributes.length == 0)
            return nullptr;
        // Names and values are copied, so the tree does not point into gumbo's memory. The element
        // and its direct texts share this one object.
        auto dom = std::make_shared<DomAttributes>();
        const GumboVector &attributes = node->v.element.attributes;
        dom->values.reserve(attributes.length);
        for (unsigned i = 0; i < attributes.length; ++i) {
            const auto *attribute = static_cast<const GumboAttribute *>(attributes.data[i]);
            dom->values.emplace_back(QByteArray(attribute->name), QString::fromUtf8(attribute->value));
        }
        return dom;
    }

    Family familyOf(const GumboNode *node, const QString &name)
    {
        const GumboTag tag = node->v.element.tag;
        // Every unknown tag carries the same tag value, so an answer cached for one custom name
        // would be given to all the others; these are looked up by name each time.
        if (tag == GUMBO_TAG_UNKNOWN || tag >= GUMBO_TAG_LAST)
            return lookUpFamily(name);
        auto &cached = _knownFamilies[size_t(tag)];
        if (!cached)
            cached = lookUpFamily(name);
        return *cached;
    }

    Family lookUpFamily(const QString &name) const
    {
        // The accepted list rules over the others: an extra tag missing from it is dropped as
        // well.
        if (!_accepted.contains(name))
            return Family::none;
        static const QSet<QString> styled(styledTags().begin(), styledTags().end());
        static const QSet<QString> interactable(interactableTags().begin(), interactableTags().end());
        static const QSet<QString> replaced(replacedTags().begin(), replacedTags().end());
        static const QSet<QString> layout(layoutTags().begin(), layoutTags().end());
        static const QSet<QString> cells(tableCellTags().begin(), tableCellTags().end());
        static const QSet<QString> definitions(tableDefinitionTags().begin(), tableDefinitionTags().end());
        if (styled.contains(name))
            return Family::styled;
        if (interactable.contains(name))
            return Family::interactable;
        if (replaced.contains(name))
            return Family::replaced;
        if (layout.contains(name))
            return Family::layout;
        if (cells.contains(name))
            return Family::tableCell;
        if (definitions.contains(name))
            return Family::tableDefinition;
        if (_extra.contains(name))
            return Family::extra;
        return Family::none;
    }

    // Below the last level kept, elements give up their own element and
    // style: their text and leaves (images, line breaks) join the element at
    // that level in document order, read without recursion.
    void lexFlat(const GumboNode *node, StyledChildren &out)
    {
        // A stack instead of recursion, because the levels below the bound may be many. The node
        // on top is the next in document order.
        std::vector<const GumboNode *> pending{node};
        while (!pending.empty()) {
            const GumboNode *next = pending.back();
            pending.pop_back();
            if (!isElement(next)) {
                // The text keeps the attributes of its real parent, so a span's inline CSS still
                // reaches its direct text, while a default such as the bold of a b element is
                // lost.
                out.push_back(lex(next, maxLexDepth, domOf(next->parent)));
                continue;
            }
            const QString name = tagName(next);
            const Family family = familyOf(next, name);
            if (family == Family::none)
                continue;
            // A replaced element keeps its own node; its children come back through lexChild into
            // another lexFlat, with a list of their own.
            if (family == Family::replaced) {
                out.push_back(lexElement(next, maxLexDepth));
                continue;
            }
            const GumboVector &childNodes = next->v.element.children;
            // Pushed last to first, so that the first child is popped next: a, b, c go on as c, b,
            // a and come off as a, b, c.
            for (unsigned i = childNodes.length; i > 0; --i)
                pending.push_back(static_cast<const GumboNode *>(childNodes.data[i - 1]));
        }
    }

    StyledElementPtr lexElement(const GumboNode *node, int depth)
    {
        QString name = tagName(node);
        const Family family = familyOf(node, name);
        // A tag outside the list drops its content, so it is not lexed at all.
        if (family == Family::none)
            return std::make_unique<EmptyContentElement>();
        DomAttributesPtr dom = domOf(node);
        StyledChildren children;
        // Only the first body met is deferred; a later one is lexed in full. A body tag that is
        // not accepted has returned above, so `_body.node` then stays null.
        if (_deferBody && !_body.node && node->v.element.tag == GUMBO_TAG_BODY) {
            // Its children are lexed one at a time later.
            _body = {node, depth, dom};
        } else {
            // The children have to be lexed while `dom` is still held here, as direct texts share
            // it; the switch below moves `dom`, `name` and `children` away.
            const GumboVector &childNodes = node->v.element.children;
            children.reserve(childNodes.length);
            for (unsigned i = 0; i < childNodes.length; ++i)
                lexChild(static_cast<const GumboNode *>(childNodes.data[i]), depth, dom, children);
        }
        switch (family) {
        case Family::styled:
        case Family::extra: return parseStyledElement(node, std::move(name), std::move(children), std::move(dom));
        case Family::interactable:
            return std::make_unique<InteractableElement>(std::move(name), attributeOr(node, "id"), classesOf(node),
                                                         std::move(children), Style{}, std::move(dom));
        case Family::replaced: return parseReplacedElement(node, std::move(name), std::move(children), std::move(dom));
        case Family::layout: return parseLayoutElement(node, std::move(name), std::move(children), std::move(dom));
        case Family::tableCell: {
            Style style;
            // The name is compared before it is moved into the element. Bold is only the start
            // value of a th, and inline CSS is laid over it later.
            if (name == QLatin1String("th"))
                style.fontWeight = FontWeight::w700;
            return std::make_unique<TableCellElement>(std::move(name), attributeOr(node, "id"), classesOf(node),
                                                      std::move(children), style, std::move(dom));
        }
        case Family::tableDefinition:
            return std::make_unique<TableStyleElement>(std::move(name), kNoId, QStringList{}, std::move(children),
                                                       Style{}, std::move(dom));
        case Family::none: break;
        }
        return std::make_unique<EmptyContentElement>();
    }

    static StyledElementPtr parseStyledElement(const GumboNode *node, QString name, StyledChildren children,
                                               DomAttributesPtr dom)
    {
        // These defaults lie below the inline CSS: an em whose style attribute says font-style:
        // normal ends up upright.
        static const QSet<QString> italic{"address", "cite", "dfn", "em", "i", "var"};
        Style style;
        if (italic.contains(name))
            style.fontStyle = FontStyle::italic;
        else if (name == QLatin1String("b") || name == QLatin1String("strong"))
            style.fontWeight = FontWeight::w700;
        return std::make_unique<StyledElement>(std::move(name), attributeOr(node, "id"), classesOf(node),
                                               std::move(children), style, std::move(dom));
    }

    static StyledElementPtr parseReplacedElement(const GumboNode *node, QString name, StyledChildren children,
                                                 DomAttributesPtr dom)
    {
        // The element's own src comes first, then its source children, and the first entry
        // decides. Without an own src, a first source child lacking one gives an empty entry, and
        // the element is dropped even when a second source child has a src.
        if (name == QLatin1String("audio") || name == QLatin1String("video")) {
            std::vector<std::optional<QString>> sources;
            if (const GumboAttribute *src = gumbo_get_attribute(&node->v.element.attributes, "src"))
                sources.push_back(QString::fromUtf8(src->value));
            for (auto &source : parseMediaSources(node))
                sources.push_back(std::move(source));
            if (sources.empty() || !sources.front())
                return std::make_unique<EmptyContentElement>();
            const QString id = attributeOr(node, "id");
            if (name == QLatin1String("audio"))
                return std::make_unique<AudioContentElement>(std::move(name), id, QStringList{}, StyledChildren{},
                                                             Style{}, std::move(dom));
            return std::make_unique<VideoContentElement>(std::move(name), id, QStringList{}, StyledChildren{}, Style{},
                                                         std::move(dom));
        }
        // A line break becomes a text node, so getElementText needs no case for it. Its attributes
        // are its own, not its parent's.
        if (name == QLatin1String("br"))
            return std::make_unique<TextContentElement>(QStringLiteral("\n"), std::move(dom));
        if (name == QLatin1String("img"))
            return std::make_unique<ImageContentElement>(std::move(name), attributeOr(node, "id"), QStringList{},
                                                         StyledChildren{}, Style{}, std::move(dom));
        if (name == QLatin1String("svg"))
            return std::make_unique<SvgContentElement>(std::move(name), attributeOr(node, "id"), QStringList{},
                                                       StyledChildren{}, Style{}, std::move(dom));
        // Of the replaced elements only ruby hands its lexed children on. Ruby and math are passed
        // no attributes, unlike the cases above.
        if (name == QLatin1String("ruby"))
            return std::make_unique<RubyElement>(std::move(name), attributeOr(node, "id"), QStringList{},
                                                 std::move(children), Style{}, nullptr);
        if (name == QLatin1String("math"))
            return std::make_unique<MathElement>(std::move(name), attributeOr(node, "id"), QStringList{},
                                                 StyledChildren{}, Style{}, nullptr);
        // Reached by iframe, template and rp: the name is kept, the content goes.
        return std::make_unique<EmptyContentElement>(std::move(name));
    }

    static StyledElementPtr parseLayoutElement(const GumboNode *node, QString name, StyledChildren children,
                                               DomAttributesPtr dom)
    {
        if (name == QLatin1String("details")) {
            // Above the depth bound even a comment or a dropped tag leaves an empty element in
            // `children`, so a details element holding just a comment does not count as empty.
            if (children.empty())
                return std::make_unique<EmptyLayoutElement>(QStringLiteral("empty"), kNoId, QStringList{},
                                                            StyledChildren{}, Style{}, nullptr);
            return std::make_unique<DetailsContentElement>(std::move(name), attributeOr(node, "id"), QStringList{},
                                                           std::move(children), Style{}, std::move(dom));
        }
        if (name == QLatin1String("table"))
            return std::make_unique<TableLayoutElement>(std::move(name), attributeOr(node, "id"), QStringList{},
                                                        std::move(children), Style{}, std::move(dom));
        if (name == QLatin1String("tr"))
            return std::make_unique<TableRowLayoutElement>(std::move(name), kNoId, QStringList{}, std::move(children),
                                                           Style{}, std::move(dom));
        return std::make_unique<TableSectionLayoutElement>(std::move(name), kNoId, QStringList{}, std::move(children),
                                                           Style{}, nullptr);
    }

public:
    static DomAttributesPtr rootDom(const GumboNode *html) { return domOf(html); }

    // A child of an element at `depth` with attributes `dom`, into `out`.
    void lexChild(const GumboNode *child, int depth, const DomAttributesPtr &dom, StyledChildren &out)
    {
        // Top-level nodes are at depth 0, so the deepest level kept is 63: a child of an element
        // at 62 is lexed at 63, a child of one at 63 is flattened into that element.
        if (depth + 1 < maxLexDepth)
            out.push_back(lex(child, depth + 1, dom));
        else
            lexFlat(child, out);
    }

    // What takeBodyChild needs to call lexChild just as lexElement would have. `node` is null
    // until a body has been deferred.
    struct DeferredBody
    {
        const GumboNode *node = nullptr;
        int depth = 0;
        DomAttributesPtr dom;
    };
    // Leaves the first body's children out, to be lexed through lexChild.
    void deferBody() { _deferBody = true; }
    const DeferredBody &deferredBody() const { return _body; }

private:
    QSet<QString> _extra;
    QSet<QString> _accepted;
    std::array<std::optional<Family>, GUMBO_TAG_LAST> _knownFamilies{};
    bool _deferBody = false;
    DeferredBody _body;
};

void appendText(const StyledElement &node, QString &out)
{
    if (node.kind() == ElementKind::textContent) {
        out += static_cast<const TextContentElement &>(node).text;
        return;
    }
    for (const auto &child : node.children)
        appendText(*child, out);
}

} // namespace

// `_cuts` is declared before `_source` and so is already built when limitNesting writes to it;
// swapping the members would break that. gumbo keeps pointers into the text it parses, so it is
// given the member's bytes and not the argument's.
HtmlDocument::HtmlDocument(QByteArray utf8)
    : _source(limitNesting(utf8, maxSourceDepth, &_cuts)), _arena(std::make_unique<GumboArena>())
{
    GumboOptions options = kGumboDefaultOptions;
    _arena->install(options);
    _output = gumbo_parse_with_options(&options, _source.constData(), size_t(_source.size()));
}

// The parse goes with its arena, node by node walks of it not needed.
HtmlDocument::~HtmlDocument() = default;

const GumboInternalNode *HtmlDocument::document() const
{
    return _output->document;
}

const GumboInternalNode *HtmlDocument::htmlElement() const
{
    return _output->root;
}

StyledElementPtr HtmlParser::lexDomTree(const HtmlDocument &document, const QStringList &extraTags,
                                        const QStringList &acceptedTags, const Style &rootStyle)
{
    Lexer lexer(extraTags, acceptedTags);
    StyledChildren children;
    const GumboVector &top = document.document()->v.document.children;
    for (unsigned i = 0; i < top.length; ++i)
        children.push_back(lexer.lex(static_cast<const GumboNode *>(top.data[i]), 0, nullptr));
    // The root carries the html element's attributes, so an inline style on html is laid on the
    // root and, if html is an accepted tag, on its own node too.
    return std::make_unique<StyledElement>(QStringLiteral("[Tree Root]"), kNoId, QStringList{}, std::move(children),
                                           rootStyle, lexer.rootDom(document.htmlElement()));
}

QStringList htmlTags()
{
    return styledTags() + interactableTags() + replacedTags() + layoutTags() + tableCellTags() + tableDefinitionTags();
}

namespace {

// Text nodes read their parent's attributes, so one element's CSS serves all
// its text children: the last node's result is kept.
// Pasted pages repeat the same few style texts on many elements, so each
// distinct text is parsed once.
struct InlineStyleCache
{
    const DomAttributes *dom = nullptr;
    // Empty when the attributes have no style text, or one that inlineCssToStyle refused.
    std::optional<Style> style;
    // Refused texts are stored too, as empty values, so they are not parsed again.
    QHash<QString, std::optional<Style>> byText;
};

void applyInlineStyles(StyledElement &node, InlineStyleCache &cache)
{
    if (node.dom) {
        // In a p with text, a styled b and more text, the attributes change from p's to b's and
        // back. The second text resets `style` but finds p's CSS in `byText`, so it is not parsed
        // twice.
        if (node.dom.get() != cache.dom) {
            cache.dom = node.dom.get();
            cache.style.reset();
            if (const auto css = node.attribute("style")) {
                auto known = cache.byText.constFind(*css);
                if (known == cache.byText.constEnd())
                    known = cache.byText.insert(*css, inlineCssToStyle(*css));
                cache.style = *known;
            }
        }
        if (cache.style)
            node.style = node.style.merge(*cache.style);
    }
    for (auto &child : node.children)
        applyInlineStyles(*child, cache);
}

} // namespace

StyledElement &applyInlineStyles(StyledElement &node)
{
    InlineStyleCache cache;
    applyInlineStyles(node, cache);
    return node;
}

// Defined here because Lexer is local to this source. Both members live across the takeBodyChild
// calls, so tag families and parsed style texts found for one child serve the later ones.
struct StreamedBodyTree::State
{
    explicit State(const QStringList &extraTags, const QStringList &acceptedTags) : lexer(extraTags, acceptedTags) {}
    Lexer lexer;
    InlineStyleCache styles;
};

StreamedBodyTree::StreamedBodyTree(const HtmlDocument &document, const QStringList &extraTags,
                                   const QStringList &acceptedTags, const Style &rootStyle)
    : _state(std::make_unique<State>(extraTags, acceptedTags))
{
    Lexer &lexer = _state->lexer;
    // Must come before the first lex call, or the body would be lexed with all its children.
    lexer.deferBody();
    StyledChildren children;
    const GumboVector &top = document.document()->v.document.children;
    for (unsigned i = 0; i < top.length; ++i)
        children.push_back(lexer.lex(static_cast<const GumboNode *>(top.data[i]), 0, nullptr));
    root = std::make_unique<StyledElement>(QStringLiteral("[Tree Root]"), kNoId, QStringList{}, std::move(children),
                                           rootStyle, lexer.rootDom(document.htmlElement()));
    // The tree holds everything but the body's children now and gets its CSS here; the children
    // get theirs in takeBodyChild.
    applyInlineStyles(*root, _state->styles);
    body = getBodyElement(*root);
    // A body element the lexer dropped has no children to give.
    if (body && lexer.deferredBody().node)
        _childCount = lexer.deferredBody().node->v.element.children.length;
}

// Defaulted where State is complete, as the unique_ptr needs the full type to delete it.
StreamedBodyTree::~StreamedBodyTree() = default;

// `i` must be below bodyChildCount(), which is 0 when no body was deferred; neither the index nor
// the node pointer is tested here.
void StreamedBodyTree::takeBodyChild(size_t i, StyledChildren &out)
{
    const auto &deferred = _state->lexer.deferredBody();
    const auto *child = static_cast<const GumboNode *>(deferred.node->v.element.children.data[i]);
    // Marks what `out` held before the call: one child may add several nodes or none, and the CSS
    // must be laid on the new ones only.
    const size_t first = out.size();
    _state->lexer.lexChild(child, deferred.depth, deferred.dom, out);
    for (size_t k = first; k < out.size(); ++k)
        applyInlineStyles(*out[k], _state->styles);
}

bool containsImage(const HtmlDocument &document)
{
    // An explicit stack, as gumbo's tree is not held to maxLexDepth. The accepted list plays no
    // part, so an img that the Lexer would drop still counts.
    std::vector<const GumboNode *> pending{document.document()};
    while (!pending.empty()) {
        const GumboNode *node = pending.back();
        pending.pop_back();
        const GumboVector *children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT) {
            children = &node->v.document.children;
        } else if (isElement(node)) {
            if (node->v.element.tag == GUMBO_TAG_IMG)
                return true;
            children = &node->v.element.children;
        }
        if (children) {
            for (unsigned i = 0; i < children->length; ++i)
                pending.push_back(static_cast<const GumboNode *>(children->data[i]));
        }
    }
    return false;
}

StyledElement *getBodyElement(StyledElement &node)
{
    if (node.name == QLatin1String("body"))
        return &node;
    for (auto &child : node.children) {
        if (StyledElement *body = getBodyElement(*child))
            return body;
    }
    return nullptr;
}

QString getElementText(const StyledElement &node)
{
    QString out;
    appendText(node, out);
    return out;
}

std::vector<std::optional<QString>> parseMediaSources(const GumboInternalNode *element)
{
    std::vector<std::optional<QString>> sources;
    const GumboVector &children = element->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto *child = static_cast<const GumboNode *>(children.data[i]);
        // Only direct children count. One without a src stays in the list as an empty value, since
        // parseReplacedElement judges by the first entry.
        if (!isElement(child) || child->v.element.tag != GUMBO_TAG_SOURCE)
            continue;
        const GumboAttribute *src = gumbo_get_attribute(&child->v.element.attributes, "src");
        sources.push_back(src ? std::optional<QString>(QString::fromUtf8(src->value)) : std::nullopt);
    }
    return sources;
}

} // namespace html_import
