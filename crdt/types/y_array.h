#pragma once

#include "crdt/types/y_array_base.h"

namespace crdt {

// Shared list of values; values written before integration are replayed then.
class YArray final : public YArrayBase
{
public:
    YArray();
    ~YArray() override;

    void insert(qint64 index, const AnyList &values);
    void remove(qint64 index, qint64 length = 1);
    Any get(qint64 index) const;
    AnyList enumerateList() const;
    AnyList toJsonList() const;

    void integrate(YDoc *doc, Item *item) override;
    std::shared_ptr<AbstractType> copyEmpty() const override;
    int typeRef() const override { return 0; }
    std::shared_ptr<YEvent> makeEvent(Transaction &tr) override;
    QString typeName() const override { return QStringLiteral("YArray"); }

private:
    // Made by the first insert before integration; an array in a document keeps none.
    std::unique_ptr<AnyList> _prelim;
};

} // namespace crdt
