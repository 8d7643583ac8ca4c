#pragma once

#include "app/service/theme/mobile_theme_presets.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QScrollArea;

namespace tavrio {

class BottomSheetHost;
class MobileCustomPalettePanel;
class MobileIconButton;
class MobileModeChip;
class MobileText;
class MobileThemeChoiceRow;

// The quick appearance chooser: light/dark mode, the mobile preset (with the
// custom palette's editor) and the text size. Every choice is applied and
// stored at once; closing keeps what was chosen.
class MobileThemeSheet final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kMaxShare = 0.76;
    static inline const QString kTitle = QStringLiteral("配色主题");
    static inline const QString kClose = QStringLiteral("关闭");
    static inline const QString kModeLabel = QStringLiteral("明暗模式");
    static inline const QString kSchemeLabel = QStringLiteral("配色方案");
    static inline const QString kSizeLabel = QStringLiteral("主题大小");

    // Where the sheet opens: the whole chooser, or its 主题大小 part, which the
    // settings page's row of that name asks for.
    enum class Opening { colours, size };

    struct Mode
    {
        QString id;
        QString title;
    };
    static const QList<Mode> &modes();

    explicit MobileThemeSheet(std::function<void()> onChanged = {}, Opening opening = Opening::colours,
                              QWidget *parent = nullptr);

    const QString &mode() const { return _mode; }
    const QString &schemeId() const { return _schemeId; }
    double fontSize() const { return _fontSize; }
    const CustomColors &customPalette() const { return _customPalette; }

    QCoro::Task<void> updateThemeMode(QString mode);
    QCoro::Task<void> updateThemeScheme(QString id);
    QCoro::Task<void> updateFontSize(double size);
    QCoro::Task<void> showCustomColorDialog(QString key);
    QCoro::Task<void> updateCustomPaletteColor(QString key, ArgbColor color);
    QCoro::Task<void> resetCustomPalette();

    QScrollArea *list() const { return _list; }
    MobileText *titleText() const { return _titleText; }
    // The 主题大小 part's label, the top of what the size opening shows.
    QWidget *sizeSection() const { return _sizeLabel; }
    MobileIconButton *closeButton() const { return _close; }
    QList<MobileModeChip *> modeChips() const { return _modeChips; }
    QList<MobileThemeChoiceRow *> presetRows() const { return _presetRows; }
    QList<MobileThemeChoiceRow *> sizeRows() const { return _sizeRows; }
    MobileCustomPalettePanel *customPanel() const { return _panel; }

    // The modal host over `context`, closed by the close button, a tap above it or Escape.
    static BottomSheetHost *createHost(QWidget *context, MobileThemeSheet *sheet);

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void loadState();
    void paintDivider();
    void rebuildList();
    QWidget *buildContent();

    std::function<void()> _onChanged;
    QString _mode = QStringLiteral("auto");
    QString _schemeId = QStringLiteral("classic");
    double _fontSize = 16;
    CustomColors _customPalette;

    QScrollArea *_list;
    MobileIconButton *_close;
    MobileText *_titleText = nullptr;
    QWidget *_divider = nullptr;
    QList<MobileModeChip *> _modeChips;
    QList<MobileThemeChoiceRow *> _presetRows;
    QList<MobileThemeChoiceRow *> _sizeRows;
    MobileCustomPalettePanel *_panel = nullptr;
    QWidget *_sizeLabel = nullptr;
};

// Opens the sheet over the calling page; completes when it closes.
QCoro::Task<void> showMobileThemeSheet(QWidget *context, std::function<void()> onChanged = {},
                                       MobileThemeSheet::Opening opening = MobileThemeSheet::Opening::colours);

} // namespace tavrio
