#pragma once

#include "app/view/mobile/search/mobile_search_filter_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>

class QAbstractButton;
class QRadioButton;
class QVBoxLayout;

namespace tavrio {

class MobileFilterTagChip;
class MobileSpinner;

// The panel of the search filter drawer: the header "筛选" with its close
// button, the day, the tags of the searched kind and, while tasks are
// searched, the search mode.
class MobileSearchFilterDrawer final : public ui_kit::MvcView<MobileSearchFilterController>
{
    Q_OBJECT

public:
    explicit MobileSearchFilterDrawer(MobileSearchFilterController *controller, QWidget *parent = nullptr);

    QAbstractButton *closeButton() const { return _close; }
    QAbstractButton *dateButton() const { return _date; }
    QAbstractButton *clearDateButton() const { return _clearDate; }
    QAbstractButton *clearTagButton() const { return _clearTag; }
    const QList<MobileFilterTagChip *> &chips() const { return _chips; }
    MobileFilterTagChip *chip(const QString &tag) const;
    QWidget *tagSpinner() const;
    QWidget *noTagsText() const { return _noTags; }
    QWidget *modeSection() const { return _modeSection; }
    QRadioButton *taskRadio() const { return _taskRadio; }
    QRadioButton *taskNodeRadio() const { return _nodeRadio; }

    // The day picker; tests put a scripted one in.
    using DatePicker = std::function<QCoro::Task<std::optional<QDate>>(QWidget *context, std::optional<QDate> initial)>;
    static void setDatePickerForTesting(DatePicker picker);

Q_SIGNALS:
    void closeRequested();

protected:
    void build() override;
    void rebuild() override;

private:
    void pickDate();

    QAbstractButton *_close = nullptr;
    QAbstractButton *_date = nullptr;
    QAbstractButton *_clearDate = nullptr;
    QAbstractButton *_clearTag = nullptr;
    QWidget *_tagArea = nullptr;
    QWidget *_noTags = nullptr;
    MobileSpinner *_spinner = nullptr;
    QWidget *_chipStrip = nullptr;
    QList<MobileFilterTagChip *> _chips;
    QStringList _shownTags;
    QStringList _shownSelected;
    QWidget *_modeSection = nullptr;
    QRadioButton *_taskRadio = nullptr;
    QRadioButton *_nodeRadio = nullptr;
};

} // namespace tavrio
