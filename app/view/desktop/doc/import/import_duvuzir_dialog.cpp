#include "app/view/desktop/doc/import/import_duvuzir_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/import/import_dialog_parts.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace doc_import {

using tavrio::DesktopLayoutTokens;
using Space = DesktopLayoutTokens::Space;
using Step = ImportDuvuzirStep;

namespace {

const DesktopLayoutTokens &tokens()
{
    return DesktopLayoutTokens::current();
}

QWidget *iconRow(const QString &glyph, const QColor &iconColour, QLabel *label)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(parts::icon(glyph, 18, iconColour), 0, Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return w;
}

QWidget *summaryRow(const QString &label, const QString &value)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(parts::text(label, 13, tokens().neutralMutedColor()));
    row->addStretch(1);
    auto *v = parts::text(value, 13, tokens().neutralTextColor(), true);
    v->setTextFormat(Qt::PlainText);
    row->addWidget(v);
    return w;
}

QWidget *previewRow(const QString &glyph, const QColor &colour, const QString &title, const QString &subtitle, int indent)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(Space::md + indent, Space::xs, Space::md, Space::xs);
    row->addWidget(parts::icon(glyph, 18, colour));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *label = parts::text(title, subtitle.isEmpty() ? 12 : 13, tokens().neutralTextColor(), !subtitle.isEmpty());
    label->setTextFormat(Qt::PlainText);
    texts->addWidget(label);
    if (!subtitle.isEmpty())
        texts->addWidget(parts::text(subtitle, 11, tokens().neutralMutedColor()));
    row->addLayout(texts, 1);
    return w;
}

void nodePreviewRows(const QList<DuvuzirNodeInfo> &nodes, int level, QList<QWidget *> &rows)
{
    for (const auto &node : nodes) {
        rows << previewRow(node.isFolder() ? QStringLiteral("folder") : QStringLiteral("description"),
                           node.isFolder() ? tokens().primaryColor() : tokens().neutralMutedColor(), node.title, {},
                           16 * level);
        nodePreviewRows(node.children, level + 1, rows);
    }
}

} // namespace

ImportDuvuzirDialogContent::ImportDuvuzirDialogContent(ImportDuvuzirController *controller, QWidget *parent)
    : ui_kit::MvcView<ImportDuvuzirController>(controller, {}, parent), _slot(this, 700, 650)
{
    initialize();
}

void ImportDuvuzirDialogContent::build()
{
    static const QMap<Step, QString> subtitles{
        {Step::selectRepo, QStringLiteral("选择duvuzir仓库目录，将自动创建新仓库并导入")},
        {Step::scanning, QStringLiteral("正在扫描duvuzir仓库...")},
        {Step::confirmImport, QStringLiteral("确认后将创建新仓库并导入所有内容")},
        {Step::importing, QStringLiteral("正在创建新仓库并导入文档...")},
        {Step::completed, QStringLiteral("导入完成！")},
    };
    const Step step = controller()->currentStep();
    FrameParts frame;
    frame.title = ImportDuvuzirDialog::kTitle;
    frame.subtitle = subtitles.value(step);
    frame.icon = QStringLiteral("inventory_2");
    frame.content = _buildStepContent();
    frame.actions = _buildFooter();
    frame.showClose = step != Step::importing;
    _slot.replace(std::move(frame), controller());
}

QWidget *ImportDuvuzirDialogContent::_buildStepContent()
{
    switch (controller()->currentStep()) {
    case Step::selectRepo:
        return _buildSelectRepoStep();
    case Step::scanning:
        return _buildScanningStep();
    case Step::confirmImport:
        return _buildConfirmImportStep();
    case Step::importing:
        return _buildImportingStep();
    case Step::completed:
        break;
    }
    return _buildCompletedStep();
}

