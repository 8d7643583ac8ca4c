#include "app/view/mobile/devices/file_explorer/mobile_remote_file_explorer_page.h"
#include "app/view/desktop/settings/devices/file_explorer/upload_overwrite_question.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/view/mobile/devices/file_explorer/mobile_file_item.h"
#include "app/view/mobile/devices/file_explorer/mobile_file_saver.h"
#include "app/view/mobile/devices/file_explorer/mobile_file_sheets.h"
#include "app/view/mobile/devices/file_explorer/mobile_path_bar.h"
#include "app/view/mobile/devices/file_explorer/mobile_transfer_strip.h"
#include "app/view/mobile/devices/mobile_name_dialog.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_item.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/container/background_container.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/file/file_dialog_service.h"
#include "base/error.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace {

QWidget *hairline()
{
    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, MobileKitStyle::current().outlineVariant);
    line->setPalette(palette);
    return line;
}

// The spinner the preview shows while it reads; it cannot be dismissed.
DesktopDialogHost *progressHost(QWidget *context)
{
    auto *box = new QWidget;
    box->setFixedSize(88, 88);
    auto *column = new QVBoxLayout(box);
    column->addWidget(new MobileSpinner(32), 0, Qt::AlignCenter);
    return new DesktopDialogHost(context, box, false);
}

void replaceIn(QVBoxLayout *layout, QWidget *old, QWidget *fresh)
{
    if (old) {
        layout->replaceWidget(old, fresh);
        // Gone now, not at the next turn of the loop: until then it would
        // still paint over its old place, an old path over the new one.
        old->hide();
        old->deleteLater();
    }
}

} // namespace

MobileRemoteFileExplorerPage::MobileRemoteFileExplorerPage(RemoteFileExplorerController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileRemoteFileExplorerPage"));
    setAccessibleName(controller->deviceName());
    QPointer<MobileRemoteFileExplorerPage> self(this);
    connect(controller, &RemoteFileExplorerController::messageShown, this, [self](const QString &text) {
        if (self)
            Toast::show(self, text);
    });
    initialize();
}

void MobileRemoteFileExplorerPage::build()
{
    QPointer<MobileRemoteFileExplorerPage> self(this);
    QPointer<RemoteFileExplorerController> guard(controller());
    auto *frame = new QWidget;
    _frame = new QVBoxLayout(frame);
    _frame->setContentsMargins(0, 0, 0, 0);
    _frame->setSpacing(0);

    _menu = new MobileIconButton(QStringLiteral("more_vert"), kMenu);
    _menu->setToolTip(kMenu);
    connect(_menu, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->showPageMenu();
    });
    _bar = new MobileTopBar({controller()->deviceName(),
                             controller()->currentPath(),
                             16,
                             [self] {
        if (self)
            GlobalRouteHistoryService::instance().goBack(self);
                             },
                             {_menu}});
    _shownBarPath = controller()->currentPath();
    _frame->addWidget(_bar);
    _strip = new MobileTransferStrip({}, {});
    _strip->hide();
    _frame->addWidget(_strip);
    _path = new MobilePathBar(controller()->currentPath(), !controller()->pathHistory().isEmpty());
    _frame->addWidget(_path);
    _frame->addWidget(hairline());

    _stack = new QStackedWidget;
    _loading = new QWidget;
    auto *spin = new QVBoxLayout(_loading);
    spin->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    _stack->addWidget(_loading);
    _errorBox = new QWidget;
    new QVBoxLayout(_errorBox);
    _stack->addWidget(_errorBox);
    _list = new QScrollArea;
    _list->setFrameShape(QFrame::NoFrame);
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    _rows = new QVBoxLayout(inner);
    _rows->setContentsMargins(0, 4, 0, 16);
    _rows->setSpacing(0);
    _list->setWidget(inner);
    inner->setAutoFillBackground(false);
    _stack->addWidget(_list);
    _frame->addWidget(_stack, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new BackgroundContainer(frame));
    _shownPath = QStringLiteral("\n");
    rebuild();
}

void MobileRemoteFileExplorerPage::rebuild()
{
    if (!_stack)
        return;
    RemoteFileExplorerController *c = controller();
    rebuildBar();
    rebuildStrip();
    rebuildPath();
    if (c->isLoading()) {
        _stack->setCurrentWidget(_loading);
        return;
    }
    if (c->error()) {
        rebuildError();
        _stack->setCurrentWidget(_errorBox);
        return;
    }
    rebuildList();
    _stack->setCurrentWidget(_list);
}

