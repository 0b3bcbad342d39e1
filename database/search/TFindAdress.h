#pragma once
// The resident address-search window, made after the log-on and kept to the
// end of the program; the main window gives it the open map's address data
// and shows it without waiting. An empty shell until the search is built.

#include <QWidget>

class TFindAdress : public QWidget {
public:
    explicit TFindAdress(QWidget* parent = nullptr);
};
