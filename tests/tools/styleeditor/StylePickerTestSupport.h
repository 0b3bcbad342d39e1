#pragma once
// Fixtures of the style picker tests: a simple style file with every kind,
// two styles of one name and a polygon with a pattern, and a style library
// with nested groups, a group holding only lines below groups, two sign
// styles of one code and signs with scale variants.

#include "foundation/styles/TFSGroup.h"
#include "foundation/styles/TFSPoint.h"
#include "foundation/styles/TFileStyle.h"
#include "foundation/styles/TStyleFile.h"

#include <QTreeWidgetItem>

#include <cstdint>
#include <memory>
#include <string>

// Simple styles, in file order:
//   polygon 100001 "Газон"   opaque green cross hatch on yellow, 0.5 mm blue outline
//   polygon 100002 "Пашня"   transparent, the checker pattern, red outline
//   line    200001 "Граница" red dashes of 1 mm
//   line    200002 "Дубль"   blue, 0.3 mm
//   line    200003 "Дубль"   green, 0.8 mm (the same name as the one before)
//   text    300001 "Подпись" DejaVu Sans, size 40, blue
// Written to the file and read back, so that FileName is set.
std::unique_ptr<TFileStyle> MakeSimpleStyles(const std::string& fileName);

// Style library (codes in brackets, groups with their code too):
//   Библиотека
//     Знаки [10]
//       Колодец [1001] (variants 1:500 and 1:2000)
//       Без знаков [11]
//         Вложенная [12]
//           Канава (line) [2002]
//       Столб опоры [1002]
//       Опоры [13]
//         Опора ЛЭП [1003]
//     Линии [20]
//       Забор (line) [2001]
//       Пустая [21]
//     Площади [30]
//       Луг (area) [3001]
//     Деревья [40]
//       Дерево хвойное [1005]
//       Дерево лиственное [1005]
//     Тексты [50]
//       Подпись (text) [5001]
//     Репер [1010]
// Every sign variant holds one segment; line, area and text styles hold one
// empty variant.
std::unique_ptr<TStyleFile> MakeStyleLibrary();

// A sign style with a variant per scale, each a segment in the colour that
// the caller's override colour replaces.
std::unique_ptr<TFSPoint> MakeSign(int32_t code, const std::string& name, std::initializer_list<double> scales,
                                   int32_t color = 0x000000);

// The item of that name at any depth below the group (first match).
TFSNameItem* FindNamed(const TFSGroup& group, const std::string& name);

// The tree below a node as text: "name[child,child[...]]".
std::string TreeText(const QTreeWidgetItem* node);
