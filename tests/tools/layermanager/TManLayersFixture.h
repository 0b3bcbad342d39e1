#pragma once
// The layer manager window on a small map of its own, for the window's
// tests: the map file in a temporary folder, the window opened for a user
// level, its file dialogs and other dialogs answered by the test.

#include "tools/layermanager/TManLayers.h"

#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMap.h"
#include "mapmodel/map/TMapGroup.h"
#include "mapmodel/map/TMapItem.h"
#include "platform/files/Path.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/layermanager/LayerManagerTestSupport.h"

#include "ui_TManLayers.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The map "План" in a file of a temporary folder: the group "Кадастр"
// (expanded) with the contour layer "Участки" on an existing store and the
// line layer "Заборы" without a file, the secret contour layer "Архив"
// (level 2) and the text layer "Подписи", hidden and inactive.
class LayerManagerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetAccessMask(1);
        Saved = ManagerSettings();
        ManagerSettings() = LayerManagerSettings{};
        {
            // Built, written and read back, so that the map knows its file
            // and starts unmodified.
            TMap built;
            built.SetName("План");
            TMapItem* cadastre = AddElement(built, IT_GROUP, "Кадастр");
            TMapItem* plots = AddElement(*cadastre, IT_CONTOUR, "Участки");
            AddElement(*cadastre, IT_LINE, "Заборы");
            AddElement(built, IT_CONTOUR, "Архив")->SetAccessLevel(2);
            TMapItem* labels = AddElement(built, IT_TEXT, "Подписи");
            labels->SetVisible(false);
            labels->SetActive(false);
            dynamic_cast<TMapGroup*>(cadastre)->SetExpanded(true);
            plots->OpenFile(ToStoredPath(Dir.File("участки.q&z")));
            plots->Close();
            built.SaveToFile(Dir.File("план.map"));
        }
        Map.LoadFromFile(Dir.File("план.map"));
        Cadastre = dynamic_cast<TMapItem*>(Map.FindByName("Кадастр"));
        Plots = dynamic_cast<TMapItem*>(Map.FindByName("Участки"));
        Fences = dynamic_cast<TMapItem*>(Map.FindByName("Заборы"));
        Labels = dynamic_cast<TMapItem*>(Map.FindByName("Подписи"));
        ASSERT_TRUE(Cadastre && Plots && Fences && Labels);
        // The groups' expanded flag lives only for the program run.
        dynamic_cast<TMapGroup*>(Cadastre)->SetExpanded(true);
        // Loading gave the elements their codes; this is the file as it is.
        Map.Save();
        ClearModifiedBelow(Map);
        Map.SetPropertiesModified(false);
        Ui.Questions.clear();
        MapBytes = ReadFileBytes(Dir.File("план.map"));
    }

    void TearDown() override
    {
        ManagerSettings() = Saved;
        SetAccessMask(0);
    }

    std::unique_ptr<TManLayers> Open(int userLevel)
    {
        auto window = std::make_unique<TManLayers>();
        LayerManagerServices services;
        services.UserLevel = userLevel;
        services.DefaultLayerPath = Dir.Path();
        services.ShowFileDialog = [this](QFileDialog& dialog) { return FileDialog ? FileDialog(dialog) : false; };
        services.ShowDialog = [this](QDialog& dialog) { return Dialog ? Dialog(dialog) : int(QDialog::Rejected); };
        window->SetMap(&Map, TRectDouble{100, 0, 100, 0}, 500);
        window->SetServices(std::move(services));
        window->show();
        return window;
    }

    static std::vector<std::string> Listed(const TManLayers& window)
    {
        std::vector<std::string> texts;
        for (QTreeWidgetItemIterator it(window.ui->tvLayers); *it; ++it)
            texts.push_back((*it)->text(0).toStdString());
        return texts;
    }

    // Every file of the test folder but the map, by name.
    std::map<std::string, std::string> StoreFiles() const
    {
        std::map<std::string, std::string> files;
        for (const QString& name : QDir(QString::fromStdString(Dir.Path())).entryList(QDir::Files))
            if (name != QString::fromUtf8("план.map"))
                files[name.toStdString()] = ReadFileBytes(Dir.File(name.toStdString()));
        return files;
    }

    static void Press(QWidget& target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(&target, &event);
    }

    TempDir Dir;
    RecordingUi Ui;
    TMap Map;
    TMapItem* Cadastre = nullptr;
    TMapItem* Plots = nullptr;
    TMapItem* Fences = nullptr;
    TMapItem* Labels = nullptr;
    std::string MapBytes;
    std::function<bool(QFileDialog&)> FileDialog;
    // Drives the window's other modal dialogs; none: every one is cancelled.
    std::function<int(QDialog&)> Dialog;
    LayerManagerSettings Saved;
};
