#include "editor/utils/rich_text_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextObjectInterface>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace editor {

namespace {

constexpr int kPlaceholderObject = QTextFormat::UserObject + 1;
constexpr int kPlaceholderWidth = QTextFormat::UserProperty + 1;
constexpr int kPlaceholderHeight = QTextFormat::UserProperty + 2;
constexpr int kPlaceholderBaseline = QTextFormat::UserProperty + 3;

// A text this short is laid out whole at once (a few milliseconds); a longer
// one line by line as it is shown.
constexpr int kWholeLayoutCharacters = 20'000;
// The widest line the text engine measures (its fixed-point limit).
constexpr double kUnlimitedWidth = 1 << 24;

// Gives an inline placeholder its box; the caller paints into it afterwards.
class PlaceholderHandler final : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &format) override
    {
        return {format.doubleProperty(kPlaceholderWidth), format.doubleProperty(kPlaceholderHeight)};
    }
    void drawObject(QPainter *, const QRectF &, QTextDocument *, int, const QTextFormat &) override {}
};

QFont runFont(const RichTextStyle &style, const RichRun &run)
{
    QFont font = style.font;
    QStringList families{font.family()};
    families += style.fallbackFamilies;
    font.setFamilies(families);
    const double size = run.fontSize.value_or(font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 4.0 / 3.0);
    font.setPixelSize(std::max(1, int(std::lround(size * style.textScale))));
    // A plain run keeps the base weight (headings are semi-bold).
    if (run.bold)
        font.setBold(true);
    font.setItalic(run.italic);
    font.setUnderline(run.decoration.underline);
    font.setStrikeOut(run.decoration.lineThrough);
    return font;
}

QTextCharFormat runFormat(const RichTextStyle &style, const RichRun &run)
{
    QTextCharFormat format;
    format.setFont(runFont(style, run));
    format.setForeground(run.color.value_or(style.color));
    if (run.background)
        format.setBackground(*run.background);
    if (run.placeholder) {
        format.setObjectType(kPlaceholderObject);
        format.setProperty(kPlaceholderWidth, run.placeholder->width() * style.textScale);
        format.setProperty(kPlaceholderHeight, run.placeholder->height() * style.textScale);
        if (run.placeholderBaseline)
            format.setProperty(kPlaceholderBaseline, *run.placeholderBaseline * style.textScale);
    }
    return format;
}

qint64 runLength(const RichRun &run)
{
    return run.placeholder ? 1 : run.text.size();
}

bool sameLook(const RichRun &a, const RichRun &b)
{
    return a.color == b.color && a.background == b.background && a.fontSize == b.fontSize && a.bold == b.bold
           && a.italic == b.italic && a.decoration == b.decoration && a.placeholder == b.placeholder
           && a.placeholderBaseline == b.placeholderBaseline;
}

// How many characters two texts share from their start; the whole text of
// a long paragraph is compared on every keystroke, a kilobyte at a time.
qint64 sameFromStart(const QChar *a, const QChar *b, qint64 n)
{
    constexpr qint64 chunk = 1024;
    qint64 i = 0;
    while (i + chunk <= n && std::memcmp(a + i, b + i, chunk * sizeof(QChar)) == 0)
        i += chunk;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// The same backwards from the ends `a` and `b` point past.
qint64 sameFromEnd(const QChar *a, const QChar *b, qint64 n)
{
    constexpr qint64 chunk = 1024;
    qint64 i = 0;
    while (i + chunk <= n && std::memcmp(a - i - chunk, b - i - chunk, chunk * sizeof(QChar)) == 0)
        i += chunk;
    while (i < n && a[-1 - i] == b[-1 - i])
        ++i;
    return i;
}

// How many positions two run lists share from their start.
qint64 commonHead(const std::vector<RichRun> &a, const std::vector<RichRun> &b)
{
    size_t ia = 0;
    size_t ib = 0;
    qint64 oa = 0;
    qint64 ob = 0;
    qint64 same = 0;
    for (;;) {
        while (ia < a.size() && oa >= runLength(a[ia])) {
            ++ia;
            oa = 0;
        }
        while (ib < b.size() && ob >= runLength(b[ib])) {
            ++ib;
            ob = 0;
        }
        if (ia == a.size() || ib == b.size() || !sameLook(a[ia], b[ib]))
            return same;
        if (a[ia].placeholder) {
            ++same;
            ++oa;
            ++ob;
            continue;
        }
        const qint64 n = std::min(a[ia].text.size() - oa, b[ib].text.size() - ob);
        const QChar *pa = a[ia].text.constData() + oa;
        const QChar *pb = b[ib].text.constData() + ob;
        const qint64 k = pa == pb ? n : sameFromStart(pa, pb, n);
        same += k;
        if (k < n)
            return same;
        oa += n;
        ob += n;
    }
}

// How many positions two run lists share at their end, at most `limit`.
qint64 commonTail(const std::vector<RichRun> &a, const std::vector<RichRun> &b, qint64 limit)
{
    qint64 ia = qint64(a.size()) - 1;
    qint64 ib = qint64(b.size()) - 1;
    // Positions already compared at the end of the current runs.
    qint64 oa = 0;
    qint64 ob = 0;
    qint64 same = 0;
    while (same < limit) {
        while (ia >= 0 && oa >= runLength(a[size_t(ia)])) {
            --ia;
            oa = 0;
        }
        while (ib >= 0 && ob >= runLength(b[size_t(ib)])) {
            --ib;
            ob = 0;
        }
        if (ia < 0 || ib < 0)
            return same;
        const RichRun &ra = a[size_t(ia)];
        const RichRun &rb = b[size_t(ib)];
        if (!sameLook(ra, rb))
            return same;
        if (ra.placeholder) {
            ++same;
            ++oa;
            ++ob;
            continue;
        }
        const qint64 n = std::min({ra.text.size() - oa, rb.text.size() - ob, limit - same});
        const QChar *ea = ra.text.constData() + ra.text.size() - oa;
        const QChar *eb = rb.text.constData() + rb.text.size() - ob;
        const qint64 k = ea == eb ? n : sameFromEnd(ea, eb, n);
        same += k;
        if (k < n)
            return same;
        oa += n;
        ob += n;
    }
    return same;
}

// The engine's fixed-point measure (1/64 px, cut towards zero), which the
// line heights of a text document add up in.
qint64 fixed(double value)
{
    return qint64(value * 64);
}

} // namespace

