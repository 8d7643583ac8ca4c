/*
 * Checks the picker's value types and helpers, which need no widgets: how entries describe
 * themselves, how paths are split and sorted, and which icon and colour an extension gets. Most of
 * it compares plain calls with expected values, chosen around the limits where the answer changes.
 * The last test runs the agent-backed source against a fake proxy that logs its calls and can fail
 * in several ways. The shared fake is altered between steps, so their order matters.
 */
#include "app/widgets/file_picker/agent_proxy_file_system_adapter.h"
#include "app/widgets/file_picker/file_icon_helper.h"
#include "app/widgets/file_picker/file_item.h"
#include "app/widgets/file_picker/picker_paths.h"
#include "app/widgets/file_picker/picker_result.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

using namespace tavrio;
namespace pp = tavrio::picker_paths;

TEST(FileItemTest, ExtensionSizeAndTime)
{
    // The name doubles as the path, which plays no part in finding the extension.
    const auto ext = [](const char *name) { return FileItem{name, name, false}.extension(); };
    EXPECT_EQ(ext("Photo.JPG"), "jpg");
    EXPECT_EQ(ext("archive.tar.gz"), "gz");
    EXPECT_EQ(ext("a.B.Md"), "md");
    // A leading dot starts a hidden name, not an extension, so there is none. "dot." below does
    // have one, but it is empty, and callers must tell the two apart.
    EXPECT_EQ(ext(".env"), std::nullopt);
    EXPECT_EQ(ext("README"), std::nullopt);
    EXPECT_EQ(ext("dot."), "");
    EXPECT_EQ((FileItem{"dir.d", "dir.d", true}.extension()), std::nullopt);

    // The unit is chosen before rounding: 1073741823 is one byte short of a gigabyte, so it stays
    // in megabytes and rounds up to "1024.0 MB".
    const std::pair<qint64, const char *> sizes[] = {{1023, "1023 B"}, {1024, "1.0 KB"}, {1536, "1.5 KB"},
        {1048576, "1.0 MB"}, {1073741823, "1024.0 MB"}, {1073741824, "1.0 GB"}};
    for (const auto &[bytes, text] : sizes)
        EXPECT_EQ((FileItem{"f", "f", false, bytes}.displaySize()), text);
    // A folder shows no size even when one is given.
    EXPECT_EQ((FileItem{"d", "d", true, 4096}.displaySize()), "");
    EXPECT_EQ((FileItem{"f", "f", false}.displaySize()), "");

    // The reference time is passed in, so the expected texts do not depend on the clock.
    const QDateTime now(QDate(2026, 6, 15), QTime(12, 0));
    const auto when = [&](QDateTime t) { return FileItem{"f", "f", false, std::nullopt, t}.displayModified(now); };
    // 23 hours before noon is 13:00 on the previous day, yet it is still shown as a time. Elapsed
    // hours decide, not the calendar date.
    EXPECT_EQ(when(now.addSecs(-23 * 3600)), "13:00");
    EXPECT_EQ(when(now.addSecs(-25 * 3600)), "1天前");
    EXPECT_EQ(when(now.addDays(-6)), "6天前");
    // Six days is the last age worded in days; from seven on the date appears, with the year added
    // when it differs from the reference.
    EXPECT_EQ(when(now.addDays(-7)), "06-08");
    EXPECT_EQ(when(QDateTime(QDate(2025, 3, 4), QTime(9, 0))), "2025-03-04");
    EXPECT_EQ(when(now.addDays(2)), "-2天前");
    EXPECT_EQ((FileItem{"f", "f"}.displayModified(now)), "");

    EXPECT_EQ(PickerResult{}.firstPath(), std::nullopt);
    EXPECT_TRUE(PickerResult{}.isEmpty());
    EXPECT_EQ((PickerResult{{"C:\\a", "C:\\b"}}.firstPath()), "C:\\a");
}

