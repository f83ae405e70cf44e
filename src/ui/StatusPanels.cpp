#include "ui/StatusPanels.h"

#include <QPainter>

StatusPanels::StatusPanels(const QVector<int> &panelWidths, QWidget *parent)
    : QWidget(parent)
    , m_widths(panelWidths) {
    for (int i = 0; i < m_widths.size(); ++i)
        m_texts.append(QString());
}

void StatusPanels::setPanelText(int panel, const QString &text) {
    if (panel < 0 || panel >= m_texts.size() || m_texts[panel] == text)
        return;
    m_texts[panel] = text;
    update();
    Q_EMIT panelTextChanged(panel, text);
}

void StatusPanels::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
    int left = 0;
    for (int i = 0; i < m_widths.size(); ++i) {
        const QRect panel(left, 1, m_widths[i] - 2, height() - 1);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(panel.right() + 1, panel.top() + 2, panel.right() + 1, panel.bottom() - 2);
        painter.setPen(palette().color(QPalette::Highlight));
        painter.setClipRect(panel);
        painter.drawText(panel.adjusted(2, -1, 0, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         m_texts[i]);
        painter.setClipping(false);
        left += m_widths[i];
    }
}
