/*
 * Shows the open repository's name and counts above the document tree and offers a menu to open,
 * create, edit or delete repositories. The menu is built from a cached list that
 * loadRepositories() refills when first shown, on a click, after the controller's change signal
 * and after most edits made here. While a load runs the menu shows a progress ring, and it is
 * opened afresh when the load ends. Dialogs and service calls are coroutines started detached, so
 * each checks a guarded pointer to the header after waiting.
 */
#include "app/view/desktop/doc/doc_sidebar_header.h"

#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/create_doc_dialog.h"
#include "app/view/desktop/doc/doc_sidebar_title_button.h"
#include "app/view/desktop/doc/doc_tree_styles.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"
#include "app/view/desktop/doc/update_doc_dialog.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

QLabel *headerPlainLabel(const QString &text, const QFont &font, const QColor &colour)
{
    auto *label = new QLabel(text);
    // Names come from users, so the label must not take markup in them as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

// Folder, the elided name and, for the open repository, a check mark.
QWidget *headerRepoLabel(const QString &name, bool current)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *w = new QWidget;
    // The mouse passes through to the menu row underneath, which handles hover and clicks.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *folder = headerPlainLabel(QStringLiteral("folder"), QFont(desktop_kit::kIconFamily),
                                    tokens.neutralMutedColor());
    QFont iconFont(desktop_kit::kIconFamily);
    iconFont.setPixelSize(16);
    folder->setFont(iconFont);
    row->addWidget(folder);
    auto *label = headerPlainLabel(QString(), tokens.font(13), tokens.neutralTextColor());
    label->setMinimumWidth(1);
    // The text is cut to 120 pixels here because a QLabel does not elide by itself.
    label->setText(QFontMetrics(label->font()).elidedText(name, Qt::ElideRight, 120));
    row->addWidget(label, 1);
    if (current) {
        auto *check = headerPlainLabel(QStringLiteral("check"), iconFont, tokens.primaryColor());
        row->addWidget(check);
    }
    return w;
}

} // namespace

DocSidebarHeader::DocSidebarHeader(DuvuZirTreeController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    const auto &tokens = DesktopLayoutTokens::current();
    setMinimumHeight(kMinHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(10);
    // Leaves room for the badge, which paintEvent() draws at the same left margin of 12 and which
    // is no widget in this layout.
    row->addSpacing(kBadge);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->setContentsMargins(0, 0, 0, 0);
    _titleButton = new DocSidebarTitleButton(this);
    column->addWidget(_titleButton, 0, Qt::AlignLeft);
    _subtitle = headerPlainLabel(QString(), tokens.font(12), tokens.neutralFaintColor());
    _subtitle->setMaximumWidth(DocSidebarTitleButton::kMaxWidth);
    _subtitle->setContentsMargins(6, 0, 0, 0);
    column->addWidget(_subtitle, 0, Qt::AlignLeft);
    row->addLayout(column, 1);
    _create = new DesktopIconButton(QStringLiteral("add"), 18, tokens.iconButtonStyle(), kNewRepoTip, this);
    row->addWidget(_create, 0, Qt::AlignVCenter);
    connect(_titleButton, &QAbstractButton::clicked, this, &DocSidebarHeader::toggleMenu);
    connect(_create, &QAbstractButton::clicked, this,
            [this] { content::startDetached(showCreateRepoDialog(), QStringLiteral("[DocSidebarHeader] create")); });
    connect(_controller, &DuvuZirTreeController::docRepositoriesChanged, this,
            [this] { content::startDetached(loadRepositories(), QStringLiteral("[DocSidebarHeader] load")); });
    refresh();
}

DocSidebarHeader::~DocSidebarHeader()
{
    // The menu is anchored to this header's title button, so it is closed along with the header.
    _menu.close();
}

std::optional<QString> DocSidebarHeader::currentRepoId() const
{
    auto *host = _controller->host();
    if (!host)
        return std::nullopt;
    // The loaded repository record is preferred; until the host has one, the id it was given
    // stands in.
    if (const auto repo = host->currentDocRepository())
        return repo->uuid.toString();
    return host->docRepoId();
}

QString DocSidebarHeader::title() const
{
    auto *host = _controller->host();
    const auto repo = host ? host->currentDocRepository() : std::nullopt;
    const QString t = repo ? repo->title.value_or(QString()) : QString();
    return t.isEmpty() ? kDefaultTitle : t;
}

QString DocSidebarHeader::subtitle() const
{
    auto *host = _controller->host();
    const qsizetype groups = host ? host->docGroups().size() : 0;
    // Three groups and twelve documents read "3 个分组 / 12 篇文档"; without a host the group count is
    // 0.
    return QString::number(groups) + QStringLiteral(" 个分组 / ") + QString::number(_controller->repositoryDocCount())
           + QStringLiteral(" 篇文档");
}

void DocSidebarHeader::refresh()
{
    _titleButton->setTitle(title());
    _titleButton->setAccessibleName(title());
    const QString sub = subtitle();
    _subtitle->setText(
        QFontMetrics(_subtitle->font()).elidedText(sub, Qt::ElideRight, DocSidebarTitleButton::kMaxWidth - 6));
    _subtitle->setToolTip(sub);
}

void DocSidebarHeader::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF badge(12, (height() - kBadge) / 2.0, kBadge, kBadge);
    p.setPen(Qt::NoPen);
    p.setBrush(tokens.primaryColor());
    p.drawRoundedRect(badge, 8, 8);
    p.setFont(tokens.font(16, QFont::ExtraBold));
    p.setPen(tokens.onPrimaryColor());
    p.drawText(badge, Qt::AlignCenter, QStringLiteral("T"));
}