std::vector<QWidget *> ImportDuvuzirDialogContent::_buildFooter()
{
    QPointer<ImportDuvuzirController> c(controller());
    auto cancel = [c] { c->closeDialog(); };
    std::vector<QWidget *> buttons;
    switch (c->currentStep()) {
    case Step::selectRepo: {
        buttons.push_back(parts::button(QStringLiteral("取消"), false, cancel));
        auto *scan = parts::button(QStringLiteral("扫描仓库"), true, [c] { c->scanDuvuzirRepo(); });
        scan->setEnabled(c->selectedPath() && !c->selectedPath()->isEmpty());
        buttons.push_back(scan);
        break;
    }
    case Step::confirmImport: {
        buttons.push_back(parts::button(QStringLiteral("重新扫描"), false, [c] { c->rescan(); }));
        buttons.push_back(parts::button(QStringLiteral("取消"), false, cancel));
        auto *start = parts::button(QStringLiteral("创建新仓库并导入"), true, [c] { c->startImport(); });
        start->setEnabled(c->scanResult() && !c->isImporting());
        buttons.push_back(start);
        break;
    }
    case Step::completed:
        buttons.push_back(parts::button(QStringLiteral("完成"), true, [c] { c->finish(); }));
        break;
    case Step::scanning:
    case Step::importing:
        break;
    }
    return buttons;
}

QWidget *ImportDuvuzirDialogContent::_buildSelectRepoStep()
{
    QPointer<ImportDuvuzirController> c(controller());
    auto *card = new QWidget;
    card->setFixedWidth(450);
    auto *column = new QVBoxLayout(card);
    column->setSpacing(Space::lg);
    column->addWidget(parts::badge(QStringLiteral("folder_open"), 72, tokens().primaryColor()), 0, Qt::AlignHCenter);
    column->addWidget(parts::text(QStringLiteral("选择 DuvuZir 仓库目录"), 18, tokens().neutralTextColor(), true), 0,
                      Qt::AlignHCenter);
    column->addWidget(parts::text(QStringLiteral("将自动创建新仓库并导入所有内容"), 13, tokens().neutralMutedColor()), 0,
                      Qt::AlignHCenter);
    auto *pick = parts::iconButton(QStringLiteral("folder"), QStringLiteral("选择目录"), [c] { c->selectDuvuzirRepo(); });
    pick->setMinimumSize(200, 48);
    column->addWidget(pick, 0, Qt::AlignHCenter);
    if (c->selectedPath()) {
        auto *path = parts::text(*c->selectedPath(), 12, tokens().neutralTextColor());
        path->setMaximumHeight(path->fontMetrics().lineSpacing() * 2 + 2);
        column->addWidget(parts::box(iconRow(QStringLiteral("check_circle"), parts::successColour(), path),
                                     tokens().neutralSurfaceSoftColor(), tokens().neutralLineColor(0.16)));
    }
    auto *info = parts::text(QStringLiteral("导入后将在系统中创建一个全新的文档仓库，包含所有文档分组、节点和图片资源。"), 12,
                             tokens().neutralMutedColor());
    column->addWidget(parts::box(iconRow(QStringLiteral("info"), tokens().primaryColor(), info), tokens().primarySoft(0.06),
                                 tokens().primarySoft(0.2)));
    return parts::centred({card});
}

QWidget *ImportDuvuzirDialogContent::_buildScanningStep()
{
    auto *c = controller();
    QList<QWidget *> widgets{new tavrio::ProgressRing,
                             parts::text(QStringLiteral("正在扫描 DuvuZir 仓库..."), 14, tokens().neutralTextColor(), true)};
    auto *path = parts::text(c->selectedPath().value_or(QString()), 11, tokens().neutralMutedColor());
    path->setTextFormat(Qt::PlainText);
    widgets << path;
    if (!c->logs().isEmpty()) {
        auto *log = _slot.log(ImportLogView::Colouring::plain, c->logs());
        log->setFixedSize(400, 200);
        widgets << log;
    }
    return parts::centred(widgets);
}

