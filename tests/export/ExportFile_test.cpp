#include "export/CsvListingWriter.h"
#include "export/ExportFailure.h"
#include "export/VcfListingWriter.h"
#include "store/ListingStore.h"

#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>

namespace {

// A file-size limit cuts writes short the way a disk that fills up does: the
// write that reaches it is short, the next one fails with the reason.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_before;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_before{};
    void (*m_signal)(int) = nullptr;
};

TEST(ExportFile, AWriteTheSystemCutsShortIsReportedWithItsReason) {
    QTemporaryDir dir;
    const std::pair<const char *, std::function<std::unique_ptr<ListingSink>(const QString &)>> writers[] = {
        {"csv",
         [](const QString &path) {
             return std::make_unique<CsvListingWriter>(path);
         }},
        {"vcf",
         [](const QString &path) {
             return std::make_unique<VcfListingWriter>(path);
         }},
    };
    const StoredListing listing{QStringLiteral("2026-12-13 10:00:00"),
                                QStringLiteral("店"),
                                QStringLiteral("13800138000"),
                                {},
                                QStringLiteral("路"),
                                {},
                                {},
                                {},
                                {},
                                {},
                                {}};
    for (const auto &[name, make] : writers) {
        const QString path = dir.filePath(QLatin1String(name));
        QString message;
        {
            const FileSizeLimit limit(100 * 1000);
            try {
                const std::unique_ptr<ListingSink> sink = make(path);
                for (int n = 1; n <= 5000; ++n)
                    sink->write(n, listing);
                sink->finish();
            } catch (const ExportFailure &e) {
                message = e.message();
            }
        }
        EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << name << ": " << message.toStdString();
    }
}

} // namespace
