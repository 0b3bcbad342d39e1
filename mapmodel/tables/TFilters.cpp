/*
 * Tests field texts against filter conditions and copies filters between lists and layers. Passes
 * judges one text by the condition's Kind. Assign copies a filter by saving it to memory and
 * loading it back, so the save and load methods must keep the same order of fields. CopyFilterList
 * makes such full copies, while CopyLayerFilters picks out the conditions whose field a linked
 * table of the layer has.
 */
#include "mapmodel/tables/TFilters.h"

#include "mapmodel/map/EMap.h"
#include "mapmodel/map/MapSwitches.h"
#include "mapmodel/map/TMapLayer.h"
#include "mapmodel/tables/TDBLink.h"
#include "mapmodel/tables/TDBLinkList.h"
#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/TextUtils.h"
#include "platform/files/MemoryStream.h"
#include "platform/files/Stream.h"

namespace {

constexpr int FILTER_TEXT_CAPACITY = 255;

// "dd.mm.yyyy", optionally followed by "hh:nn" or "hh:nn:ss".
bool TryTextToDateTime(const std::string& text, double& value)
{
    std::string t = Trim(text);
    // Without a space find gives npos and the whole text is the date part, which the size
    // comparison below recognises.
    std::string datePart = t.substr(0, t.find(' '));
    try {
        value = TextToDate(datePart);
    } catch (const EConvertError&) {
        return false;
    }
    if (datePart.size() == t.size())
        return true;
    std::string timePart = Trim(t.substr(datePart.size()));
    int h = 0, m = 0, s = 0;
    int fields = std::sscanf(timePart.c_str(), "%d:%d:%d", &h, &m, &s);
    // "12:30" converts two fields and leaves the seconds at 0; "12" converts one and is refused.
    if (fields < 2 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return false;
    value += EncodeTime(h, m, s);
    return true;
}

} // namespace

void TFilterCondition::SaveToStream(Stream& stream) const
{
    // One record takes 1 + 4 * 8 + 2 + 2 * 256 = 547 bytes. FILTER_CONDITION_SIZE must follow any
    // change here, as LoadFromStream checks the count with it.
    stream.WriteU8(Kind);
    stream.WriteDouble(MinValue);
    stream.WriteDouble(MaxValue);
    stream.WriteDouble(MinDate);
    stream.WriteDouble(MaxDate);
    stream.WriteU8(CaseSensitive);
    stream.WriteU8(MatchFromStart);
    stream.WriteShortString(Pattern, FILTER_TEXT_CAPACITY);
    stream.WriteShortString(FieldName, FILTER_TEXT_CAPACITY);
}

void TFilterCondition::LoadFromStream(Stream& stream)
{
    Kind = stream.ReadU8();
    MinValue = stream.ReadDouble();
    MaxValue = stream.ReadDouble();
    MinDate = stream.ReadDouble();
    MaxDate = stream.ReadDouble();
    CaseSensitive = stream.ReadU8();
    MatchFromStart = stream.ReadU8();
    Pattern = stream.ReadShortString(FILTER_TEXT_CAPACITY);
    FieldName = stream.ReadShortString(FILTER_TEXT_CAPACITY);
}

bool TFilterCondition::Passes(const std::string& fieldText, bool& stop) const
{
    stop = false;
    switch (Kind) {
    case COND_NUMBER: {
        double value = 0;
        if (!TryStrToFloat(fieldText, value)) {
            stop = true;
            return true;
        }
        // The bounds themselves fail: with 10 and 20, 15 passes but 10 and 20 do not. With 10 and
        // -1 there is no upper bound.
        return !((MinValue >= 0 && value <= MinValue) || (MaxValue >= 0 && value >= MaxValue));
    }
    case COND_TEXT: {
        // Compared as stored characters, one byte per character.
        std::string value = Utf8ToBytes(fieldText, CodePage::Ansi);
        std::string pattern = Utf8ToBytes(Pattern, CodePage::Ansi);
        if (MatchFromStart) {
            if (pattern.size() > value.size())
                return false;
            // "A*C" passes "ABCD" and refuses "ABD". The size test above keeps value[i] inside the
            // text.
            for (size_t i = 0; i < pattern.size(); ++i) {
                if (pattern[i] != '*' && pattern[i] != value[i])
                    return false;
            }
            return true;
        }
        if (!CaseSensitive) {
            value = Utf8ToBytes(AnsiUpperCase(fieldText), CodePage::Ansi);
            pattern = Utf8ToBytes(AnsiUpperCase(Pattern), CodePage::Ansi);
        }
        // Here "*" is an ordinary character. An empty pattern is found in every text, so it passes
        // all of them.
        return value.find(pattern) != std::string::npos;
    }
    case COND_DATETIME: {
        double value = 0;
        if (!TryTextToDateTime(fieldText, value)) {
            stop = true;
            return true;
        }
        // Bounds are exclusive as for numbers, but 0 switches one off.
        return !((MinDate != 0 && value <= MinDate) || (MaxDate != 0 && value >= MaxDate));
    }
    default:
        return true;
    }
}

void TFilters::SaveToStream(Stream& stream) const
{
    stream.WriteShortString(LinkName, FILTER_TEXT_CAPACITY);
    stream.WriteShortString(FilterName, FILTER_TEXT_CAPACITY);
    stream.WriteI32(int32_t(Conditions.size()));
    for (const TFilterCondition& c : Conditions)
        c.SaveToStream(stream);
}

void TFilters::LoadFromStream(Stream& stream)
{
    Conditions.clear();
    LinkName = stream.ReadShortString(FILTER_TEXT_CAPACITY);
    FilterName = stream.ReadShortString(FILTER_TEXT_CAPACITY);
    int32_t count = stream.ReadI32();
    // Checked before resize, so a damaged count cannot ask for a huge allocation; 3 conditions
    // need 1641 bytes left. The product is taken in 64 bits so that it cannot overflow.
    if (count < 0 || int64_t(count) * FILTER_CONDITION_SIZE > stream.Remaining())
        ThrowDamagedMap(stream, "число условий фильтра " + std::to_string(count) + " не соответствует данным");
    Conditions.resize(size_t(count));
    for (TFilterCondition& c : Conditions)
        c.LoadFromStream(stream);
}

void TFilters::Assign(const TFilters& source)
{
    // The source is written out in full before loading clears anything, so assigning a filter to
    // itself also works.
    MemoryStream buffer;
    source.SaveToStream(buffer);
    buffer.SetPosition(0);
    LoadFromStream(buffer);
}

void CopyFilterList(const TFilterList* source, std::unique_ptr<TFilterList>& target)
{
    if (!source)
        return;
    if (!target)
        target = std::make_unique<TFilterList>();
    // The source must not be this same list, or it would be emptied before it is copied.
    target->clear();
    for (const auto& filter : *source) {
        auto copy = std::make_unique<TFilters>();
        copy->Assign(*filter);
        target->push_back(std::move(copy));
    }
}

void CopyLayerFilters(TMapLayer& layer, const TFilterList* source)
{
    if (!source || layer.Links().Count() == 0)
        return;
    TFilterList& target = layer.EnsureFilters();
    target.clear();
    for (const auto& filter : *source) {
        auto copy = std::make_unique<TFilters>();
        copy->FilterName = filter->FilterName;
        for (const TFilterCondition& condition : filter->Conditions) {
            // The first link whose set has the field takes the condition; the break keeps it from
            // being added again for a later link.
            for (int i = 0; i < layer.Links().Count(); ++i) {
                TDBLink* link = layer.Links().GetLink(i);
                if (link && link->Set() && link->Set()->HasField(condition.FieldName)) {
                    copy->Conditions.push_back(condition);
                    copy->LinkName = link->Name();
                    break;
                }
            }
        }
        // A filter with no condition that fits this layer is left out.
        if (!copy->Conditions.empty())
            target.push_back(std::move(copy));
    }
}
