#include "app/service/note/stored_elements.h"

#include <optional>

namespace tavrio {

namespace {

// Where a list's brackets are, white space around it left out.
struct Brackets
{
    qsizetype open = -1;
    qsizetype close = -1;
    bool empty = true;
};

// Nothing when the text is no list; an empty text is an empty list.
std::optional<Brackets> bracketsOf(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size() - 1;
    while (first <= last && text.at(first).isSpace())
        ++first;
    while (last >= first && text.at(last).isSpace())
        --last;
    if (first > last)
        return Brackets{};
    if (first == last || text.at(first) != u'[' || text.at(last) != u']')
        return std::nullopt;
    qsizetype inner = first + 1;
    while (inner < last && text.at(inner).isSpace())
        ++inner;
    return Brackets{first, last, inner == last};
}

} // namespace

bool appendStoredElements(QString &stored, const QString &added)
{
    const auto own = bracketsOf(stored);
    const auto more = bracketsOf(added);
    if (!own || !more)
        return false;
    if (more->empty) {
        if (own->empty)
            stored = QStringLiteral("[]");
        return true;
    }
    if (own->empty) {
        stored = added;
        return true;
    }
    // Cut after the last element and grown in place: a text nobody else holds
    // is extended where it lies instead of copied.
    stored.truncate(own->close);
    stored += u',';
    stored += QStringView(added).mid(more->open + 1, more->close - more->open);
    return true;
}

} // namespace tavrio
