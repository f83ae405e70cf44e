#include "startup/WindowOptions.h"

#include "run/RunController.h"
#include "sources/SourceTable.h"
#include "startup/CommandLine.h"
#include "ui/TForm1.h"
#include "ui/TForm5.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {
// The window's controls by their object names.
template <typename Widget> Widget *control(TForm1 &window, const char *name) {
    auto *widget = window.findChild<Widget *>(QLatin1String(name));
    Q_ASSERT(widget);
    return widget;
}
} // namespace

void applyOptions(TForm1 &window, const CommandLineOptions &options) {
    if (options.source != 0)
        window.setCheckedSource(options.source);
    if (!options.cities.isEmpty())
        control<QPlainTextEdit>(window, "cityMemo")->setPlainText(options.cities.join(QLatin1Char('\n')));
    if (!options.keywords.isEmpty())
        control<QPlainTextEdit>(window, "keywordMemo")
            ->setPlainText(options.keywords.join(QLatin1Char('\n')));
    if (!options.exclude.isEmpty())
        control<QLineEdit>(window, "excludeEdit")->setText(options.exclude);
    control<QCheckBox>(window, "CheckBox1")->setChecked(options.noLandline);
    control<QCheckBox>(window, "CheckBox2")->setChecked(options.contactOnly);
    if (options.noCounty)
        control<QCheckBox>(window, "CheckBox3")->setChecked(false);
    if (options.retryPauses)
        window.controller().state().pausesAllowedInRow = *options.retryPauses;
    TForm5 &settings = window.settingsDialog();
    if (options.dedupByPhone)
        (*options.dedupByPhone ? settings.radioButton4() : settings.radioButton3())->setChecked(true);
    // --key gives the keys of the run's source: Tianditu's for source G,
    // Tencent's otherwise.
    if (!options.key.isEmpty())
        (options.source == sourceNumber(SourceId::Tianditu) ? settings.tiandituKeyEdit() : settings.keyEdit())
            ->setText(options.key);
    if (options.coords)
        settings.setExportCoordinates(options.coords);
}
