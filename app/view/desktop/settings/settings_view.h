#pragma once

#include "ui_kit/utils/mvc/mvc_view.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>

#include <optional>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tavrio {

class SettingsController;
class SettingsPaneView;
class SettingsSidebar;

// The body of the settings window: the category sidebar and the pane of the
// selected category. `show` opens the whole window.
class SettingsView final : public ui_kit::MvcViewBase
{
    Q_OBJECT

public:
    static constexpr int kWideSidebar = 248;
    static constexpr int kNarrowSidebar = 224;
    static constexpr int kWideBody = 820;
    static constexpr int kContentMargin = 24;
    static inline const QString kCreateText = QStringLiteral("创建配置");

    // Opens the modal window over the context's window; completes when it closes.
    static QCoro::Task<void> show(QWidget *context, std::optional<QString> initialCategory = std::nullopt);
    static int sidebarWidthFor(int bodyWidth);
    // Makes NavigationHelper::navigateToSettings open this window.
    static void install();

    explicit SettingsView(SettingsController *controller, QWidget *parent = nullptr);
    ~SettingsView() override;

    SettingsController *controller() const;
    SettingsSidebar *sidebar() const { return _sidebar; }
    SettingsPaneView *pane() const { return _pane; }
    const QString &shownCategory() const { return _shownCategory; }
    QPushButton *createButton() const { return _create; }

protected:
    void build() override;
    void rebuild() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSelectedPane();
    void dropPane();
    void placeCreateButton();

    SettingsSidebar *_sidebar = nullptr;
    QWidget *_content = nullptr;
    QVBoxLayout *_contentLayout = nullptr;
    QPointer<QWidget> _paneHolder;
    SettingsPaneView *_pane = nullptr;
    QString _shownCategory;
    QPushButton *_create = nullptr;
};

} // namespace tavrio
