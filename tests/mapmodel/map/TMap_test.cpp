/*
 * Checks how a map is written to bytes and read back, and how its run-time state follows edits.
 * Most tests take a fixture file or a map built in memory, turn it into a string with
 * MapFileBytes, sometimes patch that string at an offset found by search, and hand it to
 * LoadMapBytes. Offsets are tied to the stored layout, so a change of format moves them. Tests
 * that build or load the test contour layer keep a ScopedTestKind alive for their whole body. The
 * later tests cover saving to disk, passwords, item codes, the address index and the style file.
 */
#include "tests/mapmodel/map/MapTestSupport.h"

#include "foundation/persistence/ERecListLoad.h"
#include "foundation/styles/TFSGroup.h"
#include "foundation/styles/TFSPoint.h"
#include "foundation/styles/TStyleFile.h"
#include "mapmodel/map/EMap.h"
#include "mapmodel/map/MapPassword.h"
#include "mapmodel/map/TAdressData.h"
#include "mapmodel/map/TAdressItem.h"
#include "mapmodel/map/TMapGroupFile.h"
#include "mapmodel/map/TMapItemExt.h"
#include "mapmodel/map/TMapItemExtComponent.h"
#include "mapmodel/map/TUserMapList.h"
#include "mapmodel/map/TViewPointList.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "platform/files/FileSystem.h"
#include "platform/files/MemoryStream.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::string Fixture(const std::string& name)
{
    return ReadFileBytes(std::string(VORLAN_TEST_DATA_DIR) + "/" + name);
}

// Offset of the first occurrence of `what` in `bytes`; fails the test when
// it is not there.
size_t OffsetOf(const std::string& bytes, const std::string& what)
{
    size_t at = bytes.find(what);
    // An ASSERT macro returns without a value and so cannot stand in a function that returns an
    // offset; the check is an EXPECT.
    EXPECT_NE(at, std::string::npos);
    return at;
}

std::string Cp1251(const std::string& text)
{
    // Map files hold text in a single-byte code page. A search for a Cyrillic name must therefore
    // be made with converted bytes: the nine letters of "Владельцы" take 9 bytes here but 18 in
    // UTF-8.
    return Utf8ToBytes(text, CodePage::Ansi);
}

// A small map of the current format: one group holding one layer.
std::unique_ptr<TMap> SmallMap()
{
    // Parents are passed as raw pointers before ownership moves. Moving a unique_ptr does not move
    // the object, so the layer's pointer to the group and the group's pointer to the map stay
    // valid.
    auto map = std::make_unique<TMap>();
    map->SetName("Карта");
    auto group = std::make_unique<TMapGroup>(map.get());
    group->SetName("Г");
    auto layer = std::make_unique<TTestContourLayer>(group.get());
    layer->SetName("Слой");
    layer->SetFileName("plots.&qz");
    group->Add(std::move(layer));
    map->Add(std::move(group));
    // Codes are given once the tree is whole: the group takes 1, its layer 2. Without this call
    // both would still have code 0 when the map is saved.
    map->AssignMissingItemCodes();
    return map;
}

} // namespace

