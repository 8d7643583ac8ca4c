#pragma once

#include "app/tests/view/desktop/search/global_search_fixture.h"
#include "app/tests/widgets/keyboard/door_steps.h"
#include "app/tests/widgets/keyboard/door_table.h"
#include "app/widgets/app/app_widget.h"

#include <QPointer>

#include <functional>
#include <memory>

class QLineEdit;

namespace editor {
class EditSurface;
class YsEditController;
} // namespace editor

namespace tavrio::test::doors {

// Where the keys are as the doors of a page open, and must be once they close.
struct KeysPlace
{
    // The editor or field, its caret inside its text. None: the keys stay with
    // the control that opened the door, there being no field before it.
    std::function<QWidget *()> widget;
    std::function<QString()> text;
    // Its text on either side of the caret as the doors start.
    QString before;
    QString after;
    // Puts the caret back after `typed` was typed at it, for the next door
    // after a door that lost it.
    std::function<void(const QString &typed)> restore;
};

// The app's window on a page of a seeded space, as main shows it; keys and
// clicks go where the window system would send them.
class AppDoorsTest : public GlobalSearchTest
{
public:
    void SetUp() override;
    void TearDown() override;

    void openApp(const QString &route, QSize size = {1600, 1000});
    void closeApp();
    // Each door opened and closed every way, the keys typed straight after
    // each close landing at the caret of `keys`.
    void runDoors(const DoorTable &doors, const KeysPlace &keys, const QString &page);

    // A press beside `taker` where nothing takes it: in the app's window the
    // status bar's empty part, in another window a quiet point of it.
    void pressOutside(QWidget *taker);
    // The closes a taker of this kind allows.
    std::vector<DoorClose> closesFor(QWidget *taker) const;

    // A line edit as the place of the keys: "hello world" with the caret after "hello".
    static KeysPlace lineEditKeys(QLineEdit *edit);

    std::unique_ptr<AppWidget> root;
    // Overrides the press outside where the page has no status bar.
    std::function<void()> outside;

private:
    // Opens the door, the keys read before; false when nothing opened with the keyboard.
    bool openDoor(const Door &door, QPointer<QWidget> &control, QPointer<QWidget> &taker, QPointer<QWidget> &was);

    QList<QPoint> _quiet;
};

QList<QPoint> quietPoints(QWidget *window);

// The block editor as the place of the keys: "hello world" typed at the end
// of its `block`th block, the caret after "hello".
KeysPlace editorKeys(std::function<editor::EditSurface *()> surface, std::function<editor::YsEditController *()> editor,
                     int block = 0);

// In the menu just opened, the entry read as the first of `path`, then in the
// menu that opens beside it the next, and so on.
void choose(const QStringList &path);

DoorClose escape();
// Its visible button of that name, or the first of 取消, 关闭, 返回.
DoorClose cancel(const QString &name = {});
DoorClose clickOutside();

} // namespace tavrio::test::doors