bool operator==(const RichTextStyle &a, const RichTextStyle &b)
{
    return a.font == b.font && a.fallbackFamilies == b.fallbackFamilies && a.color == b.color
           && a.strutHeight == b.strutHeight && a.textScale == b.textScale && a.alignment == b.alignment;
}

// The document's layout: each paragraph of the text (a line of the runs'
// text between line breaks) is laid out when it is drawn or asked about and
// keeps its height; until then it counts with an estimate from its length.
// Lines stand as a text document puts them: with a forced strut each is the
// strut high and sits on it as the text engine places fixed-height lines.
class RichTextLayout::Layout final : public QAbstractTextDocumentLayout
{
public:
    explicit Layout(QTextDocument *document) : QAbstractTextDocumentLayout(document) {}

    void draw(QPainter *painter, const PaintContext &context) override
    {
        if (_records.empty() && !_stale)
            return;
        const bool clipped = context.clip.isValid();
        const double top = clipped ? context.clip.top() - lineAdvance() : 0;
        const double bottom = clipped ? context.clip.bottom() : std::numeric_limits<double>::infinity();
        painter->setPen(context.palette.color(QPalette::Text));
        int number = blockAt(top);
        for (QTextBlock block = document()->findBlockByNumber(number); block.isValid();
             block = block.next(), ++number) {
            const double y = blockTop(number);
            if (y > bottom)
                break;
            ensure(block)->draw(painter, QPointF(0, y), {}, context.clip);
        }
    }

