/*
 * Pins down the text and path rules behind the mobile device and file pages, without a shell or a
 * connection. Expected labels are written out literally, so a changed wording or fallback shows up
 * as a failed row. The device tests build their input with one small helper, while the saver test
 * at the end works on real temporary folders, because its results depend on which names are taken.
 */
#include "app/view/mobile/devices/file_explorer/mobile_file_labels.h"
#include "app/view/mobile/devices/file_explorer/mobile_file_saver.h"
#include "app/view/mobile/devices/file_explorer/mobile_path_bar.h"
#include "app/view/mobile/devices/mobile_device_detail_sheet.h"
#include "app/view/mobile/devices/mobile_device_labels.h"
#include "app/view/mobile/devices/mobile_device_list_controller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

// Builds a device from the fields that decide its labels; the others keep their defaults. A
// nullopt is a missing field, whereas an empty QString is a field that is present but blank, and
// the tests use both.
agent::LanDeviceInfo device(const char *id, std::optional<QString> name, std::optional<QString> type,
                            std::optional<QString> platform)
{
    agent::LanDeviceInfo d;
    d.id = QString::fromLatin1(id);
    d.name = std::move(name);
    d.type = std::move(type);
    d.platform = std::move(platform);
    return d;
}

TEST(MobileDeviceLabels, NamesModelsAndTheExplorerTitle)
{
    struct Row
    {
        agent::LanDeviceInfo device;
        const char *title;
        const char *model;
        const char *explorer;
    };
    // The three functions fall back differently. For car-0123456789 with type "Car" and no name,
    // the title is the unknown-device text, the model is the raw type, and the explorer title is
    // the first 8 characters of the id, "car-0123". When the type is missing, the platform steps
    // in, as the ios row shows.
    const std::vector<Row> rows = {
        {device("d1", std::nullopt, QStringLiteral("Desktop"), std::nullopt), "桌面设备", "桌面端", "桌面设备"},
        {device("car-0123456789", std::nullopt, QStringLiteral("Car"), std::nullopt), "未知设备", "Car", "car-0123"},
        {device("abcdefgh", std::nullopt, std::nullopt, std::nullopt), "未知设备", "未知", "abcdefgh"},
        {device("x", std::nullopt, std::nullopt, QStringLiteral("ios")), "移动设备", "ios", "移动设备"},
        {device("y", QStringLiteral("书房"), QStringLiteral("web"), std::nullopt), "书房", "Web 端", "书房"},
    };
    for (const Row &row : rows) {
        const std::string id = row.device.id.toStdString();
        EXPECT_EQ(mobile_device_labels::displayName(row.device), QString::fromUtf8(row.title)) << id;
        EXPECT_EQ(mobile_device_labels::model(row.device), QString::fromUtf8(row.model)) << id;
        EXPECT_EQ(MobileDeviceListController::deviceDisplayName(row.device), QString::fromUtf8(row.explorer)) << id;
    }
    // Up to 12 characters an id stays whole; the 13th makes it shrink to its first 8 plus three
    // dots.
    EXPECT_EQ(mobile_device_labels::shortId(QStringLiteral("123456789012")), QStringLiteral("123456789012"));
    EXPECT_EQ(mobile_device_labels::shortId(QStringLiteral("1234567890123")), QStringLiteral("12345678..."));
    // The status is compared with its case, so "Online" does not count as online.
    agent::LanDeviceInfo capital = device("c", std::nullopt, std::nullopt, std::nullopt);
    capital.status = QStringLiteral("Online");
    EXPECT_FALSE(mobile_device_labels::isOnline(capital));
}

TEST(MobileDeviceLabels, ExplorerRouteEncodesTheIdAndTheName)
{
    // The id and name hold characters that have a meaning in a URL. An unescaped & would end the
    // value early and add a query item, which the count of 2 at the end would reveal.
    agent::LanDeviceInfo peer = device("a&b=c/../d e", QStringLiteral("书房 & 客厅"), std::nullopt, std::nullopt);
    const QString location = MobileDeviceListController::explorerLocation(peer);
    EXPECT_TRUE(location.startsWith(MobileDeviceListController::kExplorerRoute + u'?'));
    const QUrlQuery query(QUrl(location).query());
    // Asking for all values, not just the first, also fails the test if the id were written twice.
    EXPECT_EQ(query.allQueryItemValues(QStringLiteral("deviceId"), QUrl::FullyDecoded), QStringList{peer.id});
    EXPECT_EQ(query.queryItemValue(QStringLiteral("deviceName"), QUrl::FullyDecoded), *peer.name);
    EXPECT_EQ(query.queryItems().size(), 2);
}

TEST(MobileDeviceLabels, DetailGridRowsInOrder)
{
    // The blank type falls back to the platform, so "linux" appears in two rows, and the blank ip
    // gets no row at all. The connection row shows the text passed in, not the value 1.
    agent::LanDeviceInfo d = device("1234567890123", QStringLiteral("书房"), QString(), QStringLiteral("linux"));
    d.ip = QString();
    d.connectedAtMicros = 1;
    d.appVersion = QStringLiteral("1.0.10");
    QStringList labels;
    for (const auto &entry : MobileDeviceDetailSheet::infoEntries(d, QStringLiteral("刚刚")))
        labels << entry.label + u'=' + entry.value;
    // Comparing whole lists checks the order and also that no further row appears.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("设备名称=书房"), QStringLiteral("设备类型=linux"),
                                   QStringLiteral("平台=linux"), QStringLiteral("应用版本=v1.0.10"),
                                   QStringLiteral("连接时间=刚刚"), QStringLiteral("设备 ID=12345678...")}));
}

