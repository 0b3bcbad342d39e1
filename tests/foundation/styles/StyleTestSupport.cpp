/*
 * Builds the stored bytes of a style file by hand, so that tests can load known input and compare
 * a saved file with it byte for byte. The small helpers return finished runs of bytes, and the
 * larger blocks put a code, a size or a count in front of them. HandMadeStyleFile works from the
 * inside out: elements first, then the variant that holds them, then the style, then the root.
 * Many sizes and counts are plain numbers, so a changed field or an added element needs its number
 * changed too. MakeSignStyle builds a point style from live objects instead.
 */
#include "tests/foundation/styles/StyleTestSupport.h"

#include "foundation/styleitems/TPILine.h"

namespace {
// Gives 42 bytes: 21 for the name with its length byte, 1 for the type, 8 for the two colours, 8
// for the width and 4 for the state. The sizes passed to Primitive start from this 42. The name
// must fit in 20 bytes, because Short works out the padding as an unsigned difference.
std::string PrimitiveHeader(const std::string& name, uint8_t type, int32_t lineColor, int32_t fonColor,
                            double width, int32_t stat)
{
    ByteWriter w;
    w.Short(name, 20).U8(type).I32(lineColor).I32(fonColor).F64(width).I32(stat);
    return w.Bytes;
}

// The size covers the header alone; the items follow outside it and bring their own count. The
// default items are a zero count, for shapes without a point list.
std::string Primitive(int32_t code, uint16_t listCode, int32_t size, const std::string& header,
                      const std::string& items = std::string(4, '\0'))
{
    ByteWriter w;
    w.I32(code).U16(listCode).I32(size).Append(header).Append(items);
    return w.Bytes;
}

// The 16 before each point is the size of its two doubles, so three points take 4 + 3 * 20 = 64
// bytes.
std::string Points(std::initializer_list<std::pair<double, double>> points)
{
    ByteWriter w;
    w.I32(int32_t(points.size()));
    for (auto [x, y] : points)
        w.I32(16).F64(x).F64(y);
    return w.Bytes;
}

// Takes 148 bytes: 130 for the face, 2 for the height, 4 for the style, 8 for the colours and 4
// for the last flag. The zeros fill each single byte up to four.
std::string FontDesc(const std::string& face, int16_t height, uint8_t style, int32_t text, int32_t back, uint8_t trans)
{
    ByteWriter w;
    w.Short(face, 129).Raw(&height, 2).U8(style).Zeros(3).I32(text).I32(back).U8(trans).Zeros(3);
    return w.Bytes;
}

// The size 43 is the 18-byte tree header, three doubles and one byte. The count must match the
// primitives in the string, since nothing here checks it.
std::string SignVariant(double scale, int32_t count, const std::string& primitives)
{
    ByteWriter w;
    w.U16(0x1283).I32(43);
    TreeHeader(w, 0, scale, 6, 0x1000).F64(0.25).F64(1.5).F64(-0.5).U8(7);
    w.I32(count).Append(primitives);
    return w.Bytes;
}

// Comes to 38 bytes: like a primitive header, but with one colour instead of two.
std::string LineBase(const std::string& name, uint8_t type, int32_t color, double width, int32_t stat)
{
    ByteWriter w;
    w.Short(name, 20).U8(type).I32(color).F64(width).I32(stat);
    return w.Bytes;
}

// Comes to 30 bytes, with no width among the shared fields; TextBase has the same layout.
std::string AreaBase(const std::string& name, uint8_t type, int32_t color, int32_t stat)
{
    ByteWriter w;
    w.Short(name, 20).U8(type).I32(color).I32(stat);
    return w.Bytes;
}

std::string TextBase(const std::string& name, uint8_t type, int32_t color, int32_t stat)
{
    ByteWriter w;
    w.Short(name, 20).U8(type).I32(color).I32(stat);
    return w.Bytes;
}

// The size is measured from the header, so element fields need no hand-counted number. What is
// passed as after, such as a sign variant, follows outside that size.
std::string Element(int32_t code, uint16_t listCode, const std::string& header, const std::string& after = "")
{
    ByteWriter w;
    w.I32(code).U16(listCode).I32(int32_t(header.size())).Append(header).Append(after).I32(0);
    return w.Bytes;
}
} // namespace

