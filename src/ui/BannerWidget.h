#pragma once

#include <QWidget>

// The picture across the top of the main window, drawn to whatever width it gets.
class BannerWidget : public QWidget {
    Q_OBJECT
public:
    explicit BannerWidget(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
