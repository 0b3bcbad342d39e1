#pragma once
// The dialog "Оптимизация базы данных" for one database link of a layer. A
// least form until the optimisation is built: it keeps what it is given and
// changes nothing.

#include <QDialog>

class TDBLink;
class TMap;

class TfmDBRepair : public QDialog {
public:
    explicit TfmDBRepair(QWidget* parent = nullptr);

    // Neither is owned.
    TDBLink* Link = nullptr;
    TMap* Map = nullptr;
};
