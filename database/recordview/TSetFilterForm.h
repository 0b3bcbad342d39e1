#pragma once
// "Настройка фильтра": edits the named display filters of a map layer and
// chooses the current one. The form works on a copy of the layer's filters;
// only "Принять" copies them back, so that "Отменить" leaves the layer as it
// was. Made once after the log-on and kept to the end of the program; the
// layer manager opens it through Execute.

#include "mapmodel/tables/TFilters.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>

class QListWidgetItem;
class TDBLink;
class TDBPole;
class TDataBaseSet;
class TMapLayer;

namespace Ui {
class TSetFilterForm;
}

class TSetFilterForm : public QDialog {
public:
    explicit TSetFilterForm(QWidget* parent = nullptr);
    ~TSetFilterForm() override;

    // The layer to edit and its current filter index; the form keeps the
    // layer only as a reference until it is closed.
    void SetLayer(TMapLayer* layer, int32_t filterIndex);
    // The filter index the form ends on (-1 for none).
    int32_t FilterIndex() const { return FCurrentFilter; }
    // Activates the form on the layer and shows it modally; true on OK, the
    // index then set to the form's. A layer without links closes it at once
    // with Cancel. The references to the layer are dropped afterwards.
    bool Execute(TMapLayer& layer, int32_t& filterIndex);
    // Shows the activated form modally and gives its result; empty: exec.
    std::function<int(QDialog&)> ShowModal;

    // The working copy of the filters; none before the first activation.
    const TFilterList* WorkingFilters() const { return FFilters.get(); }
    TDBLink* CurrentLink() const { return FCurrentLink; }

    // Handlers. FormActivate answers false when it closed the form with
    // Cancel (a layer without links).
    bool FormActivate();
    void FormDestroy();
    void sbAddClick();
    void sbDelClick();
    void lvSelDBFieldSelectItem();
    void btnOKClick();
    void EdMaskChange();
    void EdMinValueChange();
    void EdMaxValueChange();
    void pcFilterChange();
    void deMinDateTimeChange();
    void deMaxDateTimeChange();
    // `chosen`: the entry chosen in the list, -1 when the text was typed.
    void cbFilterChange(int chosen);
    void sbAddFilterClick();
    void sbDelFilterClick();
    void cbUpperCaseClick();
    void cbAccordanceClick();

    std::unique_ptr<Ui::TSetFilterForm> ui;

private:
    TFilters* CurrentFilterSet() const;
    TDataBaseSet* CurrentSet() const;
    // The condition chosen in the list of filtered fields, or none.
    TFilterCondition* ChosenCondition() const;
    void ShowFilterList();
    void FillFieldLists();
    void ShowCondition(const TFilterCondition& condition);
    void Forget();

    TMapLayer* FLayer = nullptr;
    TDBLink* FCurrentLink = nullptr;
    std::unique_ptr<TFilterList> FFilters;
    int32_t FCurrentFilter = -1;
    // Set while the form fills its controls, whose change signals then write
    // nothing.
    bool FFilling = false;
};
