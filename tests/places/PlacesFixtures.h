#pragma once

#include "places/DivisionList.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// The division list as committed in the source tree.
inline QString committedDivisionFile() {
    return QStringLiteral(QUORVANT_SOURCE_DIR "/resources/core/cityarea.txt");
}

inline QStringList committedDivisionLines();

// The bundled division list, read once for a suite of tests.
class BundledDivisionLines : public ::testing::Test {
protected:
    static void SetUpTestSuite() { lines = new QStringList(committedDivisionLines()); }
    static void TearDownTestSuite() {
        delete lines;
        lines = nullptr;
    }
    static inline QStringList *lines = nullptr;
};

inline QStringList committedDivisionLines() {
    QString error;
    const std::optional<QStringList> lines = loadDivisionLines(committedDivisionFile(), &error);
    EXPECT_TRUE(lines.has_value()) << error.toStdString();
    return lines.value_or(QStringList{});
}