void MobileRemoteFileExplorerPage::rebuildBar()
{
    const QString &path = controller()->currentPath();
    if (path == _shownBarPath)
        return;
    QPointer<MobileRemoteFileExplorerPage> self(this);
    // The menu button moves to the new bar.
    _menu->setParent(nullptr);
    auto *bar = new MobileTopBar({controller()->deviceName(),
                                  path,
                                  16,
                                  [self] {
        if (self)
            GlobalRouteHistoryService::instance().goBack(self);
                                  },
                                  {_menu}});
    replaceIn(_frame, _bar, bar);
    _bar = bar;
    _menu->show();
    _shownBarPath = path;
}

void MobileRemoteFileExplorerPage::rebuildStrip()
{
    RemoteFileExplorerController *c = controller();
    const bool any = c->downloadingFileName() || c->uploadingFileName();
    auto *strip = new MobileTransferStrip({c->downloadingFileName(), c->downloadProgress()},
                                          {c->uploadingFileName(), c->uploadProgress()});
    strip->setVisible(any);
    replaceIn(_frame, _strip, strip);
    _strip = strip;
    _uploadingShown = c->uploadingFileName().has_value();
    _downloadingShown = c->downloadingFileName().has_value();
}

void MobileRemoteFileExplorerPage::rebuildPath()
{
    RemoteFileExplorerController *c = controller();
    const bool back = !c->pathHistory().isEmpty();
    if (c->currentPath() == _shownPath && back == _shownBack)
        return;
    auto *path = new MobilePathBar(c->currentPath(), back);
    QPointer<RemoteFileExplorerController> guard(c);
    connect(path, &MobilePathBar::listRequested, this, [guard](const QString &target) {
        if (guard)
            guard->listDirectory(target);
    });
    connect(path, &MobilePathBar::backRequested, this, [guard] {
        if (guard)
            guard->goBack();
    });
    replaceIn(_frame, _path, path);
    _path = path;
    _shownPath = c->currentPath();
    _shownBack = back;
}

void MobileRemoteFileExplorerPage::rebuildError()
{
    if (_error && _shownError == controller()->error())
        return;
    delete _error;
    _shownError = controller()->error();
    _error = new QWidget;
    _error->setObjectName(QStringLiteral("explorerErrorView"));
    auto *column = new QVBoxLayout(_error);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(new MobileIconBox({QStringLiteral("error_outline"), MobileRole(&MobileKitStyle::error),
                                         MobileRole(Qt::transparent), 56, 48}),
                      0, Qt::AlignHCenter);
    auto *text = new QLabel(_shownError.value_or(QString()));
    text->setObjectName(QStringLiteral("explorerErrorText"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setFont(MobileKitStyle::font(14));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, MobileKitStyle::current().error);
    text->setPalette(palette);
    column->addWidget(text);
    auto *retry = new MobileFilledButton(kRetry);
    retry->setLeadingIcon(QStringLiteral("refresh"));
    retry->setAccessibleName(kRetry);
    QPointer<RemoteFileExplorerController> guard(controller());
    connect(retry, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->refresh();
    });
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch(2);
    _errorBox->layout()->addWidget(_error);
}

