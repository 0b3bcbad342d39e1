/*
 * Ties a line edit to its field link through three callbacks: one shows the field's text and
 * alignment, one writes the edit's text into the field, and one turns the link's CanModify answer
 * into the read-only state. Typing is reported through UserModified.
 */
#include "database/controls/TDBEdit.h"

#include "platform/db/DataSet.h"

#include <QKeyEvent>

namespace {

Qt::Alignment ShownAlignment(const DataField* field)
{
    if (!field)
        return Qt::AlignLeft | Qt::AlignVCenter;
    switch (field->Alignment()) {
    case FieldAlignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case FieldAlignment::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case FieldAlignment::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent)
{
    // Read-only until the link first reports an editing change, so an unbound edit takes no
    // typing.
    setReadOnly(true);
    FLink.OnDataChange = [this] {
        DataField* field = FLink.Field();
        setAlignment(ShownAlignment(field));
        setText(field ? QString::fromStdString(field->AsText()) : QString());
    };
    FLink.OnUpdateData = [this](DataField& field) { field.SetAsText(text().toStdString()); };
    FLink.OnEditingChange = [this] { setReadOnly(!FLink.CanModify()); };
    // textEdited comes from the user only, never from setText.
    connect(this, &QLineEdit::textEdited, this, [this] { UserModified(); });
}

TDBEdit::~TDBEdit()
{
    disconnect(this, &QLineEdit::textEdited, this, nullptr);
    PostOnDestroy();
}

void TDBEdit::keyPressEvent(QKeyEvent* event)
{
    // Escape is used up only while typed text is pending; otherwise it goes on to the base class.
    if (event->key() == Qt::Key_Escape && FLink.IsModified()) {
        FLink.Reset();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
