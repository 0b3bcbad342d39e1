#include "tools/layerdialogs/TMapNoteParam.h"

#include "mapmodel/notes/TNoteLayer.h"

#include <QCheckBox>
#include <QLayout>

TMapNoteParam::TMapNoteParam(QWidget* parent) : TMapItemParam(parent)
{
    setObjectName("MapNoteParam");
    setWindowTitle(QString::fromUtf8("Параметры слоя ссылок"));

    cbReCreate = new QCheckBox(QString::fromUtf8("Обновлять сноски при выходе"), ParamArea);
    cbReCreate->setObjectName("cbReCreate");
    // Rebuilding is offered only for a layer that exists; the caller editing
    // one enables it.
    cbReCreate->setEnabled(false);
    // The message texts are the ones the layer writes into such notes.
    auto message = [](const char* text) {
        return QString::fromUtf8("Генерировать сообщение \"%1\"").arg(QString::fromUtf8(text));
    };
    cbNoPasport = new QCheckBox(message(NOTE_NO_CARD), ParamArea);
    cbNoPasport->setObjectName("cbNoPasport");
    cbSecondNote = new QCheckBox(message(NOTE_REPEATED_CARD), ParamArea);
    cbSecondNote->setObjectName("cbSecondNote");
    for (QCheckBox* box : {cbReCreate, cbNoPasport, cbSecondNote})
        ParamArea->layout()->addWidget(box);
}

TMapNoteParam::~TMapNoteParam() = default;

void TMapNoteParam::SetLayer(TNoteLayer* layer)
{
    SetItem(layer);
}

TNoteLayer* TMapNoteParam::Layer() const
{
    return dynamic_cast<TNoteLayer*>(Item());
}