TEST(TMap, GoldenNewFormatRoundTripsByteForByte)
{
    ScopedTestKind kind;
    std::string bytes = Fixture("new_format.map");
    auto map = LoadMapBytes(bytes);
    // Equality of the whole file also covers stored fields that are not checked one by one below.
    // Hex text keeps a mismatch readable in the test output.
    EXPECT_EQ(ToHex(MapFileBytes(*map)), ToHex(bytes));

    EXPECT_EQ(map->MapListCode(), 0xF0FE);
    EXPECT_EQ(map->Name(), "Город");
    ASSERT_EQ(map->Description().Count(), 2);
    EXPECT_EQ(map->Description()[0], "первая строка");
    EXPECT_EQ(map->Users().Count(), 2);
    EXPECT_EQ(map->Users().Items(1)->Login(), "иванов");
    EXPECT_EQ(map->StyleFileName(), "styles.stm");
    ASSERT_EQ(map->Count(), 2);
    auto* group = dynamic_cast<TMapGroup*>(map->Child(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Independent(), 1);
    EXPECT_EQ(group->FileLinkType(), 2);
    EXPECT_EQ(group->GetItemCode(), 5);
    ASSERT_EQ(group->Count(), 2);
    auto* layer = dynamic_cast<TTestContourLayer*>(group->Child(0));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->FileName(), "D:\\maps\\plots.&qz");
    EXPECT_EQ(layer->GetDrawPass(), 2);
    EXPECT_EQ(layer->Links().GetLink(0)->FileName(), "data\\owners.qz&");
    // The block holds raw bytes, so it is compared as a string of three control characters.
    EXPECT_EQ(layer->Extension().Component(1)->Block, std::string("\x01\x02\x03"));
    EXPECT_TRUE(layer->Extension().GetUseEasyStyle());
    EXPECT_EQ(layer->Extension().EasyStyle.Font.FontName, "Times");
    // Type 14 in a group: a plain layer.
    EXPECT_EQ(typeid(*group->Child(1)), typeid(TMapLayer));
    EXPECT_EQ(dynamic_cast<TMapItem*>(group->Child(1))->ItemType(), IT_DBOFORM);
    auto* groupFile = dynamic_cast<TMapGroupFile*>(map->Child(1));
    ASSERT_NE(groupFile, nullptr);
    EXPECT_EQ(groupFile->FileName(), "sub\\part.grp");
    EXPECT_EQ(map->ItemCodeCounter(), 8);
    EXPECT_EQ(map->Views().View(9).Scale, 5000.0);
    EXPECT_EQ(map->AddressData().Item(0)->LayerName.Text(), "Дома");
    EXPECT_EQ(map->CurrentView().Valid, 1);
    // Every item had its code: nothing changed the map at load.
    EXPECT_FALSE(map->PropertiesModified());
}

TEST(TMap, OldFormatGetsCodesAtLoadAndIsWrittenWithoutExtensions)
{
    ScopedTestKind kind;
    std::string bytes = Fixture("old_format.map");
    auto map = LoadMapBytes(bytes);
    EXPECT_EQ(map->MapListCode(), 0xF0FF);
    auto* group = dynamic_cast<TMapGroup*>(map->Child(0));
    ASSERT_NE(group, nullptr);
    // This form stores no item codes, so the load numbers the tree itself, parent first: the group
    // gets 1, its child 2, and the counter ends at 2.
    EXPECT_EQ(group->GetItemCode(), 1);
    EXPECT_EQ(group->Child(0)->GetItemCode(), 2);
    EXPECT_EQ(map->ItemCodeCounter(), 2);
    // Written again in the older form: the codes given at load are not kept.
    EXPECT_EQ(ToHex(MapFileBytes(*map)), ToHex(bytes));

    // Switched to the current format, the items carry their extensions.
    map->SetListCode(0xF0FE);
    auto again = LoadMapBytes(MapFileBytes(*map));
    EXPECT_EQ(again->Child(0)->GetItemCode(), 1);
    EXPECT_EQ(again->Child(0)->Child(0)->GetItemCode(), 2);
}

TEST(TMap, EmptyGroupSavedWithCodeZeroGetsCodeOneAtLoad)
{
    TMap map;
    map.Add(std::make_unique<TMapGroup>(&map));
    // Add alone gives no code. Zero stands for "none yet", which is what makes the load assign the
    // next number, 0 + 1 = 1.
    ASSERT_EQ(map.Child(0)->GetItemCode(), 0);
    auto loaded = LoadMapBytes(MapFileBytes(map));
    EXPECT_EQ(loaded->Child(0)->GetItemCode(), 1);
    EXPECT_EQ(loaded->ItemCodeCounter(), 1);
    EXPECT_EQ(loaded->Child(0)->GetKindName(), "Группа слоев");
    // The remembered views report themselves modified after any load.
    EXPECT_TRUE(loaded->IsModified());
    // Giving the group its code changed the counter.
    EXPECT_TRUE(loaded->PropertiesModified());
}

