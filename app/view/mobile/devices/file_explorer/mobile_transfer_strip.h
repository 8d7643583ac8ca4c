#pragma once

#include <QWidget>

#include <optional>

namespace tavrio {

// The tinted strip over the path bar while transfers run: one row each, the
// download first, with the percentage and a thin bar.
class MobileTransferStrip final : public QWidget
{
    Q_OBJECT

public:
    struct Transfer
    {
        std::optional<QString> name;
        double progress = 0;
    };

    MobileTransferStrip(Transfer download, Transfer upload, QWidget *parent = nullptr);

    // "42%": the progress times 100 without decimals.
    static QString percent(double progress);
    QStringList rowTexts() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Row
    {
        QString icon;
        QString text;
        double progress;
    };
    QList<Row> _rows;
};

} // namespace tavrio