    int hitTest(const QPointF &point, Qt::HitTestAccuracy) const override
    {
        const int number = blockAt(point.y());
        const QTextBlock block = document()->findBlockByNumber(number);
        if (!block.isValid())
            return -1;
        QTextLayout *laidOut = ensure(block);
        const double y = point.y() - blockTop(number);
        for (int i = 0; i < laidOut->lineCount(); ++i) {
            const QTextLine line = laidOut->lineAt(i);
            if (y < line.y() + line.height() || i + 1 == laidOut->lineCount())
                return block.position() + line.xToCursor(point.x());
        }
        return block.position();
    }

    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {std::max(0.0, _width), totalHeight()}; }
    QRectF frameBoundingRect(QTextFrame *) const override { return {QPointF(), documentSize()}; }
    QRectF blockBoundingRect(const QTextBlock &block) const override
    {
        const int number = block.blockNumber();
        sync();
        if (number < 0 || size_t(number) >= _records.size())
            return {};
        return {0, blockTop(number), std::max(0.0, _width), _records[size_t(number)].height};
    }

    // Changes while the document is built are taken in at once afterwards.
    void setBuilding(bool building)
    {
        _building = building;
        if (building)
            _stale = true;
    }

    void configure(double width, std::optional<double> strut)
    {
        const qint64 advance = strut ? fixed(*strut) : 0;
        if (width == _width && advance == _strut64 && !_stale)
            return;
        _width = width;
        _strut64 = advance;
        _stale = true;
    }

    double width() const { return _width; }
    double lineAdvance() const { return _strut64 ? double(_strut64) / 64 : _lineHeight; }

    double totalHeight() const
    {
        sync();
        return _total;
    }

    double blockTop(int number) const
    {
        sync();
        if (_records.empty())
            return 0;
        number = std::clamp(number, 0, int(_records.size()) - 1);
        if (number >= _topsValid) {
            _tops.resize(_records.size());
            for (int i = std::max(_topsValid, 0); i <= number; ++i)
                _tops[size_t(i)] = i == 0 ? 0 : _tops[size_t(i - 1)] + _records[size_t(i - 1)].height;
            _topsValid = number + 1;
        }
        return _tops[size_t(number)];
    }

    // The paragraph at a height: the first for heights above the text, the
    // last below it.
    int blockAt(double y) const
    {
        sync();
        if (_records.empty())
            return 0;
        const int last = int(_records.size()) - 1;
        blockTop(last);
        const auto after = std::upper_bound(_tops.begin(), _tops.begin() + last + 1, y);
        return std::clamp(int(after - _tops.begin()) - 1, 0, last);
    }

    int laidOutCount() const
    {
        sync();
        return int(std::count_if(_records.begin(), _records.end(), [](const Record &r) { return r.laidOut; }));
    }

    // The block's layout, laid out now if it was not.
    QTextLayout *ensure(const QTextBlock &block) const
    {
        sync();
        const int number = block.blockNumber();
        QTextLayout *laidOut = block.layout();
        if (number < 0 || size_t(number) >= _records.size() || _records[size_t(number)].laidOut)
            return laidOut;
        layoutBlock(block, *laidOut);
        return laidOut;
    }

    void ensureRange(double top, double bottom) const
    {
        sync();
        int number = blockAt(top);
        for (QTextBlock block = document()->findBlockByNumber(number); block.isValid();
             block = block.next(), ++number) {
            if (blockTop(number) > bottom)
                break;
            ensure(block);
        }
    }

    void ensureAll() const
    {
        sync();
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            ensure(block);
    }

    std::function<void(double formerBottom, double grown)> heightChanged;

protected:
    void documentChanged(int from, int, int added) override
    {
        if (_building || _stale)
            return;
        const QTextDocument *doc = document();
        const int count = doc->blockCount();
        const int delta = count - int(_records.size());
        const QTextBlock first = doc->findBlock(from);
        const QTextBlock last = doc->findBlock(std::clamp(from + added, 0, doc->characterCount() - 1));
        const int begin = first.blockNumber();
        const int end = last.blockNumber();
        // The paragraphs [begin, end - delta] before the change are
        // [begin, end] now.
        const int oldEnd = end - delta;
        if (!first.isValid() || !last.isValid() || end < begin || oldEnd < begin - 1
            || oldEnd >= int(_records.size())) {
            _stale = true;
            return;
        }
        std::vector<Record> fresh;
        fresh.reserve(size_t(end - begin + 1));
        for (QTextBlock block = first;; block = block.next()) {
            block.clearLayout();
            const int number = block.blockNumber();
            // The edited paragraph keeps its height until it is laid out
            // again, so an edit does not make the text jump meanwhile.
            const double kept = number <= oldEnd ? _records[size_t(number)].height : estimate(block);
            fresh.push_back({kept, false});
            if (block == last)
                break;
        }
        for (int i = begin; i <= oldEnd; ++i)
            _total -= _records[size_t(i)].height;
        for (const Record &record : fresh)
            _total += record.height;
        _records.erase(_records.begin() + begin, _records.begin() + oldEnd + 1);
        _records.insert(_records.begin() + begin, fresh.begin(), fresh.end());
        _topsValid = std::min(_topsValid, begin);
        if (_changedBegin > _changedEnd) {
            _changedBegin = begin;
            _changedEnd = end;
        } else {
            if (_changedEnd > oldEnd)
                _changedEnd += delta;
            _changedBegin = std::min(_changedBegin, begin);
            _changedEnd = std::max(_changedEnd, end);
        }
    }

public:
    // Lays out again what the edits since the last call changed, so the
    // height stays exact as someone types; a large change (a long paste)
    // is laid out as it is shown.
    void ensureChanged() const
    {
        sync();
        const int begin = _changedBegin;
        const int end = std::min(_changedEnd, begin + kChangedLayoutBlocks - 1);
        _changedBegin = 0;
        _changedEnd = -1;
        if (document()->characterCount() <= kWholeLayoutCharacters) {
            ensureAll();
            return;
        }
        int number = begin;
        for (QTextBlock block = document()->findBlockByNumber(begin); block.isValid() && number <= end;
             block = block.next(), ++number)
            ensure(block);
    }

