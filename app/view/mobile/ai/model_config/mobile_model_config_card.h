#pragma once

#include "app/service/ai/ai_config_info.h"

#include <QWidget>

#include <functional>

class QAbstractButton;

namespace tavrio {

class AIActionButton;

// One configuration of the model list: the platform's icon on its tint, the
// name (with "当前" on the current one), platform and model, then the select,
// test, edit and delete actions.
class MobileModelConfigCard final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> onSelect;
        std::function<void()> onTest;
        std::function<void()> onEdit;
        std::function<void()> onDelete;
    };

    MobileModelConfigCard(const AIConfigInfo &config, bool current, bool testing, Actions actions,
                          QWidget *parent = nullptr);

    const AIConfigInfo &config() const { return _config; }
    bool isCurrent() const { return _current; }
    QAbstractButton *head() const { return _head; }
    // None on the current card.
    AIActionButton *selectButton() const { return _select; }
    AIActionButton *testButton() const { return _test; }
    AIActionButton *editButton() const { return _edit; }
    AIActionButton *deleteButton() const { return _delete; }
    // The platform's name, " · " and the model, as the second line shows it.
    QString subtitle() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AIConfigInfo _config;
    bool _current;
    QAbstractButton *_head = nullptr;
    AIActionButton *_select = nullptr;
    AIActionButton *_test = nullptr;
    AIActionButton *_edit = nullptr;
    AIActionButton *_delete = nullptr;
};

} // namespace tavrio
