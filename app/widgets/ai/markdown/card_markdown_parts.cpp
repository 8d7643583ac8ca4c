#include "app/widgets/ai/markdown/card_markdown_parts.h"

#include "base/app_context.h"

#include <QCoreApplication>
#include <QStringView>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace tavrio {

namespace {

// Lines longer than this are not carried into the next part as a table's head
// or a fence's opening line.
constexpr qsizetype kCarriedLine = 1024;
// A line cut short of the limit is cut after a space or a mark of punctuation
// within this many characters before it.
constexpr qsizetype kCutReach = 256;

// Parts dropped with their documents, deleted a turn's share at a time: a long
// text's thousand documents would otherwise go in one block of the window.
std::vector<std::unique_ptr<CardMarkdownDocument>> &trash()
{
    static std::vector<std::unique_ptr<CardMarkdownDocument>> documents;
    return documents;
}

void emptyTrash()
{
    trash().clear();
}

void takeOutTrash()
{
    std::vector<std::unique_ptr<CardMarkdownDocument>> &documents = trash();
    qsizetype work = 0;
    while (!documents.empty() && work < CardMarkdownParts::kTurnChars) {
        work += documents.back()->document().characterCount();
        documents.pop_back();
    }
    if (!documents.empty() && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &takeOutTrash, Qt::QueuedConnection);
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r';
}

bool isBlank(QStringView line)
{
    return std::all_of(line.begin(), line.end(), isSpace);
}

// Columns of leading white space, a tab reaching the next multiple of four.
int indentOf(QStringView line)
{
    int columns = 0;
    for (const QChar c : line) {
        if (c == u' ')
            ++columns;
        else if (c == u'\t')
            columns += 4 - columns % 4;
        else
            break;
    }
    return columns;
}

struct Fence
{
    QChar mark;
    int length = 0;
    qsizetype end = 0;
};

// A fence opening or closing a code block: up to three spaces, then three or
// more backticks or tildes (an opening backtick fence has none in its info).
std::optional<Fence> fenceOf(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && i < 3 && line[i] == u' ')
        ++i;
    if (i >= line.size() || (line[i] != u'`' && line[i] != u'~'))
        return std::nullopt;
    const QChar mark = line[i];
    qsizetype n = 0;
    while (i + n < line.size() && line[i + n] == mark)
        ++n;
    if (n < 3 || (mark == u'`' && line.mid(i + n).contains(u'`')))
        return std::nullopt;
    return Fence{mark, int(n), i + n};
}

bool closesFence(QStringView line, QChar mark, int length)
{
    const std::optional<Fence> fence = fenceOf(line);
    return fence && fence->mark == mark && fence->length >= length && isBlank(line.mid(fence->end));
}

// A table's delimiter line: cells of dashes with optional colons between pipes.
bool isDelimiterRow(QStringView line)
{
    bool dash = false;
    bool pipe = false;
    for (const QChar c : line) {
        if (c == u'-')
            dash = true;
        else if (c == u'|')
            pipe = true;
        else if (c != u':' && !isSpace(c))
            return false;
    }
    return dash && pipe;
}

// Where a line too long for a part is cut: after the last space or mark of
// punctuation shortly before the limit, never inside a surrogate pair.
qsizetype cutInLine(const QString &text, qsizetype from, qsizetype limit)
{
    static const QString marks = QStringLiteral(" \t，。；！？、,.;!?");
    for (qsizetype at = limit; at > std::max(from + 1, limit - kCutReach); --at)
        if (marks.contains(text.at(at - 1)))
            return at;
    qsizetype at = limit;
    if (text.at(at - 1).isHighSurrogate() && at - 1 > from)
        --at;
    return at;
}

// The scanner after one whole line of text.
void scanLine(CardMarkdownParts::ScanState &state, QStringView line)
{
    if (state.fenceLength > 0) {
        if (closesFence(line, state.fenceMark, state.fenceLength)) {
            state.fenceLength = 0;
            state.fenceLine.clear();
        }
        state.blankBefore = false;
        state.previousLine.clear();
        return;
    }
    if (isBlank(line)) {
        state.blankBefore = true;
        state.tableHead.clear();
        state.previousLine.clear();
        return;
    }
    if (const std::optional<Fence> fence = fenceOf(line)) {
        state.fenceMark = fence->mark;
        state.fenceLength = fence->length;
        // An opening line too long to carry opens the next part's code without its language.
        state.fenceLine = line.size() <= kCarriedLine ? line.toString() : QString(fence->length, fence->mark);
        state.tableHead.clear();
    } else if (state.tableHead.isEmpty() && !state.previousLine.isEmpty() && isDelimiterRow(line)
               && state.previousLine.contains(u'|') && line.size() <= kCarriedLine) {
        state.tableHead = state.previousLine + u'\n' + line + u'\n';
    }
    state.blankBefore = false;
    state.previousLine = line.size() <= kCarriedLine ? line.toString() : QString();
}

