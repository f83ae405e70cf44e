#include "startup/Application.h"

#include "util/Version.h"

#include <QApplication>
#include <QFont>

void prepareApplication(bool headless) {
    // A run without a window needs no display.
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The embedded browser shares its GL context with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setApplicationName(QStringLiteral("Quorvant"));
    QCoreApplication::setApplicationVersion(programVersion());
}

void configureApplication() {
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvant"));
}
