#pragma once

#include <QtGlobal>

#include <optional>

namespace html_import {

enum class FontStyle { normal, italic };

// The nine CSS weights; 400 is normal, 700 bold.
enum class FontWeight { w100 = 100, w200 = 200, w300 = 300, w400 = 400, w500 = 500,
                        w600 = 600, w700 = 700, w800 = 800, w900 = 900 };

enum class DecorationLine : quint8 { underline = 1, overline = 2, lineThrough = 4 };

// A set of decoration lines; the empty set is "none", a present value.
class TextDecoration
{
public:
    TextDecoration() = default;
    TextDecoration(std::initializer_list<DecorationLine> lines);
    static TextDecoration none() { return {}; }

    bool contains(DecorationLine line) const { return _bits & quint8(line); }
    void add(DecorationLine line) { _bits |= quint8(line); }
    bool isEmpty() const { return _bits == 0; }
    bool operator==(const TextDecoration &other) const { return _bits == other._bits; }

private:
    quint8 _bits = 0;
};

// Formatting that the HTML import reads off a node: each field may be absent,
// and an absent field says nothing about its property.
struct Style
{
    std::optional<quint32> color; // ARGB
    std::optional<FontStyle> fontStyle;
    std::optional<FontWeight> fontWeight;
    std::optional<TextDecoration> textDecoration;

    // The other record's value wherever it has one, else this record's.
    Style merge(const Style &other) const;
    bool operator==(const Style &other) const = default;
};

} // namespace html_import
