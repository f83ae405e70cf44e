#include "RunHarness.h"
#include "sources/FetchDataThread.h"
#include "sources/WorkerHandOff.h"
#include "sources/baidu/BaiduFetchRecipe.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Answer = std::function<QString(int call, const QString &url)>;

// Every address the worker asked for, in order; written on the worker thread.
struct RequestLog {
    QMutex mutex;
    QStringList urls;
};

// A worker whose pages come from the test instead of the network.
class ScriptedFetch : public FetchDataThread {
public:
    ScriptedFetch(const QString &url, std::shared_ptr<WorkerHandOff> handOff, RequestLog &log, Answer answer)
        : FetchDataThread({.url = url}, baiduFetchRecipe(), std::move(handOff))
        , m_log(log)
        , m_answer(std::move(answer)) {}

protected:
    Download download(const QString &url) override {
        QMutexLocker lock(&m_log.mutex);
        m_log.urls.append(url);
        return {m_answer(int(m_log.urls.size()), url), QString()};
    }

private:
    RequestLog &m_log;
    Answer m_answer;
};

// A result page as the service writes it: one element per name, with Mercator
// coordinates in hundredths of a metre.
QString pageOf(const QStringList &names) {
    QStringList elements;
    for (const QString &name : names)
        elements.append(QStringLiteral("{\"name\":\"%1\",\"tel\":\"020-1234567\",\"addr\":\"天河路1号\","
                                       "\"x\":\"1260000000\",\"y\":\"250000000\"}")
                            .arg(name));
    return QStringLiteral("{\"content\":[") + elements.join(QLatin1Char(',')) + QStringLiteral("]}");
}

int pageNumber(const QString &url) {
    static const QRegularExpression pn(QStringLiteral("&pn=(\\d+)&"));
    return pn.match(url).captured(1).toInt();
}

const QString pagingUrl =
    QStringLiteral("http://127.0.0.1:1/?newmap=1&qt=s&wd=x&pn=1&nn=10&t=1699999999000&da_src=pcmappg");
const QString firstPageUrl = QStringLiteral("http://127.0.0.1:1/?newmap=1&qt=s&wd=x&searchBox=1&nn=0&t=1");

// Baidu's recipe: its paging is the one with the most to get wrong.
class FetchDataThreadTest : public ::testing::Test, protected RunHarness {
protected:
    void SetUp() override {
        view.source = 3;
        view.cityText = QStringLiteral("广州市");
        view.keywordText = QStringLiteral("餐饮");
        view.optCountyLevel = false;
        run.caijiClick(view.input());
        ASSERT_TRUE(view.stopEnabled);
        handOff->run = &run;
        handOff->runActive = &run.state().runActive;
    }

    // Runs one worker to its end, serving its hand-overs meanwhile.
    void runWorker(const QString &url, Answer answer) {
        QPointer<FetchDataThread> worker = new ScriptedFetch(url, handOff, log, std::move(answer));
        worker->start();
        while (worker && !worker->isFinished()) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        // The finished signal's deleteLater, then the deletion itself.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(worker.isNull()) << "the worker deletes itself";
    }

    QStringList titles() {
        QStringList shown;
        for (int row = 1; row <= run.intake().filledRows(); ++row)
            shown.append(run.grid().cell(row, 2));
        return shown;
    }

    std::shared_ptr<WorkerHandOff> handOff = std::make_shared<WorkerHandOff>();
    RequestLog log;
};

TEST_F(FetchDataThreadTest, FirstPageIsFetchedOnceAndHandedOver) {
    runWorker(firstPageUrl, [](int, const QString &) { return pageOf({"甲店", "乙店"}); });
    EXPECT_EQ(log.urls, QStringList{firstPageUrl});
    EXPECT_EQ(titles(), (QStringList{"甲店", "乙店"}));
    EXPECT_EQ(run.grid().cell(1, 6), "广州市");
    EXPECT_EQ(run.grid().cell(1, 7), "餐饮 ");
    EXPECT_EQ(run.grid().cell(1, 9), "113.186494,22.038742");
    EXPECT_EQ(run.grid().cell(1, 10), "");
}