TEST(PickerPaths, WindowsAndSlashRules)
{
    const QChar bs('\\'), sl('/');
    EXPECT_EQ(pp::parentPath("C:\\Users\\me", bs), "C:\\Users");
    EXPECT_EQ(pp::parentPath("C:\\Users", bs), "C:\\");
    // A path with nothing above it is returned unchanged, and the same goes for "/home", whose
    // parent is not "/". The controller's step up relies on this to stop at a drive root.
    EXPECT_EQ(pp::parentPath("C:\\", bs), "C:\\");
    EXPECT_EQ(pp::parentPath("C:", bs), "C:");
    EXPECT_EQ(pp::parentPath("/home/user", sl), "/home");
    EXPECT_EQ(pp::parentPath("/home", sl), "/home");

    // Crumbs are growing paths, not bare names, so each can be opened directly. The drive crumb
    // has no trailing backslash.
    EXPECT_EQ(pp::breadcrumbs("C:\\Users\\me", bs, "本地文件"), (QStringList{"C:", "C:\\Users", "C:\\Users\\me"}));
    // The empty path stands for the roots and yields the source's name as its only crumb.
    EXPECT_EQ(pp::breadcrumbs("", bs, "本地文件"), QStringList{"本地文件"});
    EXPECT_EQ(pp::breadcrumbs("D:\\work", bs, "x"), (QStringList{"D:", "D:\\work"}));
    EXPECT_EQ(pp::breadcrumbs("/home/user", sl, "x"), (QStringList{"/home", "/home/user"}));

    EXPECT_EQ(pp::detectSeparator("/home/user"), sl);
    EXPECT_EQ(pp::detectSeparator("D:\\work"), bs);
    EXPECT_EQ(pp::driveRoot('C'), "C:\\");

    EXPECT_EQ(pp::displayName("D:\\work\\"), "work");
    // The trailing separator is dropped before the last part is taken, so a drive root shows as
    // its letter and colon.
    EXPECT_EQ(pp::displayName("C:\\"), "C:");
    EXPECT_EQ(pp::displayName("/home/user"), "user");
    EXPECT_EQ(pp::displayName(""), "");
    EXPECT_EQ(pp::entryName("C:\\a\\b.txt", bs), "b.txt");

    // Folders come before files, with names in order inside each group; the paths can stay empty
    // because they do not affect the order.
    std::vector<FileItem> items{{"b.txt", "", false}, {"z", "", true}, {"A.txt", "", false}, {"B", "", true}};
    pp::sortEntries(items);
    QStringList names;
    for (const auto &i : items)
        names << i.name;
    EXPECT_EQ(names, (QStringList{"B", "z", "A.txt", "b.txt"}));

    EXPECT_TRUE(pp::quickAccessFolders("", bs).empty());
    const auto quick = pp::quickAccessFolders("C:\\Users\\me", bs);
    // Guards the indexing below, which reaches up to quick[5].
    ASSERT_EQ(quick.size(), 6u);
    EXPECT_EQ(quick[0].label, "桌面");
    EXPECT_EQ(quick[0].path, "C:\\Users\\me\\Desktop");
    EXPECT_EQ(quick[5].path, "C:\\Users\\me\\Videos");
}

TEST(FileIcons, Table)
{
    // The first colour, 0xFF112233, is what the table expects for extensions without a colour of
    // their own. Tiff, for example, shares jpg's icon but falls back to this colour.
    const FileIconScheme scheme{QColor(0xFF112233), QColor(0xFF445566)};
    struct Case { std::optional<QString> ext; const char *icon; std::optional<QRgb> colour; };
    const Case cases[] = {
        {"JPG", "image", 0xFF4CAF50}, {"jpg", "image", 0xFF4CAF50}, {"tiff", "image", 0xFF112233},
        {"wma", "audiotrack", 0xFF112233}, {"mp3", "audiotrack", 0xFFFF9800}, {"xls", "table_chart", 0xFF4CAF50},
        {"ppt", "slideshow", 0xFFFF9800}, {"md", "article", 0xFF112233}, {"toml", "data_object", 0xFF112233},
        {"rs", "code", 0xFF009688}, {"cpp", "code", 0xFF112233}, {"gz", "folder_zip", 0xFF795548},
        {"deb", "settings_applications", 0xFF112233}, {"abc", "insert_drive_file", 0xFF112233},
        {std::nullopt, "insert_drive_file", std::nullopt}, {"", "insert_drive_file", std::nullopt},
    };
    // No extension and an empty one both give the plain file icon without a colour, while the
    // unknown "abc" gets the same icon with the fallback colour.
    for (const auto &c : cases) {
        EXPECT_EQ(FileIconHelper::getIcon(c.ext), c.icon) << c.ext.value_or("<none>").toStdString();
        const auto colour = FileIconHelper::getIconColor(scheme, c.ext);
        EXPECT_EQ(colour ? std::optional<QRgb>(colour->rgba()) : std::nullopt, c.colour);
    }
    EXPECT_EQ(FileIconHelper::getFolderColor(scheme), scheme.secondary);
}

