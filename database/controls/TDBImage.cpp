/*
 * Decodes the bound field's bytes into a picture whenever the link reports a data change; no
 * field, a null field and undecodable bytes each clear the picture.
 */
#include "database/controls/TDBImage.h"

#include "platform/db/DataSet.h"

#include <QImage>
#include <QPixmap>

TDBImage::TDBImage(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    FLink.SetReadOnly(true);
    FLink.OnDataChange = [this] {
        DataField* field = FLink.Field();
        QImage image;
        if (field && !field->IsNull())
            image.loadFromData(field->AsVariant().toByteArray());
        setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    };
}

TDBImage::~TDBImage()
{
    PostOnDestroy();
}
