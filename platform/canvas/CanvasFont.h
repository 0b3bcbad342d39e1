#pragma once
// A font of the device interface, made from a LOGFONT description
// (CreateFontIndirect). The font mapper of the backend picks the nearest
// installed face, so creation never fails. Immutable and shared like pens;
// the stock system font lives as long as the program.

#include "platform/canvas/LogFont.h"

#include <memory>

class CanvasFont;
using FontHandle = std::shared_ptr<const CanvasFont>;

class CanvasFont {
    struct Key {};

public:
    static FontHandle Create(const LogFont& description);
    // The device's default font: face "System", weight 700, default height.
    static FontHandle StockSystem();

    CanvasFont(Key, const LogFont& description, bool stock) : FDescription(description), FStock(stock) {}

    const LogFont& Description() const { return FDescription; }
    bool IsStock() const { return FStock; }

private:
    LogFont FDescription;
    bool FStock;
};