TEST(TMap, TopLevelPlainOrThematicLayerIsUnknown)
{
    for (uint16_t code : {uint16_t(0xF003), uint16_t(0xF010), uint16_t(0xF0AA)}) {
        // A fresh map for each code, so that one patched string does not carry over into the next
        // round.
        TMap map;
        map.Add(std::make_unique<TMapGroup>(&map));
        std::string bytes = MapFileBytes(map);
        // The group's list code follows the 201-byte style file name and
        // the item count.
        size_t at = OffsetOf(bytes, std::string("\x01\x00\x21\xF0", 4)) + 2;
        // The code is stored low byte first, so 0xF003 replaces the bytes 21 F0 by 03 F0. The
        // search pattern is built with an explicit length because it contains a zero byte, which
        // would end a plain literal.
        bytes[at] = char(code & 0xFF);
        bytes[at + 1] = char(code >> 8);
        try {
            LoadMapBytes(bytes);
            FAIL() << "no error for list code " << code;
        } catch (const ERecListLoad& e) {
            // The exception is caught by hand, not with EXPECT_THROW, because the message and the
            // code are part of what is checked.
            EXPECT_STREQ(e.what(), "Неизвестный тип слоя");
            EXPECT_EQ(e.Code(), 1);
        }
    }
}

TEST(TMap, GroupRefusesStreamOfAnotherList)
{
    TMap map;
    auto group = std::make_unique<TMapGroup>(&map);
    // The group must sit inside another group: there a type byte precedes each item's list code,
    // while directly under the map the item count is followed by the list code at once.
    group->Add(std::make_unique<TMapGroup>(group.get()));
    map.Add(std::move(group));
    std::string bytes = MapFileBytes(map);
    // The inner group is announced as a group file (type 15) but its
    // stream is a plain group's.
    size_t inner = OffsetOf(bytes.substr(100), std::string("\x01\x00\x01\x21\xF0", 5)) + 100 + 2;
    // The pattern reads as count 1 (01 00), type 1 (01), list code (21 F0), and + 2 steps over the
    // count to the type byte. The search skips the first 100 bytes, and adding 100 turns the
    // result back into an offset in the whole string.
    bytes[inner] = 15;
    try {
        LoadMapBytes(bytes);
        FAIL();
    } catch (const ERecListLoad& e) {
        EXPECT_STREQ(e.what(), "Несовпадение кода списка при чтении");
        EXPECT_EQ(e.Code(), 1);
    }
}

TEST(TMap, LeadingCodeOtherThanMapFormsIsRefused)
{
    TMap map;
    std::string bytes = MapFileBytes(map);
    // The file opens with the list code, low byte first. FE F0 becomes FD F0, that is 0xF0FD,
    // which is neither the current form 0xF0FE nor the older 0xF0FF.
    bytes[0] = char(0xFD);
    try {
        LoadMapBytes(bytes);
        FAIL();
    } catch (const EMapLoad& e) {
        EXPECT_STREQ(e.what(), "Несовпадение кода-определителя данных");
    }
}

// One row of the damage table. Name becomes part of the test's name, so it must be unique and use
// only letters, digits and underscores. Damage is a plain function pointer, which means that its
// lambdas cannot capture anything.
struct DamageCase {
    const char* Name;
    // Changes a valid file so that one stored size no longer fits.
    void (*Damage)(std::string& bytes);
};

class TMapDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(TMapDamage, RaisesMapLoadError)
{
    ScopedTestKind kind;
    std::string bytes = Fixture("new_format.map");
    // The damage is done to this test's own copy, so the cases do not affect each other.
    GetParam().Damage(bytes);
    try {
        LoadMapBytes(bytes);
        FAIL() << "no error";
    } catch (const EMapLoad& e) {
        // rfind with position 0 can match only at the start, so this tests the prefix and leaves
        // the rest of the message free. An exception of another type is not caught here and fails
        // the case.
        EXPECT_EQ(std::string(e.what()).rfind("Файл карты повреждён: ", 0), 0u) << e.what();
    }
}

// Each row overwrites stored lengths or counts in place, so the file keeps its size and only the
// stated size is wrong. Length bytes go just past the field: 13 for the 12-byte code field, 201
// for the 200-character style name. The literals "\x03" "abc" and "\x05" "admin" are split because
// a hex escape would otherwise swallow the letters a to f that follow it.
const DamageCase DAMAGE_CASES[] = {
    {"MapNameLongerThanItsField", [](std::string& b) { b[2] = char(64); }},
    {"CodeFieldLengthAboveCapacity",
     [](std::string& b) { b[b.find(std::string("\x03" "abc", 4))] = char(13); }},
    {"UserCountBeyondFile",
     [](std::string& b) {
         // The pattern ends with the first user's login behind its length byte 5. The two bytes
         // before that length are the user count, 2 in the fixture; they become 0x7F7F, or 32639
         // users.
         size_t at = b.find(std::string("\x00\x00\x02\x00\x05" "admin", 10));
         b[at + 2] = char(0x7F);
         b[at + 3] = char(0x7F);
     }},
    {"StyleNameLengthAboveCapacity", [](std::string& b) { b[b.find("\x0astyles.stm")] = char(201); }},
    {"ItemCountBeyondFile",
     [](std::string& b) {
         // The first group's list code is found, and the two bytes before it are the map's item
         // count. FF 0F read low byte first makes 4095 items.
         size_t at = b.find("\x21\xF0") - 2;
         b[at] = char(0xFF);
         b[at + 1] = char(0x0F);
     }},
    {"ComponentBlockBeyondFile",
     [](std::string& b) {
         // The block's size starts six bytes after the first letter of the component's name.
         // Setting its highest byte to 0x40 makes the size at least 1073741824 bytes.
         size_t at = b.find("Blob") + 5 + 1;
         b[at + 3] = char(0x40);
     }},
    {"ComponentNameBeyondFile",
     [](std::string& b) {
         // The four bytes before the name hold its length, and here too the highest one is raised.
         size_t at = b.find("Note") - 4;
         b[at + 3] = char(0x40);
     }},
    {"LinkNameLongerThanItsField",
     [](std::string& b) {
         // The search starts 63 bytes after the link list's code, so an occurrence of the text
         // before that point is not taken. The byte changed lies two before the name's own length
         // byte.
         size_t at = b.find(Cp1251("\x09Владельцы"), b.find(std::string("\x30\xF0", 2)) + 63) - 2;
         b[at] = char(70);
     }},
    {"AddressItemCountBeyondFile",
     [](std::string& b) {
         // The address index stores its file name in a field of 251 bytes, length byte included,
         // and the item count follows it. Raising the count's high byte to 0x40 asks for at least
         // 16384 items.
         size_t at = b.find("\x0astreets.db") + 251;
         b[at + 1] = char(0x40);
     }},
};

// The generator puts the row's name in place of the running number in the test's name.
INSTANTIATE_TEST_SUITE_P(Cases, TMapDamage, ::testing::ValuesIn(DAMAGE_CASES),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TMap, ShortFileFailsWithReadError)
{
    ScopedTestKind kind;
    std::string bytes = Fixture("new_format.map");
    // A cut at 1 splits the two-byte list code, and a cut at size − 1 loses just the last byte.
    // Running out of data raises EReadError, in contrast to EMapLoad for sizes that do not fit.
    for (size_t cut : {size_t(1), size_t(40), size_t(300), bytes.size() / 2, bytes.size() - 1})
        EXPECT_THROW(LoadMapBytes(bytes.substr(0, cut)), EReadError) << cut;
}

