#include "ui/BannerWidget.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

BannerWidget::BannerWidget(QWidget *parent)
    : QWidget(parent) {}

void BannerWidget::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, width(), 0);
    sky.setColorAt(0.0, QColor(0x0b, 0x4f, 0x8a));
    sky.setColorAt(0.6, QColor(0x1c, 0x7c, 0xc4));
    sky.setColorAt(1.0, QColor(0x3a, 0xa6, 0xd9));
    painter.fillRect(rect(), sky);

    // A few map pins on a faint grid of streets.
    painter.setPen(QPen(QColor(255, 255, 255, 40), 1));
    for (int x = width() / 2; x < width(); x += 36)
        painter.drawLine(x, 0, x - 20, height());
    for (int y = 10; y < height(); y += 16)
        painter.drawLine(width() / 2, y, width(), y + 6);
    painter.setPen(Qt::NoPen);
    const QPoint pins[] = {{width() - 300, 30}, {width() - 200, 18}, {width() - 110, 36}};
    for (const QPoint &pin : pins) {
        QPainterPath path;
        path.addEllipse(QPointF(pin), 7, 7);
        path.moveTo(pin.x() - 6, pin.y() + 3);
        path.lineTo(pin.x(), pin.y() + 15);
        path.lineTo(pin.x() + 6, pin.y() + 3);
        painter.setBrush(QColor(0xff, 0xb3, 0x2e));
        painter.drawPath(path.simplified());
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(pin), 2.5, 2.5);
    }

    QFont title = font();
    title.setPixelSize(24);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(18, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Quorvant 地图商家采集"));
}
