#pragma once

#include "app/tests/widgets/keyboard/app_doors_fixture.h"

#include <QSize>

class QPlainTextEdit;

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tavrio::test::doors {

// The windows of their own the app shows while this lives, by class: on the
// phone every page, sheet and dialog is a layer of the app's one window, so
// none; a window that flashes takes the keyboard from the page.
class OwnWindows final : public QObject
{
public:
    OwnWindows();
    ~OwnWindows() override;
    QString shown() const { return _shown.join(QStringLiteral(", ")); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList _shown;
};

// The app's window in the phone layout, as TAVRIO_PLATFORM=mobile shows it,
// 390 or 480 wide, on a page of a seeded space; a tap outside lands on a
// quiet part of the page.
class PhoneDoorsTest : public AppDoorsTest, public ::testing::WithParamInterface<QSize>
{
public:
    void SetUp() override;
    void TearDown() override;

    void openPhone(const QString &route);
    // Goes to `route` in the open window, as a page's own link does.
    void goTo(const QString &route);
    QString page() const;
    // The doors of a phone table, each checked to open inside the window, then
    // run as runDoors does.
    void runPhoneDoors(const DoorTable &doors, const KeysPlace &keys, const QString &page);

private:
    QByteArray _home;
    std::unique_ptr<OwnWindows> _windows;
};

// A table of phone doors run by `driver` in its window of `size`: each door
// checked to open inside the window, then run as runDoors does.
void runPhoneTable(AppDoorsTest &driver, QSize size, const DoorTable &doors, const KeysPlace &keys,
                   const QString &page);

// The phone's system back.
DoorClose backKey();
// What closes a sheet or dialog of the phone: the back key, its cancel (or
// the button of that name) and a tap beside it.
std::vector<DoorClose> sheetCloses(const QString &cancelName = {});
// A sheet without a button that closes it: the back key and a tap beside it.
std::vector<DoorClose> barrierCloses();
// A page pushed over the window: the back key and its 返回.
std::vector<DoorClose> pageCloses();

// A field that filters the page (a search): the keys go in empty, and each
// typed after a close joins them at its end.
KeysPlace appendingKeys(std::function<QLineEdit *()> field);

// A text area as the place of the keys: "hello world" with the caret after "hello".
KeysPlace textAreaKeys(QPlainTextEdit *edit);
// Scrolls the scrolling areas `widget` lies in so that a person sees it whole.
void bringIntoView(QWidget *widget);

// Taps the visible control of the window read as `name` (of that class,
// where two read alike) and hands it back.
std::function<QWidget *(AppDoorsTest &)> tapNamed(const QString &name, const char *className = nullptr);

// Taps the control read as `name` in a sheet or dialog open over the window.
std::function<QWidget *(AppDoorsTest &)> tapInSheet(const QString &name);
// Opens a door by the taps of `names`, each in what the one before opened; hands back the first.
std::function<QWidget *(AppDoorsTest &)> tapThrough(const QStringList &names);

// "390" and "480" for the widths' runs.
std::string widthName(const ::testing::TestParamInfo<QSize> &info);
// Where the card of a shown taker lies outside the window, empty when inside.
QString outsideTheWindow(QWidget *taker, QWidget *window);

} // namespace tavrio::test::doors

// The width and height of a run, in a failure's message.
void PrintTo(const QSize &size, std::ostream *out);