TEST(TMap, RememberedViewsKeepTheCountStored)
{
    // No views, fewer than the ten of a new map, exactly ten, and more than ten.
    for (int stored : {0, 3, 10, 12}) {
        SCOPED_TRACE(stored);
        TMap map;
        std::string bytes = MapFileBytes(map);
        // Views follow the map list stream: list code 0, count 10, records.
        size_t viewsAt = bytes.size() - 28 - (2 + 251 + 2) - (4 + 10 * 28);
        // The block is located from the end of the file: 28 bytes of the closing record, 255 of
        // the empty address index and 284 of the ten default views, 567 in all. The new block
        // starts with the same list code and a two-byte count whose high byte is zero.
        std::string views = std::string("\x00\x00", 2) + char(stored) + '\x00';
        for (int i = 0; i < stored; ++i) {
            std::string rec(28, '\0');
            double x = 100 + i;
            // X is the first double of the 28-byte record and the rest stays zero. With 12 views
            // the last one gets X = 111, which tells the records apart after loading.
            std::memcpy(rec.data(), &x, 8);
            views += rec;
        }
        // The new block may differ in length, 88 bytes for three views against 284, so the file is
        // joined from three parts and not overwritten in place.
        bytes = bytes.substr(0, viewsAt) + views + bytes.substr(viewsAt + 4 + 10 * 28);
        auto loaded = LoadMapBytes(bytes);
        // The number of views follows the file and is neither filled up nor cut to the default
        // ten.
        ASSERT_EQ(loaded->Views().Count(), stored);
        // Every view read marks the list modified, so the map reports
        // itself modified after loading.
        if (stored > 0) {
            EXPECT_EQ(loaded->Views().View(stored - 1).X, 100 + stored - 1);
            EXPECT_TRUE(loaded->IsModified());
        }
        // Saved again, the same views come back.
        auto again = LoadMapBytes(MapFileBytes(*loaded));
        ASSERT_EQ(again->Views().Count(), stored);
        if (stored > 0)
            EXPECT_EQ(again->Views().View(stored - 1).X, 100 + stored - 1);
    }
}

TEST(TMap, StyleFileNameIsCutTo200Characters)
{
    TMap map;
    // The field is 201 bytes wide, one of them the length, so 50 of the 250 characters are
    // dropped.
    map.SetStyleFileName(std::string(250, 's'));
    auto loaded = LoadMapBytes(MapFileBytes(map));
    EXPECT_EQ(loaded->StyleFileName(), std::string(200, 's'));
}

TEST(TMap, SaveWritesThroughTemporaryFileAndFailedSaveKeepsOldMap)
{
    ScopedTestKind kind;
    TempDir dir;
    std::string name = dir.File("town.map");
    auto map = SmallMap();
    map->SaveAs(name);
    std::string saved = ReadFileBytes(name);
    // What reaches the disk is the same byte string that the in-memory save yields.
    EXPECT_EQ(saved, MapFileBytes(*map));

    map->SetName("Другое имя");
    // The flag is static and so shared by every test layer. It has to be cleared again below, or
    // later saves in this process would fail too.
    TTestContourLayer::FailSave = true;
    EXPECT_THROW(map->Save(), EMapSave);
    // The failure comes while a layer is being written, and the file under the map's name must
    // still hold the bytes of the first save.
    EXPECT_EQ(ReadFileBytes(name), saved);
    TTestContourLayer::FailSave = false;

    TMap reloaded;
    reloaded.LoadFromFile(name);
    // The second name existed only in memory, so the reloaded map has the first one.
    EXPECT_EQ(reloaded.Name(), "Карта");
    EXPECT_EQ(reloaded.FileName(), name);
}

TEST(TMap, SaveWithoutFileNameRaises)
{
    TMap map;
    try {
        map.Save();
        FAIL();
    } catch (const EMapSave& e) {
        EXPECT_STREQ(e.what(), "Не задано имя файла карты");
    }
}