void DocSidebarHeader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again each time the header reappears; only the first one starts a load.
    if (_firstShown)
        return;
    _firstShown = true;
    // After the first frame, as the list is no part of it.
    QPointer<DocSidebarHeader> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            content::startDetached(self->loadRepositories(), QStringLiteral("[DocSidebarHeader] load"));
    });
}

QString DocSidebarHeader::repoName(const cloud_client::DuvuZirRepository &repo)
{
    const QString t = repo.title.value_or(QString());
    return t.isEmpty() ? kUntitledRepo : t;
}

QString DocSidebarHeader::deleteQuestion(const cloud_client::DuvuZirRepository &repo)
{
    return QStringLiteral("确定要删除文档仓库 \"") + repoName(repo) + QStringLiteral("\" 吗？此操作不可撤销。");
}

QCoro::Task<void> DocSidebarHeader::loadRepositories()
{
    if (_loading) {
        // The list being read may predate what asked for this one: it is read once more after.
        _reloadPending = true;
        co_return;
    }
    if (!_controller->host())
        co_return;
    _loading = true;
    // Reopens an open menu now that _loading is set, so it shows the progress ring instead of the
    // old entries.
    if (menuOpen())
        showMenuNow();
    QPointer<DocSidebarHeader> self(this);
    // Requests that arrive during a read only set the flag, so three of them lead to one further
    // read, not three.
    do {
        _reloadPending = false;
        auto *host = _controller->host();
        // Leaves by break rather than co_return, so that _loading is still cleared below;
        // otherwise each later load would only mark itself pending.
        if (!host)
            break;
        // The optional tells a failed read from an empty list: a failure keeps the previous
        // repositories, an empty list clears them.
        std::optional<QList<cloud_client::DuvuZirRepository>> list;
        try {
            list = co_await host->getAllRepositories();
        } catch (const std::exception &e) {
            qWarning().noquote() << "[DocSidebarHeader] repositories:" << e.what();
        }
        if (!self)
            co_return;
        if (list)
            _repositories = *list;
    } while (_reloadPending);
    // Cleared before the menu is rebuilt, as menuEntries() would otherwise return the progress
    // ring again.
    _loading = false;
    if (menuOpen())
        showMenuNow();
}

bool DocSidebarHeader::menuOpen() const
{
    return _menu.isOpen();
}

void DocSidebarHeader::toggleMenu()
{
    if (!_menu.clickOpens())
        return;
    // QCoro tasks run at once up to their first suspension, so _loading is normally set by the
    // time the menu is built and the ring shows until the list arrives.
    content::startDetached(loadRepositories(), QStringLiteral("[DocSidebarHeader] load"));
    showMenuNow();
}

void DocSidebarHeader::showMenuNow()
{
    // A reload shows the new entries in a menu opened afresh.
    _menu.close();
    ui_kit::DropMenuOptions options;
    options.width = kMenuWidth;
    options.itemHeight = 36;
    options.alignment = ui_kit::Alignment::bottomLeft();
    options.offset = QPointF(0, 4);
    _menu.track(ui_kit::showDropMenu(_titleButton, menuEntries(), options));
}

ui_kit::DropMenu DocSidebarHeader::repoMenuItem(const cloud_client::DuvuZirRepository &repo, bool current)
{
    // Menu callbacks run later, when the header may be gone, so they hold it through a guarded
    // pointer.
    QPointer<DocSidebarHeader> self(this);
    ui_kit::DropMenu item;
    item.text = repoName(repo);
    const QString name = item.text;
    // The menu calls this to build the row, so it captures the name and the flag by value.
    item.child = [name, current] { return headerRepoLabel(name, current); };
    item.childrenWidth = kSubmenuWidth;
    const QString uuid = repo.uuid.toString();
    item.children.push_back(doc_tree_style::menuEntry(kOpen, QStringLiteral("open_in_new"), [self, uuid] {
        if (self && self->_controller->host())
            self->_controller->host()->openDocRepo(uuid);
    }));
    // The callback takes its own copy of the repository, because a reload may replace
    // _repositories while the menu is open.
    item.children.push_back(doc_tree_style::menuEntry(kEdit, QStringLiteral("edit_note"), [self, repo] {
        if (self)
            content::startDetached(self->showUpdateRepoDialog(repo), QStringLiteral("[DocSidebarHeader] edit"));
    }));
    item.children.push_back(doc_tree_style::menuDivider());
    item.children.push_back(doc_tree_style::menuEntry(
        kDelete, QStringLiteral("delete"),
        [self, repo] {
        if (self)
            content::startDetached(self->deleteRepo(repo), QStringLiteral("[DocSidebarHeader] delete"));
        },
        true));
    return item;
}

