#pragma once
// The program's image lists. The element images (ilMapItem: one per map
// element kind, by the kind's image index) and the state images (ilMapState:
// index 0 unused, 1 visible and active, 2 visible only, 3 active only,
// 4 neither) are drawn here in code; the other lists are filled by the
// windows that own their images.

#include "foundation/ui/ImageList.h"

class QLabel;

class TdmImages {
public:
    TdmImages();

    ImageList ilTools{18, 18};
    ImageList ilActionImage{18, 18};
    ImageList ilMapItem{16, 16};
    ImageList ilMapState{32, 16};
    ImageList ilTreeObjects{16, 16};
    ImageList ilPageImages{16, 16};

    // Image `index` of ilTreeObjects into the image control (cleared for an
    // index the list lacks).
    void GetTreeObjectImage(int index, QLabel& image) const;

    // Element image indexes: 0 map element or grid, 1 map, 2 group, 3 raster,
    // 4 contours, 5 lines, 6 signs, 7 texts and callout notes, 8 geodetic
    // points, 9 map notes, 10 and 11 unused, 12 thematic data layer, 13 group
    // from a file, 14 picture.
    static constexpr int MAP_ITEM_IMAGES = 15;
};

// The one data module of the program: made on first use (after the GUI
// application), freed when the application ends.
TdmImages& dmImages();