TEST_F(FetchDataThreadTest, PagingEndsAfterFourEqualResults) {
    struct Case {
        const char *name;
        std::function<QString(int page)> page;
        int requests;
    };
    const Case cases[] = {
        {"three pages, then empty ones",
         [](int p) { return p < 3 ? pageOf({QString("店%1").arg(p)}) : pageOf({}); }, 3 + 4},
        {"the same page over and over", [](int) { return pageOf({"同一家店"}); }, 4},
        {"no listings at all", [](int) { return pageOf({}); }, 3},
        {"new listings on every page", [](int p) { return pageOf({QString("店%1").arg(p)}); }, 81},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log.urls.clear();
        runWorker(pagingUrl, [&c](int, const QString &url) { return c.page(pageNumber(url)); });
        ASSERT_EQ(log.urls.size(), c.requests);
        for (int i = 0; i < c.requests; ++i) {
            const QString &url = log.urls[i];
            EXPECT_EQ(pageNumber(url), i);
            EXPECT_TRUE(url.contains(QString("&nn=%1&").arg(10 * i))) << url.toStdString();
            EXPECT_FALSE(url.contains("&t=1699999999000")) << url.toStdString();
            EXPECT_TRUE(url.contains(QRegularExpression("&da_src=pcmappg&t=\\d+000$"))) << url.toStdString();
        }
    }
}

TEST_F(FetchDataThreadTest, NothingIsHandedOverOnceTheRunHasStopped) {
    run.stopBtnClick();
    runWorker(pagingUrl,
              [](int, const QString &url) { return pageOf({QString("店%1").arg(pageNumber(url))}); });
    EXPECT_EQ(log.urls.size(), 1);
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(FetchDataThreadTest, WhatAPageCarries) {
    struct Case {
        const char *name;
        QString body;
        QStringList titles;
        QString coordinates; // of the first listing
    };
    const Case cases[] = {
        {"another kind of answer", "{\"result\":{\"type\":1},\"content\":[{\"name\":\"甲\"}]}", {}, {}},
        {"escaped text, null elements skipped",
         "{\"content\":[null,{\"name\":\"\\u7532\\u5e97\",\"addr\":\"\\\"路\\\"\\/1号\"},null]}",
         {"甲店"},
         ""},
        {"x without y goes as read", "{\"content\":[{\"name\":\"乙\",\"x\":\"1260000000\"}]}", {"乙"}, ""},
        {"a bad coordinate ends the page",
         "{\"content\":[{\"name\":\"丙\",\"x\":\"1260000000\",\"y\":\"250000000\"},{\"name\":\"丁\",\"x\":"
         "\"1\","
         "\"y\":\"y\"},{\"name\":\"戊\"}]}",
         {"丙"},
         "113.186494,22.038742"},
        {"no content", "{\"contents\":[{\"name\":\"甲\"}]}", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run.intake().clearGrid();
        runWorker(firstPageUrl, [&c](int, const QString &) { return c.body; });
        EXPECT_EQ(titles(), c.titles);
        if (!c.titles.isEmpty()) {
            EXPECT_EQ(run.grid().cell(1, 9), c.coordinates);
        }
    }
    run.intake().clearGrid();
    runWorker(firstPageUrl, [](int, const QString &) {
        return QString("{\"content\":[{\"name\":\"己\",\"addr\":\"\\\"路\\\"\\/1号\"}]}");
    });
    EXPECT_EQ(run.grid().cell(1, 5), "路1号");
}

// An answer that is no result page (an HTML page, an empty body) is no page
// without listings: it is asked for again after a pause.
TEST_F(FetchDataThreadTest, AnAnswerThatIsNoResultPageIsAskedForAgain) {
    const struct {
        QString first;
        QString then; // a listing of its own: the store keeps each once
    } cases[] = {{QStringLiteral("<html>安全验证</html>"), QStringLiteral("甲店")},
                 {QString(), QStringLiteral("乙店")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        log.urls.clear();
        run.intake().clearGrid();
        runWorker(firstPageUrl,
                  [&c](int call, const QString &) { return call == 1 ? c.first : pageOf({c.then}); });
        EXPECT_EQ(log.urls.size(), 2);
        EXPECT_EQ(titles(), QStringList{c.then});
    }
}

} // namespace
