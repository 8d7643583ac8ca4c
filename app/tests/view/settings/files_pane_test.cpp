#include "app/tests/view/settings/settings_test_support.h"

#include "app/service/file/file_manager_service_impl.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/settings/files/file_date_groups.h"
#include "app/view/desktop/settings/files/file_kind.h"
#include "app/view/desktop/settings/files/file_management_view.h"
#include "app/view/desktop/settings/files/file_settings_controller.h"
#include "app/view/desktop/settings/files/file_settings_view.h"
#include "app/view/desktop/settings/files/widgets/file_card.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/clock.h"
#include "app/service/file/file_manager_scan_notifier.h"
#include "app/service/file/file_reference_scan_helper.h"
#include "local_store/src/database/local_database.h"

#include <SQLiteCpp/Database.h>

#include <QLabel>
#include <QPushButton>

using namespace tavrio;
using namespace tavrio::test;

namespace {

DesktopDialogHost *filesInnerDialog()
{
    DesktopDialogHost *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *host = qobject_cast<DesktopDialogHost *>(w);
        if (host && host->isVisible() && !qobject_cast<SettingsDialogHost *>(host))
            found = host;
    }
    return found;
}

DesktopDialogHost *confirmHost()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *host = qobject_cast<DesktopDialogHost *>(w);
        if (host && host->isVisible() && qobject_cast<DesktopConfirmDialog *>(host->dialog()))
            return host;
    }
    return nullptr;
}

QDateTime at(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

} // namespace

TEST(FileKinds, SizeTextsStepBy1024WithTwoDecimalsUpToTB)
{
    const std::vector<std::pair<std::optional<qint64>, QString>> rows = {
        {std::nullopt, "0 B"},     {0, "0 B"},
        {512, "512 B"},            {1023, "1023 B"},
        {1024, "1.00 KB"},         {1536, "1.50 KB"},
        {1048575, "1024.00 KB"},   {3LL << 20, "3.00 MB"},
        {5LL << 30, "5.00 GB"},    {1LL << 40, "1.00 TB"},
        {2048LL << 40, "2048.00 TB"}, {-5, "-5 B"},
    };
    for (const auto &[bytes, text] : rows)
        EXPECT_EQ(file_kind::formatSize(bytes), text) << bytes.value_or(-1);
}

TEST(FileKinds, ExtensionPicksIconAndColour)
{
    struct Row
    {
        const char *name;
        const char *extension;
        const char *icon;
        QRgb colour;
    };
    const std::vector<Row> rows = {
        {"报告.PDF", ".pdf", "picture_as_pdf", 0xFFD32F2F},
        {"backup.tar.gz", ".gz", "insert_drive_file", 0xFF607D8B},
        {".bashrc", "", "insert_drive_file", 0xFF607D8B},
        {"noext", "", "insert_drive_file", 0xFF607D8B},
        {"dir.v2/photo.JPEG", ".jpeg", "image", 0xFF388E3C},
        {"slides.pptx", ".pptx", "slideshow", 0xFFF57C00},
        {"notes.md", ".md", "text_snippet", 0xFF757575},
        {"scan.bmp", ".bmp", "insert_drive_file", 0xFF607D8B},
    };
    for (const Row &row : rows) {
        const QString name = QString::fromUtf8(row.name);
        EXPECT_EQ(file_kind::extension(name), QLatin1String(row.extension)) << row.name;
        EXPECT_EQ(file_kind::icon(name), QLatin1String(row.icon)) << row.name;
        EXPECT_EQ(file_kind::colour(name).rgba(), row.colour) << row.name;
    }
    EXPECT_TRUE(file_kind::isImage(QStringLiteral("scan.BMP")));
    EXPECT_FALSE(file_kind::isImage(std::nullopt));
}

TEST(FileDateGroups, KeysUnderAFixedClockAndTheirOrder)
{
    const QDateTime now = at("2025-01-15T10:00:00");
    const std::vector<std::pair<const char *, QString>> rows = {
        {"2025-01-15T00:00:01", "今天"},
        {"2025-01-14T23:59:00", "昨天"},
        {"2025-01-13T10:00:01", "最近7天"},
        {"2025-01-16T09:00:00", "最近7天"}, // the future
        {"2025-01-08T10:00:00", "最近30天"}, // exactly 7 whole days
        {"2024-12-16T10:00:00", "2024年12月"}, // exactly 30 whole days
        {"2024-09-03T08:00:00", "2024年9月"},
    };
    for (const auto &[when, key] : rows)
        EXPECT_EQ(file_date_groups::keyOf(at(when), now), key) << when;

    struct File
    {
        QString name;
        std::optional<qint64> ms;
    };
    QList<File> files;
    for (const auto &[when, key] : rows)
        files.append({QString::fromLatin1(when), at(when).toMSecsSinceEpoch()});
    files.append({QStringLiteral("none"), std::nullopt});
    const auto groups = file_date_groups::group<File>(
        files, [](const File &f) { return f.ms; }, now);
    QStringList keys;
    int shown = 0;
    for (const auto &[key, list] : groups) {
        keys << key;
        shown += int(list.size());
    }
    EXPECT_EQ(keys, (QStringList{"今天", "昨天", "最近7天", "最近30天", "2024年12月", "2024年9月", "未知时间"}));
    EXPECT_EQ(shown, int(files.size())) << "every file is in a group";
}