namespace {

class FakeAgentProxy : public AgentFileProxy
{
public:
    bool local = false;
    std::set<QString> existing;
    std::map<QString, AgentListResult> listings;
    bool listThrows = false;
    QStringList calls;

    QString employeeId() const override { return "emp7"; }
    bool isLocalMode() const override { return local; }
    QCoro::Task<AgentListResult> listDirectory(QString path) override
    {
        calls << "list " + path;
        if (listThrows)
            throw std::runtime_error("transport closed");
        auto it = listings.find(path);
        // An unknown path is answered with an error text inside the result, as distinct from
        // listThrows, which breaks the call itself.
        co_return it == listings.end() ? AgentListResult{QStringLiteral("目录不存在"), {}} : it->second;
    }
    QCoro::Task<bool> checkPathExists(QString path) override
    {
        // Logged before the throw below, so the failing check for E: still counts as a call.
        calls << "exists " + path;
        if (path == "E:\\")
            throw std::runtime_error("timeout");
        co_return existing.count(path) > 0;
    }
    QCoro::Task<bool> createDirectory(QString path) override
    {
        calls << "mkdir " + path;
        co_return true;
    }
};

QStringList paths(const std::vector<FileItem> &items)
{
    QStringList out;
    for (const auto &i : items)
        out << i.path;
    return out;
}

} // namespace

TEST(AgentProxyAdapter, RootsListingsAndCrumbs)
{
    auto proxy = std::make_shared<FakeAgentProxy>();
    proxy->existing = {"C:\\", "D:\\", "E:\\"};
    AgentProxyFileSystemAdapter windows(proxy, "远程设备", true);
    EXPECT_EQ(windows.id(), "agent_proxy_emp7");
    EXPECT_EQ(windows.name(), "远程设备 文件");
    EXPECT_TRUE(windows.isSupported());
    const auto drives = base::test::wait(windows.getRootPaths());
    EXPECT_EQ(paths(drives), (QStringList{"C:\\", "D:\\"})); // E: check failed: left out
    EXPECT_EQ(drives[0].name, "C:");
    // One check for each drive letter; the exception at E: did not end the scan.
    EXPECT_EQ(proxy->calls.size(), 26);

    proxy->calls.clear();
    // The first entry's time parses as ISO text. The second does not, and the entry is kept with
    // no modification time.
    proxy->listings["/"] = {std::nullopt, {{"home", "/home", true, std::nullopt, "2026-01-02T03:04:05Z"},
                                           {"f", "/f", false, 12, "not a date"}}};
    AgentProxyFileSystemAdapter unix_(proxy, "box", false);
    const auto roots = base::test::wait(unix_.getRootPaths());
    EXPECT_EQ(paths(roots), (QStringList{"/home", "/f"}));
    EXPECT_TRUE(roots[0].modified);
    EXPECT_FALSE(roots[1].modified);
    EXPECT_EQ(roots[1].size, 12);

    // A failing "/" listing falls back to the drive letters.
    proxy->listThrows = true;
    // The adapter was built for "/" roots, yet it recovers from the exception by testing drive
    // letters, where E: fails once more.
    EXPECT_EQ(paths(base::test::wait(unix_.getRootPaths())), (QStringList{"C:\\", "D:\\"}));
    proxy->listThrows = false;

    // Caught by hand because the message and the path are checked as well. The adapter turned the
    // error text in the proxy's result into this exception.
    try {
        base::test::wait(unix_.listDirectory("/missing"));
        FAIL() << "listing a missing folder succeeded";
    } catch (const FileSystemError &e) {
        EXPECT_EQ(e.message(), "目录不存在");
        EXPECT_EQ(e.path(), "/missing");
    }
    EXPECT_TRUE(base::test::wait(unix_.createDirectory("/home/new")));

    EXPECT_EQ(unix_.getBreadcrumbs("/home/user"), (QStringList{"/home", "/home/user"}));
    // The separator is worked out from the path given, not from the flag passed at construction,
    // so one adapter handles both styles.
    EXPECT_EQ(unix_.getBreadcrumbs("D:\\work"), (QStringList{"D:", "D:\\work"}));
    EXPECT_EQ(unix_.getBreadcrumbs(""), QStringList{"box 文件"});
    EXPECT_EQ(unix_.getParentPath("/home"), "/home");
    EXPECT_EQ(unix_.getParentPath("D:\\work"), "D:\\");

    // The adapter already exists, so its support is asked of the proxy on the call and not fixed
    // when it was built.
    proxy->local = true;
    EXPECT_FALSE(unix_.isSupported());
}
