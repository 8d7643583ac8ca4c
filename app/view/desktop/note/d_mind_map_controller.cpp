#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/widgets/image/asset_image_reader.h"

#include "base/safe_path.h"

#include <QDir>
#include <QTimer>
#include <QVariant>

namespace tavrio {

namespace {

mindmap::MindMapOptions withPage(QString docRootDir, std::function<void()> onChanged, mindmap::MindMapOptions options,
                                 mindmap::MindScheduler *scheduler)
{
    // A map made only to be exported still shows its pictures.
    if (!options.readImage)
        options.readImage = [rootDir = docRootDir](const QString &id) { return readAssetImage(rootDir, id); };
    options.docRootDir = std::move(docRootDir);
    options.onChanged = std::move(onChanged);
    options.isCaptureMode = false;
    if (!options.scheduler)
        options.scheduler = scheduler;
    return options;
}

} // namespace

OwnedMindScheduler::OwnedMindScheduler() : _owner(std::make_unique<QObject>()) {}

OwnedMindScheduler::~OwnedMindScheduler() = default;

void OwnedMindScheduler::postFrame(std::function<void()> task)
{
    QTimer::singleShot(0, _owner.get(), std::move(task));
}

int OwnedMindScheduler::startTimer(int ms, std::function<void()> task)
{
    const int id = ++_next;
    auto *timer = new QTimer(_owner.get());
    timer->setSingleShot(true);
    timer->setProperty("mindTimer", id);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, task = std::move(task)] {
        timer->deleteLater();
        task();
    });
    timer->start(ms);
    return id;
}

void OwnedMindScheduler::cancelTimer(int id)
{
    for (auto *timer : _owner->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
        if (timer->property("mindTimer").toInt() == id) {
            timer->stop();
            timer->deleteLater();
        }
}

DMindMapController::DMindMapController(QString docRootDir, std::function<void()> onChanged,
                                       mindmap::MindMapOptions base)
    : MindMapController(withPage(std::move(docRootDir), std::move(onChanged), std::move(base), &ownScheduler))
{
}

} // namespace tavrio