class FilesPane : public SettingsWindowTest
{
protected:
    static constexpr qint64 kNow = 1736906400000LL; // 2025-01-15 02:00 UTC

    void SetUp() override
    {
        clock.setMs(kNow);
        base::Clock::setCurrentForTesting(&clock);
        resetFileServices();
        SettingsWindowTest::SetUp();
    }
    void TearDown() override
    {
        while (DesktopDialogHost *host = filesInnerDialog()) {
            host->dismiss();
            settle();
        }
        SettingsWindowTest::TearDown();
        resetFileServices();
        base::Clock::setCurrentForTesting(nullptr);
    }
    // The per-space services of "sp", so each run opens its own space folder.
    static void resetFileServices()
    {
        FileManagerServiceImpl::resetForTesting();
        FileReferenceScanHelper::resetForTesting();
        FileManagerScanNotifier::resetForTesting();
        ZoltFileServiceImpl::resetForTesting();
        NoteServiceImpl::resetForTesting();
    }
    void useSpace(const QString &folder)
    {
        SpaceConfig space;
        space.uuid = QStringLiteral("sp");
        space.storagePath = home.file(folder);
        base::test::wait(SpaceConfigService::instance().addConfig(space));
        base::test::wait(SpaceConfigService::instance().updateCurrentSpace(QStringLiteral("sp")));
    }
    QString file(const QString &uuid, const QString &name, qint64 size)
    {
        local_store::ZoltFileInfo info;
        info.uuid = uuid;
        info.name = name;
        info.size = size;
        info.storageType = QStringLiteral("local");
        base::test::wait(ZoltFileServiceImpl::getInstance(QStringLiteral("sp")).createFile(info));
        return uuid;
    }
    void sql(const std::string &statements)
    {
        auto db = base::test::wait(local_store::LocalDatabase::getInstance(
            base::test::wait(SpaceUtil::getDatabasePath(QStringLiteral("sp")))));
        base::test::wait(db->run([statements](SQLite::Database &d) { d.exec(statements); }));
    }
    // One referenced file, three unreferenced: one changed yesterday, one with
    // no time at all, one whose deletion the table refuses.
    void seedFiles()
    {
        file(QStringLiteral("00000000-0000-4000-8000-000000000001"), QStringLiteral("合同.pdf"), 2048);
        file(QStringLiteral("00000000-0000-4000-8000-000000000002"), QStringLiteral("旧图.png"), 1536);
        file(QStringLiteral("00000000-0000-4000-8000-000000000003"), QStringLiteral("无时间.zip"), 100);
        file(QStringLiteral("00000000-0000-4000-8000-000000000004"), QStringLiteral("锁定.docx"), 4096);
        sql("UPDATE zolt_file_info SET modifiedOn = " + std::to_string(kNow - 3600000) + " WHERE uuid = '00000000-0000-4000-8000-000000000001';"
            "UPDATE zolt_file_info SET modifiedOn = " + std::to_string(kNow - 24 * 3600000) + " WHERE uuid = '00000000-0000-4000-8000-000000000002';"
            "UPDATE zolt_file_info SET modifiedOn = " + std::to_string(kNow - 40LL * 24 * 3600000) + " WHERE uuid = '00000000-0000-4000-8000-000000000004';"
            "UPDATE zolt_file_info SET modifiedOn = NULL, createdOn = NULL WHERE uuid = '00000000-0000-4000-8000-000000000003';"
            "CREATE TRIGGER refuse_stuck BEFORE UPDATE ON zolt_file_info WHEN OLD.uuid = '00000000-0000-4000-8000-000000000004' "
            "BEGIN SELECT RAISE(ABORT, '文件被占用'); END;");
        cloud_client::ZoltNote note;
        note.uuid = cloud_client::UuidValue(QStringLiteral("n1"));
        note.title = QStringLiteral("带附件的笔记");
        note.noteType = QStringLiteral("richtext");
        note.noteContent = base::jsonToString(base::Json::array(
            {base::Json{{"type", "image"}, {"level", 0}, {"file", "00000000-0000-4000-8000-000000000001"}, {"width", 10}}}));
        ASSERT_TRUE(base::test::wait(NoteServiceImpl::getInstance(QStringLiteral("sp")).createNote(note)));
        base::test::wait(FileManagerServiceImpl::getInstance(QStringLiteral("sp")).scanLocalFiles());
    }
    FileManagementView *managementView() const
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *host = qobject_cast<DesktopDialogHost *>(w);
            if (host && host->isVisible())
                if (auto *view = qobject_cast<FileManagementView *>(host->dialog()))
                    return view;
        }
        return nullptr;
    }
    QList<int> figures(FileSettingsView *pane) const
    {
        QList<int> values;
        for (QLabel *label : pane->figures())
            values << label->text().toInt();
        return values;
    }

    base::FixedClock clock;
    base::test::TempHome home;
};

