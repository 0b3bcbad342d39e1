/*
 * Builds the same four parcels in one of three storages and lays the same object tree over them,
 * so that one test body runs against each storage. SetUp first writes the raw table, then makes
 * the matching database object, and then adds the table, its fields and its map link, which are
 * set up alike for all three. Nothing is opened in the tree: a test opens table, or a query from
 * AddQuery, by itself. StoredNames reads the storage through a separate dataset, so a test can
 * tell what was posted from what is only in an edit buffer.
 */
#pragma once
// A database with one table of parcels, over a dBASE file, a Paradox file or
// an SQLite database, and a dataset of the tree on it with one field object
// per column. Record codes: 5, 7, 5 again, 9.

#include "database/tree/TMDataSet.h"
#include "database/tree/TMDatabase.h"
#include "database/tree/TMField.h"
#include "database/tree/TMapLinkInfo.h"

#include "platform/db/TableDataSet.h"
#include "platform/db/TableEngines.h"
#include "tests/support/TestSupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

enum class Backend { Dbase, Paradox, Sqlite };

inline std::string BackendName(const testing::TestParamInfo<Backend>& info)
{
    switch (info.param) {
    case Backend::Dbase: return "dBASE";
    case Backend::Paradox: return "Paradox";
    case Backend::Sqlite: return "SQLite";
    }
    // Reached only for a value outside the enum; without it the function would end with no return
    // value there.
    return "unknown";
}

using ParcelRow = std::vector<std::string>; // KOD, NAME, STREET, LINKED, DOC

// A static inside the function is built once, on the first call, so its use does not depend on the
// order in which globals are initialised. The values are text in column order, and both writers in
// SetUp go by that order.
inline const std::vector<ParcelRow>& ParcelRows()
{
    static const std::vector<ParcelRow> rows = {
        {"5", "Иванов", "abcab", "False", "План#C:\\maps\\plan.bmp#"},
        {"7", "Петров", "cab", "False", ""},
        {"5", "Сидоров", "Main Street", "False", "   "},
        {"9", "Кузнецов", "", "False", ""},
    };
    return rows;
}

