#include "base/clock.h"
#include "crdt/crdt_test_access.h"
#include "crdt/encoding/encoding_utils.h"
#include "crdt/encoding/update_encoder_v2.h"
#include "crdt/structs/item.h"
#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/delete_set.h"
#include "crdt/utils/undo_manager.h"
#include "crdt/utils/y_doc.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

// The whole document as one update: every struct from clock 0 and the
// deleted ranges.
QByteArray sessionDocumentBytes(crdt::YDoc &doc)
{
    crdt::DeleteSet ds;
    for (const auto &entry : crdt::CrdtTestAccess::store(doc).structsByClient) {
        for (const auto &s : entry.second) {
            if (s->deleted())
                ds.add(entry.first, s->id().clock, s->length);
        }
    }
    ds.sortAndMergeDeleteSet();
    crdt::ByteArrayOutputStream rest;
    crdt::UpdateEncoderV2 encoder(rest);
    crdt::EncodingUtils::writeClientsStructs(encoder, crdt::CrdtTestAccess::store(doc), crdt::StateVector());
    ds.write(encoder);
    return encoder.toArray();
}

struct SessionCase
{
    const char *name;
    // The three clients the session writes as, in turn.
    qint64 clients[3];
    // The session's text at the end, and the SHA-1 and length of its updates
    // and of its whole document, as the library wrote them before items kept
    // their origins in narrow fields.
    const char *text;
    const char *updatesSha1;
    qsizetype updatesSize;
    const char *documentSha1;
    qsizetype documentSize;
};

class SessionBytesTest : public ::testing::TestWithParam<SessionCase>
{
};

std::string sha1Of(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toStdString();
}

} // namespace

// A session of several clients (typing, inserts that split items, formats,
// deletes, map keys, undo and redo) keeps its text, its item links and the
// bytes it encodes, also for clients too wide for an item's narrow origin
// fields, whose origins are then kept beside the items.
TEST_P(SessionBytesTest, ContentLinksAndBytes)
{
    const SessionCase &c = GetParam();
    base::FixedClock clock;
    clock.setMs(1'700'000'000'000);
    crdt::YDoc doc;
    doc.clientId = c.clients[0];
    QByteArray updates;
    doc.observeUpdateV2(&updates,
                        [&](const QByteArray &b, const crdt::Origin &, crdt::Transaction &) { updates += b; });
    auto root = doc.getArray();
    auto block = std::make_shared<crdt::YMap>();
    auto text = std::make_shared<crdt::YText>();
    block->set(QStringLiteral("type"), crdt::Any("text"));
    block->set(QStringLiteral("level"), crdt::Any(qint64(0)));
    block->set(QStringLiteral("text"), crdt::Any(text));
    root->insert(0, {crdt::Any(block)});
    auto undo = crdt::UndoManager::create(root.get(), &clock);

    for (QChar ch : QStringLiteral("hello world"))
        text->insert(text->length, QString(ch));
    clock.advanceMs(1000);
    doc.clientId = c.clients[1];
    text->insert(5, QStringLiteral(", dear"));
    text->insert(1, QStringLiteral("E"));
    crdt::Attributes bold;
    bold.set(QStringLiteral("bold"), crdt::Any(true));
    text->format(3, 6, bold);
    block->set(QStringLiteral("level"), crdt::Any(qint64(2)));
    clock.advanceMs(1000);
    doc.clientId = c.clients[2];
    text->remove(2, 5);
    text->insert(0, QStringLiteral(">"));
    auto second = std::make_shared<crdt::YMap>();
    second->set(QStringLiteral("type"), crdt::Any("text"));
    second->set(QStringLiteral("text"), crdt::Any(std::make_shared<crdt::YText>(QStringLiteral("two"))));
    root->insert(1, {crdt::Any(second)});
    clock.advanceMs(1000);
    ASSERT_TRUE(undo->undo());
    ASSERT_TRUE(undo->undo());
    ASSERT_TRUE(undo->redo());
    doc.clientId = c.clients[0];
    text->insert(text->length, QStringLiteral("!"));

    EXPECT_EQ(text->toString(), QString::fromUtf8(c.text));
    EXPECT_EQ(root->length, 1);
    // Each item's origin is the last unit of its left neighbour when it was
    // made; a split right part points into its left part.
    // Origins of another client, or past 32 bits, are kept beside the item;
    // only those.
    int wideItems = 0;
    for (const auto &entry : crdt::CrdtTestAccess::store(doc).structsByClient) {
        for (const auto &s : entry.second) {
            if (!s->isItem())
                continue;
            const auto *item = static_cast<const crdt::Item *>(s);
            const auto narrow = [&](const crdt::OptID &origin) {
                return !origin || (origin->client == item->id().client && quint64(origin->clock) <= 0xFFFFFFFFu);
            };
            const bool wide = !narrow(item->origin()) || !narrow(item->rightOrigin());
            EXPECT_EQ(bool(item->info & crdt::Item::WideOrigins), wide) << item->id().toString().toStdString();
            if (item->info & crdt::Item::WideOrigins)
                ++wideItems;
            if (item->left && item->origin() && item->left->id().client == item->origin()->client
                && item->left->lastId() == *item->origin())
                continue;
            if (item->origin())
                EXPECT_NE(crdt::CrdtTestAccess::store(doc).getItem(*item->origin()), nullptr)
                    << item->id().toString().toStdString();
        }
    }
    // Three clients edit one text, so some items follow another's.
    EXPECT_GT(wideItems, 0);
    const QByteArray whole = sessionDocumentBytes(doc);
    EXPECT_EQ(updates.size(), c.updatesSize);
    EXPECT_EQ(sha1Of(updates), c.updatesSha1) << updates.toHex().toStdString();
    EXPECT_EQ(whole.size(), c.documentSize);
    EXPECT_EQ(sha1Of(whole), c.documentSha1) << whole.toHex().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Clients, SessionBytesTest,
                         ::testing::Values(SessionCase{"narrow",
                                                       {7, 8, 9},
                                                       "hEello, dear world!",
                                                       "8cf3f93a62012eea8c562bb5b5ae1484b1625f0f",
                                                       690,
                                                       "7970f30e90b5a13fefdbb3a2468aa3c3de15b25c",
                                                       303},
                                           SessionCase{"wide",
                                                       {0xFFFFFFFFLL, qint64(1) << 40, 7},
                                                       "hEello, dear world!",
                                                       "3ea30c82956ff7f61dd2a97c666fdf138d565b9a",
                                                       864,
                                                       "6378dcd01b69dabe6470a53f158e6f285e54bf69",
                                                       396}),
                         [](const auto &info) { return std::string(info.param.name); });
