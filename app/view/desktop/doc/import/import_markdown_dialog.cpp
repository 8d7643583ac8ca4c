#include "app/view/desktop/doc/import/import_markdown_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/import/choice_card.h"
#include "app/view/desktop/doc/import/import_dialog_parts.h"
#include "app/view/desktop/doc/import/step_indicator.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace doc_import {

using tavrio::DesktopLayoutTokens;
using Space = DesktopLayoutTokens::Space;
using Step = ImportMarkdownStep;

namespace {

const DesktopLayoutTokens &tokens()
{
    return DesktopLayoutTokens::current();
}

QWidget *infoLine(const QString &content)
{
    auto *label = parts::text(content, 12, tokens().neutralMutedColor());
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget *panelHeader(const QString &glyph, const QString &title)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(parts::icon(glyph, 18, tokens().primaryColor()));
    auto *label = parts::text(title, 14, tokens().neutralTextColor(), true);
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label, 1);
    return w;
}

QWidget *cardList(const QList<QWidget *> &cards)
{
    auto *inner = new QWidget;
    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Space::md);
    for (QWidget *card : cards)
        layout->addWidget(card);
    layout->addStretch(1);
    return parts::scrolling(inner);
}

// One row of the file list: indent, icon, name and for a folder its file count.
QWidget *fileRow(const FileTreeRow &row)
{
    auto *w = new QWidget;
    auto *layout = new QHBoxLayout(w);
    layout->setContentsMargins(Space::lg + 16 * row.depth, Space::sm, Space::lg, Space::sm);
    layout->addWidget(parts::icon(row.isFolder ? QStringLiteral("folder") : QStringLiteral("description"), 20,
                                  row.isFolder ? tokens().primaryColor() : tokens().neutralMutedColor()));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *name = parts::text(row.name, 13, tokens().neutralTextColor());
    name->setTextFormat(Qt::PlainText);
    name->setMinimumWidth(1);
    texts->addWidget(name);
    if (row.isFolder && row.childrenCount > 0)
        texts->addWidget(parts::text(QString::number(row.childrenCount) + QStringLiteral(" 个文件"), 11,
                                     tokens().neutralMutedColor()));
    layout->addLayout(texts, 1);
    return w;
}

// A list that could not be read: why, and 重试.
QWidget *loadFailed(const QString &title, const QString &reason, std::function<void()> retry)
{
    auto *error = parts::text(reason, 12, tokens().neutralMutedColor());
    error->setTextFormat(Qt::PlainText);
    error->setWordWrap(true);
    error->setAlignment(Qt::AlignCenter);
    // Wrapped text in a centred column takes no width of its own.
    error->setMinimumWidth(420);
    return parts::centred({parts::icon(QStringLiteral("error_outline"), 40, tokens().errorColor()),
                           parts::text(title, 14, tokens().neutralTextColor(), true), error,
                           parts::iconButton(QStringLiteral("refresh"), QStringLiteral("重试"), std::move(retry))});
}

} // namespace

ImportMarkdownDialogContent::ImportMarkdownDialogContent(ImportMarkdownController *controller, QWidget *parent)
    : ui_kit::MvcView<ImportMarkdownController>(controller, {}, parent), _slot(this, 700, 650)
{
    initialize();
}

QString ImportMarkdownDialogContent::_subtitle() const
{
    switch (controller()->currentStep()) {
    case Step::selectFiles: return QStringLiteral("选择要导入的 Markdown 文件");
    case Step::selectRepo: return QStringLiteral("选择导入到的文档仓库");
    case Step::selectGroup: return QStringLiteral("选择导入到的文档分组");
    case Step::importing: return QStringLiteral("正在导入文件...");
    case Step::completed: break;
    }
    return QStringLiteral("导入完成！");
}

void ImportMarkdownDialogContent::build()
{
    const Step step = controller()->currentStep();
    FrameParts frame;
    frame.title = ImportMarkdownDialog::kTitle;
    frame.subtitle = _subtitle();
    if (step == Step::selectRepo || step == Step::selectGroup)
        frame.trailing = new StepIndicator(step == Step::selectRepo ? 1 : 2);
    frame.icon = QStringLiteral("description");
    frame.content = _buildStepContent();
    frame.actions = _buildFooter();
    frame.showClose = step != Step::importing;
    _slot.replace(std::move(frame), controller());
}

