/*
 * Compares YText with a plain in-memory model by applying the same random edits to both. One test
 * mixes inserts, removals and formatting and keeps a bold and an italic flag per character; the
 * other imitates typing and compares with a QString. The generator is seeded from the test
 * parameter, so a failing seed replays the same edits. Each step must draw its random numbers
 * before changing either side, and both sides must receive the same position and length.
 */
#include "crdt/types/y_text.h"
#include "crdt/utils/y_doc.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace crdt;

namespace {

// One character of the plain model with the attributes it must carry.
struct ModelChar
{
    QChar ch;
    bool bold = false;
    bool italic = false;
};

// Both keys are always present, with a null value standing for off. The inserted text thus states
// its own format in full, matching the model, instead of taking over what surrounds it.
Attributes attributesFor(bool bold, bool italic)
{
    Attributes a;
    a.set(QStringLiteral("bold"), bold ? Any(true) : Any());
    a.set(QStringLiteral("italic"), italic ? Any(true) : Any());
    return a;
}

// Spreads each run back into single characters. A run without attributes, or without one of the
// keys, reads as off.
std::vector<ModelChar> fromDelta(const DeltaList &delta)
{
    std::vector<ModelChar> out;
    for (const Delta &d : delta) {
        const Attributes a = d.attributes.value_or(Attributes());
        const bool b = a.value(QStringLiteral("bold")).toBool();
        const bool i = a.value(QStringLiteral("italic")).toBool();
        for (QChar c : d.insert.toString())
            out.push_back({c, b, i});
    }
    return out;
}

// Renders the model as text so that a mismatch prints readably: a bold "x" followed by a plain "y"
// gives "xb|y|".
QString describe(const std::vector<ModelChar> &chars)
{
    QString out;
    for (const ModelChar &c : chars)
        out += QString(c.ch + QString(c.bold ? QStringLiteral("b") : QString()) + QString(c.italic ? QStringLiteral("i") : QString()) + QLatin1Char('|'));
    return out;
}

class TextModelTest : public ::testing::TestWithParam<quint32>
{};

} // namespace

TEST_P(TextModelTest, RandomEditsMatchAPlainModel)
{
    QRandomGenerator rng(GetParam());
    YDoc doc;
    doc.clientId = 1;
    auto text = doc.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
    std::vector<ModelChar> model;
    // Each character here is a single QChar, so no random cut can split a surrogate pair.
    const QString alphabet = QString(QStringLiteral("abcxyz 中文") + QString::fromUtf8("\xC3\xA9"));
    for (int step = 0; step < 3000; ++step) {
        const int len = int(model.size());
        const int op = int(rng.bounded(10));
        // Of ten draws, 0 to 4 insert, 5 to 7 remove and 8 or 9 format. An empty text must insert,
        // since the other branches draw a position below len.
        if (len == 0 || op < 5) {
            const int at = int(rng.bounded(len + 1));
            const bool b = rng.bounded(3) == 0;
            const bool i = rng.bounded(4) == 0;
            QString s;
            for (int k = int(rng.bounded(1, 5)); k > 0; --k)
                s += alphabet.at(int(rng.bounded(alphabet.size())));
            text->insert(at, s, attributesFor(b, i));
            for (int k = 0; k < s.size(); ++k)
                model.insert(model.begin() + at + k, ModelChar{s.at(k), b, i});
        } else if (op < 8) {
            const int at = int(rng.bounded(len));
            // The upper bound is exclusive, hence the + 1. With len 10 and at 8, min(2, 5) + 1 is
            // 3, so 1 or 2 units go and the removal stays inside the model.
            const int n = int(rng.bounded(1, std::min(len - at, 5) + 1));
            text->remove(at, n);
            model.erase(model.begin() + at, model.begin() + at + n);
        } else {
            const int at = int(rng.bounded(len));
            // The range may reach the end but not pass it, because formatting past the end can add
            // a newline that the model lacks.
            const int n = int(rng.bounded(1, len - at + 1));
            const bool on = rng.bounded(2) == 0;
            const bool useBold = rng.bounded(2) == 0;
            Attributes a;
            a.set(useBold ? QStringLiteral("bold") : QStringLiteral("italic"), on ? Any(true) : Any());
            text->format(at, n, a);
            for (int k = at; k < at + n; ++k)
                (useBold ? model[size_t(k)].bold : model[size_t(k)].italic) = on;
        }
        ASSERT_EQ(text->length, qint64(model.size())) << "step " << step;
        // The length is checked at each step; the full comparison walks the whole text, so it runs
        // every 50 steps and after the last.
        if (step % 50 == 0 || step == 2999) {
            const auto actual = fromDelta(text->toDelta());
            ASSERT_EQ(describe(actual), describe(model)) << "step " << step;
        }
    }
    QString plain;
    for (const ModelChar &c : model)
        plain += c.ch;
    EXPECT_EQ(text->toString(), plain);
    // Adjacent runs never share attributes.
    const DeltaList delta = text->toDelta();
    for (size_t k = 1; k < delta.size(); ++k)
        EXPECT_NE(delta[k - 1].attributes, delta[k].attributes) << k;
}

TEST_P(TextModelTest, PlainTypingMatchesQString)
{
    QRandomGenerator rng(GetParam() * 31 + 5);
    YDoc doc;
    auto text = doc.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
    QString model;
    int cursor = 0;
    for (int step = 0; step < 5000; ++step) {
        // Mostly typing near a moving cursor, like a person editing.
        if (rng.bounded(20) == 0)
            cursor = int(rng.bounded(model.size() + 1));
        // Three draws in four insert; the rest delete before the cursor, like backspace. With the
        // cursor at 0 such a step does nothing.
        if (model.isEmpty() || rng.bounded(4) != 0) {
            const QChar c(ushort('a' + rng.bounded(26)));
            text->insert(cursor, QString(c));
            model.insert(cursor, c);
            ++cursor;
        } else if (cursor > 0) {
            text->remove(cursor - 1, 1);
            model.remove(cursor - 1, 1);
            --cursor;
        }
    }
    EXPECT_EQ(text->toString(), model);
    EXPECT_EQ(text->length, model.size());
}

INSTANTIATE_TEST_SUITE_P(Seeds, TextModelTest, ::testing::Values(1u, 2u, 3u, 99u));
