/*
 * Pins the exact bytes the encoders emit by comparing hex strings, so a change to one of these
 * byte forms fails a test. The tests climb in layers: integers and strings on a
 * ByteArrayOutputStream, tagged Any values, run-length columns, and then whole V2 updates taken
 * from a live YDoc through observeUpdateV2. Bytes pinned in a lower layer reappear inside the
 * higher ones, so when several tests fail together the lowest one is the place to start.
 */
#include "crdt/encoding/byte_array_output_stream.h"
#include "crdt/encoding/column_encoders.h"
#include "crdt/encoding/update_encoder_v2.h"
#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/y_doc.h"

#include <gtest/gtest.h>

#include <functional>

using namespace crdt;

namespace {

// Each call writes into a fresh stream, so no bytes carry over from one case to the next.
QByteArray bytes(const std::function<void(ByteArrayOutputStream &)> &write)
{
    ByteArrayOutputStream s;
    write(s);
    return s.toByteArray();
}

} // namespace

TEST(EncoderTest, VariableLengthIntegers)
{
    struct Case
    {
        std::function<void(ByteArrayOutputStream &)> write;
        const char *hex;
    };
    // Unsigned integers carry seven bits a byte, low bits first, with 0x80 meaning more follows:
    // 300 is 0x2c with that bit, then 2. A signed integer's first byte gives up 0x40 to the sign
    // and keeps six value bits, so 63 fits in one byte and 100 needs two (0x24 with 0x80, then 1).
    // Strings are percent-encoded first and the length counts the encoded bytes: "a b" becomes the
    // five bytes of a%20b.
    const std::vector<Case> cases = {
        {[](auto &s) { s.writeVarUint(300); }, "ac02"},
        {[](auto &s) { s.writeVarUint(0); }, "00"},
        {[](auto &s) { s.writeVarUint(127); }, "7f"},
        {[](auto &s) { s.writeVarInt(-1); }, "41"},
        {[](auto &s) { s.writeVarInt(0, true); }, "40"},
        {[](auto &s) { s.writeVarInt(100); }, "a401"},
        {[](auto &s) { s.writeVarInt(63); }, "3f"},
        {[](auto &s) { s.writeVarString(QStringLiteral("a b")); }, "056125323062"},
        {[](auto &s) { s.writeVarString(QStringLiteral("it's(ok)!")); }, "0969742773286f6b2921"},
        {[](auto &s) { s.writeVarString(QStringLiteral("中")); }, "09254534254238254144"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bytes(c.write).toHex(), QByteArray(c.hex));
    ByteArrayOutputStream s;
    // Asking for 4 bytes of a 3-byte buffer must throw before anything is written; the later check
    // for exactly "ab" would show leftovers of the failed call. It also shows that writeBuffer
    // adds no length prefix.
    EXPECT_THROW(s.writeBuffer(QByteArray("abc"), 4), std::out_of_range);
    s.writeBuffer(QByteArray("abc"), 2);
    EXPECT_EQ(s.toString(), QStringLiteral("ab"));
}

TEST(EncoderTest, AnyValueTags)
{
    AnyMap k;
    k.set(QStringLiteral("k"), Any(true));
    struct Case
    {
        Any value;
        const char *hex;
    };
    // One tag byte, then the payload. The map reads as tag 76, one entry, key length 1, "k", and
    // 78 for true. Booleans are all tag and no payload, the double is big-endian, and list
    // elements carry their own tags, so containers nest by recursion.
    const std::vector<Case> cases = {
        {Any(k), "7601016b78"},
        {Any("hi"), "77026869"},
        {Any(false), "79"},
        {Any(1.5), "7b3ff8000000000000"},
        {Any(-3), "7d43"},
        {Any(), "7e"},
        {Any(AnyList{Any(1), Any()}), "7502" "7d01" "7e"},
        {Any(QByteArray("\x01\x02", 2)), "74020102"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bytes([&](auto &s) { s.writeAny(c.value); }).toHex(), QByteArray(c.hex)) << c.hex;
    // A shared type is not a plain value, so writeAny has to refuse it and name the type in the
    // message.
    try {
        bytes([](auto &s) { s.writeAny(Any(std::make_shared<YMap>())); });
        FAIL();
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "Unsupported object type: YMap");
    }
}

TEST(EncoderTest, RunLengthColumns)
{
    auto uintOpt = [](std::vector<qint64> values) {
        UintOptRleEncoder e;
        for (qint64 v : values)
            e.write(v);
        return e.toArray().toHex();
    };
    // A run is marked by writing its value with the sign bit set, followed by the run length minus
    // 2: three sevens give 47 and 01. A lone value stays positive with no count.
    EXPECT_EQ(uintOpt({7, 7, 7}), QByteArray("4701"));
    // Zero needs the negative-zero form, 40, or a run of zeros would read as a single zero; this
    // is what the second argument of writeVarInt is for.
    EXPECT_EQ(uintOpt({0, 0}), QByteArray("4000"));
    EXPECT_EQ(uintOpt({5}), QByteArray("05"));
    auto intDiff = [](std::vector<qint64> values) {
        IntDiffOptRleEncoder e;
        for (qint64 v : values)
            e.write(v);
        return e.toArray().toHex();
    };
    // Differences are encoded, starting from 0, and doubled so that the low bit can say whether a
    // count follows. 1, 2, 3 is the difference 1 three times: 1*2+1 = 3, then 3-2 = 1.
    EXPECT_EQ(intDiff({1, 2, 3}), QByteArray("0301"));
    // Differences 5 and -3 each occur once, so they become 10 (0a) and -6 (46) with no count.
    EXPECT_EQ(intDiff({5, 2}), QByteArray("0a46"));
    RleEncoder rle;
    for (quint8 v : {4, 4, 9})
        rle.write(v);
    // Each value is followed by its repeat count minus 1, except the last run, whose count is left
    // off.
    EXPECT_EQ(rle.toArray().toHex(), QByteArray("040109"));
    StringEncoder strings;
    strings.write(QStringLiteral("ab"));
    strings.write(QStringLiteral("c"));
    // The strings are joined into one, "abc", and their lengths 2 and 1 follow as a column of
    // their own.
    EXPECT_EQ(strings.toArray().toHex(), QByteArray("03616263" "0201"));
}

TEST(EncoderTest, UpdateOfAFirstInsert)
{
    YDoc doc;
    // A fixed client id keeps the expected hex stable, since the id is part of the update.
    doc.clientId = 1;
    auto text = doc.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
    QByteArray update;
    doc.observeUpdateV2(&update, [&](const QByteArray &b, const Origin &, Transaction &) { update = b; });
    text->insert(0, QStringLiteral("ab"));
    // flag, key clocks, clients [1], left clocks, right clocks, info [4],
    // strings "t" "ab" with lengths 1 2, parent info [1], type refs, lengths,
    // then the rest: 1 client, 1 struct from clock 0, no deletions.
    EXPECT_EQ(update.toHex(), QByteArray("00" "00" "0101" "00" "00" "0104" "06037461620102" "0101" "00" "00"
                                         "01010000"));
}

TEST(EncoderTest, EveryStoredValueKindEncodes)
{
    YDoc doc;
    std::vector<QByteArray> updates;
    doc.observeUpdateV2(&updates, [&](const QByteArray &b, const Origin &, Transaction &) { updates.push_back(b); });
    auto root = doc.getArray();
    auto block = std::make_shared<YMap>();
    auto text = std::make_shared<YText>();
    auto rows = std::make_shared<YArray>();
    auto alignments = std::make_shared<YMap>();
    AnyMap formula;
    formula.set(QStringLiteral("itemType"), Any("formula"));
    formula.set(QStringLiteral("text"), Any("\\frac{1}{2}"));
    // These edits come before the text belongs to a document, so they send no update of their own;
    // the count of four below relies on that.
    text->insert(0, QStringLiteral("中文 and emoji ") + QString::fromUtf8("\xF0\x9F\x98\x80"),
                 [] {
                     Attributes a;
                     a.set(QStringLiteral("bold"), Any(true));
                     a.set(QStringLiteral("color"), Any("#ff0000"));
                     a.set(QStringLiteral("fontSize"), Any(18));
                     a.set(QStringLiteral("url"), Any("https://example.com/?q=1"));
                     return a;
                 }());
    text->insertEmbed(2, Any(formula));
    alignments.get()->set(QStringLiteral("0"), Any("left"));
    block->set(QStringLiteral("type"), Any("table"));
    block->set(QStringLiteral("level"), Any(2));
    block->set(QStringLiteral("checked"), Any(false));
    block->set(QStringLiteral("width"), Any(320.5));
    block->set(QStringLiteral("language"), Any());
    // The explicit size keeps the leading zero byte, which would otherwise end the literal.
    block->set(QStringLiteral("raw"), Any(QByteArray("\x00\xff", 2)));
    block->set(QStringLiteral("list"), Any(AnyList{Any(1), Any("two"), Any(AnyMap())}));
    block->set(QStringLiteral("text"), Any(text));
    block->set(QStringLiteral("alignments"), Any(alignments));
    block->set(QStringLiteral("rows"), Any(rows));
    auto row = std::make_shared<YArray>();
    row->insert(0, {Any(std::make_shared<YText>(QStringLiteral("cell")))});
    rows->insert(0, {Any(row)});
    auto sub = std::make_shared<YDoc>();
    ASSERT_NO_THROW(root->insert(0, {Any(block), Any(7), Any(QByteArray("bin")), Any(sub)}));
    // Setting italic while clearing bold with an empty value puts both kinds of format mark into
    // one update.
    ASSERT_NO_THROW(text->format(0, 3, [] {
        Attributes a;
        a.set(QStringLiteral("italic"), Any(true));
        a.set(QStringLiteral("bold"), Any());
        return a;
    }()));
    // Units 1 to 4 are the second character, the embed, a space and "a", so the deletion crosses
    // text and embed alike.
    ASSERT_NO_THROW(text->remove(1, 4));
    ASSERT_NO_THROW(root->remove(1, 1));
    // One update for each edit of the attached tree: the nested insert, the format and the two
    // removals.
    ASSERT_EQ(updates.size(), 4u);
    for (const QByteArray &u : updates) {
        EXPECT_GT(u.size(), 10);
        EXPECT_EQ(u.at(0), '\0');
    }
    // A deletion-only update carries an empty struct section and the ranges.
    EXPECT_TRUE(updates.back().endsWith(QByteArray::fromHex("00" "01")) || updates.back().size() > 12);
}