private:
    struct Record
    {
        double height = 0;
        bool laidOut = false;
    };

    // Takes in the document as it is after a build, a new width or a
    // change it could not follow: every paragraph gets its estimate back.
    void sync() const
    {
        // Counted wrong by a change it could not follow: taken in anew.
        if (!_building && !_stale && _records.size() != size_t(document()->blockCount()))
            _stale = true;
        if (!_stale || _building)
            return;
        _stale = false;
        const QFontMetricsF metrics(document()->defaultFont());
        _averageWidth = std::max(1.0, metrics.averageCharWidth());
        _wideWidth = std::max(_averageWidth, metrics.height() * 0.9);
        _lineHeight = std::ceil(metrics.height());
        const bool keep = document()->characterCount() <= kWholeLayoutCharacters;
        _records.clear();
        _records.reserve(size_t(document()->blockCount()));
        _total = 0;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            block.clearLayout();
            _records.push_back({estimate(block), false});
            _total += _records.back().height;
        }
        _topsValid = 0;
        _changedBegin = 0;
        _changedEnd = -1;
        if (keep)
            ensureAll();
    }

    double estimate(const QTextBlock &block) const
    {
        double lines = 1;
        if (_width > 0) {
            double width = 0;
            const QString text = block.text();
            for (const QChar c : text)
                width += c.unicode() >= 0x2E80 ? _wideWidth : _averageWidth;
            lines = std::max(1.0, std::ceil(width / _width));
        }
        return lines * lineAdvance();
    }

    void layoutBlock(const QTextBlock &block, QTextLayout &laidOut) const
    {
        // As a text document lays out a paragraph: the document's option,
        // the paragraph's own direction and alignment.
        QTextOption option = document()->defaultTextOption();
        const Qt::LayoutDirection direction = block.textDirection();
        option.setTextDirection(direction);
        const QTextBlockFormat format = block.blockFormat();
        const Qt::Alignment alignment = format.hasProperty(QTextFormat::BlockAlignment) ? format.alignment()
                                                                                        : option.alignment();
        option.setAlignment(QStyle::visualAlignment(direction, alignment));
        if (_width < 0) {
            option.setWrapMode(QTextOption::ManualWrap);
            // Without a width there is nothing to centre in.
            option.setAlignment(Qt::AlignLeft);
        }
        laidOut.setTextOption(option);
        // The engine drops what it measured of a paragraph once laid out, and measures it
        // all again for every caret, hit and paint after: for one line of megabytes that is
        // a third of a second a frame. A long paragraph keeps it.
        laidOut.setCacheEnabled(block.length() > kCachedLayoutCharacters);
        laidOut.beginLayout();
        qint64 lines = 0;
        double y = 0;
        for (;;) {
            QTextLine line = laidOut.createLine();
            if (!line.isValid())
                break;
            line.setLeadingIncluded(true);
            line.setLineWidth(_width < 0 ? kUnlimitedWidth : _width);
            if (_strut64) {
                // The fixed-height line's glyphs stand four fifths down its box.
                const qint64 adjust = fixed(line.ascent() + std::max(line.leading(), 0.0)) - (_strut64 * 4) / 5;
                line.setPosition(QPointF(0, double(lines * _strut64 - adjust) / 64));
            } else {
                line.setPosition(QPointF(0, y));
                y += line.height();
            }
            ++lines;
        }
        laidOut.endLayout();
        const double height = _strut64 ? double(lines * _strut64) / 64 : y;
        const int number = block.blockNumber();
        Record &record = _records[size_t(number)];
        record.laidOut = true;
        if (height == record.height)
            return;
        const double grown = height - record.height;
        _total += grown;
        record.height = height;
        _topsValid = std::min(_topsValid, number + 1);
        if (heightChanged && !_building)
            heightChanged(blockTop(number) + height - grown, grown);
    }

    static constexpr int kChangedLayoutBlocks = 256;
    static constexpr int kCachedLayoutCharacters = 4096;

    double _width = -1;
    qint64 _strut64 = 0;
    mutable int _changedBegin = 0;
    mutable int _changedEnd = -1;
    bool _building = false;
    mutable bool _stale = true;
    mutable std::vector<Record> _records;
    mutable std::vector<double> _tops;
    mutable int _topsValid = 0;
    mutable double _total = 0;
    mutable double _averageWidth = 8;
    mutable double _wideWidth = 16;
    mutable double _lineHeight = 19;
};

struct RichTextLayout::Line
{
    qint64 start = 0;
    qint64 end = 0;
    qint64 blockPosition = 0;
    int blockNumber = 0;
    int index = 0;
    bool lastOfBlock = true;
    QTextLine line;
    double y = 0;
    double height = 0;
};

