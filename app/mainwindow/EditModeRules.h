#pragma once
// The rules of the map editor that need no window: which object kind and
// layer item type each edit mode works on, when finishing an object is
// refused, when cancelling must ask, the status texts, and the geometry of a
// text between its base point and direction point. The main window
// sequences them (TMapWindow_EditModes.cpp).
//
// Angles are radians; map X is north and Y east, so an angle θ points along
// (X, Y) = (sin θ, cos θ): 0 east, π/2 north.

#include "app/mainwindow/MapEditModes.h"

#include <cstdint>
#include <optional>
#include <string>

enum TEditOperation : uint8_t {
    eoPoints = 0,
    eoMove = 2,
    eoRotate = 3,
};

class EditModeRules {
public:
    // TEditObj kind edited by the mode (contour 1, line 2, text 3, note 7,
    // sign 6); 0 for emNone.
    static uint8_t ObjectKind(TMapEditMode mode);
    // Item type of the layer an object of the mode goes into (contour 3,
    // line 4, text 6, note 13, sign 5); 0 for emNone.
    static uint8_t LayerItemType(TMapEditMode mode);

    // The warning that refuses finishing, or none when the object may be
    // stored. Signs are never refused; emNone has nothing to finish.
    static std::optional<std::string> FinishRefusal(TMapEditMode mode, int vertexCount, bool textEmpty);
    // Only a modified object with vertices is worth a confirmation.
    static bool CancelNeedsConfirmation(bool modified, int vertexCount) { return modified && vertexCount > 0; }

    // lbOper while a new object of the mode is entered, after entering the
    // mode ("Ввод нового контура") and after finishing (where a note reads
    // "Ввод нового текста сноски").
    static std::string NewObjectText(TMapEditMode mode);
    static std::string NewObjectTextAfterFinish(TMapEditMode mode);
    // lbOper while a stored object of the mode is edited.
    static std::string StoredObjectText(TMapEditMode mode);
    // lbOper of an edit operation; empty for a value without a text.
    static std::string OperationText(int operation);

    // Height of a text spread from its base point over (dX, dY) with n
    // characters: d / n × widthRatio, or d / 10 × widthRatio for an empty text.
    static double TextHeight(double dX, double dY, int charCount, double widthRatio);
    // Direction of (dX, dY): in (0, 2π] when dY ≠ 0; on the north-south
    // line π/2 (north, and also for a zero length) or −π/2 (south).
    static double TextAngle(double dX, double dY);
    // Length of the baseline of n characters at that height; an empty text
    // counts as 10 characters.
    static double TextLength(int charCount, double height, double widthRatio);
};
