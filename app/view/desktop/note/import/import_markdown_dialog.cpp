#include "app/view/desktop/note/import/import_markdown_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/import/import_dialog_parts.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace note_import {

using tavrio::DesktopLayoutTokens;
using Space = DesktopLayoutTokens::Space;
using Step = ImportMarkdownStep;
namespace parts = doc_import::parts;

namespace {

const DesktopLayoutTokens &tokens()
{
    return DesktopLayoutTokens::current();
}

QWidget *fileRow(const ImportFile &file, std::function<void()> onRemove)
{
    auto *w = new QWidget;
    auto *layout = new QHBoxLayout(w);
    layout->setContentsMargins(Space::lg, Space::sm, Space::md, Space::sm);
    layout->addWidget(parts::icon(QStringLiteral("description"), 20, tokens().neutralMutedColor()));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *name = parts::text(file.name, 13, tokens().neutralTextColor());
    name->setTextFormat(Qt::PlainText);
    name->setMinimumWidth(1);
    texts->addWidget(name);
    texts->addWidget(parts::text(file.formattedSize(), 11, tokens().neutralMutedColor()));
    layout->addLayout(texts, 1);
    auto *remove = new QToolButton;
    remove->setText(QStringLiteral("close"));
    QFont icons(QStringLiteral("Material Icons"));
    icons.setPixelSize(16);
    remove->setFont(icons);
    remove->setAutoRaise(true);
    remove->setToolTip(QStringLiteral("移除"));
    remove->setAccessibleName(QStringLiteral("移除"));
    remove->setFocusPolicy(Qt::StrongFocus);
    remove->setCursor(Qt::PointingHandCursor);
    QObject::connect(remove, &QToolButton::clicked, remove, [onRemove = std::move(onRemove)] { onRemove(); });
    layout->addWidget(remove);
    return w;
}

} // namespace

ImportMarkdownDialogContent::ImportMarkdownDialogContent(ImportMarkdownController *controller, QWidget *parent)
    : ui_kit::MvcView<ImportMarkdownController>(controller, {}, parent), _slot(this, 700, 600)
{
    initialize();
}

void ImportMarkdownDialogContent::build()
{
    const Step step = controller()->currentStep();
    doc_import::FrameParts frame;
    frame.title = ImportMarkdownDialog::kTitle;
    frame.subtitle = step == Step::selectFiles ? QStringLiteral("选择要导入的 Markdown 文件")
                     : step == Step::importing ? QStringLiteral("正在导入文件...")
                                               : QStringLiteral("导入完成！");
    frame.icon = QStringLiteral("note_add");
    frame.content = _buildStepContent();
    frame.actions = _buildFooter();
    frame.showClose = step != Step::importing;
    _slot.replace(std::move(frame), controller());
}

void ImportMarkdownDialogContent::rebuild()
{
    auto *c = controller();
    if (c->currentStep() == Step::importing && _importing
        && parts::updateImportingScreen(_importing, c->processedCount(), c->totalFileCount(), c->currentFileName())) {
        _slot.log(doc_import::ImportLogView::Colouring::markers, c->logs());
        return;
    }
    build();
}

QWidget *ImportMarkdownDialogContent::_buildStepContent()
{
    auto *c = controller();
    _importing = nullptr;
    if (c->currentStep() == Step::selectFiles)
        return _buildSelectFiles();
    auto *log = _slot.log(doc_import::ImportLogView::Colouring::markers, c->logs());
    if (c->currentStep() == Step::completed)
        return parts::completedScreenOf(*c, QStringLiteral("失败的文件"), nullptr, log);
    _importing = parts::importingScreen(c->processedCount(), c->totalFileCount(), c->currentFileName(), nullptr, log);
    return _importing;
}

std::vector<QWidget *> ImportMarkdownDialogContent::_buildFooter()
{
    QPointer<ImportMarkdownController> c(controller());
    std::vector<QWidget *> buttons;
    if (c->currentStep() == Step::selectFiles) {
        if (!c->files().isEmpty())
            buttons.push_back(parts::button(QStringLiteral("清空"), false, [c] { c->clearFiles(); }));
        buttons.push_back(parts::button(QStringLiteral("取消"), false, [c] { c->closeDialog(); }));
        auto *start = parts::button(QStringLiteral("开始导入"), true, [c] { c->startImport(); });
        start->setEnabled(c->canStartImport());
        buttons.push_back(start);
    } else if (c->currentStep() == Step::completed) {
        buttons.push_back(parts::button(QStringLiteral("完成"), true, [c] { c->finish(); }));
    }
    return buttons;
}

QWidget *ImportMarkdownDialogContent::_buildSelectFiles()
{
    QPointer<ImportMarkdownController> c(controller());
    auto *w = new QWidget;
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::lg);
    auto *row = new QHBoxLayout;
    row->addWidget(
        parts::iconButton(QStringLiteral("insert_drive_file"), QStringLiteral("选择文件"), [c] { c->selectFiles(); }),
        1);
    row->addWidget(
        parts::iconButton(QStringLiteral("folder_open"), QStringLiteral("选择文件夹"), [c] { c->selectFolder(); }), 1);
    column->addLayout(row);
    if (c->files().isEmpty()) {
        column->addWidget(parts::emptyState(QStringLiteral("inbox"), {QStringLiteral("暂无文件")}), 1);
        return w;
    }
    // Rows are made as they scroll in: a folder may hold thousands of files.
    const QList<ImportFile> files = c->files();
    auto makeRow = [c, files](int i) {
        return fileRow(files.at(i), [c, i] {
            if (c)
                c->removeFile(i);
        });
    };
    column->addWidget(parts::lazyRowList(int(files.size()), {}, makeRow), 1);
    return w;
}

tavrio::DesktopDialogHost *ImportMarkdownDialog::createHost(QWidget *context)
{
    return new tavrio::DesktopDialogHost(context, new ImportMarkdownDialogContent(new ImportMarkdownController), true);
}

QCoro::Task<void> ImportMarkdownDialog::show(QWidget *context)
{
    co_await tavrio::showDesktopDialog(createHost(context));
}

} // namespace note_import
