#pragma once

#include "base/testing/temp_home.h"

#include <QWidget>

#include <functional>

namespace tavrio {
class MobileMainPage;
}

namespace tavrio::test {

// A 390 × 844 routed window on a temporary space with the real configuration
// store and theme service, in the light or the dark theme, started at `start`.
class MobileShellFixture
{
public:
    // `fakeTabs`: the notes and documents tabs are fakes with filters; otherwise they are what the app shows.
    explicit MobileShellFixture(bool dark, const QString &start = QStringLiteral("/mobile"), bool fakeTabs = true);
    ~MobileShellFixture();

    QWidget *page() const;
    MobileMainPage *mainPage() const;
    QString currentKey() const;
    void go(const QString &location, const QVariant &extra = {});
    void back();

    static void tap(QWidget *widget);
    static void settle();
    static bool waitFor(const std::function<bool()> &done, int ms = 5000);
    // Writes the widget's picture as <name>_light or <name>_dark and returns its path.
    QString savePng(QWidget *widget, const QString &name) const;

    base::test::TempHome home;
    QWidget window;
    bool dark;
};

} // namespace tavrio::test
