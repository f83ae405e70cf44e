#pragma once

#include "FakeRunView.h"
#include "collect/RunController.h"
#include "util/FileHelpers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A run controller on recording fakes, with its own database and the bundled
// division list in a temporary folder.
class RunControllerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(saveResourceToFile(QStringLiteral("cityarea"), QStringLiteral("prd"), divisionFile));
        run.setDivisionFile(divisionFile);
        run.dbconn().initDB();
    }

    // The start button with these boxes and this source.
    void start(int source, const QString &cities, const QString &keywords) {
        view.source = source;
        view.cityText = cities;
        view.keywordText = keywords;
        run.caijiClick();
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("dwz.db"));
    QString divisionFile = dir.filePath(QStringLiteral("cityarea.txt"));
    FakeRunView view;
    FakePage page;
    RunController run{view, page, path};
};
