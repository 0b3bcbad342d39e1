#include "database/recordview/TDBViewForm.h"

#include <QHBoxLayout>
#include <QToolButton>

TDBViewForm::TDBViewForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("DBViewForm");
    setWindowTitle(QString::fromUtf8("Просмотр данных"));
    auto* layout = new QHBoxLayout(this);
    FFindPlan = new QToolButton(this);
    FFindPlan->setObjectName("sbFindPlan");
    layout->addWidget(FFindPlan);
    FLinkObject = new QToolButton(this);
    FLinkObject->setObjectName("sbLinkObject");
    layout->addWidget(FLinkObject);
    layout->addStretch();
}

TDBViewForm::~TDBViewForm() = default;

void TDBViewForm::SetLinkList(TDBLinkList* links)
{
    FLinkList = links;
}

void TDBViewForm::BindCurrentLink()
{
}

void TDBViewForm::ShowRecord(int recordNumber)
{
    if (FEditMode)
        return;
    FShownRecord = recordNumber > 0 ? recordNumber : 0;
}

void TDBViewForm::SetEditMode(bool on)
{
    FEditMode = on;
}

void TDBViewForm::SelectDataBase(const std::string& name)
{
    FRequestedDataBase = name;
}

bool TDBViewForm::LocateRecord(const std::string& fieldName, const std::string& value)
{
    FLocatedField = fieldName;
    FLocatedValue = value;
    // No dataset is open in this shell, so no field matches.
    return false;
}
