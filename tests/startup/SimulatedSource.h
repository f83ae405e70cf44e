#pragma once

#include "HeadlessRun.h"

#include "util/HttpClient.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

// The simulator's address as the program announces it.
inline QString announcedSimulator(const QString &output) {
    static const QRegularExpression line(QStringLiteral("模拟服务：(http://127\\.0\\.0\\.1:\\d+)"));
    return line.match(output).captured(1);
}

struct SimulateCase {
    const char *name;
    const char *source;
    const char *city;
    const char *label;
};

// `quorvant --headless --simulate` for one source, without internet and without
// a key: the bundled simulator answers, and it is gone once the program has ended.
inline void runSimulated(const SimulateCase &c) {
    HeadlessRun headless;
    const QStringList stored = headless.run(
        {QStringLiteral("--simulate"), QStringLiteral("--source=") + QLatin1String(c.source),
         QStringLiteral("--city=") + QString::fromUtf8(c.city), QStringLiteral("--keyword=餐饮")});
    EXPECT_EQ(headless.exitCode, 0) << qPrintable(headless.output);
    EXPECT_EQ(headless.lines(QStringLiteral("[0] 已完成")), 1);
    ASSERT_FALSE(stored.isEmpty());
    for (const QString &row : stored)
        EXPECT_TRUE(row.contains(QString::fromUtf8(c.label))) << qPrintable(row);

    const QString simulator = announcedSimulator(headless.output);
    ASSERT_FALSE(simulator.isEmpty()) << qPrintable(headless.output);
    HttpClient http;
    const HttpResponse after = http.getBlocking(simulator + QStringLiteral("/_sim/requests"));
    EXPECT_EQ(after.status, 0) << "the simulator still answers after the program ended";
}

