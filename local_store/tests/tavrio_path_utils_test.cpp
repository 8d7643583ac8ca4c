/*
 * Checks how the data folder is found: from a settings file beside the executable, or else from a
 * default under the home folder. TavrioPathUtils keeps its executable path and its result in
 * static state, so the fixture resets it around its tests; without that, one test would see the
 * folder found by another.
 */
#include "local_store/src/utils/tavrio_path_utils.h"
#include "local_store/tests/test_support.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace local_store;
using base::test::wait;

class TavrioPathUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TavrioPathUtils::resetForTesting();
        // The settings file is looked up beside this path, so writeSettings() has to write into
        // the same bin folder.
        TavrioPathUtils::setExecutablePathForTesting(home.file(QStringLiteral("bin/tavrio")));
        QDir().mkpath(home.file(QStringLiteral("bin")));
    }
    // Also drops the executable path, which points into a temporary home that goes away with the
    // fixture.
    void TearDown() override { TavrioPathUtils::resetForTesting(); }
    void writeSettings(const QByteArray &text)
    {
        QFile f(home.file(QStringLiteral("bin/settings.properties")));
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    QString defaultRoot() const { return home.file(QStringLiteral("Documents/tavrio")); }

    base::test::TempHome home;
};

TEST(TavrioPaths, ExecutableFolderAndSettingsPath)
{
    // A bare file name has no folder part and stands for the current folder.
    EXPECT_EQ(TavrioPathUtils::folderOf(QStringLiteral("tavrio.exe")), QStringLiteral("."));
    // Backslashes are split and turned into slashes on platforms other than Windows too.
    EXPECT_EQ(TavrioPathUtils::folderOf(QStringLiteral("C:\\Program Files\\Tavrio\\tavrio.exe")),
              QStringLiteral("C:/Program Files/Tavrio"));
    EXPECT_EQ(TavrioPathUtils::joinPath(QStringLiteral("C:/Program Files/Tavrio")),
              QStringLiteral("C:/Program Files/Tavrio/settings.properties"));
    // A folder that already ends in a slash gets no second one.
    EXPECT_EQ(TavrioPathUtils::joinPath(QStringLiteral("/")), QStringLiteral("/settings.properties"));
    EXPECT_EQ(TavrioPathUtils::joinPath(QStringLiteral(".")), QStringLiteral("./settings.properties"));
    TavrioPathUtils::resetForTesting();
    EXPECT_FALSE(TavrioPathUtils::getExePath().contains(QLatin1Char('\\')));
}

TEST(TavrioPaths, ParsesSettingsLines)
{
    // Two keys survive these seven lines. The comment, the key with a blank before the equals
    // sign, the line without one and the empty key are dropped; the first equals sign splits, so
    // a=b stays whole; of two equal keys the last wins.
    const auto p = TavrioPathUtils::parseProperties(QStringLiteral(
        "tavrio.path=  /data/one  \n#tavrio.path=/commented\ntavrio.path =/blank\nnoequals\n=x\nkey$-_.1=a=b\r\n"
        "tavrio.path=/data/two\n"));
    EXPECT_EQ(p.value(QStringLiteral("tavrio.path")), QStringLiteral("/data/two"));
    EXPECT_EQ(p.value(QStringLiteral("key$-_.1")), QStringLiteral("a=b"));
    EXPECT_EQ(p.size(), 2);
}

TEST_F(TavrioPathUtilsTest, DataRootFromTheSettingsFile)
{
    // Blanks around the value are trimmed, the one inside it stays.
    writeSettings("tavrio.path=  /srv/tavrio data  \n");
    EXPECT_EQ(wait(TavrioPathUtils::getTavrioPath()), QStringLiteral("/srv/tavrio data"));
    // Found once, the key is not read again.
    writeSettings("tavrio.path=/other\n");
    EXPECT_EQ(wait(TavrioPathUtils::getTavrioPath()), QStringLiteral("/srv/tavrio data"));
}

TEST_F(TavrioPathUtilsTest, DefaultsWhenTheFileIsMissingOrTheKeyIsBadOrEmpty)
{
    {
        test::ConsoleCapture console;
        EXPECT_EQ(wait(TavrioPathUtils::getTavrioPath()), defaultRoot());
        EXPECT_EQ(wait(TavrioPathUtils::getTavrioPath()), defaultRoot());
        // A missing file is not remembered: both calls try to read it, and both print the message.
        EXPECT_EQ(console.count(QStringLiteral("读取配置文件失败: ")), 2);
    }
    writeSettings("tavrio.path =/x\n");
    EXPECT_EQ(wait(TavrioPathUtils::getTavrioPath()), defaultRoot());
    writeSettings("tavrio.path=\n");
    EXPECT_EQ(wait(TavrioPathUtils::getTavrioPath()), defaultRoot());
    // By now a readable file has settled the result, so this new value goes unseen until a reset.
    writeSettings("tavrio.path=/later\n");
    EXPECT_EQ(wait(TavrioPathUtils::getTavrioPath()), defaultRoot());
}