struct Cut
{
    qsizetype at = 0;
    CardMarkdownParts::ScanState next;
};

// Where the part that starts at `start` with `state` ends; none while the text
// so far does not decide it. The decision reads no further than the limit
// past the start (and the first character of the next part), so a text
// streamed in pieces is cut where the whole text is.
std::optional<Cut> findCut(const QString &text, qsizetype start, CardMarkdownParts::ScanState state)
{
    const qsizetype limit = start + CardMarkdownParts::kPartLimit;
    // The last line start a cut at the limit may take, and the scanner there.
    std::optional<Cut> lineCut;
    qsizetype pos = start;
    while (pos < text.size()) {
        if (pos > start) {
            const QChar first = text.at(pos);
            // A boundary between top-level blocks: after a blank line, outside
            // code, at a line that starts in the first column.
            if (pos - start >= CardMarkdownParts::kPartChars && state.blankBefore && state.fenceLength == 0
                && !isSpace(first) && first != u'\n')
                return Cut{pos, CardMarkdownParts::ScanState{}};
            // Inside code or a table any line may start the next part; elsewhere
            // one that does not read as indented code there.
            const bool carried = state.fenceLength > 0 || !state.tableHead.isEmpty();
            if (pos <= limit && pos - start >= CardMarkdownParts::kPartLimit / 4
                && (carried || indentOf(QStringView(text).mid(pos, 4)) < 4)) {
                CardMarkdownParts::ScanState next;
                next.blankBefore = state.blankBefore;
                next.fenceLine = state.fenceLine;
                next.fenceMark = state.fenceMark;
                next.fenceLength = state.fenceLength;
                next.tableHead = state.tableHead;
                lineCut = Cut{pos, next};
            }
        }
        if (pos >= limit)
            break;
        const qsizetype reach = std::min(text.size(), limit + 1) - pos;
        const qsizetype newline = QStringView(text).mid(pos, reach).indexOf(u'\n');
        if (newline < 0) {
            // The line goes on past the limit, or past what has come so far.
            if (text.size() <= limit)
                return std::nullopt;
            break;
        }
        scanLine(state, QStringView(text).mid(pos, newline));
        pos += newline + 1;
    }
    if (pos < limit && text.size() <= limit)
        return std::nullopt;
    if (lineCut)
        return lineCut;
    // One line longer than a part: cut inside it. Code goes on as code.
    Cut cut;
    cut.at = cutInLine(text, std::max(start, pos), limit);
    if (cut.at <= start)
        cut.at = limit;
    cut.next.blankBefore = false;
    if (state.fenceLength > 0) {
        cut.next.fenceLine = state.fenceLine;
        cut.next.fenceMark = state.fenceMark;
        cut.next.fenceLength = state.fenceLength;
    }
    return cut;
}

} // namespace

CardMarkdownParts::CardMarkdownParts()
{
    // An empty first part: views of parts not given a text yet show an empty document.
    _pieces.emplace_back();
    _pieces.back().doc = std::make_unique<CardMarkdownDocument>();
}

CardMarkdownParts::~CardMarkdownParts()
{
    for (Piece &piece : _pieces)
        discard(std::move(piece.doc));
}

void CardMarkdownParts::discard(std::unique_ptr<CardMarkdownDocument> doc)
{
    if (!doc)
        return;
    [[maybe_unused]] static const bool registered = base::registerViewReset(&emptyTrash);
    std::vector<std::unique_ptr<CardMarkdownDocument>> &documents = trash();
    // A short text goes at once; the trash keeps what a long one leaves.
    if (documents.empty() && doc->document().characterCount() < kPartChars)
        return;
    documents.push_back(std::move(doc));
    if (documents.size() == 1 && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &takeOutTrash, Qt::QueuedConnection);
}

QString CardMarkdownParts::textOf(size_t index) const
{
    const Piece &piece = _pieces[index];
    const qsizetype end = piece.end.value_or(_markdown.size());
    QString text;
    if (piece.state.fenceLength > 0)
        text = piece.state.fenceLine + u'\n';
    else if (!piece.state.tableHead.isEmpty())
        text = piece.state.tableHead;
    text += QStringView(_markdown).mid(piece.start, end - piece.start);
    return text;
}