QWidget *ImportMarkdownDialogContent::_buildStepContent()
{
    switch (controller()->currentStep()) {
    case Step::selectFiles: return _buildSelectFiles();
    case Step::selectRepo: return _buildSelectRepo();
    case Step::selectGroup: return _buildSelectGroup();
    case Step::importing: return _buildImporting();
    case Step::completed: break;
    }
    return _buildCompleted();
}

std::vector<QWidget *> ImportMarkdownDialogContent::_buildFooter()
{
    QPointer<ImportMarkdownController> c(controller());
    auto cancel = [c] {
        if (c)
            c->closeDialog();
    };
    std::vector<QWidget *> buttons;
    switch (c->currentStep()) {
    case Step::selectFiles:
        if (!c->fileTree().empty())
            buttons.push_back(parts::button(QStringLiteral("清空"), false, [c] { c->clearFiles(); }));
        buttons.push_back(parts::button(QStringLiteral("取消"), false, cancel));
        buttons.push_back(parts::button(QStringLiteral("下一步"), true, [c] { c->nextStep(); }));
        break;
    case Step::selectRepo:
        buttons.push_back(parts::button(QStringLiteral("上一步"), false, [c] { c->previousStep(); }));
        buttons.push_back(parts::button(QStringLiteral("取消"), false, cancel));
        buttons.push_back(parts::button(QStringLiteral("下一步"), true, [c] { c->nextStep(); }));
        break;
    case Step::selectGroup: {
        buttons.push_back(parts::button(QStringLiteral("上一步"), false, [c] { c->previousStep(); }));
        buttons.push_back(parts::button(QStringLiteral("取消"), false, cancel));
        auto *start = parts::button(QStringLiteral("开始导入"), true, [c] { c->nextStep(); });
        start->setEnabled(c->canStartImport());
        buttons.push_back(start);
        break;
    }
    case Step::importing: break;
    case Step::completed: buttons.push_back(parts::button(QStringLiteral("完成"), true, [c] { c->finish(); })); break;
    }
    return buttons;
}

QWidget *ImportMarkdownDialogContent::_buildSelectFiles()
{
    QPointer<ImportMarkdownController> c(controller());
    auto *pickers = new QWidget;
    auto *row = new QHBoxLayout(pickers);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(
        parts::iconButton(QStringLiteral("insert_drive_file"), QStringLiteral("选择文件"), [c] { c->selectFiles(); }),
        1);
    row->addWidget(
        parts::iconButton(QStringLiteral("folder_open"), QStringLiteral("选择文件夹"), [c] { c->selectFolder(); }), 1);
    if (c->fileTree().empty())
        return parts::column({pickers, parts::emptyState(QStringLiteral("inbox"), {QStringLiteral("暂无文件")})},
                             {0, 1});

    // Rows are made as they scroll in: a folder may hold thousands of files.
    auto flat = std::make_shared<const std::vector<FileTreeRow>>(c->flatFileList());
    auto *files = parts::lazyRowList(
        int(flat->size()), [flat](int i) { return (*flat)[i].isFolder && (*flat)[i].childrenCount > 0 ? 1 : 0; },
        [flat](int i) { return fileRow((*flat)[i]); });
    return parts::column(
        {pickers, files,
         infoLine(QStringLiteral("共 ") + QString::number(c->totalFileCount()) + QStringLiteral(" 个文件"))},
        {0, 1, 0});
}

