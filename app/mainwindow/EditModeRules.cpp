/*
 * Answers the map editor's questions about an edit mode and works out the geometry of a text, all
 * without state. The switches turn a mode into a stored code, a refusal or a status text, and a
 * mode they do not list gets a neutral answer: a zero or EDIT_NONE, no refusal, an empty string.
 * TextHeight and TextLength undo each other for the same character count and ratio, so a change to
 * one formula needs the matching change in the other.
 */
#include "app/mainwindow/EditModeRules.h"

#include "mapmodel/map/TMapItem.h"
#include "mapmodel/store/TEditObj.h"

#include <cmath>
#include <numbers>

namespace {

// An empty text is measured as if it had this many characters, so that a
// new text still has a visible length to drag.
constexpr int EMPTY_TEXT_CHARS = 10;

} // namespace

uint8_t EditModeRules::ObjectKind(TMapEditMode mode)
{
    switch (mode) {
    case emContour:
        return EDIT_CONTOUR;
    case emLine:
        return EDIT_LINE;
    case emText:
        return EDIT_TEXT;
    case emNote:
        return EDIT_NOTE;
    case emSymbol:
        return EDIT_CONV_SIGN;
    default:
        return EDIT_NONE;
    }
}

uint8_t EditModeRules::LayerItemType(TMapEditMode mode)
{
    switch (mode) {
    case emContour:
        return IT_CONTOUR;
    case emLine:
        return IT_LINE;
    case emText:
        return IT_TEXT;
    case emNote:
        return IT_NOTE;
    case emSymbol:
        return IT_SIGN;
    default:
        return 0;
    }
}

// Contours and lines are judged by their vertex count alone, texts and notes by their text alone,
// so a text without vertices is not refused here.
std::optional<std::string> EditModeRules::FinishRefusal(TMapEditMode mode, int vertexCount, bool textEmpty)
{
    switch (mode) {
    case emContour:
        if (vertexCount < 3)
            return "Контур должен иметь\rбольше 2 точек!";
        break;
    case emLine:
        if (vertexCount < 2)
            return "Линия должна иметь\rбольше 1 точки!";
        break;
    case emText:
        if (textEmpty)
            return "Вы забыли ввести текст!";
        break;
    case emNote:
        if (textEmpty)
            return "Вы забыли ввести текст сноски!";
        break;
    default:
        break;
    }
    return std::nullopt;
}

std::string EditModeRules::NewObjectText(TMapEditMode mode)
{
    switch (mode) {
    case emContour:
        return "Ввод нового контура";
    case emLine:
        return "Ввод новой линии";
    case emText:
        return "Ввод нового текста";
    case emNote:
        return "Ввод новой сноски";
    case emSymbol:
        return "Ввод нового знака";
    default:
        return {};
    }
}

std::string EditModeRules::NewObjectTextAfterFinish(TMapEditMode mode)
{
    return mode == emNote ? "Ввод нового текста сноски" : NewObjectText(mode);
}

std::string EditModeRules::StoredObjectText(TMapEditMode mode)
{
    switch (mode) {
    case emContour:
        return "Редактирование контура";
    case emLine:
        return "Редактирование линии";
    case emText:
        return "Редактирование текста";
    case emNote:
        return "Редактирование сноски";
    case emSymbol:
        return "Редактирование знака";
    default:
        return {};
    }
}

std::string EditModeRules::OperationText(int operation)
{
    switch (operation) {
    case eoPoints:
        return "редактирование точек";
    case eoMove:
        return "перенос объекта";
    case eoRotate:
        return "поворот объекта";
    default:
        return {};
    }
}

double EditModeRules::TextHeight(double dX, double dY, int charCount, double widthRatio)
{
    const double d = std::hypot(dX, dY);
    // With (30, 40), 5 characters and a ratio of 2, d is 50 and the height 50 / 5 × 2 = 20;
    // TextLength(5, 20, 2) then gives 50 again.
    return d / (charCount > 0 ? charCount : EMPTY_TEXT_CHARS) * widthRatio;
}

double EditModeRules::TextAngle(double dX, double dY)
{
    constexpr double pi = std::numbers::pi;
    // Left to the general formula, a zero length would come out as 2π and due south as 3π/2.
    if (dY == 0)
        return dX < 0 ? -pi / 2 : pi / 2;
    // X is north, so it takes the sine's place as the first argument. Due east (0, 5) gives 0 and
    // is lifted to 2π; (-5, 5) gives -π/4 and becomes 7π/4.
    double angle = std::atan2(dX, dY);
    if (angle <= 0)
        angle += 2 * pi;
    return angle;
}

double EditModeRules::TextLength(int charCount, double height, double widthRatio)
{
    // The ratio is a divisor here, so it must not be zero.
    return (charCount > 0 ? charCount : EMPTY_TEXT_CHARS) * height / widthRatio;
}
