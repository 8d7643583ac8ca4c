#include "base/clock.h"
#include "chain_dump.h"
#include "crdt/crdt_test_access.h"
#include "crdt/structs/item.h"
#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/undo_manager.h"
#include "crdt/utils/y_doc.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// One run of content of a kind the item keeps in its own allocation, in a
// list part (text or array), with what it reads as.
struct ContentRun
{
    const char *name;
    // Fills the run as a single item of `doc`'s root list and reads it back.
    std::function<void(crdt::YDoc &)> fill;
    std::function<QString(crdt::YDoc &)> read;
    // Removes [at, at + count) of the run.
    std::function<void(crdt::YDoc &, qint64, qint64)> remove;
    qint64 length;
};

std::shared_ptr<crdt::YText> contentRunText(crdt::YDoc &doc)
{
    return doc.get<crdt::YText>(QStringLiteral("t"), [] { return std::make_shared<crdt::YText>(); });
}

QString contentRunArray(crdt::YDoc &doc)
{
    QStringList out;
    for (const crdt::Any &v : doc.getArray()->toJsonList())
        out << v.debugString();
    return out.join(QLatin1Char(','));
}

std::vector<ContentRun> contentRuns()
{
    return {
        {"string", [](crdt::YDoc &doc) { contentRunText(doc)->insert(0, QStringLiteral("abcdef")); },
         [](crdt::YDoc &doc) { return contentRunText(doc)->toString(); },
         [](crdt::YDoc &doc, qint64 at, qint64 n) { contentRunText(doc)->remove(at, n); }, 6},
        {"values",
         [](crdt::YDoc &doc) {
        doc.getArray()->insert(
            0, {crdt::Any(1), crdt::Any(QStringLiteral("two")), crdt::Any(3.5), crdt::Any(true), crdt::Any()});
         },
         contentRunArray, [](crdt::YDoc &doc, qint64 at, qint64 n) { doc.getArray()->remove(at, n); }, 5},
        };
}

qsizetype contentRunStructs(crdt::YDoc &doc)
{
    return qsizetype(crdt::CrdtTestAccess::store(doc).structs(doc.clientId)->size());
}

} // namespace

// An item's content lives in the item's own allocation. A split at every
// offset must leave both halves their own content and merge back into one
// item; a deleted middle is collected in place and the rest still reads
// right; and undo brings the deleted part back from a copy of that content.
TEST(ItemContentTest, SplitCollectAndUndoAtEveryOffset)
{
    for (const ContentRun &run : contentRuns()) {
        for (qint64 at = 1; at < run.length; ++at) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QString::fromUtf8(run.name)).arg(at).toStdString());
            crdt::YDoc reference;
            run.fill(reference);
            const QString whole = run.read(reference);

            crdt::YDoc doc;
            doc.clientId = 1;
            run.fill(doc);
            doc.transact([&](crdt::Transaction &tr) {
                crdt::CrdtTestAccess::store(doc).getItemCleanStart(tr, crdt::ID(1, at));
                EXPECT_EQ(contentRunStructs(doc), 2);
                EXPECT_EQ(run.read(doc), whole);
            });
            // Nothing changed, so the cleanup merged the halves back.
            EXPECT_EQ(contentRunStructs(doc), 1);
            EXPECT_EQ(run.read(doc), whole);

            // One unit out of the middle: three items, the middle collected.
            base::FixedClock clock;
            clock.setMs(1'700'000'000'000);
            for (const bool undoable : {false, true}) {
                crdt::YDoc edited;
                edited.clientId = 1;
                run.fill(edited);
                std::unique_ptr<crdt::UndoManager> undo;
                if (undoable) {
                    auto scope = std::string(run.name) == "string"
                                     ? static_cast<crdt::AbstractType *>(contentRunText(edited).get())
                                     : static_cast<crdt::AbstractType *>(edited.getArray().get());
                    undo = std::make_unique<crdt::UndoManager>(
                        std::vector<crdt::AbstractType *>{scope}, [](crdt::Item *) { return true; },
                        std::vector<crdt::Origin>{crdt::Origin()}, &clock);
                }
                run.remove(edited, at, 1);
                crdt::YDoc expected;
                run.fill(expected);
                run.remove(expected, at, 1);
                EXPECT_EQ(run.read(edited), run.read(expected));
                EXPECT_EQ(contentRunStructs(edited), at + 1 < run.length ? 3 : 2);
                const auto *middle = static_cast<const crdt::Item *>(
                    crdt::CrdtTestAccess::store(edited).getItem(crdt::ID(1, at)));
                ASSERT_TRUE(middle->deleted());
                // Collected unless the undo manager keeps it for the undo.
                EXPECT_EQ(middle->content()->ref() == 1, !undoable);
                if (undoable) {
                    ASSERT_TRUE(undo->undo());
                    EXPECT_EQ(run.read(edited), whole);
                    ASSERT_TRUE(undo->redo());
                    EXPECT_EQ(run.read(edited), run.read(expected));
                }
            }
        }
    }
}