class ParcelData : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Sqlite) {
            const std::string file = dir.File("parcels.sqlite");
            {
                // The inner block ends the life of db and q before removeDatabase is called; Qt
                // warns about a connection still in use if an object on it is alive. Removing the
                // connection also frees its name for the next test.
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "parcel-fixture");
                db.setDatabaseName(QString::fromStdString(file));
                ASSERT_TRUE(db.open());
                QSqlQuery q(db);
                ASSERT_TRUE(q.exec("CREATE TABLE parcels (ID INTEGER PRIMARY KEY, KOD INTEGER, NAME VARCHAR(40), "
                                   "STREET VARCHAR(40), LINKED BOOLEAN, DOC VARCHAR(60))"));
                // KOD cannot be the key because 5 occurs twice, so the rows get their own numbers
                // 1 to 4.
                int id = 1;
                for (const ParcelRow& row : ParcelRows()) {
                    q.prepare("INSERT INTO parcels VALUES (?, ?, ?, ?, ?, ?)");
                    q.addBindValue(id++);
                    q.addBindValue(std::stoi(row[0]));
                    // Starts at 1 as KOD is already bound as a number. Index 3 is LINKED and is
                    // bound as a real false, not as the text "False".
                    for (int i = 1; i < 5; ++i)
                        q.addBindValue(i == 3 ? QVariant(false) : QVariant(QString::fromStdString(row[size_t(i)])));
                    ASSERT_TRUE(q.exec());
                }
                db.close();
            }
            QSqlDatabase::removeDatabase("parcel-fixture");
            auto* ado = new TmADOBase(nullptr);
            ado->SetLoginPrompt(false);
            ado->SetConnectionString("Provider=SQLite;Data Source=" + file);
            database.reset(ado);
            tableName = "parcels";
        } else {
            // The file name is all that differs between the two file storages here; CreateTable
            // and TableDataSet get no other sign of the format.
            tableName = GetParam() == Backend::Dbase ? "parcels.dbf" : "parcels.db";
            // The columns stand in the order of ParcelRow, since the loop below writes value i
            // into field i.
            CreateTable(dir.File(tableName), {{"KOD", FieldKind::Integer, 6, 0},
                                              {"NAME", FieldKind::String, 40, 0},
                                              {"STREET", FieldKind::String, 40, 0},
                                              {"LINKED", FieldKind::Boolean, 1, 0},
                                              {"DOC", FieldKind::String, 60, 0}});
            TableDataSet data(dir.File(tableName));
            data.Open();
            for (const ParcelRow& row : ParcelRows()) {
                data.Append();
                for (size_t i = 0; i < row.size(); ++i)
                    data.Fields(static_cast<int>(i)).SetAsText(row[i]);
                data.Post();
            }
            auto* bde = new TmBDEBase(nullptr);
            // The folder serves as the alias and tableName stays a bare file name; the two
            // together locate the table.
            bde->SetAliasName(dir.Path());
            database.reset(bde);
        }
        database->SetName("База");
        // The list in the database owns the new table, so table is a borrowed pointer, valid as
        // long as database is.
        table = static_cast<TMTable*>(database->Tables()->AddNew());
        table->SetName("Участки");
        table->SetTableName(tableName);
        AddField(*table, "Код", "KOD");
        AddField(*table, "Имя", "NAME");
        AddField(*table, "Улица", "STREET");
        AddField(*table, "Связь", "LINKED")->Property().SetIsMapLink(true);
        AddField(*table, "Документ", "DOC")->Property().SetIsLink(true);
        table->MapLink().SetLinkType(TMapLinkInfo::LINK_BY_RECORD_CODE);
        // The link refers to the field by its caption in the tree, not by the column name KOD.
        table->MapLink().SetField1("Код");
    }

    // The dataset is asked for its own field class, so the same helper serves the tables and
    // queries of each kind of database.
    static TMField* AddField(TMDataSet& dataSet, const std::string& caption, const std::string& column)
    {
        auto* field = static_cast<TMField*>(dataSet.Fields().AddNewByCode(dataSet.GetFieldClass().ClassCode()));
        field->SetName(caption);
        field->SetDataName(column);
        return field;
    }

    // A query of the same database over the table.
    TMQuery* AddQuery(const std::string& sql)
    {
        auto* query = static_cast<TMQuery*>(database->Queries()->AddNew());
        query->SetName("Выборка");
        query->SetSQL(sql);
        AddField(*query, "Код", "KOD");
        AddField(*query, "Имя", "NAME");
        query->MapLink().SetLinkType(TMapLinkInfo::LINK_BY_RECORD_CODE);
        query->MapLink().SetField1("Код");
        return query;
    }

    std::string Text(TMDataSet& dataSet, const std::string& field) { return dataSet.FieldByName(field)->GetAsString(); }

    // The names column as stored, read through a dataset of its own.
    std::vector<std::string> StoredNames()
    {
        TMTable* other = static_cast<TMTable*>(database->Tables()->AddNew());
        other->SetTableName(tableName);
        std::vector<std::string> names;
        other->Open();
        DataSet* data = other->GetDataSet();
        for (data->First(); !data->Eof(); data->Next())
            names.push_back(data->FieldByName("NAME").AsText());
        other->Close();
        // Index -1 takes the object out of its list and hands over ownership, so it is freed on
        // return and the tree is as it was before.
        std::unique_ptr<TMObject> gone = other->SetIndex(-1);
        return names;
    }

    // The folder is declared first and so is removed last, after the database on its files has
    // gone.
    TempDir dir;
    std::unique_ptr<TMDatabase> database;
    std::string tableName;
    TMTable* table = nullptr;
};

#define INSTANTIATE_PARCELS(Suite)                                                                                  \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite, testing::Values(Backend::Dbase, Backend::Paradox, Backend::Sqlite), \
                             BackendName)
