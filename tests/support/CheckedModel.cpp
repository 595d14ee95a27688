#include "CheckedModel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace bvst::test {

namespace {

// The tester reports through its logging category; while a checked model
// lives those reports are test failures, everything else goes on as before.
int liveModels = 0;
QtMessageHandler previousHandler = nullptr;

void failOnTesterReport(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && context.category
        && std::strcmp(context.category, "qt.modeltest") == 0) {
        ADD_FAILURE() << "The model tester: " << message.toStdString();
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

CheckedModel::CheckedModel(QAbstractItemModel *model)
{
    if (liveModels++ == 0)
        previousHandler = qInstallMessageHandler(failOnTesterReport);
    tester_ =
        std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning);
}

CheckedModel::~CheckedModel()
{
    tester_.reset();
    if (--liveModels == 0)
        qInstallMessageHandler(previousHandler);
}

} // namespace bvst::test
