#pragma once

#include "app/route/page_registry.h"
#include "app/tests/view/desktop/ai/employee/page/ai_team_page_fixture.h"

#include <optional>

#include <QStringList>

namespace tavrio {
class BottomSheetHost;
class DesktopDialogHost;
class MobileActionSheetRow;
class MobileAiMessagePage;
class MobileSessionListPage;
} // namespace tavrio

namespace tavrio::test {

// The mobile main screen in a 390 × 844 window over device a's real agent
// stores on a loopback LAN, opened on its "消息" tab through the bottom
// navigation. Every push of the page history is recorded with whether a
// sheet or dialog was still open at that moment.
class MobileSessionsTest : public AiTeamPageTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Stands in for the employee list module's page; the one before comes back after the test.
    void registerEmployeePage(PageRegistry::Builder builder);
    // Enables (or not) device a's LAN client before the tab opens.
    void setLanEnabled(bool enabled);
    // Opens "/mobile" and taps "消息" in the bottom navigation.
    MobileAiMessagePage *openTab();
    MobileAiMessagePage *tab() const;
    MobileSessionListPage *sessions() const;
    QStringList tileIds() const;
    // Whether the card (every card) is on show: a card added to a shown list
    // appears only once the event loop runs again, and takes no key or tap before.
    bool tileShown(const QString &id) const;
    bool allTilesShown() const;

    static void tap(QWidget *widget);
    // The sheet or dialog on show, once it shows.
    BottomSheetHost *shownSheet(int ms = 5000);
    DesktopDialogHost *shownDialog(int ms = 5000);
    static bool anyPopupShown();
    MobileActionSheetRow *sheetRow(const QString &title);
    // Writes the window as <name>_light / <name>_dark, switching the theme;
    // `only` writes the current theme's picture alone (for dialogs, which
    // take their colours when they open).
    void png(const QString &name, std::optional<bool> only = std::nullopt);

    struct Push
    {
        QString key;
        std::optional<QVariantMap> params;
        bool popupOpen;
    };
    QList<Push> pushes;

private:
    std::optional<PageRegistry::Builder> _savedEmployeePage;
};

} // namespace tavrio::test
