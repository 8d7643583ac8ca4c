#pragma once

#include "app/view/mobile/note/detail/mobile_note_detail_controller.h"
#include "app/view/mobile/note/detail/mobile_note_mind_body.h"
#include "app/view/mobile/note/detail/mobile_note_rich_body.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;

namespace tavrio {

class MobileIconButton;
class MobileTopBar;

// The mobile note editor page: an app bar with the note's title, undo and
// redo while the editor has the focus, share and more; below it the rich-text
// or the mind-map body. Every command is the controller's.
class MobileNoteDetailView final : public ui_kit::MvcView<MobileNoteDetailController>
{
    Q_OBJECT

public:
    explicit MobileNoteDetailView(MobileNoteDetailController *controller, QWidget *parent = nullptr);
    ~MobileNoteDetailView() override;

    // The app bar's title: the trimmed title, or "笔记" when it is blank.
    static QString appBarTitle(const std::optional<QString> &title);

    MobileTopBar *appBar() const { return _bar; }
    MobileIconButton *undoButton() const { return _undo; }
    MobileIconButton *redoButton() const { return _redo; }
    MobileIconButton *shareButton() const { return _share; }
    MobileIconButton *moreButton() const { return _more; }
    MobileNoteRichBody *richBody() const { return _rich; }
    MobileNoteMindBody *mindBody() const { return _mind; }
    QLabel *deletedBanner() const { return _deleted; }

    QCoro::Task<void> showTagSheet();
    QCoro::Task<void> showContentActionSheet();
    void showNestedActionSheet(const QString &sheet);

protected:
    void build() override;
    void rebuild() override;

private:
    void releaseEditors();
    void runKey(const QString &key);
    void searchByDate();
    void searchByTag(const QString &tag);

    MobileTopBar *_bar = nullptr;
    MobileIconButton *_undo = nullptr;
    MobileIconButton *_redo = nullptr;
    MobileIconButton *_share = nullptr;
    MobileIconButton *_more = nullptr;
    QLabel *_deleted = nullptr;
    QStackedWidget *_body = nullptr;
    QPointer<MobileNoteRichBody> _rich;
    QPointer<MobileNoteMindBody> _mind;
};

} // namespace tavrio
