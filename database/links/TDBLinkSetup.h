#pragma once
// "Настройка связи баз данных": the editor of a layer's database links,
// which acts on the layer's link list itself while it is shown. A shell with
// OK and "Отмена" that changes nothing until the link editor is built.

#include <QDialog>

class TDBLinkList;

class TDBLinkSetup : public QDialog {
public:
    explicit TDBLinkSetup(QWidget* parent = nullptr);

    void SetLinkList(TDBLinkList* list) { FLinkList = list; }
    TDBLinkList* LinkList() const { return FLinkList; }

private:
    TDBLinkList* FLinkList = nullptr;
};