// A map key's value, a nested type and bytes are held in the key's item;
// overwriting a key collects the former item in place while the new one
// reads right, and the nested type's own items go with it.
TEST(ItemContentTest, OverwrittenMapValuesAreCollectedInPlace)
{
    crdt::YDoc doc;
    auto root = doc.getArray();
    auto block = std::make_shared<crdt::YMap>();
    root->insert(0, {crdt::Any(block)});
    const std::vector<crdt::Any> values = {crdt::Any(QStringLiteral("text")), crdt::Any(QByteArray("\x01\x02\x03", 3)),
                                           crdt::Any(std::make_shared<crdt::YText>(QStringLiteral("nested"))),
                                           crdt::Any(qint64(7)), crdt::Any(crdt::AnyList{crdt::Any(1), crdt::Any(2)})};
    // By id: collected neighbours of one key merge, so item pointers do not last.
    std::optional<crdt::ID> former;
    for (const crdt::Any &value : values) {
        SCOPED_TRACE(value.typeName().toStdString());
        block->set(QStringLiteral("k"), value);
        crdt::Item *now = block->map.value(QStringLiteral("k"));
        ASSERT_NE(now, nullptr);
        if (value.isType())
            EXPECT_EQ(block->get(QStringLiteral("k")).as<crdt::YText>()->toString(), QStringLiteral("nested"));
        else
            EXPECT_EQ(block->get(QStringLiteral("k")), value);
        if (former) {
            const auto *was = static_cast<const crdt::Item *>(crdt::CrdtTestAccess::store(doc).getItem(*former));
            EXPECT_TRUE(was->deleted());
            EXPECT_EQ(was->content()->ref(), 1);
            EXPECT_EQ(was->content()->length(), was->length);
        }
        former = now->id();
    }
    root->remove(0, 1);
    EXPECT_EQ(root->length, 0);
}

