#pragma once

#include <QAbstractItemModelTester>

#include <memory>

namespace bvst::test {

// Runs a model under Qt's QAbstractItemModelTester for as long as this
// lives: each finding of the tester (rows announced that are not there, an
// index that points nowhere, a parent that does not know its child, a change
// signalled outside the model's rows) fails the running test. The views trust
// these signals; a model that patches its rows in place must keep them true.
class CheckedModel {
public:
    explicit CheckedModel(QAbstractItemModel *model);
    ~CheckedModel();
    CheckedModel(const CheckedModel &) = delete;
    CheckedModel &operator=(const CheckedModel &) = delete;

private:
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

} // namespace bvst::test
