#include "app/view/desktop/settings/files/file_management_view.h"

#include "app/service/file/file_manager_records.h"
#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/blocks/settings_scroll_area.h"
#include "app/view/desktop/settings/files/widgets/file_card.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

namespace {

QLabel *label(const QString &text, bool muted = false, int pixels = 0, bool bold = false)
{
    auto *l = new QLabel(text);
    l->setAccessibleName(text);
    if (muted) {
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, settings_paint::tokens().mutedColor());
        l->setPalette(palette);
    }
    QFont f = l->font();
    if (pixels)
        f.setPixelSize(pixels);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

QPushButton *button(const QString &text, const char *variant = "outlined")
{
    auto *b = new QPushButton(text);
    b->setAccessibleName(text);
    b->setProperty("tavrioVariant", variant);
    return b;
}

// The reference list of one file, closed by its only button.
QCoro::Task<void> showReferences(QWidget *context, QList<FileReferenceType> references)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    for (const FileReferenceType &ref : references) {
        auto *row = new QHBoxLayout;
        row->addWidget(label(referenceTypeName(ref.type), true));
        row->addWidget(label(ref.sourceName && !ref.sourceName->isEmpty() ? *ref.sourceName
                                                                         : FileManagementView::Texts::unnamed),
                       1);
        column->addLayout(row);
    }
    auto *close = button(FileManagementView::Texts::close);
    DesktopDialogFrameOptions options;
    options.title = FileManagementView::Texts::references;
    options.actions = {close};
    options.width = 400;
    auto *frame = new DesktopDialogFrame(content, options);
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(context, frame);
    QObject::connect(close, &QPushButton::clicked, host, [host] {
        if (host)
            host->dismiss();
    });
    // The frame's own 关闭 in its title closes it too.
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    co_await showDesktopDialog(host);
}

// The picture fitted inside the window; a click outside closes it.
QCoro::Task<void> previewImage(QWidget *context, QString path)
{
    QImage image(path);
    auto *content = new QLabel;
    content->setAlignment(Qt::AlignCenter);
    if (image.isNull()) {
        content->setText(QStringLiteral("图片加载失败"));
    } else {
        QWidget *window = context ? context->window() : nullptr;
        const QSize room = window ? window->size() * 0.8 : QSize(800, 600);
        content->setPixmap(QPixmap::fromImage(image.scaled(room.boundedTo(image.size()), Qt::KeepAspectRatio,
                                                           Qt::SmoothTransformation)));
    }
    content->setAccessibleName(QFileInfo(path).fileName());
    DesktopDialogFrameOptions options;
    options.title = QFileInfo(path).fileName();
    options.width = qMax(320, content->sizeHint().width() + 40);
    auto *frame = new DesktopDialogFrame(content, options);
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(context, frame);
    // Its 关闭 in the title, which did nothing before, closes it.
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    co_await showDesktopDialog(host);
}

} // namespace

FileManagementView::FileManagementView(FileManagementController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    initialize();
}

QCoro::Task<void> FileManagementView::show(QWidget *context)
{
    auto *view = new FileManagementView(new FileManagementController);
    QWidget *window = context ? context->window() : nullptr;
    const int width = window ? qMin(1000, window->width() - 40) : 1000;
    const int height = window ? qMin(700, window->height() - 40) : 700;
    view->setFixedSize(width, height);
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(context, view);
    connect(view, &FileManagementView::closeRequested, host, [host] {
        if (host)
            host->dismiss();
    });
    co_await showDesktopDialog(host);
}

void FileManagementView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    settings_paint::roundedBox(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14,
                               settings_paint::tokens().surfaceRaisedColor(), settings_paint::tokens().line(0.1));
}

void FileManagementView::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Space::xl + 4, Space::xl, Space::xl + 4, Space::xl);
    column->setSpacing(Space::lg);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(label(Texts::title, false, 16, true));
    _count = label(QString(), true, 12);
    titles->addWidget(_count);
    header->addLayout(titles);
    header->addStretch(1);
    _chip = label(QString(), true, 12);
    header->addWidget(_chip);
    _scan = button(Texts::scan);
    _scan->setToolTip(Texts::scan);
    auto *menu = new QMenu(_scan);
    menu->addAction(Texts::scanLocal, this, [this] { controller()->startLocalScan(); });
    _scan->setMenu(menu);
    header->addWidget(_scan);
    _close = button(Texts::close);
    _close->setToolTip(Texts::close);
    connect(_close, &QPushButton::clicked, this, &FileManagementView::closeRequested);
    header->addWidget(_close);
    column->addLayout(header);

    auto *actions = new QHBoxLayout;
    _referenced = button(Texts::referencedTab);
    _unreferenced = button(Texts::unreferencedTab);
    for (auto [b, tab] : {std::pair{_referenced, FileTab::referenced}, std::pair{_unreferenced, FileTab::unreferenced}}) {
        b->setCheckable(true);
        connect(b, &QPushButton::clicked, this, [this, tab = tab] { controller()->setCurrentTab(tab); });
        actions->addWidget(b);
    }
    actions->addStretch(1);
    _bulk = button(Texts::bulk, "danger");
    connect(_bulk, &QPushButton::clicked, this, [this] { controller()->deleteAllUnreferencedFiles(); });
    actions->addWidget(_bulk);
    column->addLayout(actions);

    _scroll = settingsScrollArea();
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildMoreWhenNearEnd(); });
    column->addWidget(_scroll, 1);
    rebuild();
}