std::vector<ui_kit::DropMenu> DocSidebarHeader::menuEntries()
{
    QPointer<DocSidebarHeader> self(this);
    std::vector<ui_kit::DropMenu> entries;
    // A running load hides even entries that are already known, so nothing can be picked from a
    // list about to be replaced.
    if (_loading) {
        entries.push_back(doc_tree_style::menuStatusRow(kLoading, [] {
            auto *w = new QWidget;
            auto *row = new QHBoxLayout(w);
            row->setContentsMargins(0, 0, 0, 0);
            auto *ring = new ProgressRing;
            ring->setFixedSize(18, 18);
            row->addWidget(ring, 0, Qt::AlignCenter);
            return w;
        }));
        return entries;
    }
    auto create = doc_tree_style::menuEntry(kCreateRepo, QStringLiteral("add"), [self] {
        if (self)
            content::startDetached(self->showCreateRepoDialog(), QStringLiteral("[DocSidebarHeader] create"));
    });
    // With no repositories, creating one comes first and the notice follows; otherwise the
    // repositories lead and creating one stands last, below a divider.
    if (_repositories.isEmpty()) {
        entries.push_back(create);
        entries.push_back(doc_tree_style::menuStatusRow(kNoRepo, [] {
            const auto &tokens = DesktopLayoutTokens::current();
            return headerPlainLabel(kNoRepo, tokens.font(12), tokens.neutralMutedColor());
        }));
        return entries;
    }
    const auto current = currentRepoId();
    // Without a current id, as when there is no host, no repository gets the check mark.
    for (const auto &repo : _repositories)
        entries.push_back(repoMenuItem(repo, current && *current == repo.uuid.toString()));
    entries.push_back(doc_tree_style::menuDivider());
    entries.push_back(create);
    return entries;
}

QCoro::Task<void> DocSidebarHeader::showCreateRepoDialog()
{
    QPointer<DocSidebarHeader> self(this);
    const bool created = co_await CreateDocDialog::show(this);
    // A dismissed dialog changes nothing, so the list is reloaded only after a creation.
    if (created && self)
        co_await self->loadRepositories();
}

// The repository is taken by value, so the coroutine keeps it across its awaits even after the
// menu entry that passed it is destroyed.
QCoro::Task<void> DocSidebarHeader::showUpdateRepoDialog(cloud_client::DuvuZirRepository repo)
{
    QPointer<DocSidebarHeader> self(this);
    const bool saved = co_await UpdateDocDialog::show(this, repo);
    if (!saved || !self)
        co_return;
    // The host is fetched only after the dialog has closed, as it may have changed meanwhile. It
    // refreshes before the menu's list does, and the header is checked again since that refresh
    // may suspend.
    if (auto *host = self->_controller->host())
        co_await host->refresh();
    if (self)
        co_await self->loadRepositories();
}

QCoro::Task<void> DocSidebarHeader::deleteRepo(cloud_client::DuvuZirRepository repo)
{
    QPointer<DocSidebarHeader> self(this);
    DesktopConfirmDialog::Options question{kDeleteTitle, deleteQuestion(repo), kDelete};
    question.plain = true;
    const auto answer = co_await DesktopConfirmDialog::show(this, std::move(question));
    // Closing the question without an answer counts as a no.
    if (!self || !answer || !*answer)
        co_return;
    const auto current = currentRepoId();
    // Settled before the delete is sent, so that it reflects what was open at that moment and not
    // what the host reports afterwards.
    const bool wasCurrent = current && *current == repo.uuid.toString();
    const auto response = co_await _controller->docService().deleteDocRepository(repo);
    // With any other code the cache, the open view and the list stay as they are.
    if (!self || response.code != 200)
        co_return;
    // Dropped before the host leaves or refreshes, so neither step works from what was cached
    // before the deletion.
    DuvuZirTreeController::clearCache();
    auto *host = _controller->host();
    // When the open repository was deleted there is nothing left to refresh: the host goes to the
    // entry page and the list is not reloaded here. Deleting another one keeps the current view
    // and updates both.
    if (wasCurrent) {
        if (host)
            host->leaveToDocEntry();
        co_return;
    }
    if (host)
        co_await host->refresh();
    if (self)
        co_await self->loadRepositories();
}

} // namespace tavrio