namespace {

struct FormatPair
{
    const char *name;
    QString key;
    crdt::Any value;
    // Whether two marks of the pair share one value.
    bool shared;
};

std::vector<FormatPair> formatPairs()
{
    const QString longText(40, QLatin1Char('x'));
    return {
        {"BoldOn", QStringLiteral("bold"), crdt::Any(true), true},
        {"BoldOff", QStringLiteral("bold"), crdt::Any(), true},
        {"NotBold", QStringLiteral("bold"), crdt::Any(false), true},
        {"Colour", QStringLiteral("color"), crdt::Any(qint64(4294901760)), true},
        {"ShortLink", QStringLiteral("url"), crdt::Any(QStringLiteral("u")), true},
        {"LongLink", QStringLiteral("url"), crdt::Any(longText), false},
        {"Double", QStringLiteral("size"), crdt::Any(1.5), false},
        {"LongKey", longText, crdt::Any(true), false},
    };
}

// Named in failures, without the raw bytes of the values.
void PrintTo(const FormatPair &pair, std::ostream *out)
{
    *out << pair.name;
}

class FormatMarkTest : public ::testing::TestWithParam<FormatPair>
{
};

void checkFormatPair(const FormatPair &pair);

TEST_P(FormatMarkTest, ReadsBackItsPairAndSharesOnlyShortOnes)
{
    const FormatPair &pair = GetParam();
    // Shared marks are kept per thread, and the table has room for a few
    // hundred: a fresh thread's table is not filled by earlier tests.
    std::thread([&] { checkFormatPair(pair); }).join();
}

void checkFormatPair(const FormatPair &pair)
{
    const crdt::ContentFormat first(pair.key, pair.value);
    const crdt::ContentFormat second(pair.key, pair.value);
    const auto copied = first.copy();
    const auto &copy = std::get<crdt::ContentFormat>(copied);
    for (const crdt::ContentFormat *mark : {&first, &second, &copy}) {
        EXPECT_EQ(mark->key(), pair.key);
        EXPECT_EQ(mark->value(), pair.value);
        EXPECT_EQ(mark->value().kind(), pair.value.kind());
    }
    EXPECT_EQ(&first.value() == &second.value(), pair.shared);
    EXPECT_EQ(&copy.value(), &first.value());
    // Every other pair of the table reads as itself beside this one.
    for (const FormatPair &other : formatPairs()) {
        const crdt::ContentFormat mark(other.key, other.value);
        EXPECT_EQ(mark.key(), other.key) << other.name;
        EXPECT_EQ(mark.value(), other.value) << other.name;
        if (other.name != std::string(pair.name))
            EXPECT_NE(&mark.value(), &first.value()) << other.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, FormatMarkTest, ::testing::ValuesIn(formatPairs()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FormatMarkSharing, MarksOutliveTheThreadThatMadeThemAndManyPairsStayApart)
{
    std::optional<crdt::ContentFormat> made;
    std::thread([&] { made.emplace(QStringLiteral("bold"), crdt::Any(true)); }).join();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->key(), QStringLiteral("bold"));
    EXPECT_EQ(made->value(), crdt::Any(true));
    // Past the shared table's room each pair still holds its own value.
    std::vector<crdt::ContentFormat> colours;
    colours.reserve(2000);
    for (qint64 i = 0; i < 2000; ++i)
        colours.emplace_back(QStringLiteral("color"), crdt::Any(i));
    for (qint64 i = 0; i < 2000; ++i)
        ASSERT_EQ(colours[size_t(i)].value(), crdt::Any(i)) << i;
}

struct RunValues
{
    const char *name;
    crdt::AnyList values;
    // Whether two runs of these values share one record.
    bool shared;
};

std::vector<RunValues> runValues()
{
    const QString longText(40, QLatin1Char('y'));
    return {
        {"Type", {crdt::Any(QStringLiteral("text"))}, true},
        {"Level", {crdt::Any(2)}, true},
        {"Checked", {crdt::Any(false)}, true},
        {"None", {crdt::Any()}, true},
        {"LongText", {crdt::Any(longText)}, false},
        {"Real", {crdt::Any(0.5)}, false},
        {"OneList", {crdt::Any(crdt::AnyList{crdt::Any(1), crdt::Any(2)})}, false},
        {"Several", {crdt::Any(1), crdt::Any(QStringLiteral("two")), crdt::Any()}, false},
        {"Empty", {}, false},
    };
}

void PrintTo(const RunValues &run, std::ostream *out)
{
    *out << run.name;
}

class AnyRunTest : public ::testing::TestWithParam<RunValues>
{
};

void checkRunValues(const RunValues &c)
{
    const crdt::ContentAny first(c.values);
    const crdt::ContentAny second(c.values);
    const auto copied = first.copy();
    const auto &copy = std::get<crdt::ContentAny>(copied);
    for (const crdt::ContentAny *content : {&first, &second, &copy}) {
        EXPECT_EQ(content->getContent(), c.values);
        EXPECT_EQ(content->length(), qint64(c.values.size()));
    }
    if (!c.values.empty())
        EXPECT_EQ(&first.values[0] == &second.values[0], c.shared);
    // Appending, cutting and appending again keeps the values apart from
    // the runs that shared them.
    crdt::ContentAny grown(c.values);
    ASSERT_TRUE(grown.mergeWith(crdt::ContentAny(crdt::Any(7))));
    crdt::AnyList expected = c.values;
    expected.push_back(crdt::Any(7));
    EXPECT_EQ(grown.getContent(), expected);
    const auto right = grown.splice(qint64(c.values.size()));
    EXPECT_EQ(grown.getContent(), c.values);
    EXPECT_EQ(std::get<crdt::ContentAny>(right).getContent(), crdt::AnyList{crdt::Any(7)});
    grown.values.truncate(0);
    EXPECT_EQ(grown.length(), 0);
    EXPECT_EQ(first.getContent(), c.values);
}

TEST_P(AnyRunTest, ReadsBackAndSharesOnlyShortSingleValues)
{
    // As for format marks, a fresh thread's table is not filled by earlier tests.
    std::thread([&] { checkRunValues(GetParam()); }).join();
}

INSTANTIATE_TEST_SUITE_P(Runs, AnyRunTest, ::testing::ValuesIn(runValues()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
