#pragma once

#include "app/view/mobile/doc/folder/mobile_doc_group_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"
#include "ui_kit/utils/split_layout/split_layout.h"

#include <QPointer>

namespace tavrio {

class DocTreeToggleButton;
class MobileDocGroupEmptyState;
class MobileDocGroupTitle;
class MobileDocTreeView;
class MobileIconButton;

// The mobile folder page: an app bar with the tree toggle and the title, then
// the tree panel sliding in from the left over the editor of the open node.
class MobileDocGroupView final : public ui_kit::MvcView<MobileDocGroupController>
{
    Q_OBJECT

public:
    explicit MobileDocGroupView(MobileDocGroupController *controller, QWidget *parent = nullptr);
    ~MobileDocGroupView() override;

    MobileIconButton *backButton() const { return _back; }
    DocTreeToggleButton *toggleButton() const { return _toggle; }
    MobileDocGroupTitle *titleButton() const { return _title; }
    MobileIconButton *searchButton() const { return _search; }
    MobileIconButton *undoButton() const { return _undo; }
    MobileIconButton *redoButton() const { return _redo; }
    MobileIconButton *moreButton() const { return _more; }
    QWidget *divider() const { return _divider; }
    MobileDocTreeView *treeView() const { return _treeView; }
    ui_kit::SplitLayout *splitLayout() const { return _splitLayout; }
    // The editor's view of the open node, the empty state or none.
    QWidget *contentView() const { return _contentView; }
    MobileDocGroupEmptyState *emptyState() const;

    void showDocumentSheet();
    void showFolderSheet(const cloud_client::DuvuZirGroup &group);

protected:
    void build() override;
    void rebuild() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ensureSplit(int width);
    void syncContent();
    void followFocus();

    MobileIconButton *_back = nullptr;
    DocTreeToggleButton *_toggle = nullptr;
    MobileDocGroupTitle *_title = nullptr;
    MobileIconButton *_search = nullptr;
    MobileIconButton *_undo = nullptr;
    MobileIconButton *_redo = nullptr;
    MobileIconButton *_more = nullptr;
    QWidget *_divider = nullptr;
    QWidget *_body = nullptr;
    QWidget *_treePane = nullptr;
    QWidget *_contentPane = nullptr;
    MobileDocTreeView *_treeView = nullptr;
    QPointer<ui_kit::SplitLayout> _splitLayout;
    int _splitWidth = 0;
    QPointer<QWidget> _contentView;
    // The content controller the shown view belongs to.
    const QObject *_contentOwner = nullptr;
    QString _contentKind;
};

} // namespace tavrio
