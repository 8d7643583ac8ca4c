#pragma once

#include "app/view/desktop/doc/import/import_frame_slot.h"
#include "app/view/desktop/doc/import/import_markdown_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <qcoro/qcorotask.h>

namespace tavrio {
class DesktopDialogHost;
}

namespace doc_import {

// The steps of the Markdown import into documents, rebuilt from the controller.
class ImportMarkdownDialogContent final : public ui_kit::MvcView<ImportMarkdownController>
{
public:
    explicit ImportMarkdownDialogContent(ImportMarkdownController *controller, QWidget *parent = nullptr);

    tavrio::DesktopDialogFrame *frame() const { return _slot.frame(); }

protected:
    void build() override;
    void rebuild() override { build(); }

private:
    QString _subtitle() const;
    QWidget *_buildStepContent();
    std::vector<QWidget *> _buildFooter();
    QWidget *_buildSelectFiles();
    QWidget *_buildSelectRepo();
    QWidget *_buildSelectGroup();
    QWidget *_buildImporting();
    QWidget *_buildCompleted();

    ImportFrameSlot _slot;
};

class ImportMarkdownDialog final
{
public:
    static inline const QString kTitle = QStringLiteral("导入 Markdown 文件到文档");
    static inline const QString kNoGroups = QStringLiteral("该仓库暂无分组");
    static inline const QString kMakeGroupHint = QStringLiteral(
        "请先在文档页点击搜索框右侧的「创建分组」(+) 新建一个分组，再回来导入");
    static inline const QString kGroupsFailed = QStringLiteral("加载分组失败");
    static inline const QString kGroupsUnread = QStringLiteral("无法读取该仓库的分组: ");
    // The modal host over a new controller; `show` opens it.
    static tavrio::DesktopDialogHost *createHost(QWidget *context);
    static QCoro::Task<void> show(QWidget *context);
};

} // namespace doc_import