RichTextLayout::RichTextLayout()
    : _document(std::make_unique<QTextDocument>()), _objectHandler(std::make_unique<PlaceholderHandler>())
{
    _document->setDocumentMargin(0);
    _document->setUndoRedoEnabled(false);
    _layout = new Layout(_document.get());
    _document->setDocumentLayout(_layout);
    _layout->registerHandler(kPlaceholderObject, _objectHandler.get());
}

RichTextLayout::~RichTextLayout() = default;

void RichTextLayout::setHeightListener(std::function<void(double formerBottom, double grown)> listener)
{
    _layout->heightChanged = std::move(listener);
}

void RichTextLayout::insertRuns(QTextCursor &cursor, const std::vector<RichRun> &runs, qint64 from, qint64 to)
{
    qint64 position = 0;
    for (const RichRun &run : runs) {
        const qint64 length = runLength(run);
        const qint64 start = std::max(from, position);
        const qint64 end = std::min(to, position + length);
        const qint64 runStart = position;
        position += length;
        if (start >= end)
            continue;
        const QTextCharFormat format = runFormat(_style, run);
        if (run.placeholder) {
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
            continue;
        }
        // Line breaks become paragraphs of the block format the cursor
        // stands in; each still counts one position. One call for the run:
        // a pasted log of 40,000 lines goes in at once.
        cursor.insertText(run.text.mid(start - runStart, end - start), format);
    }
}

void RichTextLayout::rebuild(const std::vector<RichRun> &runs)
{
    _layout->setBuilding(true);
    _document->clear();
    RichRun baseRun;
    _document->setDefaultFont(runFont(_style, baseRun));
    QTextOption option = _document->defaultTextOption();
    option.setAlignment(_style.alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    _document->setDefaultTextOption(option);

    QTextCursor cursor(_document.get());
    QTextBlockFormat blockFormat;
    blockFormat.setAlignment(_style.alignment);
    if (_style.strutHeight)
        blockFormat.setLineHeight(*_style.strutHeight * _style.textScale, QTextBlockFormat::FixedHeight);
    cursor.setBlockFormat(blockFormat);
    insertRuns(cursor, runs, 0, std::numeric_limits<qint64>::max());
    _layout->setBuilding(false);
}

bool RichTextLayout::takeChange(const std::vector<RichRun> &runs, const TextChange &change)
{
    if (runs.size() != _runs.size() || change.position < 0 || change.removed < 0 || change.inserted < 0)
        return false;
    // The run the change lies in, found by lengths alone; every other run keeps its length and look.
    std::optional<size_t> edited;
    qint64 start = 0;
    qint64 editedStart = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const RichRun &was = _runs[i];
        const RichRun &now = runs[i];
        if (!sameLook(was, now))
            return false;
        const qint64 before = runLength(was);
        const qint64 after = runLength(now);
        const bool holds = !edited && !was.placeholder && start <= change.position
                           && change.position + change.removed <= start + before
                           && change.position + change.inserted <= start + after
                           && after == before - change.removed + change.inserted;
        if (holds) {
            edited = i;
            editedStart = start;
        } else if (before != after) {
            return false;
        }
        start += before;
    }
    if (!edited)
        return false;
    const qint64 at = change.position - editedStart;
    QString &kept = _runs[*edited].text;
    kept.remove(at, change.removed);
    kept.insert(at, QStringView(runs[*edited].text).mid(at, change.inserted));
    QTextCursor cursor(_document.get());
    cursor.setPosition(int(change.position));
    cursor.setPosition(int(change.position + change.removed), QTextCursor::KeepAnchor);
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    insertRuns(cursor, runs, change.position, change.position + change.inserted);
    return true;
}