TEST(TMap, NewMapDefaults)
{
    TMap map;
    EXPECT_EQ(map.MapListCode(), 0xF0FE);
    EXPECT_TRUE(map.IsModified());
    // The text "0" in the code field means no password, as does the zero length left after a
    // password is removed.
    EXPECT_EQ(map.CodeField().Text(), "0");
    EXPECT_FALSE(map.IsPasswordProtected());
    EXPECT_EQ(map.SavedView().Scale, 1.0);
    EXPECT_EQ(map.Views().Count(), 10);
    EXPECT_EQ(map.AddressData().ListCode(), 0xF101);
    EXPECT_EQ(map.AddressData().Map(), &map);
    // A map answers with the last code it has handed out and not with a code of its own; nothing
    // has been numbered yet.
    EXPECT_EQ(map.GetItemCode(), 0);
    EXPECT_EQ(map.GetKindName(), "Карта");
}

TEST(TMap, AddUserKeepsOneRecordPerLogin)
{
    TMap map;
    TUserMapRecord record;
    // Logins keep eight characters, so "petrov123" is stored as "petrov12". Adding the same record
    // again must find that entry and not append a second one.
    record.SetLogin("petrov123");
    record.SetRights(-1);
    map.AddUser(record);
    map.AddUser(record);
    ASSERT_EQ(map.Users().Count(), 1);
    EXPECT_EQ(map.Users().Items(0)->Login(), "petrov12");
    EXPECT_EQ(map.Users().Items(0)->Rights(), -1);
    EXPECT_TRUE(map.IsModified());
}

TEST(TMap, PasswordIsKeptAsSaltedVerifier)
{
    TMap map;
    map.SetPassword("тайна");
    EXPECT_TRUE(map.IsPasswordProtected());
    // Twelve bytes are the 4-byte salt and 8 derived bytes, whatever the length of the password.
    EXPECT_EQ(map.CodeField().Length(), 12);
    EXPECT_EQ(map.CodeField().Whole().find(Cp1251("тайна")), std::string::npos);
    EXPECT_TRUE(map.CheckPassword("тайна"));
    // The last letter here is a Latin "a". It looks the same as the Cyrillic one but is a
    // different character, so the password does not match.
    EXPECT_FALSE(map.CheckPassword("тайнa"));
    EXPECT_FALSE(map.CheckPassword(""));

    // The verifier's bytes survive the file untouched, whatever they are.
    auto loaded = LoadMapBytes(MapFileBytes(map));
    EXPECT_EQ(loaded->CodeField().Whole(), map.CodeField().Whole());
    EXPECT_TRUE(loaded->CheckPassword("тайна"));

    // Two maps with the same password get different salts.
    TMap other;
    other.SetPassword("тайна");
    // The payload begins with the salt, so a fresh salt changes both it and the bytes derived from
    // it.
    EXPECT_NE(other.CodeField().Payload(), map.CodeField().Payload());

    map.SetPassword("");
    EXPECT_FALSE(map.IsPasswordProtected());
    // Clearing wipes the length byte and all twelve payload bytes, so nothing of the old verifier
    // stays in the saved file.
    EXPECT_EQ(map.CodeField().Whole(), std::string(13, '\0'));
}

TEST(TMap, LegacyPlainPasswordIsReplacedByVerifierOnMatch)
{
    ScopedTestKind kind;
    auto map = LoadMapBytes(Fixture("new_format.map"));
    ASSERT_EQ(map->CodeField().Payload(), "abc");
    // A shorter, a longer and a differently cased text are all refused, and a refused attempt must
    // leave the stored text as it was.
    EXPECT_FALSE(map->CheckPassword("ab"));
    EXPECT_FALSE(map->CheckPassword("abcd"));
    EXPECT_FALSE(map->CheckPassword("ABC"));
    EXPECT_EQ(map->CodeField().Payload(), "abc");
    EXPECT_TRUE(map->CheckPassword("abc"));
    // The matching check itself rewrites the field: its length goes from 3 to 12 and the plain
    // text is gone. The second check below then runs against the verifier.
    EXPECT_EQ(map->CodeField().Length(), 12);
    EXPECT_EQ(map->CodeField().Whole().find("abc"), std::string::npos);
    EXPECT_TRUE(map->CheckPassword("abc"));
    EXPECT_TRUE(map->IsModified());
}

