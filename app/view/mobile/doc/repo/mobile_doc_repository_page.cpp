/*
 * Builds the page once and then redraws it from the controller's state: build() lays out the bar
 * slot, the scroll area, the pull-to-refresh and the sorter, and rebuild() refills the bar and the
 * body. Taps on rows, sheets and dialogs end in a controller call or in a push to another route.
 * Dialogs run as detached coroutines that hold the page through a QPointer and test it again after
 * each wait, since the page can be gone by then. The widget pointers kept for the bar and the body
 * are replaced on a rebuild, so callers should fetch them anew instead of storing them.
 */
#include "app/view/mobile/doc/repo/mobile_doc_repository_page.h"

#include "app/route/app_router.h"
#include "app/service/content/content_support.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/view/desktop/doc/create_group_dialog.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/doc/update_doc_dialog.h"
#include "app/view/mobile/doc/repo/mobile_doc_glyph.h"
#include "app/view/mobile/doc/repo/mobile_doc_group_item.h"
#include "app/view/mobile/doc/repo/mobile_doc_group_sorter.h"
#include "app/view/mobile/doc/repo/mobile_doc_repo_info.h"
#include "app/view/mobile/doc/repo/mobile_doc_repository_texts.h"
#include "app/view/mobile/doc/repo/mobile_edit_group_dialog.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_section_label.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/container/background_container.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/mobile_dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrio {

using T = MobileDocRepositoryTexts;

namespace {

// The banner of the sorting mode: primary at 12 % with a border at 20 %.
class SortBanner final : public QWidget
{
public:
    SortBanner()
    {
        setObjectName(QStringLiteral("repoSortBanner"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(8);
        row->addWidget(new MobileDocGlyph(QStringLiteral("drag_indicator"), 18, &MobileKitStyle::primary));
        row->addWidget(new MobileText(T::kSortBanner, MobileKitStyle::font(13), &MobileKitStyle::primary, 2), 1);
    }

protected:
    // Takes the colours from the current style at each paint instead of storing them, so a repaint
    // is enough to pick up another style.
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // The half-pixel inset centres the 1 px border on the edge pixels. On a banner 100 wide
        // the path runs from 0.5 to 99.5 and its stroke covers 0 to 100; without the inset half of
        // the line would be clipped.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.fillPath(box, MobileKitStyle::withOpacity(k.primary, 0.12));
        p.strokePath(box, QPen(MobileKitStyle::withOpacity(k.primary, 0.20), 1));
    }
};

// Empties the layout but leaves the widgets to the event loop. A rebuild can be started by a
// signal from one of these widgets, so deleting it at once would destroy a sender that is still
// emitting. Only widgets placed directly in the layout are handled; what sits deeper goes with its
// parent widget.
void clearLayout(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Hidden right away, because the widget stays a child of the content until the
            // deferred deletion runs and would otherwise still be drawn there.
            w->hide();
            w->deleteLater();
        }
        // takeAt() passes ownership of the item to the caller, and deleting the item does not
        // delete its widget.
        delete item;
    }
}

} // namespace

MobileDocRepositoryPage::MobileDocRepositoryPage(MobileDocRepositoryController *controller, QWidget *parent)
    : ui_kit::MvcView<MobileDocRepositoryController>(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileDocRepositoryPage"));
    setAccessibleName(T::kTitle);
    // Called here and not from the base constructor, because virtual calls reach this class's
    // build() and rebuild() only once its own construction has begun.
    initialize();
}

QList<MobileDocGroupItem *> MobileDocRepositoryPage::groupItems() const
{
    QList<MobileDocGroupItem *> out;
    // The entries are QPointers that turn null when a row is destroyed, so dead rows are skipped
    // here and in groupItem().
    for (const auto &item : _items)
        if (item)
            out << item;
    return out;
}

// Compares the ids as text and returns null when no living row has this one. The result is valid
// until the next rebuild, which replaces the rows.
MobileDocGroupItem *MobileDocRepositoryPage::groupItem(const QString &groupId) const
{
    for (const auto &item : _items)
        if (item && item->groupId() == groupId)
            return item;
    return nullptr;
}

