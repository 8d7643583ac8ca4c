#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <vector>

namespace tavrio {

// The choice control of a settings row: the current entry in a field box with
// a chevron; a click opens the entries as a drop-down menu, and Up/Down pick
// the previous or next entry from the keyboard. `activated` reports a choice.
class SettingsDropDown final : public DesktopPressable
{
    Q_OBJECT

public:
    struct Entry
    {
        QString label;
        QString value;
    };

    explicit SettingsDropDown(std::vector<Entry> entries, QWidget *parent = nullptr);

    // Shows a value without reporting a choice; an unknown one shows nothing.
    void setCurrentValue(const QString &value);
    const QString &currentValue() const { return _value; }
    QString currentText() const;
    const std::vector<Entry> &entries() const { return _entries; }
    void openMenu();
    QSize sizeHint() const override;

Q_SIGNALS:
    void activated(const QString &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void choose(const QString &value);
    int currentIndex() const;

    std::vector<Entry> _entries;
    QString _value;
};

} // namespace tavrio
