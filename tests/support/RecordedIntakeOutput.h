#pragma once

#include "collect/ResultIntake.h"

#include <QString>
#include <QStringList>

// What intake tells, recorded: the counter, status panel 1 and the store's failures.
struct RecordedIntakeOutput : IntakeOutput {
    QString counter = QStringLiteral("0");
    QString panels[2];
    QStringList failures;
    void intakeNote(const QString &text) override { panels[1] = text; }
    void acceptedCountChanged(qint64 count) override { counter = QString::number(count); }
    void intakeFailed(const QString &message) override { failures.append(message); }
};
