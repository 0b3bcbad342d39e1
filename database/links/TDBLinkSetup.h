#pragma once
// "Настройка связи баз данных": the editor of one layer's database links. It
// acts on the layer's link list itself while it is shown: a grid with one
// row per link, the details of the current link, adding and removing links,
// choosing a link's table file (a missing one is created through the
// structure editor) and "Выход", which closes it with OK.

#include <QDialog>

#include <memory>

class QButtonGroup;
class TDBLink;
class TDBLinkList;

namespace Ui {
class TDBLinkSetup;
}

class TDBLinkSetup : public QDialog {
public:
    explicit TDBLinkSetup(QWidget* parent = nullptr); // FormCreate
    ~TDBLinkSetup() override;

    void SetLinkList(TDBLinkList* list) { FLinkList = list; }
    TDBLinkList* LinkList() const { return FLinkList; }
    // The link the details show and the commands act on; none after a
    // delete until a row is clicked.
    TDBLink* CurrentLink() const { return FCurrent; }
    // The current user's level (-1: nobody logged on), handed to the
    // structure editor, which writes tables only for level 1 and above.
    int UserLevel = -1;

    // Published handlers, callable by tests.
    void FormActivate();
    void sbAddDBLinkClick();
    void sgDBListClick();
    void edNameDBChange();
    void rgLinkTypeClick();
    void cbActivClick();
    void btSetFileClick();
    void btSetFieldClick();
    void sbSetBasePoleClick();
    void sbDBLinkDelClick();

    // The file chosen in the open dialog becomes the current link's table.
    void SetDataFile(const std::string& path);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillGrid();
    void ShowDetails();
    void SetRow(int row, const TDBLink& link);
    void SetCell(int row, int column, const QString& text);
    int RowOf(const TDBLink* link) const;
    // The structure editor on the current link's set, then the link takes
    // the set's name.
    void EditStructure(bool newTable);

    std::unique_ptr<Ui::TDBLinkSetup> ui;
    QButtonGroup* FLinkTypes = nullptr;
    TDBLinkList* FLinkList = nullptr;
    TDBLink* FCurrent = nullptr;
    // False while the details are being filled, so that their change
    // handlers leave the link alone.
    bool FUpdating = true;
};
