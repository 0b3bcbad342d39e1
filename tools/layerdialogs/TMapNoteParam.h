#pragma once
// "Параметры слоя ссылок": the parameter dialog of a callout-note layer. The
// program keeps one instance from the log-on to the end; every edit of a
// layer (the layer manager, the layer chooser) makes one of its own. The
// caller sets the layer and the map, enables "Обновлять сноски при выходе"
// only for an existing layer, shows the dialog modally and after OK reads
// the three check boxes with which it builds or rebuilds the notes.
//
// Besides the base fields the dialog sets the storage format, the note shape
// and leader base, the layer whose objects get notes, the table and the text
// template the texts are built from. It works on a link of its own (the
// working link) until OK or "Обновить текст" hands that link to the layer;
// the leader line and the text settings go to the layer as soon as their
// small dialogs are confirmed.

#include "tools/layerdialogs/TMapItemParam.h"

#include <memory>

namespace Ui {
class TMapNoteParam;
}
class FileNameEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TDBLink;
class TDBLinkList;
class TLineAttrForm;
class TMap;
class TMapLayer;
class TNoteFontForm;
class TNoteLayer;

class TMapNoteParam : public TMapItemParam {
public:
    explicit TMapNoteParam(QWidget* parent = nullptr);
    // Frees the working link while the dialog still owns it, releasing its
    // table set.
    ~TMapNoteParam() override;

    // The map whose layers the dialog offers as the notes' source (not
    // owned; none: no list).
    void SetMap(TMap* map) { FMap = map; }
    TMap* Map() const { return FMap; }
    // The edited callout-note layer (the base's element).
    void SetLayer(TNoteLayer* layer);
    TNoteLayer* Layer() const;
    // The chosen source layer, or none.
    TMapLayer* LinkLayer() const { return FLinkLayer; }
    // The link the dialog works on, while it owns it.
    TDBLink* WorkLink() const { return FWorkLink.get(); }

    void LoadItem() override;
    void StoreItem() override;

    // The map's layers whose objects can get notes.
    void FillLayerList();
    // The field names of the working link's table.
    void FillFieldList();

    // The source layer chosen in cbLayerList; its table offered.
    void cbLayerListChange();
    // A table file name committed in DBFileName: the working link is bound
    // to that file.
    void DBFileNameChange();
    // The selected field appended to the template in square brackets.
    void lvDBFieldDblClick();
    // "Обновить текст": link, source and template to the layer and every
    // note's text rebuilt now (Cancel does not undo it).
    void btnUpdateTextClick();
    void btnLineAttrClick();
    void btnFontAttrClick();

    // " Формат " (none, "Внутренний", "Тальвиров", "Тальвиров-Велтра"),
    // "Тип сноски" and "Основание линии сноски"; the button ids are the
    // indexes.
    QButtonGroup* rgTypeLayer = nullptr;
    QButtonGroup* rgTypeNote = nullptr;
    QButtonGroup* rgTypeNoteLine = nullptr;
    QCheckBox* cbDBText = nullptr;
    QComboBox* cbLayerList = nullptr;
    FileNameEdit* DBFileName = nullptr;
    QListWidget* lvDBField = nullptr;
    QPlainTextEdit* mNoteString = nullptr;
    QPushButton* btnUpdateText = nullptr;
    QPushButton* btnLineAttr = nullptr;
    QPushButton* btnFontAttr = nullptr;
    // "Обновлять сноски при выходе", "Генерировать сообщение "Нет
    // паспорта!"" and "Генерировать сообщение "Повторная сноска!"".
    QCheckBox* cbReCreate = nullptr;
    QCheckBox* cbNoPasport = nullptr;
    QCheckBox* cbSecondNote = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // DBFileNameChange for a name other than the working link's.
    void CommitFileName();
    TMapLayer* FindLayer(const std::string& name) const;
    // A new link of the layer's list holding a copy of the list's current
    // link; none when the list has no current link.
    std::unique_ptr<TDBLink> CopyOfCurrentLink(TDBLinkList& source) const;
    // Shows the working link's file, which binds the link to it.
    void ShowWorkLinkFile();
    // The working link becomes the layer's only link.
    void HandWorkLinkToLayer();
    // Source layer, its name and the template into the layer.
    void StoreSourceAndTemplate();
    // The resident small dialogs, or the dialog's own when the program has
    // made none.
    TLineAttrForm& LineAttrForm();
    TNoteFontForm& NoteFontForm();

    std::unique_ptr<Ui::TMapNoteParam> FUi;
    TMap* FMap = nullptr;
    TMapLayer* FLinkLayer = nullptr;
    std::unique_ptr<TDBLink> FWorkLink;
    std::unique_ptr<TLineAttrForm> FOwnLineAttrForm;
    std::unique_ptr<TNoteFontForm> FOwnNoteFontForm;
};