QWidget *ImportMarkdownDialogContent::_buildSelectRepo()
{
    QPointer<ImportMarkdownController> c(controller());
    QWidget *body = nullptr;
    if (!c->repositoriesLoaded()) {
        auto *ring = new tavrio::ProgressRing;
        body = parts::centred(
            {ring, parts::text(QStringLiteral("正在加载仓库列表..."), 13, tokens().neutralMutedColor())});
    } else if (c->repositoryLoadError()) {
        body = loadFailed(QStringLiteral("加载失败"), *c->repositoryLoadError(), [c] { c->reloadRepositories(); });
    } else if (c->repositories().isEmpty()) {
        body = parts::emptyState(QStringLiteral("inbox"),
                                 {QStringLiteral("暂无仓库"), QStringLiteral("请先创建文档仓库")});
    } else {
        QList<QWidget *> cards;
        for (const auto &repo : c->repositories()) {
            const QString uuid = repo.uuid.toString();
            auto *card = new ChoiceCard(repo.title ? *repo.title : QStringLiteral("未命名仓库"),
                                        repo.description.value_or(QString()), c->selectedRepositoryId() == uuid);
            QObject::connect(card, &QAbstractButton::clicked, card, [c, uuid] { c->onRepositoryChanged(uuid); });
            cards << card;
        }
        body = cardList(cards);
    }
    auto *panel = parts::box(
        parts::column({panelHeader(QStringLiteral("inventory_2"), QStringLiteral("选择文档仓库")), body}, {0, 1}),
        tokens().neutralSurfaceColor(), tokens().neutralLineColor(0.16));
    return parts::column(
        {panel, infoLine(QStringLiteral("已选择 ") + QString::number(c->totalFileCount()) + QStringLiteral(" 个文件"))},
        {1, 0});
}

QWidget *ImportMarkdownDialogContent::_buildSelectGroup()
{
    QPointer<ImportMarkdownController> c(controller());
    const QString repoTitle = c->selectedRepository() ? c->selectedRepository()->title.value_or(QString()) : QString();
    const QString groupTitle = c->selectedGroup() ? c->selectedGroup()->title.value_or(QString()) : QString();
    QWidget *body = nullptr;
    if (c->groups().isEmpty() && !c->groupsLoaded()) {
        body = parts::centred({new tavrio::ProgressRing,
                               parts::text(QStringLiteral("正在加载分组列表..."), 13, tokens().neutralMutedColor())});
    } else if (c->groups().isEmpty() && c->groupLoadError()) {
        body = loadFailed(ImportMarkdownDialog::kGroupsFailed,
                          ImportMarkdownDialog::kGroupsUnread + *c->groupLoadError(), [c] { c->reloadGroups(); });
    } else if (c->groups().isEmpty()) {
        // Nothing can be imported until the repository has a group.
        body = parts::emptyState(QStringLiteral("inbox"),
                                 {ImportMarkdownDialog::kNoGroups, ImportMarkdownDialog::kMakeGroupHint});
    } else {
        QList<QWidget *> cards;
        for (const auto &group : c->groups()) {
            const QString uuid = group.uuid.toString();
            auto *card = new ChoiceCard(group.title ? *group.title : QStringLiteral("未命名分组"),
                                        group.description.value_or(QString()), c->selectedGroupId() == uuid);
            QObject::connect(card, &QAbstractButton::clicked, card, [c, uuid] { c->onGroupChanged(uuid); });
            cards << card;
        }
        body = cardList(cards);
    }
    auto *panel = parts::box(
        parts::column(
            {panelHeader(QStringLiteral("folder"), QStringLiteral("选择文档分组 (") + repoTitle + QStringLiteral(")")),
             body},
            {0, 1}),
        tokens().neutralSurfaceColor(), tokens().neutralLineColor(0.16));
    // Where the files go, once there is a group to name.
    if (!c->selectedGroup())
        return parts::column({panel}, {1});
    return parts::column({panel, infoLine(QStringLiteral("将 ") + QString::number(c->totalFileCount())
                                          + QStringLiteral(" 个文件导入到 \"") + repoTitle + QStringLiteral("\" / \"")
                                          + groupTitle + QStringLiteral("\""))},
                         {1, 0});
}

QWidget *ImportMarkdownDialogContent::_buildImporting()
{
    auto *c = controller();
    return parts::importingScreen(c->processedCount(), c->totalFileCount(), c->currentFileName(), nullptr,
                                  _slot.log(ImportLogView::Colouring::markers, c->logs()));
}

QWidget *ImportMarkdownDialogContent::_buildCompleted()
{
    return parts::completedScreenOf(*controller(), QStringLiteral("失败的文件"), nullptr,
                                    _slot.log(ImportLogView::Colouring::markers, controller()->logs()));
}

tavrio::DesktopDialogHost *ImportMarkdownDialog::createHost(QWidget *context)
{
    auto *content = new ImportMarkdownDialogContent(new ImportMarkdownController);
    return new tavrio::DesktopDialogHost(context, content, true);
}

QCoro::Task<void> ImportMarkdownDialog::show(QWidget *context)
{
    co_await tavrio::showDesktopDialog(createHost(context));
}

} // namespace doc_import
