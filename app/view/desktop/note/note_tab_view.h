#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace ui_kit {
class ReorderableTabBar;
class ReorderableTabController;
} // namespace ui_kit

namespace tavrio {

class NoteTabController;

// The strip of open-note tabs above the note page's stage, drawn by the
// layout kit's reorderable bar over the tab service's list. It takes no space
// while there are no tabs.
class NoteTabView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 36;

    explicit NoteTabView(NoteTabController *controller, QWidget *parent = nullptr);
    ~NoteTabView() override;

    NoteTabController &controller() const { return *_controller; }
    ui_kit::ReorderableTabBar *bar() const { return _bar; }
    // The strip entry of a note's tab, for tests and the scroll.
    QWidget *tabFrame(const QString &noteId) const;
    QRect closeButtonRect(const QString &noteId) const;
    // `at` in the strip's coordinates; by default the tab's centre.
    void showTabContextMenu(int index, std::optional<QPoint> at = std::nullopt);
    QWidget *menuAnchor() const { return _menuAnchor; }
    // Brings the strip up to the tab service's list.
    void sync();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void kitChanged();
    void scrollToActive();
    int indexOfFrame(QObject *frame) const;

    NoteTabController *_controller;
    std::unique_ptr<ui_kit::ReorderableTabController> _kit;
    ui_kit::ReorderableTabBar *_bar;
    QWidget *_menuAnchor;
    QString _dragId;
    int _dragFrom = -1;
    QPointer<QObject> _closePressed;
    bool _syncing = false;
};

} // namespace tavrio
