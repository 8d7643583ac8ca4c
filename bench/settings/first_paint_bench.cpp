// Times the settings window and the file dialog from the press that opens them
// to their first painted frame, each against a baseline measured in the same
// run: an empty desktop dialog of the same size for the window, a plain dialog
// listing the same folder for the file dialog. Runs offscreen, five rounds,
// prints the median of each and the ratio. Run it offscreen, or under Xvfb with
// QT_QPA_PLATFORM=xcb for the figures a window system gives.

#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/theme/tavrio_proxy_style.h"
#include "app/view/desktop/settings/settings_dialog_host.h"
#include "app/view/desktop/settings/settings_view.h"
#include "app/widgets/app/app_locales.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/file/file_dialog_service.h"
#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tavrio;

namespace {

// Counts paints of a window: the first one ends the measure.
class PaintWatch final : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs `open`, then the event loop until a top-level matching `isOurs` paints.
qint64 timeToFirstPaint(const std::function<void()> &open, const std::function<bool(QWidget *)> &isOurs)
{
    PaintWatch watch;
    QElapsedTimer clock;
    clock.start();
    open();
    QWidget *target = nullptr;
    while (!watch.painted && clock.elapsed() < 10000) {
        if (!target) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && isOurs(w)) {
                    target = w;
                    // Paint events land on the children too: watch them all.
                    target->installEventFilter(&watch);
                    for (QWidget *child : target->findChildren<QWidget *>())
                        child->installEventFilter(&watch);
                }
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        if (target && !watch.painted && QGuiApplication::platformName() == QLatin1String("offscreen")) {
            // The offscreen platform paints on demand: ask as an expose would.
            target->repaint();
        }
    }
    const qint64 ms = clock.elapsed();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && isOurs(w))
            w->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen unless told otherwise; under Xvfb (QT_QPA_PLATFORM=xcb) the window system paints.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(new TavrioProxyStyle);
    installTranslations(app);
    base::setConsoleSinkForTesting([](const QString &) {});
    base::test::TempHome home;
    base::test::wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
    SpaceConfig space;
    space.uuid = QStringLiteral("bench");
    space.storagePath = home.file(QStringLiteral("space"));
    base::test::wait(SpaceConfigService::instance().addConfig(space));
    base::test::wait(SpaceConfigService::instance().updateCurrentSpace(QStringLiteral("bench")));

    // A folder of 2,000 files of mixed kinds, as a download folder looks.
    const QString folder = home.file(QStringLiteral("downloads"));
    QDir().mkpath(folder);
    static const char *kinds[] = {".pdf", ".png", ".docx", ".zip", ".txt", ".md", ".mp4", ".json"};
    for (int i = 0; i < 2000; ++i) {
        QFile f(folder + QStringLiteral("/文件%1%2").arg(i).arg(QString::fromLatin1(kinds[i % 8])));
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
    QWidget window;
    window.resize(1200, 800);
    window.show();
    QCoreApplication::processEvents();

    std::vector<qint64> settings, settingsBase, fileDialog, fileBase;
    for (int round = 0; round < 5; ++round) {
        settings.push_back(timeToFirstPaint([&] { SettingsView::show(&window); },
                                            [](QWidget *w) { return qobject_cast<SettingsDialogHost *>(w) != nullptr; }));
        settingsBase.push_back(timeToFirstPaint(
            [&] {
                auto *body = new QWidget;
                body->setFixedSize(1000, 680);
                DesktopDialogFrameOptions options;
                options.title = QStringLiteral("设置");
                options.width = 1000;
                auto *host = new DesktopDialogHost(&window, new DesktopDialogFrame(body, options));
                host->setObjectName(QStringLiteral("baselineHost"));
                showDesktopDialog(host);
            },
            [](QWidget *w) { return w->objectName() == QLatin1String("baselineHost"); }));
        fileDialog.push_back(timeToFirstPaint(
            [&] {
                auto *dialog = new QFileDialog(&window, QStringLiteral("选择文件"), folder);
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                dialog->setOption(QFileDialog::DontUseNativeDialog);
                dialog->open();
            },
            [](QWidget *w) { return qobject_cast<QFileDialog *>(w) != nullptr; }));
        fileBase.push_back(timeToFirstPaint(
            [&] {
                auto *dialog = new QDialog(&window);
                dialog->setObjectName(QStringLiteral("baselineFiles"));
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                auto *list = new QListWidget(dialog);
                (new QVBoxLayout(dialog))->addWidget(list);
                for (const QString &name : QDir(folder).entryList(QDir::Files))
                    list->addItem(name);
                dialog->resize(760, 520);
                dialog->open();
            },
            [](QWidget *w) { return w->objectName() == QLatin1String("baselineFiles"); }));
    }
    std::printf("round 1 (cold): settings %lld ms, file dialog %lld ms\n", qlonglong(settings.front()),
                qlonglong(fileDialog.front()));
    std::printf("settings window first paint: median %lld ms, baseline dialog %lld ms, ratio %.2f (goal <= 300 ms)\n",
                qlonglong(median(settings)), qlonglong(median(settingsBase)),
                double(median(settings)) / double(std::max<qint64>(1, median(settingsBase))));
    std::printf("file dialog first paint over 2,000 files: median %lld ms, baseline list %lld ms, ratio %.2f "
                "(goal <= 300 ms)\n",
                qlonglong(median(fileDialog)), qlonglong(median(fileBase)),
                double(median(fileDialog)) / double(std::max<qint64>(1, median(fileBase))));
    return 0;
}
