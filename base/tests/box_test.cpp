/*
 * Checks that a Box shows a change at once, keeps it with its type across a reset of the store,
 * and writes it as rows of an SQLite file. Writes reach the file behind the caller, so the tests
 * await flush before they look at it or reset the store.
 */
#include "base/testing/wait.h"
#include "base/box/box.h"
#include "base/box/box_store.h"
#include "base/testing/temp_home.h"

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

using namespace base;

TEST(Box, ChangesSurviveARestartOfTheStore)
{
    test::TempHome home;
    const QString folder = home.file("boxes");
    {
        Box *box = test::wait(BoxStore::instance().openBox(folder, "config"));
        // Opening the same box twice gives the same object.
        EXPECT_EQ(test::wait(BoxStore::instance().openBox(folder, "config")), box);
        box->put("b.key", qint64(3));
        box->put("a.key", QStringLiteral("值"));
        box->put("c.key", 2.5);
        box->put("gone", true);
        box->remove("gone");
        box->put("null", QVariant());
        EXPECT_EQ(box->get("b.key").toLongLong(), 3); // visible at once
        test::wait(box->flush());
        EXPECT_EQ(box->failedWrites(), 0);
    }
    // The earlier pointer went out of scope with the block, so nothing below can use it after the
    // reset.
    BoxStore::resetForTesting();
    Box *box = test::wait(BoxStore::instance().openBox(folder, "config"));
    // Keys come back sorted, though "b.key" was put first.
    EXPECT_EQ(box->keys(), (QStringList{"a.key", "b.key", "c.key", "null"}));
    EXPECT_EQ(box->get("a.key").toString(), QStringLiteral("值"));
    EXPECT_EQ(box->get("b.key").typeId(), QMetaType::LongLong);
    EXPECT_EQ(box->get("c.key").typeId(), QMetaType::Double);
    EXPECT_TRUE(box->contains("null"));
    // A stored null is a value: the default of 5 is for missing keys only.
    EXPECT_TRUE(box->get("null", 5).isNull());
    EXPECT_FALSE(box->contains("gone"));
}

TEST(Box, OneChangeWritesOneRow)
{
    test::TempHome home;
    const QString folder = home.file("boxes");
    Box *box = test::wait(BoxStore::instance().openBox(folder, "big"));
    for (int i = 0; i < 200; ++i)
        box->put(QString::number(i), i);
    test::wait(box->flush());
    SQLite::Database db(QString(folder + "/big.box.db").toStdString());
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM entries").getInt(), 200);
    box->put("7", QStringLiteral("changed"));
    test::wait(box->flush());
    // The quotes are part of the stored text.
    EXPECT_EQ(db.execAndGet("SELECT value FROM entries WHERE key='7'").getString(), "\"changed\"");
    // Still 200, so the change replaced its row.
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM entries").getInt(), 200);
}