void FileManagementView::rebuild()
{
    FileManagementController *c = controller();
    const auto &usage = c->spaceUsage();
    _count->setVisible(usage.has_value());
    if (usage)
        _count->setText(QStringLiteral("共 ") + QString::number(usage->totalFileCount) + QStringLiteral(" 个文件"));
    _scan->setVisible(!c->isScanning());
    _chip->setVisible(c->isScanning());
    _chip->setText(c->scanMessage().isEmpty() ? Texts::scanning : c->scanMessage());
    _referenced->setChecked(c->currentTab() == FileTab::referenced);
    _unreferenced->setChecked(c->currentTab() == FileTab::unreferenced);
    _bulk->setVisible(c->currentTab() == FileTab::unreferenced && c->result()
                      && !c->result()->unreferencedFiles.isEmpty());
    _bulk->setEnabled(!c->isDeleting());
    fillArea();
}

template <typename T>
void FileManagementView::addGroups(const FileManagementController::Groups<T> &groups)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, Space::md, 0);
    column->setSpacing(Space::md);
    column->addStretch(1);
    for (const auto &group : groups)
        _groupTitles << group.first;
    // Groups are built as the list scrolls towards them: thousands of cards at
    // once would keep the dialog from its first paint for seconds.
    auto shared = std::make_shared<FileManagementController::Groups<T>>(groups);
    auto next = std::make_shared<qsizetype>(0);
    _buildMore = [this, column, shared, next] {
        int built = 0;
        while (*next < shared->size() && built < kCardsPerStep) {
            const qsizetype g = (*next)++;
            const auto &[key, files] = (*shared)[g];
            if (g > 0) {
                auto *line = new QFrame;
                line->setFrameShape(QFrame::HLine);
                column->insertWidget(column->count() - 1, line);
            }
            column->insertWidget(column->count() - 1, label(key, false, 13, true));
            auto *gridBox = new QWidget;
            auto *grid = new QGridLayout(gridBox);
            grid->setContentsMargins(0, 0, 0, 0);
            grid->setSpacing(Space::lg);
            for (int i = 0; i < files.size(); ++i) {
                FileCard *card;
                if constexpr (std::is_same_v<T, ReferencedFile>)
                    card = new FileCard(files[i].fileInfo, files[i].references);
                else
                    card = new FileCard(files[i], std::nullopt);
                connect(card, &FileCard::chosen, this,
                        [this, card](const QString &value) { onCardChosen(card, value); });
                _cards.push_back(card);
                grid->addWidget(card, i / 3, i % 3);
            }
            for (int col = 0; col < 3; ++col)
                grid->setColumnStretch(col, 1);
            column->insertWidget(column->count() - 1, gridBox);
            built += int(files.size());
        }
        return *next < shared->size();
    };
    _buildMore();
    setScrollContent(_scroll, content);
}

void FileManagementView::buildMoreWhenNearEnd()
{
    QScrollBar *bar = _scroll->verticalScrollBar();
    if (_buildMore && bar->value() >= bar->maximum() - 2 * _scroll->viewport()->height()) {
        if (!_buildMore())
            _buildMore = nullptr;
    }
}

void FileManagementView::fillArea()
{
    _buildMore = nullptr;
    _groupTitles.clear();
    _cards.clear();
    _emptyTitle = nullptr;
    FileManagementController *c = controller();
    const auto empty = [this](const QString &title, const QString &hint) {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->addStretch(1);
        _emptyTitle = label(title, true, 15);
        column->addWidget(_emptyTitle, 0, Qt::AlignHCenter);
        if (!hint.isEmpty())
            column->addWidget(label(hint, true, 12), 0, Qt::AlignHCenter);
        column->addStretch(1);
        setScrollContent(_scroll, content);
    };
    if (!c->result())
        return empty(Texts::noData, Texts::noDataHint);
    if (c->currentTab() == FileTab::referenced) {
        const auto groups = c->filteredReferencedFilesByDate();
        if (groups.isEmpty())
            return empty(Texts::noReferenced, {});
        addGroups(groups);
    } else {
        const auto groups = c->filteredUnreferencedFilesByDate();
        if (groups.isEmpty())
            return empty(Texts::noUnreferenced, {});
        addGroups(groups);
    }
}

void FileManagementView::onCardChosen(FileCard *card, const QString &value)
{
    FileManagementController *c = controller();
    const local_store::ZoltFileInfo file = card->file();
    if (value == FileCard::kDelete)
        c->deleteFile(file.uuid, file.name.value_or(QString()));
    else if (value == FileCard::kPreview)
        previewImage(this, file.path.value_or(QString()));
    else if (value == FileCard::kOpenPath)
        c->openFilePath(file.path.value_or(QString()));
    else if (value == FileCard::kDownload)
        c->downloadFile(file.uuid);
    else if (value == FileCard::kReferences) {
        for (const auto &ref : c->result() ? c->result()->referencedFiles : QList<ReferencedFile>()) {
            if (ref.fileInfo.uuid == file.uuid)
                showReferences(this, ref.references);
        }
    }
}

} // namespace tavrio
