#pragma once
// The parameter dialog of a group of layers (item types 0 and 1; a group
// from a file is set up in it too), caption "Параметры покрытия": the name,
// the description lines, the kind of coverage and, for an independent
// coverage, its file and how it is linked. Groups have no draw pass, so the
// base's pass field is hidden. Layout of its own fields:
// forms/TMapGroupParam.ui.
//
// The folder line (dlbGroupFile) starts at the map's folder and moves to
// the group file's folder when that file exists; a file name typed without
// a folder is stored joined to the folder line's folder.

#include "tools/layerdialogs/ButtonChoice.h"
#include "tools/layerdialogs/TMapItemParam.h"

#include <memory>

namespace Ui {
class TMapGroupParam;
}
class TMapGroup;

class TMapGroupParam : public TMapItemParam {
public:
    explicit TMapGroupParam(QWidget* parent = nullptr);
    ~TMapGroupParam() override;

    void SetGroup(TMapGroup* group);
    // The edited element as a group; none for any other element.
    TMapGroup* Group() const;

    void LoadItem() override;
    void StoreItem() override;
    // The notebook shows the page of the chosen coverage kind.
    void rgTypeGroupClick();

    std::unique_ptr<Ui::TMapGroupParam> ui;

private:
    std::unique_ptr<ButtonChoice> FTypeGroup;
    std::unique_ptr<ButtonChoice> FLinkType;
};