void MobileDocRepositoryPage::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QWidget;
    outer->addWidget(new BackgroundContainer(frame));
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The bar has a slot of its own so that rebuildBar() can exchange it without touching the list
    // below.
    _barSlot = new QVBoxLayout;
    _barSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_barSlot);

    _list = new QScrollArea;
    _list->setObjectName(QStringLiteral("mobileDocRepoList"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    _rows = new QVBoxLayout(content);
    _rows->setContentsMargins(0, 0, 0, 24);
    _rows->setSpacing(0);
    _list->setWidget(content);
    // Runs the refresh as part of the pull, which can wait for the task. The captured page is read
    // before the first suspension; from then on the coroutine needs only its local pointer.
    _pull = new MobilePullToRefresh(_list, [this]() -> QCoro::Task<void> {
        QPointer<MobileDocRepositoryController> c = controller();
        if (c)
            co_await c->refresh();
    });
    QPointer<MobileDocRepositoryPage> self(this);
    // Must exist before the rebuild() at the end, as rebuildBody() hands it the rows.
    _sorter = new MobileDocGroupSorter(_list, [self](int from, int to) {
        if (self)
            self->controller()->reorderGroups(from, to);
    });
    column->addWidget(_list, 1);
    rebuild();
}

void MobileDocRepositoryPage::rebuild()
{
    // _rows is null until build() has created it, so an update that comes earlier does nothing.
    if (!_rows)
        return;
    rebuildBar();
    rebuildBody();
}

void MobileDocRepositoryPage::rebuildBar()
{
    MobileDocRepositoryController *c = controller();
    const QString title = c->isSorting ? T::kSortingTitle : T::kTitle;
    // With 3 folders and 12 documents the line reads "3 个文件夹 · 12 篇文档". While sorting, a fixed
    // hint takes the place of the counts.
    const QString subtitle = c->isSorting ? T::kSortingSubtitle
                                          : QString::number(c->groups.size()) + T::kFoldersJoin
                                                + QString::number(c->docCount()) + T::kDocsSuffix;
    // Equal lines mean the same bar, so it stays and its buttons keep their state. The titles of
    // the two modes differ, so a change of mode gets past this test and swaps the buttons too.
    if (_bar && title == _titleLine && subtitle == _subtitleLine)
        return;
    _titleLine = title;
    _subtitleLine = subtitle;
    if (_bar) {
        _barSlot->removeWidget(_bar);
        _bar->hide();
        // Deferred because the click that led here may come from a button of this very bar: the
        // done button calls toggleSortingMode().
        _bar->deleteLater();
    }
    // Cleared before the new buttons are made, so the accessors return null for buttons the
    // current mode lacks.
    _search = _more = _done = nullptr;
    QList<QWidget *> actions;
    if (c->isSorting) {
        _done = new MobileIconButton(QStringLiteral("check"), T::kDoneSorting);
        _done->setToolTip(T::kDoneSorting);
        connect(_done, &QAbstractButton::clicked, c, &MobileDocRepositoryController::toggleSortingMode);
        actions << _done;
    } else {
        _search = new MobileIconButton(QStringLiteral("search"), T::kSearch);
        _search->setToolTip(T::kSearch);
        connect(_search, &QAbstractButton::clicked, this, &MobileDocRepositoryPage::searchAll);
        _more = new MobileIconButton(QStringLiteral("more_vert"), T::kMore);
        _more->setToolTip(T::kMore);
        connect(_more, &QAbstractButton::clicked, this, &MobileDocRepositoryPage::showRepoActionSheet);
        actions << _search << _more;
    }
    _bar = new MobileTopBar({title, subtitle, 16, [] { Routes::webRouter().pop(); }, actions});
    _barSlot->addWidget(_bar);
}

void MobileDocRepositoryPage::rebuildBody()
{
    MobileDocRepositoryController *c = controller();
    // The pointers below refer to widgets this call has just scheduled for deletion, so they are
    // reset before anything is built.
    clearLayout(_rows);
    _info = nullptr;
    _banner = nullptr;
    _empty = nullptr;
    _items.clear();

    if (c->repository) {
        _info = new MobileDocRepoInfo(*c->repository, c->tags());
        connect(_info, &MobileDocRepoInfo::editRequested, this, &MobileDocRepositoryPage::showUpdateDocDialog);
        connect(_info, &MobileDocRepoInfo::tagTapped, this, &MobileDocRepositoryPage::searchByTag);
        // Reads the repository at the time of the tap, since the controller may hold another one,
        // or none, than when the block was built.
        connect(_info, &MobileDocRepoInfo::dateTapped, this, [this] {
            if (controller()->repository)
                searchByDate(controller()->repository->createTime);
        });
        _rows->addWidget(_info);
    }
    // Everything below the information block lives in one widget, so clearLayout() removes it as a
    // whole, including the spacings and stretches of its inner layout.
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 12, 16, 0);
    column->setSpacing(0);
    if (c->isSorting) {
        _banner = buildSortBanner();
        column->addWidget(_banner);
        column->addSpacing(12);
    }
    column->addWidget(new MobileSectionLabel(T::kSection));
    column->addSpacing(6);
    QList<QWidget *> rows;
    if (c->groups.isEmpty()) {
        _empty = buildEmptyState();
        column->addWidget(_empty, 1);
    } else {
        // The handlers copy the group, so a tap acts on the folder as it was at this rebuild, even
        // if the controller's list has changed since.
        for (const auto &group : c->groups) {
            auto *item = new MobileDocGroupItem(group, c->docCountFor(group), c->isSorting);
            const QString id = group.uuid.toString();
            connect(item, &MobileDocGroupItem::openRequested, this, [this, group] { openGroup(group); });
            connect(item, &MobileDocGroupItem::menuRequested, this, [this, group] { showGroupActionSheet(group); });
            connect(item, &MobileDocGroupItem::dateTapped, this, [this, group] { searchByDate(group.createTime); });
            // Looks the folder up by id when the signal arrives, because its index may have
            // changed since the row was built.
            connect(item, &MobileDocGroupItem::moveRequested, this, [this, id](int step) {
                const auto &list = controller()->groups;
                for (int i = 0; i < list.size(); ++i)
                    if (list[i].uuid.toString() == id) {
                        const int to = i + step;
                        // The first folder cannot go up nor the last one down; such a step is
                        // dropped.
                        if (to < 0 || to >= list.size())
                            return;
                        // A downward move passes one more than the final index, as if the folder
                        // still held its old place while the gap is counted. From index 1, a step
                        // of +1 passes 3 and a step of -1 passes 0.
                        controller()->reorderGroups(i, step > 0 ? to + 1 : to);
                        // The reorder may have replaced the rows, so the row is looked up again
                        // and focus follows the folder to its new place.
                        if (auto *moved = groupItem(id))
                            moved->setFocus();
                        // The loop must end here: the list it walks belongs to the controller and
                        // may have been reordered by the call above.
                        return;
                    }
            });
            column->addWidget(item);
            _items << item;
            rows << item;
        }
        column->addStretch(1);
    }
    _rows->addWidget(inner, 1);
    // Outside the sorting mode the sorter gets an empty list, which leaves it nothing to drag. It
    // is set on each rebuild because the earlier rows are on their way to deletion.
    _sorter->setRows(c->isSorting ? rows : QList<QWidget *>{});
}

