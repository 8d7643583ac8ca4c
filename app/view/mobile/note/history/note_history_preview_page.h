/*
 * Declares the page that displays a NoteHistoryPreviewController, along with read access to its
 * widgets and state. The widgets belong to their Qt parents; the members here are plain pointers,
 * null until build() or bindContent() creates what they point to.
 */
#pragma once

#include "app/view/mobile/note/history/note_history_preview_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QStackedWidget;
class QVBoxLayout;

namespace editor {
class EditSurface;
}
namespace mindmap {
class MindMap;
}

namespace tavrio {

class MobileIconButton;
class MobileText;
class MobileTopBar;

// "历史版本预览": one version's title, time, tags and content, read-only,
// with a restore action in the bar.
class NoteHistoryPreviewPage final : public ui_kit::MvcView<NoteHistoryPreviewController>
{
    Q_OBJECT

public:
    explicit NoteHistoryPreviewPage(NoteHistoryPreviewController *controller, QWidget *parent = nullptr);
    ~NoteHistoryPreviewPage() override;

    MobileTopBar *topBar() const { return _bar; }
    MobileIconButton *restoreButton() const { return _restore; }
    // "loading", "error" or "content".
    QString shownState() const;
    MobileText *titleText() const { return _title; }
    MobileText *timeText() const { return _time; }
    QStringList shownTags() const;
    // At most one of richText(), mindMap() and plainText() is non-null, because bindContent()
    // clears all three before it creates the next.
    editor::EditSurface *richText() const { return _surface; }
    mindmap::MindMap *mindMap() const { return _canvas; }
    MobileText *plainText() const { return _plain; }

    QCoro::Task<void> _showRestoreDialog();
    // Closes the full-screen host around the page; without one it does nothing.
    void close();

protected:
    void build() override;
    void rebuild() override;

private:
    void _buildInfoCard(QVBoxLayout *column);
    void bindContent();
    // The editor view and canvas go before the controller that holds what they show.
    void releaseContent();

    MobileTopBar *_bar = nullptr;
    MobileIconButton *_restore = nullptr;
    QStackedWidget *_states = nullptr;
    MobileText *_errorText = nullptr;
    MobileText *_title = nullptr;
    MobileText *_time = nullptr;
    QWidget *_tagsBox = nullptr;
    // The tags the chips were last made from, compared by rebuild() to tell whether they must be
    // remade.
    QStringList _tags;
    QStackedWidget *_content = nullptr;
    QWidget *_contentCard = nullptr;
    editor::EditSurface *_surface = nullptr;
    mindmap::MindMap *_canvas = nullptr;
    MobileText *_plain = nullptr;
    // Compared by address and never dereferenced, so it may point to an object that no longer
    // exists.
    const void *_bound = nullptr;
};

} // namespace tavrio
