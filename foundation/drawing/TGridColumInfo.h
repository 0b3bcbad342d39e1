#pragma once
// One column of the property grid that lists M-objects (name, note and the
// columns a class adds). The four option bytes are read by the grid that
// shows the columns, not by the objects.

#include "platform/core/TObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TGridColumInfo : public TObject {
public:
    int32_t ColumnId = -1;
    std::string Title;
    uint8_t Option1 = 2;
    uint8_t Option2 = 0;
    // Pixels.
    int32_t Width = 40;
    uint8_t Option3 = 1;
    uint8_t Option4 = 0;
};

using TGridColumnList = std::vector<std::unique_ptr<TGridColumInfo>>;

std::unique_ptr<TGridColumInfo> NewGridColumn(int32_t id, const std::string& title, int32_t width,
                                              uint8_t option3, uint8_t option4, uint8_t option1,
                                              uint8_t option2);
