/*
 * Builds what the note layer tests run on and reads the result back as plain values. NoteLayerOn
 * turns each NoteValues into a record with MakeNote and adds it to a fresh store; StoredNotes goes
 * the other way, so both must agree on the field offsets. NoteStyleScope replaces the program-wide
 * simple style file for its lifetime.
 */
#include "tests/mapmodel/notes/NoteLayerTestSupport.h"

#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/store/TTalvLayer.h"

#include <gtest/gtest.h>

// The current pointer is saved in the initializer list, before the body replaces it. Scopes may
// nest as long as they end in reverse order.
NoteStyleScope::NoteStyleScope(bool transparent, uint32_t backColor) : FOld(Switches().SimpleStyleFile)
{
    auto style = std::make_unique<TTextStyle>();
    style->Code = NOTE_STYLE;
    style->Scalable = 0;
    style->Rotatable = 1;
    style->Size = 12;
    style->FaceName = "DejaVu Sans";
    style->TextColor = NOTE_TEXT_COLOR;
    style->Transparent = transparent ? 1 : 0;
    style->BackColor = backColor;
    FFile.Add(std::move(style));
    Switches().SimpleStyleFile = &FFile;
}

NoteStyleScope::~NoteStyleScope()
{
    // The pointer is put back before FFile is destroyed, so the switch does not point at a dead
    // style file.
    Switches().SimpleStyleFile = FOld;
}

std::ostream& operator<<(std::ostream& os, const NoteValues& n)
{
    return os << n.Code << " '" << n.Text << "' anchor (" << n.AnchorX << "," << n.AnchorY << ") target ("
              << n.TargetX << "," << n.TargetY << ") attach " << n.Attach << " height " << n.Height << " angle "
              << n.Angle << " align " << int(n.HAlign) << "|" << int(n.VAlign) << " box (" << n.XMin << ","
              << n.YMin << ")-(" << n.XMax << "," << n.YMax << ") kept " << n.Kept;
}

TAMObject MakeNote(const NoteValues& values)
{
    TAMObject note;
    note.SetKind(STORE_NOTE);
    RecordImage& image = note.Image();
    image.SetI32At(NOTE_CODE, values.Code);
    image.SetI32At(NOTE_ANCHOR_X, values.AnchorX);
    image.SetI32At(NOTE_ANCHOR_Y, values.AnchorY);
    image.SetI32At(NOTE_TARGET_X, values.TargetX);
    image.SetI32At(NOTE_TARGET_Y, values.TargetY);
    image.SetI32At(NOTE_ATTACH, values.Attach);
    image.SetI32At(NOTE_HEIGHT, values.Height);
    image.SetDoubleAt(NOTE_ANGLE, values.Angle);
    image.Header[NOTE_HALIGN] = values.HAlign;
    image.Header[NOTE_VALIGN] = values.VAlign;
    image.SetI32At(NOTE_XMIN, values.XMin);
    image.SetI32At(NOTE_YMIN, values.YMin);
    image.SetI32At(NOTE_XMAX, values.XMax);
    image.SetI32At(NOTE_YMAX, values.YMax);
    image.SetI32At(NOTE_KEPT, values.Kept);
    note.SetText(values.Text);
    return note;
}

std::vector<NoteValues> StoredNotes(TTalvLayer& store)
{
    std::vector<NoteValues> out;
    const bool wasOpen = store.DataOpen();
    // The data is opened for reading, and the earlier state is restored at the end, so a check
    // does not change the store it looks at.
    store.SetDataOpen(true);
    TAMObject note;
    for (int e = 0; e < store.Count(); ++e) {
        store.SelectBlock(e);
        for (int32_t r = 0; r < store.CurrentCount(); ++r) {
            // The call takes no index: after SelectBlock each call yields the next record of the
            // block.
            store.ReadNoteRecord(note);
            const RecordImage& i = note.Image();
            // The values are matched to NoteValues by position, so their order must follow the
            // order of its members.
            out.push_back({i.I32At(NOTE_CODE), note.Text(), i.I32At(NOTE_ANCHOR_X), i.I32At(NOTE_ANCHOR_Y),
                           i.I32At(NOTE_TARGET_X), i.I32At(NOTE_TARGET_Y), i.I32At(NOTE_ATTACH),
                           i.I32At(NOTE_HEIGHT), i.DoubleAt(NOTE_ANGLE), i.Header[NOTE_HALIGN],
                           i.Header[NOTE_VALIGN], i.I32At(NOTE_XMIN), i.I32At(NOTE_YMIN), i.I32At(NOTE_XMAX),
                           i.I32At(NOTE_YMAX), i.I32At(NOTE_KEPT)});
        }
    }
    store.SetDataOpen(wasOpen);
    return out;
}

NoteLayerOn::NoteLayerOn(const std::vector<NoteValues>& notes)
{
    layer = std::make_unique<TNoteLayer>(nullptr);
    layer->SetName("Сноски");
    layer->SetFileName(dir.File("notes.&qz"));
    layer->SetVisible(true);
    layer->CreateFile();
    for (const NoteValues& values : notes) {
        TAMObject note = MakeNote(values);
        EXPECT_TRUE(layer->Store()->AddObject(note, true));
    }
    // The store is closed before the file date is taken, so nothing written at closing can come
    // after the remembered date.
    layer->Store()->SetDataOpen(false);
    layer->RememberFileDate();
}
