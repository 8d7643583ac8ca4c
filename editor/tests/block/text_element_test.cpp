/*
 * Checks the position arithmetic of text elements. An element's own text comes first and its child
 * runs follow; each run stores its offset, and a formula takes one position however long its
 * source is. Most tests build the same seven-position sample, apply one edit (delete, split,
 * insert, sub-range) and compare own text, run offsets and total length, all of which the edit
 * must bring up to date. The last test covers link lookup by affinity and the styled spans built
 * from the runs.
 */
#include "editor/block/element/pryx_text_element.h"

#include <gtest/gtest.h>

namespace editor {
namespace {

// Without an itemType the result is an ordinary text run; formula passes one to get a leaf item.
PryxTextElementPtr run(const QString &text, std::optional<QString> itemType = std::nullopt)
{
    return PryxTextElement::make({.text = text, .itemType = std::move(itemType)});
}

PryxTextElementPtr formula(const QString &source = QStringLiteral("y"))
{
    return run(source, QStringLiteral("formula"));
}

// "ab" with runs "cd", a formula and "ef": positions 0-2, 2-4, 4, 5-7.
PryxTextElementPtr sample()
{
    return PryxTextElement::make({.text = QStringLiteral("ab"),
                                  .children = TextRuns{run(QStringLiteral("cd")), formula(), run(QStringLiteral("ef"))}});
}

// Texts and offsets of the runs, as "text@offset" (formula as "$src@offset").
std::string runs(const PryxTextElement &e)
{
    std::string out;
    for (const auto &r : e.children.value_or(TextRuns())) {
        if (!out.empty())
            out += ' ';
        out += (r->isLeafItem() ? "$" : "") + r->text.value_or(QStringLiteral("<none>")).toStdString() + "@"
            + std::to_string(r->offset);
    }
    return out;
}

TEST(TextElementLength, OffsetsAndEmptyRuns)
{
    auto e = sample();
    EXPECT_EQ(e->length, 7);
    EXPECT_EQ(runs(*e), "cd@2 $y@4 ef@5");

    // Runs with empty text or no text at all are dropped while the element is built, so "x" is the
    // sole run left and starts at 0.
    auto sparse = PryxTextElement::make(
        {.children = TextRuns{run(QString()), PryxTextElement::make(), run(QStringLiteral("x"))}});
    EXPECT_EQ(runs(*sparse), "x@0");
    EXPECT_EQ(sparse->length, 1);

    auto leaf = formula(QStringLiteral("a^2+b^2"));
    // The argument is the offset at which the item starts: calcLength stores it and returns the
    // length. The seven-character source still counts as 1.
    EXPECT_EQ(leaf->calcLength(3), 1);
    EXPECT_EQ(leaf->offset, 3);
}

TEST(TextElementEdit, DeleteRange)
{
    struct Case
    {
        // Positions in the parent element; start is included and end is not.
        qint64 start, end;
        const char *own;
        std::string runs;
        qint64 length;
    };
    // For 1-3 the "b" of the own text and the "c" of the first run go. That leaves "a", then "d"
    // at 1, the formula at 2 and "ef" at 3, 5 positions in total. An end of 99 is clipped to the
    // length, 7.
    const Case cases[] = {
        {4, 5, "ab", "cd@2 ef@4", 6},   // the formula alone
        {1, 3, "a", "d@1 $y@2 ef@3", 5}, // across own text and a run
        {0, 7, "", "", 0},
        {3, 6, "ab", "c@2 f@3", 4},
        {5, 99, "ab", "cd@2 $y@4", 5},   // clipped end
    };
    for (const Case &c : cases) {
        auto e = sample();
        e->deleteRange(c.start, c.end);
        EXPECT_EQ(e->text.value_or(QString()).toStdString(), c.own) << c.start << "-" << c.end;
        EXPECT_EQ(runs(*e), c.runs) << c.start << "-" << c.end;
        EXPECT_EQ(e->length, c.length) << c.start << "-" << c.end;
    }
}

TEST(TextElementEdit, SplitText)
{
    struct Case
    {
        qint64 at;
        const char *headOwn;
        std::string headRuns;
        qint64 headLength;
        const char *tailOwn;
        std::string tailRuns;
        qint64 tailLength;
    };
    // Offsets in the tail start again from 0, and the two lengths always add up to 7. Splitting at
    // 3 cuts "cd": "c" stays at 2 in the head, "d" moves to 0 in the tail. Up to position 2 the
    // cut falls in or at the edge of the own text, so the tail gets a text, empty at 2. Past it
    // the tail has none.
    const Case cases[] = {
        {4, "ab", "cd@2", 4, "<none>", "$y@0 ef@1", 3}, // exactly at the end of "cd"
        {3, "ab", "c@2", 3, "<none>", "d@0 $y@1 ef@2", 4},
        {5, "ab", "cd@2 $y@4", 5, "<none>", "ef@0", 2},
        {1, "a", "", 1, "b", "cd@1 $y@3 ef@4", 6},
        {0, "", "", 0, "ab", "cd@2 $y@4 ef@5", 7},
        {2, "ab", "", 2, "", "cd@0 $y@2 ef@3", 5},
    };
    for (const Case &c : cases) {
        // splitText shortens the element it is called on and returns the rest, so each case needs
        // a fresh sample.
        auto head = sample();
        auto tail = head->splitText(c.at);
        EXPECT_EQ(head->text.value_or(QStringLiteral("<none>")).toStdString(), c.headOwn) << c.at;
        EXPECT_EQ(runs(*head), c.headRuns) << c.at;
        EXPECT_EQ(head->length, c.headLength) << c.at;
        EXPECT_EQ(tail->text.value_or(QStringLiteral("<none>")).toStdString(), c.tailOwn) << c.at;
        EXPECT_EQ(runs(*tail), c.tailRuns) << c.at;
        EXPECT_EQ(tail->length, c.tailLength) << c.at;
    }
}

TEST(TextElementEdit, SplitLeafRecomputesLength)
{
    // A formula has a single position, so it can only be split before or after it. After it, the
    // formula stays whole, and the new element takes over type and indent but no text.
    auto atEnd = PryxTextElement::make({.text = QStringLiteral("x"), .itemType = QStringLiteral("formula"),
                                        .type = QStringLiteral("quote"), .indent = 2});
    auto empty = atEnd->splitText(1);
    EXPECT_TRUE(atEnd->isLeafItem());
    EXPECT_EQ(atEnd->length, 1);
    EXPECT_EQ(empty->type, QStringLiteral("quote"));
    EXPECT_EQ(empty->indent, 2);
    EXPECT_FALSE(empty->text);
    EXPECT_EQ(empty->length, 0);

    // Before it, the formula moves whole into the returned element, and the head loses its item
    // type along with its text.
    auto atStart = PryxTextElement::make({.text = QStringLiteral("x"), .itemType = QStringLiteral("formula")});
    auto moved = atStart->splitText(0);
    EXPECT_TRUE(moved->isLeafItem());
    EXPECT_EQ(moved->text, QStringLiteral("x"));
    EXPECT_EQ(moved->length, 1);
    EXPECT_FALSE(atStart->isLeafItem());
    EXPECT_FALSE(atStart->text);
    // The head no longer holds the formula, so it has no length left.
    EXPECT_EQ(atStart->length, 0);
}

TEST(TextElementEdit, MergeInsertAndSubElement)
{
    auto bare = PryxTextElement::make({.text = QStringLiteral("a")});
    // Merging an element with no content still leaves a children list behind, an empty one.
    bare->merge(*PryxTextElement::make());
    ASSERT_TRUE(bare->children);
    EXPECT_TRUE(bare->children->empty());

    auto red = PryxTextElement::make({.text = QStringLiteral("x"), .color = 4294901760});
    // The merged element's own text becomes a run, so its colour stays with it and does not spread
    // to "a".
    bare->merge(*red);
    EXPECT_EQ(runs(*bare), "x@1");
    EXPECT_EQ(bare->children->front()->color, 4294901760);
    EXPECT_EQ(bare->length, 2);

    auto e = sample();
    // Position 3 lies inside "cd", so the run is cut into "c" and "d" around the new bold run. In
    // getText the formula reads as one space, which keeps string indexes equal to positions.
    e->insertElement(3, *PryxTextElement::make({.text = QStringLiteral("Z"), .bold = true}));
    EXPECT_EQ(e->getText(), QStringLiteral("abcZd ef"));
    EXPECT_EQ(e->length, 8);
    EXPECT_EQ(runs(*e), "c@2 Z@3 d@4 $y@5 ef@6");

    struct Case
    {
        qint64 s, e;
        const char *own;
        std::string runs;
    };
    // Offsets are counted from the start of the part: 1-5 keeps "b", so "cd" begins at 1 and the
    // formula at 3. An empty range gives an empty element, and an end past the text is clipped.
    const Case cases[] = {{1, 5, "b", "cd@1 $y@3"}, {3, 6, "", "d@0 $y@1 e@2"}, {4, 4, "", ""}, {0, 99, "ab", "cd@2 $y@4 ef@5"}};
    for (const Case &c : cases) {
        auto part = sample()->subElement(c.s, c.e);
        EXPECT_EQ(part->text.value_or(QString()).toStdString(), c.own) << c.s << "-" << c.e;
        EXPECT_EQ(runs(*part), c.runs) << c.s << "-" << c.e;
    }
}

TEST(TextElementLinks, GetElementAffinityAndSpan)
{
    auto link = PryxTextElement::make({.text = QStringLiteral("cd"), .url = QStringLiteral("u")});
    auto e = PryxTextElement::make({.text = QStringLiteral("ab"), .children = TextRuns{link, run(QStringLiteral("ef"))}});
    using A = TextAffinity;
    // The link covers 2-4. At a boundary the affinity decides: upstream means the character
    // before, downstream the one after. So 2 downstream and 4 upstream hit the link, while 2
    // upstream belongs to "ab" and 4 downstream to "ef". Position 5 is inside "ef", and a plain
    // run also yields null.
    const std::pair<TextPosition, bool> cases[] = {
        {{3, A::upstream}, true},   {{2, A::downstream}, true}, {{4, A::upstream}, true},
        {{2, A::upstream}, false},  {{4, A::downstream}, false}, {{5, A::upstream}, false},
    };
    for (const auto &[position, hit] : cases)
        EXPECT_EQ(e->getElement(position) != nullptr, hit) << position.offset << int(position.affinity);

    const TextSpan plain = link->getSpan({}, {});
    EXPECT_EQ(plain.style.color, QColor(3, 169, 244));
    EXPECT_FALSE(plain.style.decoration.underline);
    // The underline depends on the position passed as second argument; the same link had none
    // without it.
    EXPECT_TRUE(link->getSpan({}, {{3, A::downstream}}).style.decoration.underline);

    // Hiding by colour makes the letters fully transparent and paints the background in the link's
    // colour at 0.8 opacity, so a bar covers the text's place.
    const TextSpan hidden = link->getSpan({HideTextMode::color}, {});
    EXPECT_EQ(hidden.style.color->alpha(), 0);
    QColor blue(3, 169, 244);
    blue.setAlphaF(0.8f);
    EXPECT_EQ(hidden.style.background, blue);

    auto underlined = PryxTextElement::make({.text = QStringLiteral("u"), .underline = true});
    const TextSpan grey = underlined->getSpan({HideTextMode::underline}, {});
    EXPECT_EQ(grey.style.background->red(), 158);
    // QColor stores alpha as an integer, hence the tolerance.
    EXPECT_NEAR(grey.style.background->alphaF(), 0.2, 0.01);

    const TextSpan tree = sample()->getSpan({}, {});
    // The own text is not among the children: there is one span per run, in run order, and the
    // formula becomes a placeholder.
    ASSERT_EQ(tree.children.size(), 3u);
    EXPECT_TRUE(tree.children[1].placeholder);
    EXPECT_EQ(tree.children[2].text, QStringLiteral("ef"));
}

} // namespace
} // namespace editor