void RichTextLayout::setRuns(std::vector<RichRun> runs, const RichTextStyle &style,
                             const std::optional<TextChange> &change)
{
    const qint64 oldLength = _hasRuns ? length() : 0;
    qint64 oldRuns = 0;
    for (const RichRun &run : _runs)
        oldRuns += runLength(run);
    // A text the document took in other than position for position (a carriage return
    // becomes a line break with the one after it) is built anew rather than edited.
    const bool sameStyle = _hasRuns && style == _style && oldRuns == oldLength;
    if (sameStyle && change && takeChange(runs, *change)) {
        // The layout's own runs took the change, so they share no text with the
        // caller's, whose next edit then needs no copy.
        if (change->removed || change->inserted)
            ++_revision;
        _placeholderPositions.clear();
        qint64 position = 0;
        for (const RichRun &run : _runs) {
            if (run.placeholder)
                _placeholderPositions.push_back(position);
            position += runLength(run);
        }
        return;
    }
    ++_fullReads;
    qint64 newLength = 0;
    for (const RichRun &run : runs)
        newLength += runLength(run);
    const qint64 head = sameStyle ? commonHead(_runs, runs) : 0;
    const qint64 tail = sameStyle ? commonTail(_runs, runs, std::min(oldLength, newLength) - head) : 0;
    if (!sameStyle || (oldLength > 0 && head == 0 && tail == 0)) {
        _style = style;
        rebuild(runs);
        ++_revision;
    } else if (head != oldLength || head != newLength) {
        ++_revision;
        // Only what changed between the shared start and end is written.
        QTextCursor cursor(_document.get());
        cursor.setPosition(int(head));
        cursor.setPosition(int(oldLength - tail), QTextCursor::KeepAnchor);
        if (cursor.hasSelection())
            cursor.removeSelectedText();
        insertRuns(cursor, runs, head, newLength - tail);
    }
    _placeholderPositions.clear();
    qint64 position = 0;
    for (const RichRun &run : runs) {
        if (run.placeholder)
            _placeholderPositions.push_back(position);
        position += runLength(run);
    }
    _runs = std::move(runs);
    _hasRuns = true;
}

void RichTextLayout::layout(double maxWidth)
{
    if ((maxWidth < 0 ? -1 : maxWidth) != _layout->width())
        ++_revision;
    _layout->configure(maxWidth < 0 ? -1 : maxWidth,
                       _style.strutHeight ? std::optional(*_style.strutHeight * _style.textScale) : std::nullopt);
    _layout->ensureChanged();
}

void RichTextLayout::layoutRange(double top, double bottom)
{
    _layout->ensureRange(top, bottom);
}

double RichTextLayout::width() const
{
    // The widest line, as a text document's ideal width is.
    _layout->ensureAll();
    double widest = 0;
    for (QTextBlock block = _document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *laidOut = block.layout();
        for (int i = 0; i < laidOut->lineCount(); ++i)
            widest = std::max(widest, laidOut->lineAt(i).naturalTextWidth());
    }
    return widest;
}

int RichTextLayout::laidOutParagraphs() const
{
    return _layout->laidOutCount();
}

int RichTextLayout::paragraphs() const
{
    return _document->blockCount();
}

double RichTextLayout::height() const
{
    return _layout->totalHeight();
}

qint64 RichTextLayout::length() const
{
    return _document->characterCount() - 1;
}

QString RichTextLayout::plainText() const
{
    return _document->toPlainText();
}

double RichTextLayout::preferredLineHeight() const
{
    if (_style.strutHeight)
        return *_style.strutHeight * _style.textScale;
    return QFontMetricsF(_document->defaultFont()).height();
}

RichTextLayout::Line RichTextLayout::lineOf(const QTextBlock &block, int index) const
{
    QTextLayout *laidOut = _layout->ensure(block);
    const QTextLine tl = laidOut->lineAt(index);
    Line line;
    line.blockPosition = block.position();
    line.blockNumber = block.blockNumber();
    line.index = index;
    line.lastOfBlock = index + 1 >= laidOut->lineCount();
    line.line = tl;
    line.start = block.position() + tl.textStart();
    line.end = line.start + tl.textLength();
    const double top = _layout->blockTop(block.blockNumber());
    if (_style.strutHeight) {
        // A forced strut: every line box has the strut's height, whatever
        // the glyphs inside it.
        line.height = *_style.strutHeight * _style.textScale;
        line.y = top + index * _layout->lineAdvance();
    } else {
        line.y = top + tl.y();
        line.height = tl.height();
    }
    return line;
}

std::optional<RichTextLayout::Line> RichTextLayout::lineFor(const TextPosition &position) const
{
    const qint64 p = std::clamp<qint64>(position.offset, 0, length());
    QTextBlock block = _document->findBlock(int(p));
    if (!block.isValid())
        block = _document->lastBlock();
    if (!block.isValid())
        return std::nullopt;
    const QTextLayout *laidOut = _layout->ensure(block);
    const int count = laidOut->lineCount();
    if (count == 0)
        return std::nullopt;
    const int relative = int(p - block.position());
    // The last line starting at or before the position holds it; at a soft
    // break the position ends one line and starts the next.
    int lo = 0;
    int hi = count - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (laidOut->lineAt(mid).textStart() <= relative)
            lo = mid;
        else
            hi = mid - 1;
    }
    if (lo > 0 && laidOut->lineAt(lo).textStart() == relative) {
        const QTextLine before = laidOut->lineAt(lo - 1);
        if (before.textStart() + before.textLength() == relative && position.affinity != TextAffinity::downstream)
            --lo;
    }
    return lineOf(block, lo);
}

