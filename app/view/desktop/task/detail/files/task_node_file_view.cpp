/*
 * Shows the files pane: an upload button and two tabs above a scrolling grid of tiles. Presses go
 * to the controller, whose updateView signal leads to a rebuild of button, tabs and tiles from its
 * current state. The view owns the dialogs the controller asks through, handing them over on
 * construction and withdrawing them on destruction. Callbacks hold the controller through a
 * QPointer, since it may go first.
 */
#include "app/view/desktop/task/detail/files/task_node_file_view.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/task/detail/files/file_grid.h"
#include "app/view/desktop/task/detail/files/file_item_widget.h"
#include "app/view/desktop/task/detail/files/task_node_file_controller.h"
#include "app/view/desktop/task/detail/files/task_node_file_dialogs.h"
#include "app/view/desktop/task/detail/files/task_node_file_texts.h"
#include "app/view/desktop/task/detail/files/upload_file_button.h"
#include "app/widgets/desktop/desktop_segmented_nav.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace fileText = task_node_file_text;

TaskNodeFileView::TaskNodeFileView(TaskNodeFileController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller), _dialogs(std::make_unique<TaskNodeFileDialogs>(this))
{
    const auto &tokens = DesktopLayoutTokens::current();
    setAccessibleName(fileText::kPane);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    _upload = new UploadFileButton(this);
    QPointer<TaskNodeFileController> c(controller);
    connect(_upload, &QAbstractButton::clicked, this, [c] {
        if (c)
            content::startDetached(c->uploadFile(), QStringLiteral("[TaskNodeFile] upload"));
    });
    row->addWidget(_upload);
    row->addStretch(1);
    std::vector<DesktopSegmentedNavItem::Options> items;
    // The order matters: rebuild() compares an item's position with the controller's tab index, so
    // index 0 must be pushed first and 1 second.
    for (int index : {TaskNodeFileController::kCurrentTab, TaskNodeFileController::kAllTab}) {
        DesktopSegmentedNavItem::Options item;
        item.label = index == TaskNodeFileController::kCurrentTab ? fileText::kCurrentTab : fileText::kAllTab;
        item.selected = controller->tabIndex() == index;
        item.onTap = [c, index] {
            if (c)
                c->setTabIndex(index);
        };
        items.push_back(std::move(item));
    }
    _tabs = new DesktopSegmentedNav(std::move(items), DesktopSegmentedNavStyle::fromTokens(tokens), this);
    _tabs->setFixedSize(240, 40);
    row->addWidget(_tabs);
    column->addLayout(row);

    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setAutoFillBackground(false);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setAccessibleName(fileText::kFileList);
    auto *holder = new QWidget;
    auto *inner = new QVBoxLayout(holder);
    inner->setContentsMargins(0, 0, 0, 0);
    _grid = new FileGrid(holder);
    inner->addWidget(_grid);
    // The stretch takes up spare height, so a short grid stays at the top.
    inner->addStretch(1);
    _scroll->setWidget(holder);
    // setWidget turns the fill on; the pane's own surface shows through.
    holder->setAutoFillBackground(false);
    column->addWidget(_scroll, 1);

    controller->setPrompts(_dialogs.get());
    // Connected before the first load starts, so the signal that brings its answer isn't missed.
    connect(controller, &TaskNodeFileController::updateView, this, &TaskNodeFileView::scheduleRebuild);
    // Shows what the controller already holds while the load is under way.
    rebuild();
    content::startDetached(controller->refresh(), QStringLiteral("[TaskNodeFile] first load"));
}

// The controller keeps a plain pointer to the dialogs, which are destroyed with this view, so it
// is cleared while they still exist.
TaskNodeFileView::~TaskNodeFileView()
{
    if (_controller)
        _controller->setPrompts(nullptr);
}

QList<FileItemWidget *> TaskNodeFileView::tiles() const
{
    QList<FileItemWidget *> out;
    for (QWidget *tile : _grid->tiles())
        if (auto *item = qobject_cast<FileItemWidget *>(tile))
            out << item;
    return out;
}

void TaskNodeFileView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralSurfaceColor());
}

void TaskNodeFileView::scheduleRebuild()
{
    if (_rebuildPending)
        return;
    // Signals arriving before the timer fires share one rebuild, such as the new list and the end
    // of loading after an upload. The delay also keeps tiles from being replaced while the code
    // that emitted the signal is still running.
    _rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        // A direct rebuild() in between clears the flag, and the timer then has nothing left to
        // do.
        if (_rebuildPending)
            rebuild();
    });
}

void TaskNodeFileView::rebuild()
{
    _rebuildPending = false;
    if (!_controller)
        return;
    _upload->setLoading(_controller->isLoading());
    for (int i = 0; i < int(_tabs->items().size()); ++i)
        _tabs->items()[i]->setSelected(i == _controller->tabIndex());
    QPointer<TaskNodeFileController> c(_controller);
    QList<QWidget *> tiles;
    for (const auto &file : _controller->files()) {
        // Every change of the list builds the tiles anew, maybe while a tile's menu is open:
        // its choice is for this file, as the list holds it then.
        const auto now = [c, uuid = file.uuid]() -> std::optional<cloud_client::ZoltTaskNodeFile> {
            // The lookup goes by uuid, so the row found carries changes made since the tile was
            // built, such as a new name. None means the file has left the list or the controller
            // is gone.
            if (c)
                for (const auto &each : c->files())
                    if (each.uuid == uuid)
                        return each;
            return std::nullopt;
        };
        auto *tile = new FileItemWidget(
            file,
            [c, now] {
            // A download of a file no longer listed does nothing, while rename and delete say that
            // it is gone.
            if (const auto file = now())
                content::startDetached(c->downloadFile(*file), QStringLiteral("[TaskNodeFile] download"));
            },
            [c, now] {
            if (const auto file = now())
                c->renameFile(*file);
            else if (c)
                c->tellGone();
        },
             [c, now] {
            if (const auto file = now())
                c->deleteFile(*file);
            else if (c)
                c->tellGone();
        });
        tiles << tile;
    }
    _grid->setTiles(std::move(tiles));
}

} // namespace tavrio
