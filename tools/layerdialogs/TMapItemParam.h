#pragma once
// The base of the parameter dialogs of map elements "Параметры слоя": the
// name, the description lines and, for a layer, its draw pass. The caller
// sets the edited element, shows the dialog modally and frees it; OK means
// the element has been updated. The dialog never owns the element. Each
// kind's dialog places its own fields in ParamArea below the base fields.
// Layout: forms/TMapItemParam.ui; the buttons are added in code.

#include <QDialog>

#include <memory>

namespace Ui {
class TMapItemParam;
}

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class TMapItem;

class TMapItemParam : public QDialog {
public:
    explicit TMapItemParam(QWidget* parent = nullptr);
    ~TMapItemParam() override;

    // The edited element (none: the dialog shows and stores nothing).
    void SetItem(TMapItem* item) { FItem = item; }
    TMapItem* Item() const { return FItem; }

    // Fills the fields from the element; runs on every activation.
    virtual void LoadItem();
    // Writes the fields back and marks the element modified.
    virtual void StoreItem();
    // Activation: LoadItem when an element is set.
    void FormActivate();
    // OK: StoreItem when an element is set, then the dialog closes with OK.
    void btOkClick();

    QLineEdit* edName = nullptr;
    QPlainTextEdit* mePrim = nullptr;
    QComboBox* cbxDrawCount = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    // The empty lower part where a kind's dialog puts its own fields.
    QWidget* ParamArea = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // A new empty page in ParamArea for a kind's own form; the dialog owns it.
    QWidget* AddParamPage();
    // Hides the draw pass and its label, for elements that never have one.
    void HideDrawPass();

private:
    std::unique_ptr<Ui::TMapItemParam> ui;
    TMapItem* FItem = nullptr;
};