CardMarkdownDocument::Joins CardMarkdownParts::joinsOf(size_t index) const
{
    CardMarkdownDocument::Joins joins;
    joins.afterAnother = index > 0;
    joins.codeFromBefore = _pieces[index].state.fenceLength > 0;
    joins.tableHeadFromBefore = !_pieces[index].state.tableHead.isEmpty();
    joins.codeGoesOn = index + 1 < _pieces.size() && _pieces[index + 1].state.fenceLength > 0;
    joins.tableGoesOn = index + 1 < _pieces.size() && !_pieces[index + 1].state.tableHead.isEmpty();
    return joins;
}

void CardMarkdownParts::split(size_t from)
{
    // The last part as it was is cut anew where the text goes on past it. A
    // text given whole is cut a turn's reading at a time: past that, the last
    // part waits, uncut, for the next turn.
    _cutting = false;
    qsizetype scanned = 0;
    for (size_t i = from; i < _pieces.size(); ++i) {
        if (scanned >= kScanChars) {
            _cutting = true;
            return;
        }
        Piece &piece = _pieces[i];
        const std::optional<Cut> cut = findCut(_markdown, piece.start, piece.state);
        piece.end = cut ? std::optional<qsizetype>(cut->at) : std::nullopt;
        if (!cut)
            break;
        scanned += cut->at - piece.start;
        if (i + 1 == _pieces.size()) {
            Piece next;
            next.start = cut->at;
            next.state = cut->next;
            _pieces.push_back(std::move(next));
        }
    }
}

bool CardMarkdownParts::update(const QString &markdown, const CardMarkdownStyle &style,
                               const std::function<void(int part, int position)> &beforeChange)
{
    if (_hasText && style == _style && markdown == _markdown)
        return false;
    // The parts before the last stay while the text still starts with them
    // (and the character after them, which decided their cut).
    size_t kept = 0;
    if (_hasText && style == _style && !_pieces.empty()) {
        const qsizetype last = _pieces.back().start;
        const qsizetype decided = std::min(_markdown.size(), last + 1);
        if (markdown.size() >= decided && QStringView(markdown).left(decided) == QStringView(_markdown).left(decided))
            kept = _pieces.size() - 1;
    }
    _markdown = markdown;
    _style = style;
    _hasText = true;
    // The last part kept, or the first of a text written anew, keeps its
    // document, which rewrites only what changed in it.
    for (size_t i = kept + 1; i < _pieces.size(); ++i)
        discard(std::move(_pieces[i].doc));
    _pieces.resize(kept + 1);
    if (kept == 0) {
        _pieces[0].start = 0;
        _pieces[0].state = ScanState{};
    }
    split(kept);
    for (size_t i = kept; i < _pieces.size(); ++i)
        _pieces[i].current = false;
    _measured = false;
    const std::optional<int> touched = work(beforeChange);
    if (touched)
        Q_EMIT changed(*touched);
    return true;
}

std::optional<int> CardMarkdownParts::work(const std::function<void(int part, int position)> &beforeChange)
{
    std::optional<int> first;
    size_t i = 0;
    for (; i < _pieces.size(); ++i) {
        // The rest of a text not cut yet is no part: it waits for its cut.
        if (_cutting && i + 1 == _pieces.size())
            break;
        Piece &piece = _pieces[i];
        const bool build = !piece.current || !piece.doc;
        const bool layOut = _width > 0 && piece.width != _width;
        if (!build && !layOut)
            continue;
        // A text within a turn's share is built at once, at any width asked;
        // of a longer one a turn does its share, or one part when it starts.
        const qsizetype cost = std::max<qsizetype>(1, piece.end.value_or(_markdown.size()) - piece.start);
        if (_markdown.size() > kTurnChars && _turnWork > 0 && _turnWork + cost > kTurnChars)
            break;
        _turnWork += cost;
        if (!first)
            first = int(i);
        if (build) {
            const bool inPlace = bool(piece.doc);
            if (!piece.doc)
                piece.doc = std::make_unique<CardMarkdownDocument>();
            piece.doc->setJoins(joinsOf(i));
            if (inPlace && beforeChange)
                piece.doc->update(textOf(i), _style, [&](int position) { beforeChange(int(i), position); });
            else
                piece.doc->update(textOf(i), _style);
            piece.current = true;
            piece.width = -1;
        }
        layOutPiece(piece);
    }
    if (first || _cutting) {
        _measured = false;
        _busiestWork = std::max(_busiestWork, _turnWork);
        ++_workSteps;
        stepLater();
    }
    return first;
}

