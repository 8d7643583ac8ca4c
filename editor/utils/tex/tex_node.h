#pragma once

#include <QString>

#include <vector>

namespace editor::tex {

// Parsed formula tree.
struct TexNode
{
    enum class Kind {
        Row,       // children in order
        Symbol,    // text; italic for variables
        Text,      // upright text (\text, function names)
        Space,     // width in em
        Frac,      // children: numerator, denominator; bar false for \binom
        Sqrt,      // children: body, optional index
        Scripts,   // children: base, superscript, subscript (empty rows when absent)
        BigOp,     // text; limits above and below when `limits`
        Delimited, // children: body; open and close delimiters
        Matrix,    // children: rows, each a Row of cells
        Overline,  // children: body
    };

    Kind kind = Kind::Row;
    QString text;
    bool italic = false;
    bool bar = true;
    bool limits = false;
    bool hasSup = false;
    bool hasSub = false;
    double em = 0;
    QString open;
    QString close;
    std::vector<TexNode> children;
};

} // namespace editor::tex
