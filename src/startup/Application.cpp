#include "startup/Application.h"

#include "ui/QtTranslations.h"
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
    // No display name: Qt would append it to every title ("提示 — Quorvant").
    installQtTranslations();
}