QWidget *MobileDocRepositoryPage::buildSortBanner()
{
    return new SortBanner;
}

// The spare height is split 1 to 2 by the two stretches, so the block sits above the middle: of 90
// spare pixels, 30 go above it and 60 below.
QWidget *MobileDocRepositoryPage::buildEmptyState()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("repoEmptyState"));
    box->setMinimumHeight(320);
    auto *v = new QVBoxLayout(box);
    v->setSpacing(10);
    v->addStretch(1);
    v->addWidget(
        new MobileDocGlyph(QStringLiteral("folder_open"), 64, MobileRole(&MobileKitStyle::onSurfaceVariant, 0.6)), 0,
        Qt::AlignHCenter);
    auto *title = new MobileText(T::kEmptyTitle, MobileKitStyle::font(16, QFont::DemiBold), &MobileKitStyle::onSurface);
    title->setAlignment(Qt::AlignHCenter);
    v->addWidget(title);
    auto *hint = new MobileText(T::kEmptyHint, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant, 2);
    hint->setAlignment(Qt::AlignHCenter);
    v->addWidget(hint);
    v->addStretch(2);
    return box;
}

void MobileDocRepositoryPage::showRepoActionSheet()
{
    // The sheet can outlive the page, so each action tests the pointer before using it.
    QPointer<MobileDocRepositoryPage> self(this);
    const QList<MobileActionSheetItem> items{
        {QStringLiteral("create_new_folder"), T::kCreateFolder, std::nullopt,
         [self] {
        if (self)
            self->showCreateGroupDialog();
         }},
        {QStringLiteral("sort"), T::kSortingTitle, std::nullopt,
         [self] {
        if (self)
            self->controller()->toggleSortingMode();
         }},
        {QStringLiteral("edit"), T::kEditInfo, std::nullopt,
         [self] {
        if (self)
            self->showUpdateDocDialog();
         }},
        };
    content::startDetached(showMobileActionSheet(this, items, T::kTitle), QStringLiteral("打开文档仓库菜单失败"));
}

