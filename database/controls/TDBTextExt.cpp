/*
 * Copies the field's text into a label on each data change, as plain text, so that markup stored
 * in a field is shown literally; the link is read-only.
 */
#include "database/controls/TDBTextExt.h"

#include "platform/db/DataSet.h"

TDBTextExt::TDBTextExt(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    FLink.SetReadOnly(true);
    FLink.OnDataChange = [this] {
        DataField* field = FLink.Field();
        setText(field ? QString::fromStdString(field->AsText()) : QString());
    };
}

TDBTextExt::~TDBTextExt()
{
    PostOnDestroy();
}

void TDBTextExt::SetRightAligned(bool right)
{
    setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}
