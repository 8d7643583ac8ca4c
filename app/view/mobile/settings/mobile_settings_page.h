/*
 * Declares the page as a view over its settings controller and keeps pointers to the widgets
 * callers may need, such as the top bar, the scroll area and the individual controls. Those
 * pointers start null and the inline accessors return them unchecked, so a caller must expect null
 * until the page has been built.
 */
#pragma once

#include "app/view/mobile/settings/mobile_settings_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

// Pointers are enough here, so a forward declaration will do. Code that calls into these classes
// has to include their own headers.
class QLabel;
class QScrollArea;
class QSlider;

namespace tavrio {

class MobileSettingsRow;
class MobileTopBar;
class SettingsDropDown;
class SettingsSwitch;

// The mobile settings page: appearance, general, sync, AI, logs, about,
// privacy and legal rows in cards on the application background.
class MobileSettingsPage final : public ui_kit::MvcView<MobileSettingsController>
{
    Q_OBJECT

public:
    explicit MobileSettingsPage(MobileSettingsController *controller, QWidget *parent = nullptr);

    MobileTopBar *topBar() const { return _bar; }
    QScrollArea *body() const { return _scroll; }
    MobileSettingsRow *row(const QString &title) const;
    SettingsSwitch *openLastPageSwitch() const { return _switch; }
    SettingsDropDown *languageBox() const { return _language; }
    QSlider *realTimeSlider() const { return _realTime; }
    QSlider *scheduledSlider() const { return _scheduled; }
    QWidget *updateStatus() const { return _updateStatus; }

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *section(const QString &label, QList<QWidget *> rows);
    // One call can give back two widgets: the slider as the return value and a label through the
    // valueLabel out-pointer.
    QSlider *slider(int value, const QString &name, QLabel **valueLabel, std::function<void(int)> update);
    QWidget *updateTrailing() const;

    MobileTopBar *_bar = nullptr;
    QScrollArea *_scroll = nullptr;
    QList<MobileSettingsRow *> _rows;
    SettingsSwitch *_switch = nullptr;
    SettingsDropDown *_language = nullptr;
    QSlider *_realTime = nullptr;
    QSlider *_scheduled = nullptr;
    QLabel *_realTimeValue = nullptr;
    QLabel *_scheduledValue = nullptr;
    QWidget *_updateStatus = nullptr;
    // Starting at -1 rather than 0 keeps the initial value different from a state numbered 0.
    int _updateState = -1;
};

} // namespace tavrio
