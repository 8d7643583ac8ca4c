/*
 * Declares the full-message page as an MVC view over FullContentController. Its widgets are plain
 * pointers: build fills them, except for the viewer, which rebuild adds once the content is ready.
 * The menu handlers are public, so a caller can run an action without opening the popup.
 */
#pragma once

#include "app/view/mobile/ai/chat/full_content/full_content_controller.h"
#include "app/view/mobile/task/item_row/mobile_task_item_menu.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>

class QScrollArea;
class QStackedWidget;

namespace ui_kit {
class PopupWindowWidget;
}

namespace tavrio {
// These types belong to the outer namespace, and code in tavrio::mobile finds them by normal
// lookup. Declaring them inside mobile would name different types.
class MarkdownContentViewerView;
class MobileIconButton;
class MobileText;
} // namespace tavrio

namespace tavrio::mobile {

// "/mobile/ai/chat/full-content": one chat message in full, rendered from
// its Markdown, with a menu of three copies and, for a reply, the save.
class FullContentPage final : public ui_kit::MvcView<FullContentController>
{
    Q_OBJECT

public:
    static inline const QString kMine = QStringLiteral("我的消息");
    static inline const QString kReply = QStringLiteral("AI 回复");
    static inline const QString kMenu = QStringLiteral("更多");
    static inline const QString kCopyRich = QStringLiteral("复制富文本");
    static inline const QString kCopyText = QStringLiteral("复制纯文本");
    static inline const QString kCopyMarkdown = QStringLiteral("复制 Markdown");
    static inline const QString kSaveToNote = QStringLiteral("保存到笔记");
    static inline const QString kTextCopied = QStringLiteral("已复制纯文本到剪贴板");
    static inline const QString kMarkdownCopied = QStringLiteral("已复制 Markdown 到剪贴板");

    explicit FullContentPage(FullContentController *controller, QWidget *parent = nullptr);
    ~FullContentPage() override;

    // The menu's entries ("copy_rich", "copy_text", "copy_markdown", "save_to_note"), in order.
    static QList<MobileTaskItemMenuEntry> menuEntries(bool isUser);

    // The getters return null until build() has created the widgets.
    MobileIconButton *backButton() const { return _back; }
    MobileIconButton *menuButton() const { return _menu; }
    MobileText *titleText() const { return _title; }
    MobileText *timeText() const { return _time; }
    QStackedWidget *body() const { return _stack; }
    // Stays null for longer than the others: until the first rebuild with loaded content.
    MarkdownContentViewerView *viewer() const { return _viewer; }

    ui_kit::PopupWindowWidget *showMenu();
    void _onMenuSelect(const QString &value);
    void _copyAsText();
    void _copyAsMarkdown();

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *buildAppBar();

    MobileIconButton *_back = nullptr;
    MobileIconButton *_menu = nullptr;
    MobileText *_title = nullptr;
    MobileText *_time = nullptr;
    // Doubles as the mark that build() has run: rebuild() returns at once while it is null.
    QStackedWidget *_stack = nullptr;
    QWidget *_loading = nullptr;
    QScrollArea *_scroll = nullptr;
    // Also the flag that stops rebuild() from creating a second viewer. The scroll area's widget
    // is its parent, yet the destructor deletes it ahead of the other children.
    MarkdownContentViewerView *_viewer = nullptr;
};

} // namespace tavrio::mobile
