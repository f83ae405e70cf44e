#pragma once

#include "RunHarness.h"

#include <gtest/gtest.h>

// A run controller on recording fakes (see RunHarness), started as the start
// button starts it.
class RunControllerFixture : public ::testing::Test, protected RunHarness {
protected:
    // The start button with these boxes and this source.
    void start(int source, const QString &cities, const QString &keywords) {
        view.source = source;
        view.cityText = cities;
        view.keywordText = keywords;
        run.caijiClick(view.input());
    }

    const QString path = databasePath();
};