void MobileRemoteFileExplorerPage::rebuildList()
{
    RemoteFileExplorerController *c = controller();
    if (_listBuilt && c->items() == _shownItems)
        return;
    _listBuilt = true;
    _shownItems = c->items();
    _items.clear();
    _emptyView = nullptr;
    while (QLayoutItem *item = _rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (_shownItems.isEmpty()) {
        _emptyView = new QWidget;
        auto *column = new QVBoxLayout(_emptyView);
        column->setContentsMargins(0, 120, 0, 0);
        column->setSpacing(12);
        column->addWidget(
            new MobileIconBox({QStringLiteral("folder_open"), MobileRole(&MobileKitStyle::onSurfaceVariant, 0.5),
                               MobileRole(Qt::transparent), 72, 64}),
            0, Qt::AlignHCenter);
        auto *text = new MobileText(kEmpty, MobileKitStyle::font(15), &MobileKitStyle::onSurfaceVariant);
        text->setAlignment(Qt::AlignHCenter);
        text->setAccessibleName(kEmpty);
        column->addWidget(text);
        _rows->addWidget(_emptyView);
        _rows->addStretch(1);
        return;
    }
    QPointer<MobileRemoteFileExplorerPage> self(this);
    QPointer<RemoteFileExplorerController> guard(c);
    for (const agent::DirectoryItem &entry : _shownItems) {
        auto *row = new MobileFileItem(entry);
        connect(row, &MobileFileItem::openRequested, this, [guard, entry] {
            if (guard)
                guard->enterDirectory(entry);
        });
        connect(row, &MobileFileItem::menuRequested, this, [self, entry] {
            if (self)
                self->showFileMenu(entry);
        });
        _items << row;
        _rows->addWidget(row);
    }
    _rows->addStretch(1);
}

QCoro::Task<void> MobileRemoteFileExplorerPage::showPageMenu()
{
    QPointer<MobileRemoteFileExplorerPage> self(this);
    QPointer<RemoteFileExplorerController> guard(controller());
    const bool uploading = controller()->uploadingFileName().has_value();
    QList<MobileActionSheetItem> items;
    items.append({QStringLiteral("refresh"), kRefresh, std::nullopt, [guard] {
                      if (guard)
                          guard->refresh();
                  }});
    items.append({QStringLiteral("create_new_folder"), kCreateFolder, std::nullopt, [self] {
                      if (self)
                          self->showCreateFolderDialog();
                  }});
    MobileActionSheetItem upload{QStringLiteral("upload"), uploading ? kUploading : kUpload, std::nullopt, [self] {
                                     if (self && !self->controller()->uploadingFileName())
                                         self->handleUpload();
                                 }};
    upload.enabled = !uploading;
    items.append(upload);
    co_await showMobileActionSheet(this, items, kMenu);
}

QCoro::Task<void> MobileRemoteFileExplorerPage::showFileMenu(agent::DirectoryItem item)
{
    QPointer<MobileRemoteFileExplorerPage> self(this);
    const auto result = co_await showDesktopDialog(MobileFileSheets::createMenuHost(this, item));
    if (!self || !result)
        co_return;
    switch (MobileFileSheets::Choice(result->toInt())) {
    case MobileFileSheets::Choice::info: co_await showFileInfoDialog(item); break;
    case MobileFileSheets::Choice::preview: co_await handlePreview(item); break;
    case MobileFileSheets::Choice::save: co_await handleDownload(item); break;
    case MobileFileSheets::Choice::none: break;
    }
}

QCoro::Task<void> MobileRemoteFileExplorerPage::showFileInfoDialog(agent::DirectoryItem item)
{
    co_await showDesktopDialog(MobileFileSheets::createInfoHost(this, item));
}

QCoro::Task<void> MobileRemoteFileExplorerPage::handlePreview(agent::DirectoryItem item)
{
    QPointer<MobileRemoteFileExplorerPage> self(this);
    QPointer<DesktopDialogHost> progress = progressHost(this);
    showDesktopDialog(progress);
    std::optional<QString> text;
    try {
        text = co_await controller()->previewFile(item);
    } catch (const std::exception &e) {
        if (progress)
            progress->dismiss();
        // A preview that failed says so, as one that cannot be shown does.
        if (self)
            Toast::show(self, kCannotPreview + item.name + QStringLiteral(": ") + base::errorMessage(e));
        co_return;
    }
    if (progress)
        progress->dismiss();
    if (!self || !self->isVisible())
        co_return;
    if (!text) {
        Toast::show(this, kCannotPreview + item.name);
        co_return;
    }
    co_await showDesktopDialog(MobileFileSheets::createPreviewHost(this, item.name, *text));
}

QCoro::Task<void> MobileRemoteFileExplorerPage::handleDownload(agent::DirectoryItem item)
{
    QPointer<MobileRemoteFileExplorerPage> self(this);
    QString temporary;
    try {
        temporary = MobileFileSaver::temporaryPath(item.name);
    } catch (const std::exception &e) {
        Toast::show(this, kDownloadFailed + base::errorMessage(e));
        co_return;
    }
    _lastTemporaryPath = temporary;
    try {
        co_await controller()->downloadFile(item, temporary);
    } catch (const std::exception &) {
        // The controller has said why; the missing copy says the rest.
    }
    if (!self || !self->isVisible())
        co_return;
    co_await MobileFileSaver::saveToLocal(this, temporary, item.name);
}

QCoro::Task<void> MobileRemoteFileExplorerPage::handleUpload()
{
    QPointer<MobileRemoteFileExplorerPage> self(this);
    const std::optional<QString> path = co_await FileDialogService::openFile(this, kPickTitle);
    if (!self || !path || controller()->uploadingFileName())
        co_return;
    if (!co_await confirmOverwrite(this, *controller(), QFileInfo(*path).fileName()) || !self)
        co_return;
    try {
        co_await controller()->uploadFile(*path, QFileInfo(*path).fileName());
    } catch (const std::exception &) {
        // The controller has shown "上传失败: " with the reason.
    }
}

QCoro::Task<void> MobileRemoteFileExplorerPage::showCreateFolderDialog()
{
    QPointer<MobileRemoteFileExplorerPage> self(this);
    MobileNameDialog::Options options;
    options.title = kCreateFolder;
    options.label = kFolderLabel;
    options.hint = kFolderHint;
    options.icon = QStringLiteral("folder");
    options.confirmText = kCreate;
    options.sentences = true;
    options.accept = [self](const QString &text) {
        if (!text.isEmpty())
            return true;
        if (self)
            Toast::show(self, kFolderMissing);
        return false;
    };
    const std::optional<QString> name = co_await MobileNameDialog::show(this, options);
    if (!self || !name)
        co_return;
    controller()->createRemoteDirectory(*name);
}

} // namespace tavrio
