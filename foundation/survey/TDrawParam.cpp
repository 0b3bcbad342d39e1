/*
 * Starts the catalogue's print and label fonts from the default description, labels at 8 points,
 * and holds the shared instance.
 */
#include "foundation/survey/TDrawParam.h"

TDrawParam::TDrawParam()
    : LabelFont(DefaultFontDesc()),
      PrintFonts{DefaultFontDesc(), DefaultFontDesc(), DefaultFontDesc()},
      PrintFonts2{DefaultFontDesc(), DefaultFontDesc()}
{
    LabelFont.FontHeight = 8;
}

TDrawParam& DrawParam()
{
    static TDrawParam instance;
    return instance;
}