// Each action keeps its own copy of the group, since the reference passed in need not live as long
// as the sheet.
void MobileDocRepositoryPage::showGroupActionSheet(const cloud_client::DuvuZirGroup &group)
{
    QPointer<MobileDocRepositoryPage> self(this);
    MobileActionSheetItem open{QStringLiteral("folder_open"), T::kOpenFolder, std::nullopt, [self, group] {
                                   if (self)
                                       self->openGroup(group);
                               }};
    MobileActionSheetItem edit{QStringLiteral("edit"), T::kEdit, std::nullopt, [self, group] {
                                   if (self)
                                       self->showUpdateGroupDialog(group);
                               }};
    MobileActionSheetItem remove{QStringLiteral("delete"), T::kDelete, std::nullopt, [self, group] {
                                     if (self)
                                         self->showDeleteGroupDialog(group);
                                 }};
    remove.destructive = true;
    content::startDetached(showMobileActionSheet(this, {open, edit, remove}, T::kFolderMore),
                           QStringLiteral("打开文件夹菜单失败"));
}

DesktopDialogHost *MobileDocRepositoryPage::createGroupHost(QWidget *context, QList<cloud_client::DuvuZirGroup> groups,
                                                            std::optional<QString> repoUuid)
{
    DesktopDialogHost *host = CreateGroupDialog::createHost(context, std::move(groups), std::move(repoUuid));
    // Its field is as wide as a desktop dialog's, which no host narrows.
    if (auto *dialog = host->findChild<CreateGroupDialog *>())
        dialog->nameField()->setFixedWidth(MobileEditGroupDialog::contentWidthFor(context));
    return host;
}

void MobileDocRepositoryPage::showCreateGroupDialog()
{
    // The lambda captures nothing and takes the page as a parameter: parameters are stored in the
    // coroutine's frame, while captures would vanish with this temporary lambda at the first
    // suspension.
    content::startDetached(
        [](QPointer<MobileDocRepositoryPage> page) -> QCoro::Task<void> {
            const auto result = co_await showDesktopDialog(
                createGroupHost(page, page->controller()->groups, page->controller()->docRepoId));
            // No result and a result of false both end here without a reload.
            if (!page || !result || !result->toBool())
                co_return;
            // Started as a task of its own, so a failed reload is reported as a loading error and
            // not as a failed creation.
            content::startDetached(page->controller()->refresh(), QStringLiteral("加载文档仓库失败"));
        }(this),
        QStringLiteral("创建文件夹失败"));
}