QPointF RichTextLayout::caretOffset(const TextPosition &position) const
{
    const auto line = lineFor(position);
    if (!line)
        return {};
    const qint64 p = std::clamp(position.offset, line->start, line->end);
    return {line->line.cursorToX(int(p - line->blockPosition)), line->y};
}

double RichTextLayout::caretHeight(const TextPosition &position) const
{
    const auto line = lineFor(position);
    return line ? line->height : preferredLineHeight();
}

TextPosition RichTextLayout::positionForPoint(const QPointF &point) const
{
    const int number = _layout->blockAt(point.y());
    const QTextBlock block = _document->findBlockByNumber(number);
    if (!block.isValid())
        return {};
    const QTextLayout *laidOut = _layout->ensure(block);
    const int count = laidOut->lineCount();
    if (count == 0)
        return {};
    const double top = _layout->blockTop(number);
    int index = count - 1;
    if (_style.strutHeight) {
        index = std::clamp(int(std::floor((point.y() - top) / _layout->lineAdvance())), 0, count - 1);
    } else {
        for (int i = 0; i < count; ++i) {
            const QTextLine tl = laidOut->lineAt(i);
            if (point.y() < top + tl.y() + tl.height()) {
                index = i;
                break;
            }
        }
    }
    const Line line = lineOf(block, index);
    const double x = point.x();
    qint64 p = line.end;
    // At or past the caret of the line's end (a trailing blank included)
    // the hit is the end itself; xToCursor stops before trailing blanks.
    if (x < line.line.cursorToX(int(line.end - line.blockPosition)) - 0.01) {
        const int relative = line.line.xToCursor(x, QTextLine::CursorBetweenCharacters);
        p = std::clamp<qint64>(line.blockPosition + relative, line.start, line.end);
    }
    const bool softBreak = !line.lastOfBlock && p == line.end;
    return {p, softBreak ? TextAffinity::upstream : TextAffinity::downstream};
}

std::vector<QRectF> RichTextLayout::boxesForSelection(qint64 start, qint64 end,
                                                      std::optional<std::pair<double, double>> within) const
{
    if (start > end)
        std::swap(start, end);
    std::vector<QRectF> boxes;
    start = std::clamp<qint64>(start, 0, length());
    end = std::clamp<qint64>(end, 0, length());
    if (start == end)
        return boxes;
    QTextBlock block = _document->findBlock(int(start));
    if (within) {
        // A selection over thousands of lines answers for those shown.
        const QTextBlock shown = _document->findBlockByNumber(_layout->blockAt(within->first));
        if (shown.isValid() && shown.blockNumber() > block.blockNumber())
            block = shown;
    }
    for (; block.isValid() && block.position() <= end; block = block.next()) {
        if (within && _layout->blockTop(block.blockNumber()) > within->second)
            break;
        const QTextLayout *laidOut = _layout->ensure(block);
        for (int i = 0; i < laidOut->lineCount(); ++i) {
            const Line line = lineOf(block, i);
            const qint64 s = std::max(start, line.start);
            const qint64 e = std::min(end, line.end);
            if (s >= e)
                continue;
            const double x1 = line.line.cursorToX(int(s - line.blockPosition));
            const double x2 = line.line.cursorToX(int(e - line.blockPosition));
            boxes.emplace_back(std::min(x1, x2), line.y, std::abs(x2 - x1), line.height);
        }
    }
    return boxes;
}

TextRange RichTextLayout::wordBoundary(const TextPosition &position) const
{
    const qint64 p = std::clamp<qint64>(position.offset, 0, length());
    QTextBlock block = _document->findBlock(int(p));
    if (!block.isValid())
        block = _document->lastBlock();
    // The paragraph with the line breaks around it: words never reach past
    // a line break, so its neighbours answer nothing more.
    const bool before = block.previous().isValid();
    const bool after = block.next().isValid();
    const QString text = (before ? QStringLiteral("\n") : QString()) + block.text()
                         + (after ? QStringLiteral("\n") : QString());
    const qint64 shift = block.position() - (before ? 1 : 0);
    const qint64 local = p - shift;
    const bool atTextEnd = p == length();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(int(local));
    qint64 start = local;
    if (!finder.isAtBoundary() || atTextEnd) {
        const qint64 previous = finder.toPreviousBoundary();
        start = previous < 0 ? 0 : previous;
    }
    finder.setPosition(int(start));
    qint64 end = finder.toNextBoundary();
    if (end < 0)
        end = text.size();
    return {start + shift, std::max(end, start) + shift};
}