std::string HandMadeStyleFile()
{
    ByteWriter prim;
    {
        ByteWriter h;
        h.Append(PrimitiveHeader("Отрезок", 1, 0x0000FF, 0xFFFFFF, 0.3, 0x10000)).F64(-1).F64(0).F64(1).F64(0);
        // 74 is the 42-byte header plus four doubles.
        prim.Append(Primitive(0, 0x1201, 74, h.Bytes));
    }
    prim.Append(Primitive(1, 0x1202, 42, PrimitiveHeader("Линия", 2, 0, 0xFFFFFF, 0.1, 0),
                          Points({{0, 0}, {1, 1}, {2, 0}})));
    {
        ByteWriter h;
        h.Append(PrimitiveHeader("Прямоугольник", 4, 0, 0x00FF00, 0.1, 1)).F64(-1).F64(-1).F64(1).F64(1);
        prim.Append(Primitive(2, 0x1204, 74, h.Bytes));
    }
    prim.Append(Primitive(3, 0x1203, 42, PrimitiveHeader("Контур", 3, 0, 0xFF0000, 0.1, 0x201),
                          Points({{-1, -1}, {1, -1}, {0, 1}})));
    {
        ByteWriter h;
        h.Append(PrimitiveHeader("Эллипс", 5, 0, 0xFFFFFF, 0.2, 0)).F64(0).F64(0).F64(1).F64(0.5);
        prim.Append(Primitive(4, 0x1205, 74, h.Bytes));
    }
    // The code and the type are separate numbers and need not run in step: code 5 goes with type
    // 7, code 6 with type 6. The size 106 is 42 plus eight doubles.
    for (auto [code, list, type, name] : {std::tuple{5, 0x1207, 7, "Дуга"}, std::tuple{6, 0x1206, 6, "Сектор"}}) {
        ByteWriter h;
        h.Append(PrimitiveHeader(name, uint8_t(type), 0, 0xFFFFFF, 0.1, 0x80000));
        h.F64(0).F64(0).F64(2).F64(2).F64(-20).F64(0).F64(0).F64(-20);
        prim.Append(Primitive(code, uint16_t(list), 106, h.Bytes));
    }
    {
        ByteWriter h;
        h.Append(PrimitiveHeader("Текст", 8, 0, 0xFFFFFF, 0.1, 0x100)).F64(0.5).F64(0).F64(2.5).U8(17);
        h.Append(FontDesc("Arial", 10, 1, 0x000080, 0xFFFFFF, 1)).F64(15).Short("Кол", 20);
        // 244 adds up as 42 + 24 + 1 + 148 + 8 + 21: header, three doubles, a byte, the font, a
        // double and the short string.
        prim.Append(Primitive(7, 0x1208, 244, h.Bytes));
    }
    {
        ByteWriter h;
        // 15 is the code of the sign style being written, so this primitive refers back to its own
        // style.
        h.Append(PrimitiveHeader("Ссылка", 9, 0, 0xFFFFFF, 0.1, 0)).F64(1).F64(2).F64(30).F64(0.5).I32(15);
        prim.Append(Primitive(8, 0x1209, 78, h.Bytes));
    }
    std::string sign = GroupList(0x1282, 2, 15, "Колодец", 1, ByteWriter().I32(6).Bytes + SignVariant(1000, 9, prim.Bytes),
                                 "примечание");

    // Line elements, each with its stored fields.
    ByteWriter lineElements;
    {
        ByteWriter h;
        h.Append(LineBase("Сплошная линия", 1, 0, 0.3, 0)).F64(0.5);
        lineElements.Append(Element(0, 0x1210, h.Bytes));
    }
    // Both the dashed line and the repeating block start with these fields; the block adds more
    // after them.
    auto dashHeader = [](const std::string& name, uint8_t type) {
        ByteWriter h;
        h.Append(LineBase(name, type, 0x00FF00, 0.2, 2)).F64(0).F64(0).F64(3).F64(2).U8(1);
        return h.Bytes;
    };
    lineElements.Append(Element(1, 0x1210, dashHeader("Пунктирная линия", 2)));
    {
        ByteWriter h;
        h.Append(dashHeader("Повторяющийся блок", 3)).F64(0.5).Zeros(17);
        ByteWriter segment;
        segment.Append(PrimitiveHeader("Отрезок", 1, 0, 0xFFFFFF, 0.1, 0)).F64(0).F64(-1).F64(0).F64(1);
        // The block carries a whole sign variant of its own, placed after the sized header.
        std::string signList = SignVariant(1000, 1, Primitive(0, 0x1201, 74, segment.Bytes));
        lineElements.Append(Element(2, 0x1210, h.Bytes, signList));
    }
    {
        ByteWriter h;
        h.Append(LineBase("Точка линии", 5, 0, 0.1, 0)).F64(0).F64(0).F64(0.1).U8(1).F64(0).I32(0).I32(1);
        lineElements.Append(Element(3, 0x1210, h.Bytes, SignVariant(500, 0, "")));
    }
    {
        ByteWriter h;
        h.Append(LineBase("Линия с разрывом", 4, 0, 0.1, 0)).F64(0).F64(0.5).F64(3);
        lineElements.Append(Element(4, 0x1210, h.Bytes));
    }
    {
        ByteWriter h;
        // A reference has no LineBase in front. Its code 301 is that of the line style it sits in.
        h.Short("Ссылка", 20).I32(301).F64(1).F64(-1).F64(1.0).I32(0x0000FF);
        lineElements.Append(Element(5, 0x1217, h.Bytes));
    }
    ByteWriter lineVariant;
    // 19 is the tree header and the one byte after it; the element count of 6 lies outside that
    // size.
    lineVariant.U16(0x1284).I32(19);
    TreeHeader(lineVariant, 0, 2000, 7, 0).U8(7).I32(6).Append(lineElements.Bytes);
    std::string line = GroupList(0x1284, 3, 301, "Забор", 1, ByteWriter().I32(7).Bytes + lineVariant.Bytes);

    ByteWriter areaElements;
    // The border names line style 301, written above, so its lookup succeeds once the file is
    // loaded.
    areaElements.Append(Element(0, 0x1221, AreaBase("Граница контура", 1, 0xFF0000, 0) + ByteWriter().I32(301).Bytes));
    areaElements.Append(
        Element(1, 0x1222, AreaBase("Обычное заполнение", 2, 0xFF0000, 0x10) + ByteWriter().U8(4).F64(0.2).I32(0xFFFF00).Bytes));
    areaElements.Append(Element(2, 0x1223,
                                AreaBase("Заполнение символом", 3, 0xFF0000, 0) +
                                    ByteWriter().F64(0).F64(0).F64(2).F64(2).F64(1).F64(0).U16(0).F64(1).F64(0).I32(15).Bytes));
    areaElements.Append(
        Element(3, 0x1224, AreaBase("Штриховка", 4, 0xFF0000, 0) + ByteWriter().F64(0.15).F64(1.5).U8(0).F64(0).Bytes));
    // 401 is this area style's own code, which makes a second reference that leads back to itself.
    areaElements.Append(Element(4, 0x1225, ByteWriter().Short("Ссылка", 20).I32(0).I32(401).Bytes));
    ByteWriter areaVariant;
    areaVariant.U16(0x1287).I32(19);
    TreeHeader(areaVariant, 0, 1000, 8, 0).U8(7).I32(5).Append(areaElements.Bytes);
    std::string area = GroupList(0x1286, 4, 401, "Пашня", 1, ByteWriter().I32(8).Bytes + areaVariant.Bytes);

    ByteWriter textElements;
    textElements.Append(Element(0, 0, TextBase("Надпись", 1, 0x000080, 0) +
                                          ByteWriter().Short("Arial", 48).U8(2).U8(2).U8(7).U8(1).F64(0.8).F64(0).F64(0.5).F64(2).Bytes));
    textElements.Append(
        Element(1, 0, TextBase("Фон", 4, 0xFFFFFF, 0) + ByteWriter().U8(0).U8(4).F64(1).F64(1).F64(1).F64(1).Bytes));
    textElements.Append(Element(2, 0, TextBase("Граница", 3, 0, 0) +
                                          ByteWriter().U8(4).F64(-1).F64(1).F64(-1).F64(1).U8(15).F64(0.2).F64(0.2).F64(0.2).F64(0.2).Bytes));
    textElements.Append(Element(3, 0x128A, TextBase("Ссылка", 4, 0, 0) +
                                               ByteWriter().Short("Ссылка", 20).I32(501).F64(0.5).F64(0).F64(2).F64(90).I32(0xFF).Bytes));
    ByteWriter textVariant;
    textVariant.U16(0x1289).I32(19);
    TreeHeader(textVariant, 0, 1000, 9, 0).U8(7).I32(4).Append(textElements.Bytes);
    std::string text = GroupList(0x1288, 5, 501, "Подпись", 1, ByteWriter().I32(9).Bytes + textVariant.Bytes);
    // The text style sits one level down, inside a group, so loading also has to go through a
    // nested list.
    std::string group = GroupList(0x1281, 1, 0, "Подписи", 1, ByteWriter().I32(5).Bytes + text);

    ByteWriter children;
    // Each child is preceded by its class code: 2 for the sign, 3 for the line, 4 for the area and
    // 1 for the group.
    children.I32(2).Append(sign).I32(3).Append(line).I32(4).Append(area).I32(1).Append(group);
    // The reserved field is not zero, so a save that dropped it would change the bytes.
    return StyleFileBytes(4, children.Bytes, 0x12345678);
}

std::unique_ptr<TFSPoint> MakeSignStyle(int32_t code, double scale)
{
    auto style = std::make_unique<TFSPoint>();
    style->SetCod(code);
    auto variant = std::make_unique<TFSSymbol>();
    variant->SetScale(scale);
    // The segment keeps a plain pointer to its variant. That pointer stays good when the variant
    // is moved into the style, because the move passes on ownership and leaves the object where it
    // is.
    variant->Add(std::make_unique<TPILine>(variant.get()));
    style->Add(std::move(variant));
    return style;
}
