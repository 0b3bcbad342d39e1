#pragma once
// "Редактор форм": edits the map fields of one input form, the pairs of a
// name label and a data label that the map draws beside the objects linked
// to the form's set. Changes go straight into the form's objects; the
// caller saves the set. The structure editor of linked tables opens it
// modally with the caption "<form> - редактирование формы". Layout:
// forms/TfmEditForms.ui.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>

struct ControlLayout;
class TDBDataForm;
class TDBPoleMap;

namespace Ui {
class TfmEditForms;
}

class TfmEditForms : public QDialog {
public:
    explicit TfmEditForms(QWidget* parent = nullptr);
    ~TfmEditForms() override;

    // The form edited (not owned), or none.
    TDBDataForm* Form = nullptr;
    TDBPoleMap* CurrentPoleMap() const { return FCurrent; }

    void FormCreate();
    void FormActivate();
    void sbExitClick();
    void sbAddMapPoleClick();
    void lbMapPoleClick();
    void cbxSelPoleChange();
    void edNameChange();
    void btNameFontClick();
    void btDataFontClick();
    void seNameXChange();
    void seNameYChange();
    void seNameWChange();
    void seNameHChange();
    void seDataXChange();
    void seDataYChange();
    void seDataWChange();
    void seDataHChange();
    void cbNameViewClick();
    void cbDataViewClick();
    void sbNameLeftTAClick();
    void sbNameCenterTAClick();
    void sbNameRightTAClick();
    void sbNameTopTAClick();
    void sbNameBaseLineTAClick();
    void sbNameBottomTAClick();
    void sbDataLeftTAClick();
    void sbDataCenterTAClick();
    void sbDataRightTAClick();
    void sbDataTopTAClick();
    void sbDataBaseLineTAClick();
    void sbDataBottomTAClick();

    // Modal showing of the text style dialog; tests replace it.
    std::function<int(QDialog&)> ShowDialog;

    std::unique_ptr<Ui::TfmEditForms> ui;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Which of the two labels of a map field an action is about.
    enum class Label { Name, Data };

    ControlLayout& LayoutOf(Label label) const;
    void ShowCurrent();
    void ShowAlignment(Label label);
    void RewriteLine();
    void StoreBox(Label label, int16_t ControlLayout::*member, int value);
    void SetVisible(Label label, bool on);
    void SetHorizontal(Label label, uint8_t alignment);
    void SetVertical(Label label, int16_t bits);
    void EditFont(Label label);
    // The current map field was changed here.
    void Changed();

    TDBPoleMap* FCurrent = nullptr;
    // Off while the detail controls are filled, so that their change
    // handlers do nothing.
    bool FUpdating = true;
};