TEST(TMap, VerifierIsPbkdf2OfSaltAndPassword)
{
    // RFC 7914 test vector of PBKDF2-HMAC-SHA256 (one iteration).
    EXPECT_EQ(ToHex(Pbkdf2Sha256("passwd", "salt", 1, 16)), "55 ac 04 6e 56 e3 08 9f ec 16 91 c2 25 44 b6 05");
    std::string verifier = MakePasswordVerifier("x");
    ASSERT_EQ(verifier.size(), 12u);
    // The first four bytes are the salt. Deriving eight bytes again from that salt must give the
    // remainder, which is how a password can be checked without being stored.
    EXPECT_EQ(verifier.substr(4), Pbkdf2Sha256("x", verifier.substr(0, 4), PASSWORD_ITERATIONS, 8));
}

TEST(TMap, AssignPropertiesCopiesHeaderUsersViewsAndAddressIndex)
{
    ScopedTestKind kind;
    auto source = LoadMapBytes(Fixture("new_format.map"));
    TMap target;
    // The flag is cleared first, so that finding it set at the end shows the assignment did it.
    target.SetPropertiesModified(false);
    target.AssignProperties(*source);
    EXPECT_EQ(target.MapListCode(), 0xF0FE);
    EXPECT_EQ(target.Name(), "Город");
    EXPECT_EQ(target.Description().Count(), 2);
    EXPECT_EQ(target.AccessLevel(), 2);
    EXPECT_EQ(target.CodeField().Whole(), source->CodeField().Whole());
    EXPECT_EQ(target.Users().Count(), 2);
    EXPECT_EQ(target.SavedView().X, 5500.0);
    EXPECT_EQ(target.Views().View(3).X, 1003.0);
    EXPECT_EQ(target.AddressData().Count(), 2);
    // Only properties are copied: the source has two items, the target still has none.
    EXPECT_EQ(target.Count(), 0);
    EXPECT_TRUE(target.PropertiesModified());
}

TEST(TMap, ItemCodeCounterAndRenumbering)
{
    ScopedTestKind kind;
    auto map = SmallMap();
    EXPECT_EQ(map->GetItemCode(), 2);
    EXPECT_EQ(map->Child(0)->GetItemCode(), 1);
    EXPECT_EQ(map->Child(0)->Child(0)->GetItemCode(), 2);
    map->SetPropertiesModified(false);
    map->RenumberItems();
    // Renumbering gives the layer a lower code than its group, 2 and 3, while the first numbering
    // went parent first, 1 and 2.
    EXPECT_EQ(map->Child(0)->GetItemCode(), 3);
    EXPECT_EQ(map->Child(0)->Child(0)->GetItemCode(), 2);
    EXPECT_TRUE(map->PropertiesModified());
    // With false an existing code is kept. With true the item takes a new one after the highest in
    // use, 3 + 1 = 4.
    map->Child(0)->Child(0)->AssignItemCode(false);
    EXPECT_EQ(map->Child(0)->Child(0)->GetItemCode(), 2);
    map->Child(0)->Child(0)->AssignItemCode(true);
    EXPECT_EQ(map->Child(0)->Child(0)->GetItemCode(), 4);
    EXPECT_EQ(map->GetMaxItemCode(), 4);
    EXPECT_EQ(map->FindByItemCode(4), map->Child(0)->Child(0));

    // Codes come from the map's counter, and a group without a map has none to draw on, so its
    // code stays 0.
    TMapGroup loose(nullptr);
    loose.AssignItemCode(true);
    EXPECT_EQ(loose.GetItemCode(), 0);
}

