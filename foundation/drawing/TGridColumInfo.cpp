/*
 * Builds a grid column description that the caller owns.
 */
#include "foundation/drawing/TGridColumInfo.h"

// The options come in the order 3, 4, 1, 2. All are uint8_t, so the compiler does not notice
// swapped arguments.
std::unique_ptr<TGridColumInfo> NewGridColumn(int32_t id, const std::string& title, int32_t width,
                                              uint8_t option3, uint8_t option4, uint8_t option1,
                                              uint8_t option2)
{
    auto column = std::make_unique<TGridColumInfo>();
    column->ColumnId = id;
    column->Title = title;
    column->Width = width;
    column->Option3 = option3;
    column->Option4 = option4;
    column->Option1 = option1;
    column->Option2 = option2;
    return column;
}