QWidget *ImportDuvuzirDialogContent::_buildConfirmImportStep()
{
    auto *c = controller();
    if (!c->scanResult())
        return parts::centred({parts::text(QStringLiteral("无扫描结果"), 14, tokens().neutralMutedColor())});
    const auto &scan = *c->scanResult();
    auto *summary = parts::column({iconRow(QStringLiteral("check_circle"), tokens().primaryColor(),
                                      parts::text(QStringLiteral("扫描完成，将创建新仓库"), 14, tokens().primaryColor(), true)),
                              summaryRow(QStringLiteral("新仓库名称"), scan.name),
                              summaryRow(QStringLiteral("文档分组"), QString::number(scan.groups.size()) + QStringLiteral(" 个")),
                              summaryRow(QStringLiteral("文档节点"), QString::number(scan.totalNodes) + QStringLiteral(" 个")),
                              summaryRow(QStringLiteral("图片文件"),
                                         QString::number(scan.imageFiles.size()) + QStringLiteral(" 个"))});
    summary->layout()->setSpacing(Space::sm);
    QList<QWidget *> rows;
    for (const auto &group : scan.groups) {
        rows << previewRow(QStringLiteral("folder"), tokens().primaryColor(), group.title,
                           QString::number(countNodes(group.nodes)) + QStringLiteral(" 个节点"), 0);
        nodePreviewRows(group.nodes, 1, rows);
    }
    auto *preview = parts::titledPanel(QStringLiteral("文档分组预览"), parts::rowList(rows));
    return parts::column({parts::box(summary, tokens().primarySoft(0.06), tokens().primarySoft(0.24)), preview}, {0, 1});
}

QWidget *ImportDuvuzirDialogContent::_buildImportingStep()
{
    auto *c = controller();
    QWidget *image = nullptr;
    if (c->currentImageId() && c->scanResult() && !c->scanResult()->imageFiles.isEmpty()) {
        auto *w = new QWidget;
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(parts::icon(QStringLiteral("image"), 20, tokens().primaryColor()));
        auto *texts = new QVBoxLayout;
        texts->addWidget(parts::text(QStringLiteral("正在导入图片"), 13, tokens().neutralTextColor(), true));
        auto *id = parts::text(QStringLiteral("图片ID: ") + *c->currentImageId(), 11, tokens().neutralMutedColor());
        id->setTextFormat(Qt::PlainText);
        texts->addWidget(id);
        row->addLayout(texts, 1);
        auto *ring = new tavrio::ProgressRing;
        ring->setFixedSize(16, 16);
        row->addWidget(ring);
        image = parts::box(w, tokens().primarySoft(0.08), Qt::transparent, Space::ml);
    }
    return parts::importingScreen(c->processedNodes(), c->totalNodes(), c->currentNodeTitle(), image,
                                  _slot.log(ImportLogView::Colouring::markers, c->logs()));
}

QWidget *ImportDuvuzirDialogContent::_buildCompletedStep()
{
    auto *c = controller();
    QWidget *repo = nullptr;
    if (c->newRepoName())
        repo = parts::box(iconRow(QStringLiteral("inventory_2"), tokens().primaryColor(),
                                          parts::text(QStringLiteral("新仓库: ") + *c->newRepoName(), 13,
                                                      tokens().neutralTextColor(), true)),
                                  tokens().primarySoft(0.06), tokens().primarySoft(0.2));
    return parts::completedScreenOf(*c, QStringLiteral("失败的节点"), repo,
                                    _slot.log(ImportLogView::Colouring::markers, c->logs()));
}

tavrio::DesktopDialogHost *ImportDuvuzirDialog::createHost(QWidget *context)
{
    return new tavrio::DesktopDialogHost(context, new ImportDuvuzirDialogContent(new ImportDuvuzirController), true);
}

QCoro::Task<void> ImportDuvuzirDialog::show(QWidget *context)
{
    co_await tavrio::showDesktopDialog(createHost(context));
}

} // namespace doc_import