TEST_F(FilesPane, BulkDeletionCountsWhatWentThenShowsTheRescannedState)
{
    for (bool dark : {false, true}) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        resetFileServices();
        start(dark);
        useSpace(QStringLiteral("space-") + theme);
        seedFiles();
        open(QStringLiteral("文件"));
        auto *pane = this->pane<FileSettingsView>();
        ASSERT_TRUE(pane);
        ASSERT_TRUE(waitUntil([&] { return pane->figures()[0]->text() == QStringLiteral("4"); }, 5000));
        EXPECT_EQ(figures(pane), (QList<int>{4, 1, 3}));
        EXPECT_EQ(pane->usedText()->text(), QStringLiteral("7.60 KB"));
        EXPECT_TRUE(saveGalleryPng(*openSettingsHost(), QStringLiteral("settings_files_") + theme));

        QTest::mouseClick(pane->openButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return managementView() && managementView()->controller()->result(); }, 5000));
        settle();
        FileManagementView *view = managementView();
        EXPECT_EQ(view->countLabel()->text(), QStringLiteral("共 4 个文件"));
        ASSERT_EQ(view->cards().size(), 1u);
        EXPECT_EQ(view->groupTitles(), QStringList{QStringLiteral("今天")});
        EXPECT_FALSE(view->bulkButton()->isVisible());
        QTest::mouseClick(view->tabButton(FileTab::unreferenced), Qt::LeftButton);
        settle();
        EXPECT_EQ(view->groupTitles(),
                  (QStringList{QStringLiteral("昨天"), QStringLiteral("2024年12月"), QStringLiteral("未知时间")}));
        EXPECT_EQ(view->cards().size(), 3u);
        EXPECT_EQ(view->cards()[0]->menuEntries().back().first, FileCard::kDelete);
        ASSERT_TRUE(view->bulkButton()->isVisible());
        EXPECT_TRUE(saveGalleryPng(*view, QStringLiteral("settings_file_management_") + theme));

        for (bool confirm : {false, true}) {
            Toast::show(nullptr, QString());
            QTest::mouseClick(view->bulkButton(), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([] { return confirmHost() != nullptr; }, 3000));
            auto *question = qobject_cast<DesktopConfirmDialog *>(confirmHost()->dialog());
            EXPECT_EQ(question->confirmButton()->text(), QStringLiteral("删除全部"));
            if (!confirm) {
                confirmHost()->dismiss(); // a click outside is a no
                ASSERT_TRUE(waitUntil([] { return confirmHost() == nullptr; }, 3000));
                settle();
                EXPECT_EQ(view->cards().size(), 3u);
                continue;
            }
            QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([] { return Toast::lastMessage() == FileManagementController::deletedCount(2); },
                                  8000))
                << Toast::lastMessage().toStdString();
            settle();
        }
        ASSERT_EQ(view->cards().size(), 1u);
        EXPECT_EQ(view->cards()[0]->file().uuid, QStringLiteral("00000000-0000-4000-8000-000000000004"));
        EXPECT_EQ(view->countLabel()->text(), QStringLiteral("共 2 个文件"));

        QTest::mouseClick(view->closeButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return figures(pane) == QList<int>({2, 1, 1}); }, 5000)) << figures(pane)[0];
        SettingsDialogHost *host = openSettingsHost();
        host->dismiss();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FilesPane, NeverScannedShowsNoDataThenTheFullCount)
{
    useSpace(QStringLiteral("space"));
    file(QStringLiteral("f1"), QStringLiteral("a.txt"), 10);
    open(QStringLiteral("文件"));
    auto *pane = this->pane<FileSettingsView>();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(waitUntil([&] { return pane->figures()[0]->text() == QStringLiteral("1"); }, 5000));
    EXPECT_EQ(figures(pane), (QList<int>{1, 0, 1}));

    QTest::mouseClick(pane->openButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return managementView() != nullptr; }, 3000));
    settle();
    ASSERT_TRUE(managementView()->emptyTitle());
    EXPECT_EQ(managementView()->emptyTitle()->text(), FileManagementView::Texts::noData);
    EXPECT_FALSE(managementView()->countLabel()->isVisible());
}
