#include "app/service/log/log_util.h"
#include "app/utils/zolt_path_util.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tavrio;

TEST(LogUtil, LineFormatAndLevels)
{
    const QRegularExpression line(R"(^\[INFO\]\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?\] hello\n$)");
    EXPECT_TRUE(line.match(LogUtil::formatLine("hello", 1)).hasMatch()) << qPrintable(LogUtil::formatLine("hello", 1));
    const QList<std::pair<int, QString>> words{{0, "DEBUG"}, {1, "INFO"}, {2, "WARN"}, {3, "ERROR"}, {7, "UNKNOWN"}};
    for (const auto &[level, word] : words)
        EXPECT_EQ(LogUtil::levelWord(level), word);
}

TEST(LogUtil, FileGetsOnlyLinesAfterOpeningInCallOrder)
{
    base::test::TempHome home;
    LogUtil::resetForTesting();
    LogUtil::log("before open");
    base::test::wait(LogUtil::instance().init());
    const QString path = LogUtil::instance().filePath();
    base::test::wait(LogUtil::instance().init()); // second call changes nothing
    EXPECT_EQ(LogUtil::instance().filePath(), path);
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("log_"));
    EXPECT_TRUE(path.endsWith(".txt"));

    const qint64 start = QFileInfo(path).size();
    LogUtil::log("one");
    LogUtil::warn("two\nlines");
    LogUtil::log("nothing", -1);
    LogUtil::error("three");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(start);
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_FALSE(text.contains("before open"));
    EXPECT_FALSE(text.contains("nothing"));
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("[INFO]") && lines[0].endsWith("] one"));
    EXPECT_TRUE(lines[1].startsWith("[WARN]") && lines[1].endsWith("] two"));
    EXPECT_EQ(lines[2], "lines");
    EXPECT_TRUE(lines[3].startsWith("[ERROR]"));
    LogUtil::resetForTesting();
}
