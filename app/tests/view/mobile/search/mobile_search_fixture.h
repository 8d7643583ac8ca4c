/*
 * Puts the mobile search page into a real window for the tests derived from this fixture. open()
 * builds controller, page and window and waits for the first search, so it has to run before the
 * helpers that read the page.
 */
#pragma once

#include "app/tests/view/desktop/search/global_search_fixture.h"
#include "app/view/mobile/search/mobile_search_controller.h"
#include "app/view/mobile/search/mobile_search_page.h"

#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace tavrio::test {

// A seeded current space and the mobile search page in a 390 × 844 window.
class MobileSearchTest : public GlobalSearchTest
{
protected:
    void TearDown() override
    {
        // The window and its page go while the base fixture's set-up still stands.
        window.reset();
        GlobalSearchTest::TearDown();
    }

    // A second call replaces the window, and pointers into the former page are then dead.
    MobileSearchPage *open(const QVariantMap &inputs = {}, std::optional<GlobalSearchSources> sources = std::nullopt)
    {
        window = std::make_unique<QWidget>();
        window->resize(390, 844);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page = new MobileSearchPage(new MobileSearchController(inputs, std::move(sources)));
        layout->addWidget(page);
        window->show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(window.get(), 5000);
        // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(waitUntil([this] { return settledPage(); }));
        return page;
    }

    MobileSearchController *ctl() const { return page->controller(); }
    // The count proves that a search has started; the loading flag alone would not.
    bool settledPage() const { return ctl()->searchCount() > 0 && !ctl()->isLoading(); }
    QStringList hitNames() const
    {
        QStringList out;
        for (const auto &hit : ctl()->results)
            out << hit->name;
        return out;
    }
    // Typed text that QTest's key clicks cannot spell (Chinese).
    static void typeText(QWidget *widget, const QString &text)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &press);
    }
    static void tap(QWidget *widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    std::unique_ptr<QWidget> window;
    // Owned by the window through its layout, so it dangles once the window is reset.
    MobileSearchPage *page = nullptr;
};

} // namespace tavrio::test
