#include "app/tests/widgets/keyboard/app_doors_fixture.h"
#include "app/view/mobile/search/mobile_search_controller.h"
#include "app/view/mobile/search/mobile_search_page.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace tavrio::test::doors {

const DoorTable &mobileSearchDoors()
{
    static const DoorTable doors{
        {"hit_menu",
         {QStringLiteral(
             "app/view/mobile/search/mobile_search_page.cpp MobileSearchPage::showCardMenu › showNoteMenu")},
         [](AppDoorsTest &) -> QWidget * {
             QPointer<QWidget> more;
             waitUntil([&] {
                 for (QWidget *w : QApplication::allWidgets())
                     if (w->isVisible() && w->accessibleName() == QStringLiteral("更多")
                         && w->window()->objectName() == QStringLiteral("phone"))
                         more = w;
                 return more != nullptr;
             });
             click(more);
             return more.data();
         }},
    };
    return doors;
}

namespace {

// A phone-sized window of its own holding one phone page, as the phone's
// frame does; a tap outside lands on the page's empty part.
class PhoneSearchDoorsTest : public AppDoorsTest
{
public:
    void TearDown() override
    {
        phone.reset();
        AppDoorsTest::TearDown();
    }
    void show(QWidget *page)
    {
        phone = std::make_unique<QWidget>();
        phone->setObjectName(QStringLiteral("phone"));
        phone->resize(390, 844);
        auto *column = new QVBoxLayout(phone.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(page);
        phone->show();
        phone->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(phone.get(), 5000));
        outside = [this] {
            // A point of the page that shows no control: its empty lower part.
            const QList<QPoint> quiet = quietPoints(phone.get());
            ASSERT_FALSE(quiet.isEmpty());
            QTest::mouseClick(phone->windowHandle(), Qt::LeftButton, {}, quiet.back());
        };
    }
    std::unique_ptr<QWidget> phone;
};

// The phone's search with the keys in its field: a hit's ⋮ closed by Escape
// or a tap outside gives them back to the field at its caret.
TEST_F(PhoneSearchDoorsTest, ThePhoneSearchsHitMenuGivesTheKeysBackToTheField)
{
    // The keys typed after the doors spell the alphabet into the field, which the note keeps matching.
    addNote(QStringLiteral("起点"), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    auto *page = new MobileSearchPage(new MobileSearchController({}, std::nullopt));
    show(page);
    if (HasFatalFailure())
        return;
    QPointer<QLineEdit> field = page->findChild<QLineEdit *>();
    ASSERT_TRUE(field);
    click(field);
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    ASSERT_TRUE(waitUntil([&] { return named(page, QStringLiteral("更多"), 0) != nullptr; })) << "no hit";
    const KeysPlace keys{[field] { return field.data(); }, [field] { return field ? field->text() : QString(); },
                         QString(), QString(),
                         [field](const QString &typed) {
        click(field);
        field->setCursorPosition(int(typed.size()));
                         }};
    runDoors(mobileSearchDoors(), keys, QStringLiteral("phone_search"));
}

} // namespace
} // namespace tavrio::test::doors
