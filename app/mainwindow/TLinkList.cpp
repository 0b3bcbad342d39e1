/*
 * Keeps measuring marks in list order and turns them into labelled segments. BuildChains walks the
 * marks once, carrying the previous point and a running total, and joins open chains to the cursor
 * point last given to SetCursor. It stores nothing in the list, so each call works from the
 * current marks and cursor.
 */
#include "app/mainwindow/TLinkList.h"

#include "platform/core/TextUtils.h"

#include <array>
#include <cmath>
#include <memory>

TLinkParam& TLinkList::Mark(int index) const
{
    return *ItemAs<TLinkParam>(index);
}

void TLinkList::AddMark(double x, double y, uint8_t kind)
{
    Add(std::make_unique<TLinkParam>(x, y, kind));
}

std::optional<TDblPoint> TLinkList::FindNear(double tolerance, double x, double y) const
{
    std::optional<TDblPoint> found;
    for (int i = 0; i < Count(); ++i) {
        const TLinkParam& mark = Mark(i);
        // Both tests are strict, so a tolerance of 0 matches nothing. The loop runs on after a
        // hit, letting a later mark replace an earlier one.
        if (std::fabs(x - mark.X) < tolerance && std::fabs(y - mark.Y) < tolerance)
            found = TDblPoint{mark.X, mark.Y};
    }
    return found;
}

// With labelled marks start (0,0), intermediate (3,4) and end (3,10), the segments read "5.00" in
// purple and "6.00/11.00": own length, then the total.
TLinkList::Chains TLinkList::BuildChains() const
{
    Chains result;
    const TDblPoint cursor{FCursorX, FCursorY};
    double total = 0;
    // None until a mark has started or continued a chain: a chain that
    // begins with an intermediate or end mark has nothing to join it to.
    std::optional<TDblPoint> previous;
    auto length = [](TDblPoint a, TDblPoint b) { return std::hypot(b.X - a.X, b.Y - a.Y); };
    auto add = [&](TDblPoint from, TDblPoint to, bool labelled, std::string label, bool purple) {
        if (!labelled)
            label.clear();
        // Must come before the label is moved into the segment; an unlabelled segment leaves the
        // earlier text standing.
        if (!label.empty())
            result.OperText = label;
        result.Segments.push_back({from, to, std::move(label), purple});
    };
    for (int i = 0; i < Count(); ++i) {
        const TLinkParam& mark = Mark(i);
        const TDblPoint at{mark.X, mark.Y};
        // 0 stands for no next mark and, like LINK_START, is below LINK_INTERMEDIATE, so in both
        // cases the segment to the cursor is drawn.
        const int next = i + 1 < Count() ? Mark(i + 1).Kind : 0;
        const bool labelled = (mark.Flags & LINK_LABELLED) != 0;
        switch (mark.Kind) {
        case LINK_START:
            previous = at;
            if (next < LINK_INTERMEDIATE)
                add(at, cursor, labelled, Format("%.2f", length(at, cursor)), false);
            break;
        case LINK_INTERMEDIATE:
            if (previous) {
                const double l = length(*previous, at);
                total += l;
                add(*previous, at, labelled, Format("%.2f", l), true);
            }
            previous = at;
            if (next < LINK_INTERMEDIATE) {
                const double l = length(at, cursor);
                total += l;
                add(at, cursor, labelled, Format("%.2f/%.2f", l, total), false);
            }
            break;
        case LINK_END:
            if (previous) {
                const double l = length(*previous, at);
                total += l;
                add(*previous, at, labelled, Format("%.2f/%.2f", l, total), false);
            }
            total = 0;
            break;
        default:
            break;
        }
    }
    return result;
}

uint32_t TLinkList::NextLabelColor(uint32_t color)
{
    static constexpr std::array<uint32_t, 8> CYCLE{0x800080, 0x808000, 0x0000FF, 0x00FF00,
                                                   0xFF0000, 0xFF00FF, 0x000080, 0x800000};
    for (size_t i = 0; i < CYCLE.size(); ++i)
        if (CYCLE[i] == color)
            return CYCLE[(i + 1) % CYCLE.size()];
    return color;
}
