// A folder of 2,000 Markdown files (IMPORT_LIST_BENCH_FILES) picked with
// 选择文件夹 in both Markdown import dialogs, over a shown window: from the
// button's click to the list's first row painted, and the event loop's
// longest stall on the way (goal: under 50 ms). The baseline, in the same
// run, is the same pick of a folder of 20 files: what the long list adds is
// the difference. Three rounds each, the median reported.
#include "app/theme/theme_installer.h"
#include "app/view/desktop/doc/import/import_markdown_dialog.h"
#include "app/view/desktop/note/import/import_markdown_dialog.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/file/file_dialog_service.h"
#include "bench/support/bench_space.h"
#include "bench/support/bench_until.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace tavrio;

namespace {

constexpr int kRounds = 3;
const QString kSpace = QStringLiteral("bench");

class FolderPicker final : public FileDialogBackend
{
public:
    QString folder;
    QCoro::Task<QStringList> openFiles(QWidget *, QString, FileFilter, bool) override { co_return {}; }
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString, QString, FileFilter) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> pickFolder(QWidget *, QString) override
    {
        const QString chosen = folder;
        co_return chosen;
    }
};

// `count` files of a real note's size, 200 to a subfolder.
QString makeFolder(const QTemporaryDir &files, const QString &name, int count)
{
    const QString root = files.filePath(name);
    QByteArray body;
    for (int s = 0; s < 6; ++s)
        body += QStringLiteral(
                    "## 第 %1 节\n\n会议要点与后续安排，设计评审、发布计划与风险复盘。\n\n- 任务一\n- 任务二\n\n")
                    .arg(s + 1)
                    .toUtf8();
    for (int i = 0; i < count; ++i) {
        const QString dir = QStringLiteral("%1/part%2").arg(root).arg(i / 200, 2, 10, QLatin1Char('0'));
        QDir().mkpath(dir);
        QFile file(QStringLiteral("%1/note%2.md").arg(dir).arg(i, 4, 10, QLatin1Char('0')));
        if (file.open(QIODevice::WriteOnly))
            file.write("# 笔记 " + QByteArray::number(i) + "\n\n" + body);
    }
    return root;
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QAbstractButton *buttonOf(QWidget *dialog, const QString &text)
{
    for (auto *b : dialog->findChildren<QAbstractButton *>())
        if (b->isVisible() && (b->text() == text || b->accessibleName() == text))
            return b;
    return nullptr;
}

bool spinUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

struct Pick
{
    double paintedMs = 0;
    double stallMs = 0;
};

// Opens the dialog over `window`, picks the folder and times it to the first
// painted row of the list.
Pick pickOnce(QWidget *window, const std::function<DesktopDialogHost *(QWidget *)> &createHost)
{
    QPointer<DesktopDialogHost> host = createHost(window);
    [[maybe_unused]] auto shown = showDesktopDialog(host);
    if (!spinUntil([&] { return host && host->isVisible(); }, 10'000))
        std::fprintf(stderr, "the dialog never showed\n");
    settle();
    Pick pick;
    QAbstractButton *folder = host ? buttonOf(host->dialog(), QStringLiteral("选择文件夹")) : nullptr;
    if (!folder) {
        std::printf("no 选择文件夹 button\n");
        return pick;
    }
    // The longest time the loop went without coming back to its timers.
    QElapsedTimer gap;
    double stall = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        stall = std::max(stall, double(gap.nsecsElapsed()) / 1e6);
        gap.restart();
    });
    bool rowPainted = false;
    bench::Until painted([&](QObject *watched, QEvent *event) {
        if (event->type() != QEvent::Paint)
            return false;
        auto *label = qobject_cast<QLabel *>(watched);
        rowPainted = rowPainted
                     || (label && label->text().endsWith(QLatin1String(".md")) && host && host->isAncestorOf(label));
        return false;
    });
    QElapsedTimer timer;
    timer.start();
    gap.start();
    tick.start();
    const QPointF at = QRectF(folder->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent press(type, at, folder->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(folder, &press);
    }
    if (!spinUntil([&] { return rowPainted; }, 60'000))
        std::fprintf(stderr, "the list never painted\n");
    pick.paintedMs = double(timer.nsecsElapsed()) / 1e6;
    // What follows the first paint still counts: the rest of the list's work.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    stall = std::max(stall, double(gap.nsecsElapsed()) / 1e6);
    tick.stop();
    pick.stallMs = stall;
    if (host)
        host->dismiss();
    settle();
    return pick;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("TAVRIO_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    installTheme(app);
    bench::openSpace(home, kSpace);
    const int asked = qEnvironmentVariableIntValue("IMPORT_LIST_BENCH_FILES");
    const int count = asked > 0 ? asked : 2000;
    // Apart from the data root, which the imports refuse to read.
    QTemporaryDir files;
    const QString small = makeFolder(files, QStringLiteral("small"), 20);
    const QString large = makeFolder(files, QStringLiteral("large"), count);
    auto picker = std::make_shared<FolderPicker>();
    FileDialogService::setBackendForTesting(picker);

    QWidget window;
    window.resize(1000, 760);
    window.show();
    settle();

    const std::vector<std::pair<const char *, std::function<DesktopDialogHost *(QWidget *)>>> dialogs{
        {"notes", [](QWidget *w) { return note_import::ImportMarkdownDialog::createHost(w); }},
        {"documents", [](QWidget *w) { return doc_import::ImportMarkdownDialog::createHost(w); }},
    };
    std::printf("import_list: a folder of %d files picked against one of 20, %d rounds, medians\n", count, kRounds);
    std::printf("%-10s %8s %16s %18s\n", "dialog", "files", "to painted ms", "longest stall ms");
    for (const auto &[name, createHost] : dialogs) {
        for (const auto &[folder, n] : {std::pair{small, 20}, std::pair{large, count}}) {
            picker->folder = folder;
            std::vector<double> painted;
            std::vector<double> stalls;
            for (int r = 0; r < kRounds; ++r) {
                const Pick pick = pickOnce(&window, createHost);
                painted.push_back(pick.paintedMs);
                stalls.push_back(pick.stallMs);
            }
            std::printf("%-10s %8d %16.1f %18.1f\n", name, n, median(painted), median(stalls));
        }
    }
    return 0;
}
