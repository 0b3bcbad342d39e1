#pragma once
// The sign replacement "Замена знаков" of a sign layer. A least stand-in
// until the replacement is built: it is given the layer and shown modally.

#include <QDialog>

class TSymLayer;

class TfmSymChange : public QDialog {
public:
    explicit TfmSymChange(QWidget* parent = nullptr);
    void SetLayer(TSymLayer* layer) { FLayer = layer; }
    TSymLayer* Layer() const { return FLayer; }

private:
    TSymLayer* FLayer = nullptr;
};