TextRange RichTextLayout::lineBoundary(const TextPosition &position) const
{
    const auto line = lineFor(position);
    if (!line)
        return {};
    return {line->start, line->end};
}

std::optional<QRectF> RichTextLayout::placeholderBox(qint64 p) const
{
    const auto line = lineFor({p, TextAffinity::downstream});
    if (!line)
        return std::nullopt;
    QTextCursor cursor(_document.get());
    cursor.setPosition(int(p) + 1);
    const QTextCharFormat format = cursor.charFormat();
    const double w = format.doubleProperty(kPlaceholderWidth);
    const double h = format.doubleProperty(kPlaceholderHeight);
    const double x = line->line.cursorToX(int(p - line->blockPosition));
    // Where the text of the line stands: a fixed-height line puts its
    // natural box on the strut's bottom, so a box taller than the strut
    // leaves the text's baseline where the strut has it, not at the
    // line's ascent.
    const double baseline = _style.strutHeight ? line->y + line->height - line->line.descent()
                                               : line->y + line->line.ascent();
    const double above = format.hasProperty(kPlaceholderBaseline) ? format.doubleProperty(kPlaceholderBaseline) : h;
    return QRectF(x, baseline - above, w, h);
}

std::vector<QRectF> RichTextLayout::placeholderBoxes() const
{
    std::vector<QRectF> boxes;
    for (qint64 p : _placeholderPositions)
        if (const auto box = placeholderBox(p))
            boxes.push_back(*box);
    return boxes;
}

void RichTextLayout::paint(QPainter &painter, const QPointF &origin, const PlaceholderPainter &placeholders) const
{
    painter.save();
    painter.translate(origin);
    // What this painter can show, in the layout's coordinates: the region
    // being repainted (the caret's blink repaints a few pixels), its clip
    // and its device.
    QRectF shown;
    const QTransform toLayout = painter.deviceTransform().inverted();
    if (const QPaintEngine *engine = painter.paintEngine(); engine && !engine->systemClip().isEmpty())
        shown = toLayout.mapRect(QRectF(engine->systemClip().boundingRect()));
    else if (QPaintDevice *device = painter.device(); device && device->devType() != QInternal::Widget)
        shown = toLayout.mapRect(QRectF(0, 0, device->width(), device->height()));
    if (painter.hasClipping())
        shown = shown.isValid() ? shown & painter.clipBoundingRect() : painter.clipBoundingRect();
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, _style.color);
    if (shown.isValid())
        context.clip = shown;
    if (!shown.isValid() || !shown.isEmpty())
        _layout->draw(&painter, context);
    if (placeholders && !_placeholderPositions.empty()) {
        const int first = _layout->blockAt(shown.isValid() ? shown.top() - _layout->lineAdvance() : 0);
        const int last = shown.isValid() ? _layout->blockAt(shown.bottom()) : std::numeric_limits<int>::max();
        for (size_t i = 0; i < _placeholderPositions.size(); ++i) {
            const QTextBlock block = _document->findBlock(int(_placeholderPositions[i]));
            if (block.blockNumber() < first || block.blockNumber() > last)
                continue;
            if (const auto box = placeholderBox(_placeholderPositions[i]))
                placeholders(painter, int(i), *box);
        }
    }
    painter.restore();
}

namespace {

void flattenInto(const TextSpan &span, const RichRun &inherited, std::vector<RichRun> &out,
                 const std::function<QSizeF(const PryxTextElement &)> &placeholderSize)
{
    RichRun run = inherited;
    run.text = span.text;
    run.placeholder.reset();
    if (span.style.color)
        run.color = span.style.color;
    if (span.style.background)
        run.background = span.style.background;
    if (span.style.fontSize)
        run.fontSize = span.style.fontSize;
    run.bold = inherited.bold || span.style.bold;
    run.italic = inherited.italic || span.style.italic;
    if (span.style.decoration.underline || span.style.decoration.lineThrough)
        run.decoration = span.style.decoration;
    if (span.placeholder) {
        RichRun box = inherited;
        box.text.clear();
        box.placeholderBaseline.reset();
        box.placeholder = placeholderSize ? placeholderSize(*span.placeholder) : QSizeF(16, 16);
        out.push_back(box);
        return;
    }
    if (!run.text.isEmpty())
        out.push_back(run);
    for (const TextSpan &child : span.children)
        flattenInto(child, run, out, placeholderSize);
}

} // namespace

std::vector<RichRun> flattenSpan(const TextSpan &span,
                                 const std::function<QSizeF(const PryxTextElement &)> &placeholderSize)
{
    std::vector<RichRun> out;
    flattenInto(span, RichRun(), out, placeholderSize);
    return out;
}

} // namespace editor

#include "rich_text_layout.moc"
