#pragma once

#include "app/widgets/ai/markdown/card_markdown_document.h"
#include "app/widgets/ai/markdown/card_markdown_style.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTextDocument;

namespace tavrio {

// A chat text of any length as a column of CardMarkdownDocuments of a few
// thousand characters each. The text is cut between its top-level blocks, or,
// inside one block longer than a part, between its lines, the code fence or
// the table's head carried over to the next part. An update parses and lays
// out only the part that grew; what one turn of the event loop cannot build
// without holding the window up is built on the turns after, in order, so a
// reply of megabytes shows from its top while the rest follows.
class CardMarkdownParts final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CardMarkdownParts)

public:
    // A part ends at the first boundary between top-level blocks past this many characters...
    static constexpr qsizetype kPartChars = 4096;
    // ...or, inside a block that goes on, is cut at this many.
    static constexpr qsizetype kPartLimit = 8192;
    // What one turn of the loop builds and lays out, in characters of the
    // text; an update does one part whatever is left of its turn's share.
    static constexpr qsizetype kTurnChars = 8192;
    // What one turn reads of a text given whole to find where its parts end.
    static constexpr qsizetype kScanChars = 1024 * 1024;

    // Where the scan of the text stands at a part's start.
    struct ScanState
    {
        // The line before is blank (the text's start counts as one).
        bool blankBefore = true;
        // Inside a fenced code block: its opening line, and its fence.
        QString fenceLine;
        QChar fenceMark;
        int fenceLength = 0;
        // Inside a table: its head and delimiter lines.
        QString tableHead;
        // The line before, for a table's head; empty when too long to carry.
        QString previousLine;
    };

    CardMarkdownParts();
    ~CardMarkdownParts() override;

    // Brings the parts to the text; false when nothing changed. When the text
    // goes on from the previous one only its last part is written again.
    // `beforeChange`, when given, hears the part updated in place and the
    // first position the update writes from, while it still holds the
    // previous text; parts after it are new.
    bool update(const QString &markdown, const CardMarkdownStyle &style,
                const std::function<void(int part, int position)> &beforeChange = {});
    const QString &markdown() const { return _markdown; }
    // Every part is built from its text and laid out at the text width.
    bool isComplete() const;

    // A new width lays the parts out again, a turn's share at a time.
    void setTextWidth(double width);
    double textWidth() const { return _width; }

    // The parts shown: built, in order from the text's start.
    int partCount() const;
    CardMarkdownDocument &part(int index) const;
    QTextDocument &document(int index) const;
    CardMarkdownDocument::Joins joins(int index) const;
    double partTop(int index) const;
    double partHeight(int index) const;
    // The part at a height, the first or last one beyond the ends.
    int partAt(double y) const;
    // What is shown, each part at its last laid-out height.
    double height() const;
    // The height at a width: laid out there when that is within a turn's
    // share, else estimated from the height at the text width, so a layout
    // weighing widths does not lay a long text out at each.
    double heightAt(double width);
    // The part is laid out at the text width now: it is painted or hit.
    void layOut(int index);
    // Characters of the parts before this one: a position spanning parts is this plus one in the part.
    int positionBase(int index) const;
    int length() const;

    // The most characters built and laid out in one turn of the loop.
    qsizetype busiestWork() const { return _busiestWork; }
    // Updates and later turns that built or laid out anything.
    int workSteps() const { return _workSteps; }

Q_SIGNALS:
    // Parts from `part` on were built, laid out again or dropped by a later turn
    // or by another view's update.
    void changed(int part);

private:
    struct Piece
    {
        qsizetype start = 0;
        // Where the part ends; none for the last one, which takes the rest.
        std::optional<qsizetype> end;
        ScanState state;
        std::unique_ptr<CardMarkdownDocument> doc;
        // The document holds this part's text and joins.
        bool current = false;
        double width = -1;
        double height = 0;
        int length = 0;
    };

    void split(size_t from);
    QString textOf(size_t index) const;
    CardMarkdownDocument::Joins joinsOf(size_t index) const;
    // Builds and lays out in order from the first part that needs it; returns
    // the first part touched, none when nothing needed work.
    std::optional<int> work(const std::function<void(int part, int position)> &beforeChange);
    void stepLater();
    void step();
    void layOutPiece(Piece &piece);
    void measure() const;
    void discard(std::unique_ptr<CardMarkdownDocument> doc);

    QString _markdown;
    CardMarkdownStyle _style;
    bool _hasText = false;
    double _width = 0;
    std::vector<Piece> _pieces;
    bool _stepQueued = false;
    // The last part is the rest of a text not read to its end yet for cuts.
    bool _cutting = false;
    mutable bool _measured = false;
    mutable std::vector<double> _tops;
    mutable std::vector<int> _bases;
    mutable int _shown = 0;
    mutable qsizetype _shownChars = 0;
    // What this turn built and laid out; the next turn's timer starts it again.
    qsizetype _turnWork = 0;
    qsizetype _busiestWork = 0;
    int _workSteps = 0;
};

} // namespace tavrio
