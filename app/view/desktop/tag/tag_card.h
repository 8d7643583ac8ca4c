#pragma once

#include "local_store/src/services/zolt_tag.h"

#include <QWidget>

#include <functional>

namespace tavrio {

class DesktopIconButton;

// One tag of the management page: its colour, name and task and note counts.
// A tap edits it; the menu button and a right click offer edit and delete.
class TagCard final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kMore = QStringLiteral("更多操作");
    static inline const QString kEdit = QStringLiteral("编辑标签");
    static inline const QString kDelete = QStringLiteral("删除标签");
    static inline const QColor kTaskColour = QColor(0xB4, 0x79, 0x16);
    static inline const QColor kNoteColour = QColor(0x34, 0x78, 0xD4);
    static constexpr int kMaxWidth = 300;
    static constexpr int kHeight = 92;

    TagCard(local_store::ZoltTag tag, qint64 taskCount, qint64 noteCount, QWidget *parent = nullptr);

    const local_store::ZoltTag &tag() const { return _tag; }
    QString taskText() const { return QStringLiteral("任务 ") + QString::number(_taskCount); }
    QString noteText() const { return QStringLiteral("笔记 ") + QString::number(_noteCount); }
    DesktopIconButton *menuButton() const { return _more; }
    // The menu's entries by value ("edit", "delete").
    void choose(const QString &value);
    // Where the menu's choice goes instead: the page, which finds the tag as it is then,
    // since the card may be built anew while its menu is open.
    using MenuChoice = std::function<void(const QString &value)>;
    void setMenuChoice(MenuChoice choice) { _menuChoice = std::move(choice); }

Q_SIGNALS:
    void editRequested(const local_store::ZoltTag &tag);
    void deleteRequested(const local_store::ZoltTag &tag);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openMenu(std::optional<QPoint> at);

    local_store::ZoltTag _tag;
    qint64 _taskCount;
    qint64 _noteCount;
    DesktopIconButton *_more = nullptr;
    MenuChoice _menuChoice;
    bool _hover = false;
};

} // namespace tavrio
