// The picture box that shows the status-scale banner: sharp at any screen density, and marked
// while it has the keyboard focus.
#pragma once

#include <QLabel>

class Banner : public QLabel
{
    Q_OBJECT

public:
    explicit Banner(QWidget *parent = nullptr);

    // The banner as it is drawn at the window's present density.
    QPixmap shownPixmap() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