TEST(TMap, AddressIndexResolvesLayersByName)
{
    ScopedTestKind kind;
    auto map = SmallMap();
    auto item = std::make_unique<TAdressItem>();
    // The entry names its layer by text alone. The layer object is looked up in the map passed to
    // Layer, here the loaded one and not the map that was saved.
    item->LayerName.SetText("Слой");
    map->AddressData().Add(std::move(item));
    auto loaded = LoadMapBytes(MapFileBytes(*map));
    TMapLayer* layer = loaded->AddressData().Item(0)->Layer(*loaded);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Name(), "Слой");
    // What was just read is as stored: its layers do not make the address
    // index changed (and with it the map).
    EXPECT_FALSE(loaded->AddressData().IsModified());
}

TEST(TMap, CloseReachesEveryLayerWithoutError)
{
    ScopedTestKind kind;
    auto map = SmallMap();
    // This layer sits directly under the map and has no file name, so Close has to cope with both
    // levels of the tree and with a layer that names no file.
    map->Add(std::make_unique<TMapLayer>(map.get()));
    EXPECT_NO_THROW(map->Close());
}

TEST(TMap, RemovingLayerClearsRunTimePointers)
{
    ScopedTestKind kind;
    auto map = SmallMap();
    auto* group = static_cast<TMapGroup*>(map->Child(0));
    auto* layer = static_cast<TMapLayer*>(group->Child(0));
    map->SetCurrentLayer(layer);
    map->SetLastHitItem(group);
    group->SetLastHit(layer);
    // The removed layer stays alive in "taken", so the pointers must be cleared by the removal
    // itself and not by the layer's destruction.
    std::unique_ptr<TObject> taken = group->Remove(layer);
    EXPECT_EQ(map->CurrentLayer(), nullptr);
    EXPECT_EQ(group->LastHit(), nullptr);
    // The group is still in the map, so the pointer to it is kept until the group itself is
    // deleted. After that deletion the local "group" must not be used.
    EXPECT_EQ(map->LastHitItem(), group);
    map->DeleteItem(0).reset();
    EXPECT_EQ(map->LastHitItem(), nullptr);
}

TEST(TMap, OwnStyleFileLoadsFromTheNamedLibraryFile)
{
    TempDir dir;
    // A style library file with one sign style of code 77.
    {
        TStyleFile styles;
        auto point = std::make_unique<TFSPoint>();
        point->SetCod(77);
        styles.Root().Add(std::move(point));
        styles.SaveToFile(dir.File("own.stm"));
    }
    TMap map;
    ASSERT_NE(map.GetStyleFile(), nullptr);
    // The name has no folder; the style file is found beside the map file when that is loaded.
    map.SetStyleFileName("own.stm");
    map.SaveToFile(dir.File("m.map"));

    TMap loaded;
    loaded.LoadFromFile(dir.File("m.map"));
    ASSERT_NE(loaded.GetStyleFile(), nullptr);
    EXPECT_NE(loaded.GetStyleFile()->FindPoint(77), nullptr);

    // A missing or simple style file leaves an empty style file of its own.
    for (const char* name : {"missing.stm", "simple.mst"}) {
        // simple.mst exists but holds a single byte, and missing.stm is not created at all.
        // Neither may make the load fail.
        WriteFileBytes(dir.File("simple.mst"), "x");
        TMap other;
        other.SetStyleFileName(name);
        other.SaveToFile(dir.File("o.map"));
        TMap reloaded;
        reloaded.LoadFromFile(dir.File("o.map"));
        ASSERT_NE(reloaded.GetStyleFile(), nullptr) << name;
        EXPECT_EQ(reloaded.GetStyleFile()->FindPoint(77), nullptr) << name;
    }
}