void CardMarkdownParts::stepLater()
{
    // The next turn starts a new share, and builds what is left. A posted
    // call, not a timer: the loop's timers wait while posted events keep
    // coming, as they do while a reply streams.
    if (std::exchange(_stepQueued, true))
        return;
    QMetaObject::invokeMethod(this, &CardMarkdownParts::step, Qt::QueuedConnection);
}

void CardMarkdownParts::step()
{
    _stepQueued = false;
    _turnWork = 0;
    if (_cutting)
        split(_pieces.size() - 1);
    if (const std::optional<int> touched = work({}))
        Q_EMIT changed(*touched);
}

void CardMarkdownParts::layOutPiece(Piece &piece)
{
    if (!piece.doc || _width <= 0)
        return;
    QTextDocument &document = piece.doc->document();
    // Setting the same width again would lay the whole part out anew.
    if (document.textWidth() != _width)
        document.setTextWidth(_width);
    // Whole pixels: parts meet on a pixel's edge, so a frame going on from one
    // to the next shows no seam.
    piece.height = std::ceil(document.size().height());
    piece.length = document.characterCount();
    piece.width = _width;
}

bool CardMarkdownParts::isComplete() const
{
    return !_cutting && std::all_of(_pieces.cbegin(), _pieces.cend(), [this](const Piece &piece) {
        return piece.doc && piece.current && (_width <= 0 || piece.width == _width);
    });
}

void CardMarkdownParts::setTextWidth(double width)
{
    if (width == _width)
        return;
    _width = width;
    _measured = false;
    if (const std::optional<int> touched = work({}))
        Q_EMIT changed(*touched);
}

void CardMarkdownParts::measure() const
{
    if (_measured)
        return;
    _tops.clear();
    _bases.clear();
    double y = 0;
    int base = 0;
    _shown = 0;
    _shownChars = 0;
    for (const Piece &piece : _pieces) {
        if (!piece.doc)
            break;
        _shownChars += piece.end.value_or(_markdown.size()) - piece.start;
        _tops.push_back(y);
        _bases.push_back(base);
        y += piece.height;
        base += piece.doc->document().characterCount();
        ++_shown;
    }
    _tops.push_back(y);
    _bases.push_back(base);
    _measured = true;
}

int CardMarkdownParts::partCount() const
{
    measure();
    return _shown;
}

CardMarkdownDocument &CardMarkdownParts::part(int index) const
{
    return *_pieces[size_t(index)].doc;
}

QTextDocument &CardMarkdownParts::document(int index) const
{
    return _pieces[size_t(index)].doc->document();
}

CardMarkdownDocument::Joins CardMarkdownParts::joins(int index) const
{
    return joinsOf(size_t(index));
}

double CardMarkdownParts::partTop(int index) const
{
    measure();
    return _tops[size_t(std::clamp(index, 0, _shown))];
}

double CardMarkdownParts::partHeight(int index) const
{
    return _pieces[size_t(index)].height;
}

double CardMarkdownParts::height() const
{
    measure();
    return _tops.back();
}

double CardMarkdownParts::heightAt(double width)
{
    measure();
    if (width != _width && _width > 0 && _shownChars > kTurnChars)
        return height() * _width / width;
    setTextWidth(width);
    return height();
}

int CardMarkdownParts::partAt(double y) const
{
    measure();
    if (_shown == 0)
        return 0;
    const auto it = std::upper_bound(_tops.cbegin(), _tops.cbegin() + _shown, y);
    return std::clamp(int(it - _tops.cbegin()) - 1, 0, _shown - 1);
}

void CardMarkdownParts::layOut(int index)
{
    Piece &piece = _pieces[size_t(index)];
    if (!piece.doc || _width <= 0 || piece.width == _width)
        return;
    // Past the turn's share a part in view shows at its last width until a later turn.
    const qsizetype cost = std::max<qsizetype>(1, piece.end.value_or(_markdown.size()) - piece.start);
    stepLater();
    if (_markdown.size() > kTurnChars && _turnWork > 0 && _turnWork + cost > kTurnChars)
        return;
    _turnWork += cost;
    _busiestWork = std::max(_busiestWork, _turnWork);
    layOutPiece(piece);
    _measured = false;
}

int CardMarkdownParts::positionBase(int index) const
{
    measure();
    return _bases[size_t(std::clamp(index, 0, _shown))];
}

int CardMarkdownParts::length() const
{
    measure();
    return _bases.back();
}

} // namespace tavrio
