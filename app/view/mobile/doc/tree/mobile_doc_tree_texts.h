/*
 * Holds the panel's fixed strings in one place, so that menus, buttons and dialogs share the same
 * wording. As inline statics they are one object each across the program, whichever files include
 * them.
 */
#pragma once

#include <QString>

namespace tavrio {

// The Chinese texts of the mobile document tree panel.
struct MobileDocTreeTexts
{
    static inline const QString kPanel = QStringLiteral("文档树");
    static inline const QString kNewNode = QStringLiteral("新建节点");
    static inline const QString kNewMindMap = QStringLiteral("新建思维导图");
    // Used twice: as the label of a row's add button and as the title of the sheet it opens.
    static inline const QString kNewChild = QStringLiteral("新建子节点");
    static inline const QString kMore = QStringLiteral("更多操作");
    static inline const QString kNodeSheet = QStringLiteral("文档节点操作");
    static inline const QString kRename = QStringLiteral("重命名");
    static inline const QString kDeletedNode = QStringLiteral("该文档已被删除");
    static inline const QString kMoveUp = QStringLiteral("移动到上面");
    static inline const QString kMoveDown = QStringLiteral("移动到下面");
    static inline const QString kDelete = QStringLiteral("删除");
    // Also the error shown for a blank name.
    static inline const QString kRenameHint = QStringLiteral("请输入文档名称");
    static inline const QString kUntitledFolder = QStringLiteral("未命名文件夹");
    static inline const QString kExpand = QStringLiteral("展开");
    static inline const QString kCollapse = QStringLiteral("收起");
};

} // namespace tavrio
