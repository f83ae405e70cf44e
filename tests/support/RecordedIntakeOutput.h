#pragma once

#include "collect/ResultIntake.h"

#include <QString>

// What intake tells, recorded: the counter and status panel 1.
struct RecordedIntakeOutput : IntakeOutput {
    QString counter = QStringLiteral("0");
    QString panels[2];
    void intakeNote(const QString &text) override { panels[1] = text; }
    void acceptedCountChanged(qint64 count) override { counter = QString::number(count); }
};
