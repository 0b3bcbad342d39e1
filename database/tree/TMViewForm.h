#pragma once
// View forms of a dataset: layouts of some of its fields, each view field
// placing a caption and a value in millimetres with a font of its own. The
// kind kept in files is the map form (the database card drawn beside map
// objects). A view form's owner is its dataset, a view field's its form.
//
// Stored forms (after the TMDBObject part: int32 flags, name, note):
//   TMapForm (4123): BaseScale f64, Scaled u8, LineCarrierMode u8,
//     Step f64, StartDelta f64, FixedDelta f64, Percent f64, CardByLine u8,
//     CardOnlyUp u8; int32 1 sub-item, the view field list; then the
//     leader (TCarrier, 513) and the card frame (TMCard, 518).
//   TMViewField (4119): FieldName string, DataX, DataY, DataW, DataH,
//     NameX, NameY, NameW, NameH f64; int32 0 sub-items; then the caption
//     font and the value font (TMFontInfo, 32).
//   TViewFormList (4122) and TMViewFieldList (4120): the list part, then
//     the count and the items.

#include "database/tree/TMDBObject.h"

#include <cstdint>
#include <memory>
#include <string>

class TCarrier;
class TMCard;
struct TCardDrawContext;
class TMField;
class TMFontInfo;
class TMViewField;

class TMViewFieldList : public TMDBList {
public:
    explicit TMViewFieldList(TMObject* owner) : TMViewFieldList(owner, StaticClass()) {}
    class MetaClass : public TMDBList::MetaClass {
    public:
        using TMDBList::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4120; }
    };
    static const TMObjectClass& StaticClass();

    std::string GetDisplayText(int kind) const override { return "поля формы"; }
    // Throws EStringListError out of range.
    TMViewField* GetField(int index) const;

protected:
    TMViewFieldList(TMObject* owner, const TMObjectClass& cls);
};

class TMViewForm : public TMDBObject {
public:
    explicit TMViewForm(TMObject* owner) : TMViewForm(owner, StaticClass()) {}
    ~TMViewForm() override;

    class MetaClass : public TMDBObject::MetaClass {
    public:
        using TMDBObject::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4121; }
        int ClassImageIndex() const override { return 13; }
        std::string ClassCaption(int kind) const override;
    };
    static const TMObjectClass& StaticClass();

    // The view fields; owned by the form (its sub-item).
    TMViewFieldList& Fields() const { return *FFields; }
    virtual const TMObjectClass& GetFieldClass() const;

    bool GetActive() const override { return true; }
    bool CanOpen() const override { return false; }

protected:
    TMViewForm(TMObject* owner, const TMObjectClass& cls);

private:
    std::unique_ptr<TMViewFieldList> FFields;
};

class TMapForm : public TMViewForm {
public:
    explicit TMapForm(TMObject* owner) : TMapForm(owner, StaticClass()) {}
    ~TMapForm() override;

    class MetaClass : public TMViewForm::MetaClass {
    public:
        using TMViewForm::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4123; }
        std::string ClassCaption(int kind) const override;
    };
    static const TMObjectClass& StaticClass();

    // Line placement modes of the leader on line objects.
    static constexpr uint8_t LINE_MIDDLE = 0;
    static constexpr uint8_t LINE_START = 1;
    static constexpr uint8_t LINE_END = 2;
    static constexpr uint8_t LINE_PROPORTION = 3;
    static constexpr uint8_t LINE_REPEAT = 4;
    static constexpr uint8_t LINE_SEGMENT = 5;

    // 1/N of the base scale 1:N.
    double BaseScale() const { return FBaseScale; }
    // The card grows and shrinks with the map scale.
    bool Scaled() const { return FScaled != 0; }
    uint8_t LineCarrierMode() const { return FLineCarrierMode; }
    // Metres.
    double Step() const { return FStep; }
    double StartDelta() const { return FStartDelta; }
    double FixedDelta() const { return FFixedDelta; }
    // Percent of the line length.
    double Percent() const { return FPercent; }
    bool CardByLine() const { return FCardByLine != 0; }
    bool CardOnlyUp() const { return FCardOnlyUp != 0; }
    // Each marks the form modified only when the value changes.
    void SetBaseScale(double value);
    void SetScaled(bool value);
    void SetLineCarrierMode(uint8_t value);
    void SetStep(double value);
    void SetStartDelta(double value);
    void SetFixedDelta(double value);
    void SetPercent(double value);
    void SetCardByLine(bool value);
    void SetCardOnlyUp(bool value);

    // N of the base scale 1:N ("%.0f"); a base scale of (almost) 0 is first
    // reset to 1:2000.
    std::string GetBaseScaleText();
    // Nothing for a blank text. A text that is no number, or a number that
    // gives no positive finite base scale (0 or below would shrink the card
    // to a point or mirror it), raises EConvertError and keeps the scale.
    void SetBaseScaleText(const std::string& text);

    // The card on the map (implemented in CardDrawing.cpp; the context is
    // CardDrawing.h's).
    // Whether any part of the card (every caption and value box, hidden ones
    // too, and the object's point) can reach the context's screen rectangle;
    // the frame and the leader's shelf do not count.
    bool IsCardVisible(const TCardDrawContext& context) const;
    // Draws the frame, then the captions and values of the view fields in
    // order, then the leader. Draws nothing without a device or on a view
    // of no extent.
    virtual void DrawCard(const TCardDrawContext& context);

    // Owned by the form; their owner is the form's owner (the dataset).
    TCarrier& Carrier() const { return *FCarrier; }
    TMCard& Card() const { return *FCard; }

    // The form is modified when it, its leader or its frame is; setting the
    // flag sets it on both.
    bool GetModified() const override;
    void SetModified(bool value) override;
    int32_t GetFieldsSize() const override;
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;
    void ReadSubItems(Stream& stream) override;
    void WriteSubItems(Stream& stream) override;
    void Assign(TMObject* source) override;

