/*
 * Parses the fixture XML anew before each test that uses the class, so a test gets its own
 * Catalogue and nothing it does to it carries over.
 */
#pragma once

#include "TestEnvironment.h"
#include "catalogue/Catalogue.h"

#include <gtest/gtest.h>

namespace bvst::test {

inline QString fixtureCatalogueFolder() { return fixturePath(QStringLiteral("catalogue")); }
inline QString fixtureCataloguePath() { return fixturePath(QStringLiteral("catalogue/Data/Database.xml")); }

inline const QString IntelligentPanel = QStringLiteral("RN4460SS");
inline const QString ConventionalPanel = QStringLiteral("KL-7RT-3");

// The small catalogue of tests/fixtures/catalogue, loaded once per test.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fatal assertion matters here: when SetUp fails, GoogleTest skips the test body, so
        // no query runs on a half-loaded catalogue.
        QString error;
        ASSERT_TRUE(catalogue.load(fixtureCataloguePath(), &error)) << error.toStdString();
    }

    static QStringList numbers(const QList<PartEntry> &entries)
    {
        QStringList result;
        for (const PartEntry &entry : entries)
            result.append(entry.partNumber());
        return result;
    }

    Catalogue catalogue;
};

} // namespace bvst::test
