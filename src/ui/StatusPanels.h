#pragma once

#include <QStringList>
#include <QVector>
#include <QWidget>

// The main window's status bar: fixed-width panels whose text is drawn in the
// palette's highlight colour.
class StatusPanels : public QWidget {
    Q_OBJECT
public:
    StatusPanels(const QVector<int> &panelWidths, QWidget *parent = nullptr);

    QString panelText(int panel) const { return m_texts.value(panel); }
    void setPanelText(int panel, const QString &text);

Q_SIGNALS:
    void panelTextChanged(int panel, const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVector<int> m_widths;
    QStringList m_texts;
};