protected:
    TMapForm(TMObject* owner, const TMObjectClass& cls);

private:
    double FBaseScale = 0.0005;
    // Bytes kept as stored.
    uint8_t FScaled = 1;
    uint8_t FLineCarrierMode = LINE_MIDDLE;
    double FStep = 0;
    double FStartDelta = 0;
    double FFixedDelta = 0;
    double FPercent = 50;
    uint8_t FCardByLine = 0;
    uint8_t FCardOnlyUp = 0;
    std::unique_ptr<TCarrier> FCarrier;
    std::unique_ptr<TMCard> FCard;
};

// The dataset's view forms ("формы данных"); every item is a map form.
class TViewFormList : public TMDBList {
public:
    explicit TViewFormList(TMObject* owner) : TViewFormList(owner, StaticClass()) {}
    class MetaClass : public TMDBList::MetaClass {
    public:
        using TMDBList::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4122; }
        int ClassImageIndex() const override { return 14; }
    };
    static const TMObjectClass& StaticClass();

    std::string GetDisplayText(int kind) const override { return "формы данных"; }
    // Throws EStringListError out of range.
    TMapForm* GetForm(int index) const;

protected:
    TViewFormList(TMObject* owner, const TMObjectClass& cls);
};

class TMViewField : public TMDBObject {
public:
    explicit TMViewField(TMObject* owner) : TMViewField(owner, StaticClass()) {}
    ~TMViewField() override;

    class MetaClass : public TMDBObject::MetaClass {
    public:
        using TMDBObject::MetaClass::MetaClass;
        int32_t ClassCode() const override { return 4119; }
        std::string ClassCaption(int kind) const override;
        bool ClassHasSubItems() const override { return false; }
    };
    static const TMObjectClass& StaticClass();

    // Name of the dataset's field object whose value is shown.
    const std::string& FieldName() const { return FFieldName; }
    // Value box and caption box: anchor point and size in millimetres,
    // card-local.
    double DataX() const { return FDataX; }
    double DataY() const { return FDataY; }
    double DataW() const { return FDataW; }
    double DataH() const { return FDataH; }
    double NameX() const { return FNameX; }
    double NameY() const { return FNameY; }
    double NameW() const { return FNameW; }
    double NameH() const { return FNameH; }
    // Each marks the view field modified only when the value changes.
    void SetFieldName(const std::string& value);
    void SetDataX(double value);
    void SetDataY(double value);
    void SetDataW(double value);
    void SetDataH(double value);
    void SetNameX(double value);
    void SetNameY(double value);
    void SetNameW(double value);
    void SetNameH(double value);

    // Owned by the view field; their visible flags show or hide the caption
    // and the value.
    TMFontInfo& NameFont() const { return *FNameFont; }
    TMFontInfo& DataFont() const { return *FDataFont; }

    // The dataset's field named FieldName; null when the name is empty or
    // there is no such field. The field found is kept until FieldName
    // changes or it is renamed or leaves the dataset.
    TMField* GetField() const;
    // Finds the field anew (after loading and when FieldName changes).
    void ResolveField();
    // The text of the field's value in the dataset's current record; empty
    // without a field.
    virtual std::string GetValueText();

    bool GetActive() const override { return true; }
    bool CanOpen() const override { return false; }
    // Its name, else the name of its field, else empty.
    std::string GetFullName() const override;
    bool GetModified() const override;
    void SetModified(bool value) override;
    int32_t GetFieldsSize() const override;
    bool ReadFields(TMBlockCursor& cursor) override;
    void WriteFields(TMBlockCursor& cursor) override;
    void ReadSubItems(Stream& stream) override;
    void WriteSubItems(Stream& stream) override;
    void Assign(TMObject* source) override;

protected:
    TMViewField(TMObject* owner, const TMObjectClass& cls);

private:
    std::string FFieldName;
    double FDataX = 0;
    double FDataY = 0;
    double FDataW = 0;
    double FDataH = 0;
    double FNameX = 0;
    double FNameY = 0;
    double FNameW = 0;
    double FNameH = 0;
    std::unique_ptr<TMFontInfo> FNameFont;
    std::unique_ptr<TMFontInfo> FDataFont;
    // Not stored: the field last found.
    mutable TMField* FField = nullptr;
};
