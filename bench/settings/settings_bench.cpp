// Opens the file management dialog over 10,000 file records of which half are
// named by notes, after one reference scan has filled the cache, and times it
// to its first paint and a switch of tabs; against that, the same records
// sorted and grouped alone, in the same run.

#include "app/service/config/config_service_impl.h"
#include "app/service/file/file_manager_service_impl.h"
#include "app/service/file/file_reference_scan_helper.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/tavrio_proxy_style.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/settings/files/file_management_view.h"
#include "base/console.h"
#include "base/json_util.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

using namespace tavrio;

namespace {

constexpr int kFiles = 10000;
constexpr int kNotes = 500; // ten referenced files each
// A constant in place of the clock gives every run the same timestamps.
constexpr qint64 kNowMs = 1736906400000LL;

// Both fields carry n, so an id is unique and can be rebuilt from the index alone: 42 gives
// f0000042-0000-4000-8000-000000000042. seed() relies on this to make a note name a file row it
// has stored.
QString fileUuid(int n)
{
    return QStringLiteral("f%1-0000-4000-8000-%2").arg(n, 7, 10, QLatin1Char('0')).arg(n, 12, 10, QLatin1Char('0'));
}

// Writes the rows with two prepared statements inside one transaction, without going through the
// file and note services. A single commit spares SQLite a sync for each row, and an exception
// before it rolls everything back.
void seed(const QString &databasePath)
{
    auto db = base::test::wait(local_store::LocalDatabase::getInstance(databasePath));
    base::test::wait(db->run([](SQLite::Database &d) {
        SQLite::Transaction tx(d);
        SQLite::Statement file(d, "INSERT INTO zolt_file_info(uuid, name, size, storageType, createdOn, modifiedOn) "
                                  "VALUES(?,?,?,?,?,?)");
        static const char *kinds[] = {".pdf", ".png", ".docx", ".zip", ".txt"};
        for (int i = 0; i < kFiles; ++i) {
            // SQLiteCpp's bind() copies the strings it is given, so the temporaries built here and
            // below may die at the end of their statement.
            file.bind(1, fileUuid(i).toStdString());
            file.bind(2, "文件" + std::to_string(i) + kinds[i % 5]);
            file.bind(3, static_cast<int64_t>(1000 + i * 37));
            file.bind(4, "local");
            // Spread over a year, so every kind of date group appears.
            const int64_t when = kNowMs - int64_t(i) * 3153600;
            // The last file lies 9,999 * 3,153,600 ms back, about 31.5 billion ms or just under
            // 365 days. That does not fit a 32-bit int, hence the widening of i before the
            // product.
            file.bind(5, when);
            file.bind(6, when);
            file.exec();
            // SQLite refuses new bindings on a statement that has been stepped until it is reset.
            // The reset keeps the old values, which the next pass overwrites in full.
            file.reset();
        }
        SQLite::Statement note(d, "INSERT INTO zolt_note(uuid, title, noteType, noteContent, createTime, updateTime) "
                                  "VALUES(?,?,?,?,?,?)");
        for (int n = 0; n < kNotes; ++n) {
            base::Json content = base::Json::array();
            // Doubling the running index picks even files only, each of them once: note 0 names
            // files 0 to 18, note 499 names 9980 to 9998. That makes 5,000 referenced files, with
            // the odd ones left over, and all five extensions occur on both sides.
            for (int k = 0; k < 10; ++k)
                content.push_back(base::Json{{"type", "image"}, {"level", 0},
                                             {"file", base::toStd(fileUuid((n * 10 + k) * 2))}, {"width", 10}});
            note.bind(1, "n" + std::to_string(n));
            note.bind(2, "笔记" + std::to_string(n));
            note.bind(3, "richtext");
            note.bind(4, base::toStd(base::jsonToString(content)));
            note.bind(5, static_cast<int64_t>(kNowMs));
            note.bind(6, static_cast<int64_t>(kNowMs));
            note.exec();
            note.reset();
        }
        tx.commit();
    }));
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(new TavrioProxyStyle);
    base::setConsoleSinkForTesting([](const QString &) {});
    base::test::TempHome home;
    base::test::wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
    SpaceConfig space;
    space.uuid = QStringLiteral("bench");
    space.storagePath = home.file(QStringLiteral("space"));
    base::test::wait(SpaceConfigService::instance().addConfig(space));
    base::test::wait(SpaceConfigService::instance().updateCurrentSpace(QStringLiteral("bench")));
    seed(base::test::wait(SpaceUtil::getDatabasePath(QStringLiteral("bench"))));
    // Has to follow seed(), since it works on the rows stored there, and to finish before the
    // clock starts, so that its cost stays out of the dialog's figures. Five minutes replace the
    // helper's default deadline.
    const auto scan = base::test::wait(FileManagerServiceImpl::getInstance(QStringLiteral("bench")).scanLocalFiles(),
                                       std::chrono::minutes(5));
    std::printf("seeded %d files, %lld referenced after the scan\n", kFiles, qlonglong(scan.referenceMap.size()));

    QElapsedTimer clock;
    clock.start();
    auto *controller = new FileManagementController;
    FileManagementView view(controller);
    view.resize(1000, 700);
    // The qualified name selects QWidget's own show(), whatever the view class declares under that
    // name.
    view.QWidget::show();
    QCoreApplication::processEvents();
    // The frame paints before the data is read: what the user sees first.
    view.grab();
    const qint64 framePaint = clock.elapsed();
    // The load completes through the event loop, so the loop has to be pumped here; a null result
    // means it is still under way. There is no deadline: without a result this never ends.
    while (!controller->result())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 loaded = clock.elapsed();
    view.grab();
    // framePaint, loaded and firstPaint are read from one clock that is not restarted between
    // them, so each includes the one before.
    const qint64 firstPaint = clock.elapsed();

    clock.restart();
    // The button lives in this thread, so the click runs before invokeMethod returns and the grab
    // below paints what it changed.
    QMetaObject::invokeMethod(view.tabButton(FileTab::unreferenced), "click");
    view.grab();
    const qint64 tabSwitch = clock.elapsed();

    clock.restart();
    const auto referenced = controller->filteredReferencedFilesByDate();
    const auto unreferenced = controller->filteredUnreferencedFilesByDate();
    const qint64 grouping = clock.elapsed();

    clock.restart();
    auto &helper = FileReferenceScanHelper::getInstance(QStringLiteral("bench"));
    base::test::wait(helper.calculateSpaceUsageFromCache());
    // restart() returns the time of the finished step and begins the next, so the three reads are
    // timed back to back without overlap.
    const qint64 summaryMs = clock.restart();
    base::test::wait(helper.queryDataReferences());
    const qint64 referencesMs = clock.restart();
    base::test::wait(ZoltFileServiceImpl::getInstance(QStringLiteral("bench")).queryAllFiles());
    const qint64 recordsMs = clock.elapsed();
    std::printf("cache parts alone: summary %lld ms, references %lld ms, file records %lld ms\n",
                qlonglong(summaryMs), qlonglong(referencesMs), qlonglong(recordsMs));
    std::printf("groups: %lld referenced, %lld unreferenced\n", qlonglong(referenced.size()),
                qlonglong(unreferenced.size()));
    std::printf("first paint of the frame: %lld ms (goal < 300 ms)\n", qlonglong(framePaint));
    std::printf("first paint with data: %lld ms, of which the cache load %lld ms\n",
                qlonglong(firstPaint), qlonglong(loaded));
    // The divisor is kept at 1 ms or more, because three very fast reads could add up to zero.
    std::printf("data paint against the three cache reads alone: ratio %.2f\n",
                double(firstPaint) / double(std::max<qint64>(1, summaryMs + referencesMs + recordsMs)));
    std::printf("cards built for the first paint: %zu\n", view.cards().size());
    std::printf("switch to 未关联文件 and paint: %lld ms\n", qlonglong(tabSwitch));
    std::printf("sort and group both lists alone: %lld ms\n", qlonglong(grouping));
    return 0;
}
