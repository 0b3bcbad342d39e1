#pragma once
// The data view ("Просмотр данных"): the records linked to a layer's objects.
// The main window creates it on first use and owns it until it is closed or
// the main window goes. This is the shell of the window: the record display,
// editing and search belong to the database side, which fills it in.
//
// Locating a record takes a field name and a value from outside the program
// (the command line of another program): the field must be one of the
// dataset's own fields, and the value is compared as a value, never put
// into query text.

#include <QWidget>

#include <string>

class QToolButton;
class TDBLinkList;

class TDBViewForm : public QWidget {
public:
    explicit TDBViewForm(QWidget* parent = nullptr);
    ~TDBViewForm() override;

    // The layer's link list (not owned; the layer keeps it), or none.
    void SetLinkList(TDBLinkList* links);
    TDBLinkList* LinkList() const { return FLinkList; }
    void BindCurrentLink();
    // Ignored while a record is being edited; 0 or less clears the display.
    void ShowRecord(int recordNumber);
    bool GetEditMode() const { return FEditMode; }
    // False leaves the edit page.
    void SetEditMode(bool on);
    bool GetFindMode() const { return FFindMode; }
    // A name that no database carries changes nothing.
    void SelectDataBase(const std::string& name);
    // Positions on the first record whose field has the value; false when
    // there is no such field or record.
    bool LocateRecord(const std::string& fieldName, const std::string& value);

    // Finds the current record's object on the map.
    QToolButton* sbFindPlan() const { return FFindPlan; }
    // Links the object under edit to the shown record.
    QToolButton* sbLinkObject() const { return FLinkObject; }

    // What the shell asked last; the database side keeps the real state.
    const std::string& RequestedDataBase() const { return FRequestedDataBase; }
    const std::string& LocatedField() const { return FLocatedField; }
    const std::string& LocatedValue() const { return FLocatedValue; }
    int ShownRecord() const { return FShownRecord; }

private:
    TDBLinkList* FLinkList = nullptr;
    bool FEditMode = false;
    bool FFindMode = false;
    int FShownRecord = 0;
    std::string FRequestedDataBase;
    std::string FLocatedField;
    std::string FLocatedValue;
    QToolButton* FFindPlan = nullptr;   // child widget, owned by Qt
    QToolButton* FLinkObject = nullptr; // child widget, owned by Qt
};
