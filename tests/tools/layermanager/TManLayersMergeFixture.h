#pragma once
// The layer manager window on its small map with a second contour layer
// and two sign layers, each on a store of its own, for the tests of the
// merge commands.

#include "tests/tools/layermanager/TManLayersFixture.h"

#include "tools/layermanager/TfmAddLayers.h"
#include "tools/styleeditor/TLayerSetup.h"
#include "tools/styleeditor/TStyleSelect.h"

#include "mapmodel/layers/StoreOutlineLayer.h"
#include "tests/mapmodel/map/MapTreeSupport.h"
#include "tests/mapmodel/store/StoreTestSupport.h"

#include <string>
#include <vector>

// Beside "Участки" (one outline) the contour layer "Кварталы" with two
// outlines in its own store, both in the group "Кадастр".
class LayerMerge : public LayerManagerWindow {
protected:
    void SetUp() override
    {
        LayerManagerWindow::SetUp();
        Blocks = AddElement(*Cadastre, IT_CONTOUR, "Кварталы");
        Fill(*Plots, {MakeOutline({{0, 0}, {100, 0}, {100, 100}}, 1)});
        Blocks->OpenFile(ToStoredPath(Dir.File("кварталы.q&z")));
        Fill(*Blocks, {MakeOutline({{0, 0}, {200, 0}, {200, 200}}, 2), MakeOutline({{5, 5}, {50, 5}, {50, 50}}, 3)});
        Ui.Messages.clear();
    }

    static void Fill(TMapItem& item, std::vector<TAMObject> objects)
    {
        auto& layer = dynamic_cast<StoreOutlineLayer&>(item);
        ASSERT_TRUE(layer.EnsureStoreOpen());
        for (TAMObject& object : objects)
            EXPECT_TRUE(layer.Store()->AddObject(object, true));
        layer.Store()->SetDataOpen(false);
        layer.RememberFileDate();
    }

    void Select(TManLayers& window, const TMapObj* element)
    {
        QTreeWidgetItem* node = element == &Map ? window.RootNode() : window.NodeOf(element);
        ASSERT_NE(node, nullptr);
        window.ui->tvLayers->setCurrentItem(node);
        ASSERT_EQ(window.CurrentElement(), element);
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& m : Ui.Messages)
            texts.push_back(m.Text);
        return texts;
    }

    // The chooser of "добавить объекты из..." answered with the element
    // (none: OK without a selection).
    void ChooseInLayerSetup(TMapObj* element)
    {
        Dialog = [this, element](QDialog& dialog) {
            auto* chooser = dynamic_cast<TLayerSetup*>(&dialog);
            EXPECT_TRUE(chooser);
            if (!chooser)
                return int(QDialog::Rejected);
            ChooserFilter = chooser->TypeFilter();
            // None: the map node, which is no layer.
            if (element)
                EXPECT_TRUE(chooser->SelectElement(element));
            else
                chooser->tvLayers->setCurrentItem(chooser->MapNode());
            return int(QDialog::Accepted);
        };
    }

    void ChooseFile(const std::string& name)
    {
        FileDialog = [this, name](QFileDialog& dialog) {
            FileTitle = dialog.windowTitle().toStdString();
            dialog.selectFile(QString::fromStdString(Dir.File(name)));
            return true;
        };
    }

    TMapItem* Blocks = nullptr;
    uint32_t ChooserFilter = 0;
    std::string FileTitle;
};

// Two sign layers, each with its own store of signs.
class SignMerge : public LayerMerge {
protected:
    void SetUp() override
    {
        LayerMerge::SetUp();
        Signs = AddElement(*Cadastre, IT_SIGN, "Знаки");
        Signs->OpenFile(ToStoredPath(Dir.File("знаки.q&z")));
        Fill(*Signs, {MakeSign(10, 10, 0, 7, 1)});
        Wells = AddElement(*Cadastre, IT_SIGN, "Колодцы");
        Wells->OpenFile(ToStoredPath(Dir.File("колодцы.q&z")));
        Fill(*Wells, {MakeSign(20, 20, 0, 8, 2), MakeSign(30, 30, 0, 9, 3)});
        Ui.Messages.clear();
    }

    // The options answered with the choice (negative: cancelled), the sign
    // picker with Cancel.
    void Answer(int choice)
    {
        Dialog = [this, choice](QDialog& dialog) {
            if (dynamic_cast<TStyleSelect*>(&dialog))
                Shown.push_back("picker");
            if (auto* chooser = dynamic_cast<TLayerSetup*>(&dialog)) {
                EXPECT_TRUE(chooser->SelectElement(Wells));
                return int(QDialog::Accepted);
            }
            if (auto* options = dynamic_cast<TfmAddLayers*>(&dialog)) {
                Shown.push_back("options");
                Options = options;
                if (choice < 0)
                    return int(QDialog::Rejected);
                options->SetAddTypeIndex(choice);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        };
    }

    TMapItem* Signs = nullptr;
    TMapItem* Wells = nullptr;
    TfmAddLayers* Options = nullptr;
    std::vector<std::string> Shown;
};
