#include "ui/TForm1.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    TForm1 window;
    if (!window.FormCreate())
        return 1;
    window.show();
    return app.exec();
}
