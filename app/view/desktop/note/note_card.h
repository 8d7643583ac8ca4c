#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;

namespace tavrio {

class DesktopIconButton;
class MindMapCard;
class NoteCardController;
struct NoteMenuEntry;

// One entry of the desktop note list: title, preview or search hits, the
// create time and type; a click opens the note, hover shows the tag button
// and the "更多" menu with the note actions.
class NoteCard final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kMore = QStringLiteral("更多");
    static inline const QString kEditTags = QStringLiteral("编辑标签");
    static inline const QString kConfirmDeleteTitle = QStringLiteral("确认删除");
    static inline const QString kConfirmDelete = QStringLiteral("确定要删除这个笔记吗？");
    // What a choice of the card's menu says once its note is deleted, here or elsewhere.
    static inline const QString kDeletedNote = QStringLiteral("该笔记已被删除");

    NoteCard(NoteCardController *controller, std::optional<QString> searchKeyword, bool isSelected,
             std::function<void()> onTap, QWidget *parent = nullptr);

    NoteCardController &controller() const { return *_controller; }
    // The list's part of the card's state, handed over on every list build: a
    // new selection only repaints, a new search keyword lays the card out again.
    void setListState(std::optional<QString> searchKeyword, bool isSelected);
    bool isSelected() const { return _selected; }
    bool isSearchMode() const { return _keyword && !_keyword->isEmpty(); }
    bool isHovering() const { return _hovering; }
    DesktopIconButton *tagButton() const { return _tag; }
    DesktopIconButton *moreButton() const { return _more; }
    QLabel *titleLabel() const { return _title; }
    QLabel *footerLabel() const { return _footer; }
    QWidget *preview() const { return _preview; }

    // The "更多" menu's entries for this card's note, in order.
    std::vector<NoteMenuEntry> menuEntries();
    void showMenu();
    void showInfo();
    QCoro::Task<void> confirmDelete();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();
    void rebuild();
    void setHovering(bool hovering);
    void open();
    // Opened by a click or Enter: another note's keys typed at once wait for it.
    void openByPerson(bool byKeyboard);

    NoteCardController *_controller;
    std::optional<QString> _keyword;
    bool _selected;
    std::function<void()> _onTap;
    bool _hovering = false;
    QLabel *_title = nullptr;
    DesktopIconButton *_tag = nullptr;
    DesktopIconButton *_more = nullptr;
    QWidget *_preview = nullptr;
    // Kept across rebuilds: its map is laid out once per change of the note, not per rebuild.
    MindMapCard *_mindMap = nullptr;
    QLabel *_footer = nullptr;
    QString _fullTitle;
};

} // namespace tavrio