TEST(MobileFileLabels, IconsDatesSubtitlesAndPathSegments)
{
    // The last suffix decides and its case is ignored: archive.tar.gz counts as gz, README.MD as
    // md. Names without a known suffix get the generic file icon.
    const std::vector<std::pair<const char *, const char *>> icons = {
        {"archive.tar.gz", "folder_zip"},
        {"README.MD", "description"},
        {".bashrc", "insert_drive_file"},
        {"Makefile", "insert_drive_file"},
        {"a.rs", "code"},
        {"x.pdf", "picture_as_pdf"},
        {"setup.apk", "install_mobile"},
        {"c.yml", "settings"},
    };
    for (const auto &[name, icon] : icons)
        EXPECT_EQ(mobile_file_labels::fileIcon(QString::fromLatin1(name)), QString::fromLatin1(icon)) << name;

    EXPECT_EQ(mobile_file_labels::formatDate(QStringLiteral("2024-03-07T09:05:03")),
              QStringLiteral("2024-03-07 09:05:03"));
    // The trailing Z causes no shift to local time: 09:05:03Z is shown as 09:05:03 on a machine in
    // any time zone.
    EXPECT_EQ(mobile_file_labels::formatDate(QStringLiteral("2024-03-07T09:05:03Z")),
              QStringLiteral("2024-03-07 09:05:03"));
    // Text that is not a date comes back unchanged.
    EXPECT_EQ(mobile_file_labels::formatDate(QStringLiteral("昨天")), QStringLiteral("昨天"));
    // 1048576 bytes are 1024 * 1024, hence "1.0 MB". The subtitle drops the year and the leading
    // zeros of month and day, but keeps them in the time.
    agent::DirectoryItem file{QStringLiteral("a.txt"), QStringLiteral("/a.txt"), false, 1048576,
                              QStringLiteral("2024-03-07T09:05:03")};
    EXPECT_EQ(mobile_file_labels::itemSubtitle(file), QStringLiteral("1.0 MB  ·  3/7 09:05"));
    // An unreadable date takes its separator with it, leaving the size alone.
    file.modified = QStringLiteral("not a date");
    EXPECT_EQ(mobile_file_labels::itemSubtitle(file), QStringLiteral("1.0 MB"));
    // A folder has no subtitle, even though a size of 4096 is given.
    agent::DirectoryItem folder{QStringLiteral("docs"), QStringLiteral("/docs"), true, 4096, std::nullopt};
    EXPECT_EQ(mobile_file_labels::itemSubtitle(folder), QString());

    EXPECT_TRUE(MobilePathBar::segments(QStringLiteral("/")).isEmpty());
    const QStringList parts = MobilePathBar::segments(QStringLiteral("/home/user/docs"));
    EXPECT_EQ(parts, (QStringList{QStringLiteral("home"), QStringLiteral("user"), QStringLiteral("docs")}));
    // The index is inclusive: 1 joins segments 0 and 1.
    EXPECT_EQ(MobilePathBar::pathOf(parts, 1), QStringLiteral("/home/user"));
}

TEST(MobileFileSaver, RefusesNamesThatLeaveTheFolderAndNamesTakenTargets)
{
    // Both kinds of slash are refused, as are ".." and the empty name, so the result cannot point
    // outside its folder.
    for (const char *bad : {"../x", "..", "a/b", "/etc/passwd", "a\\b", ""})
        EXPECT_THROW(MobileFileSaver::temporaryPath(QString::fromLatin1(bad)), std::exception) << bad;
    const QString first = MobileFileSaver::temporaryPath(QStringLiteral("报告.pdf"));
    const QString second = MobileFileSaver::temporaryPath(QStringLiteral("报告.pdf"));
    EXPECT_TRUE(first.endsWith(QStringLiteral("/报告.pdf")));
    EXPECT_NE(first, second) << "every download has a folder of its own";
    // rmdir removes empty folders only, which is enough because no file was written at either
    // path.
    for (const QString &path : {first, second})
        QDir().rmdir(QFileInfo(path).path());

    QTemporaryDir dir;
    // While the name is free it is used as it is, and the number 17 plays no part.
    EXPECT_EQ(MobileFileSaver::fallbackTarget(dir.path(), QStringLiteral("report.pdf"), 17),
              dir.filePath(QStringLiteral("report.pdf")));
    // Empty files are enough to make the three names taken.
    for (const char *name : {"report.pdf", ".bashrc", "Makefile"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The number goes in front of the suffix, so the file keeps its type.
    EXPECT_EQ(MobileFileSaver::fallbackTarget(dir.path(), QStringLiteral("report.pdf"), 17),
              dir.filePath(QStringLiteral("report_17.pdf")));
    // A leading dot does not start a suffix, so the number goes at the end, as it does for a name
    // without a dot.
    EXPECT_EQ(MobileFileSaver::fallbackTarget(dir.path(), QStringLiteral(".bashrc"), 17),
              dir.filePath(QStringLiteral(".bashrc_17")));
    EXPECT_EQ(MobileFileSaver::fallbackTarget(dir.path(), QStringLiteral("Makefile"), 17),
              dir.filePath(QStringLiteral("Makefile_17")));
}

} // namespace
} // namespace tavrio::test