void MobileDocRepositoryPage::showUpdateDocDialog()
{
    // The repository is dereferenced below to copy it into the coroutine, so there has to be one.
    if (!controller()->repository)
        return;
    content::startDetached(
        [](QPointer<MobileDocRepositoryPage> page, cloud_client::DuvuZirRepository repo) -> QCoro::Task<void> {
            const auto result = co_await showDesktopDialog(UpdateDocDialog::createHost(page, std::move(repo)));
            if (!page || !result || !result->toBool())
                co_return;
            content::startDetached(page->controller()->refresh(), QStringLiteral("加载文档仓库失败"));
        }(this, *controller()->repository),
        QStringLiteral("编辑文档仓库失败"));
}

void MobileDocRepositoryPage::showUpdateGroupDialog(const cloud_client::DuvuZirGroup &group)
{
    content::startDetached(
        [](QPointer<MobileDocRepositoryPage> page, cloud_client::DuvuZirGroup group) -> QCoro::Task<void> {
            const auto text = co_await MobileEditGroupDialog::show(page, group.title.value_or(QString()));
            // An empty optional means the dialog ended without a text, and the folder keeps its
            // title.
            if (!page || !text)
                co_return;
            // Only the title of the copy changes; the other fields go to updateGroup() as they
            // were when the dialog was opened.
            group.title = *text;
            co_await page->controller()->updateGroup(std::move(group));
        }(this, group),
        QStringLiteral("编辑文件夹失败"));
}

void MobileDocRepositoryPage::showDeleteGroupDialog(const cloud_client::DuvuZirGroup &group)
{
    // The title is put in quotes between the two halves, as in 确定要删除文件夹 "A" 吗？此操作不可撤销。 A folder
    // without a title shows empty quotes.
    const QString message = T::kDeletePrefix + QLatin1Char('"') + group.title.value_or(QString()) + QLatin1Char('"')
                            + T::kDeleteSuffix;
    content::startDetached(
        [](QPointer<MobileDocRepositoryPage> page, cloud_client::DuvuZirGroup group,
           QString message) -> QCoro::Task<void> {
            const auto answer = co_await MobileDialog::showDeleteConfirm(page, message);
            // Deletion needs an explicit yes: an answer of false and a missing answer both stop
            // here.
            if (!page || !answer || !*answer)
                co_return;
            // From here on the controller is held on its own, as the page is no longer needed and
            // either may go away during the deletion. The reload waits for the deletion to finish,
            // so it asks for the list after it.
            QPointer<MobileDocRepositoryController> c = page->controller();
            co_await c->deleteGroup(std::move(group));
            if (!c)
                co_return;
            co_await c->refresh();
        }(this, group, message),
        QStringLiteral("删除文件夹失败"));
}

void MobileDocRepositoryPage::openGroup(const cloud_client::DuvuZirGroup &group)
{
    const QString id = group.uuid.toString();
    // A folder whose id gives no text has no route to go to.
    if (!id.isEmpty())
        NavigationHelper::navigateToMobileDocGroup(this, id);
}

// The extra values carry the preset filter; with none, the item gets no map at all instead of an
// empty one.
void MobileDocRepositoryPage::pushSearch(const QVariantMap &extra)
{
    // The repository's own search, so a search from here finds only its documents.
    GlobalRouteHistoryService::instance().push(
        this, NavigationHelper::createPageItem(QStringLiteral("/mobile/doc/repo/") + controller()->docRepoId
                                                   + QStringLiteral("/search"),
                                               extra.isEmpty() ? std::nullopt : std::optional<QVariantMap>(extra)));
}

void MobileDocRepositoryPage::searchAll()
{
    pushSearch({});
}

void MobileDocRepositoryPage::searchByTag(const QString &tag)
{
    pushSearch({{QStringLiteral("tag"), tag}});
}

// Passes the full time, not only its day, and does nothing for an entry without a creation time.
void MobileDocRepositoryPage::searchByDate(const std::optional<base::DateTime> &time)
{
    if (!time)
        return;
    pushSearch({{QStringLiteral("date"), QDateTime::fromMSecsSinceEpoch(time->ms())}});
}

} // namespace tavrio
