#pragma once
// "Параметры слоя ссылок": the parameter dialog of a callout-note layer.
// The program keeps one instance from the log-on to the end; every edit of
// a layer (the layer manager, the layer chooser) makes one of its own. The
// caller sets the layer and the map, enables "Обновлять сноски при выходе"
// only for an existing layer, shows the dialog modally and after OK reads
// the three check boxes with which it builds or rebuilds the notes.

#include "tools/layerdialogs/TMapItemParam.h"

class QCheckBox;
class TMap;
class TNoteLayer;

class TMapNoteParam : public TMapItemParam {
public:
    explicit TMapNoteParam(QWidget* parent = nullptr);
    ~TMapNoteParam() override;

    // The map whose layers the dialog offers as the notes' source (not
    // owned; none: no list).
    void SetMap(TMap* map) { FMap = map; }
    TMap* Map() const { return FMap; }
    // The edited callout-note layer (the base's element).
    void SetLayer(TNoteLayer* layer);
    TNoteLayer* Layer() const;

    // "Обновлять сноски при выходе", "Генерировать сообщение "Нет
    // паспорта!"" and "Генерировать сообщение "Повторная сноска!"".
    QCheckBox* cbReCreate = nullptr;
    QCheckBox* cbNoPasport = nullptr;
    QCheckBox* cbSecondNote = nullptr;

private:
    TMap* FMap = nullptr;
};
