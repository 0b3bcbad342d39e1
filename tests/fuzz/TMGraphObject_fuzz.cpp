// Data-card elements as the data forms store them: the leading class code
// picks the element (a card when no element has it, so that the code check
// is exercised too), which is loaded, written back, read again and drawn.
#include "foundation/cards/TCarrier.h"
#include "foundation/cards/TMCard.h"
#include "foundation/drawing/TMObjectClassList.h"
#include "tests/fuzz/FuzzSupport.h"

#include "platform/canvas/RecordingCanvas.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const TMObjectClassList classes = [] {
        TMObjectClassList list;
        for (const TMObjectClass* cls : {&TCarrier::StaticClass(), &TEndSign::StaticClass(), &TMLine::StaticClass(),
                                         &TMShape::StaticClass(), &TMCard::StaticClass()})
            list.AddClass(cls);
        return list;
    }();
    int32_t code = 0;
    if (size >= 4)
        std::memcpy(&code, data, 4);
    const TMObjectClass* cls = classes.FindByCode(code);
    if (!cls)
        cls = &TMCard::StaticClass();

    return RunFuzzInput(data, size, [cls](Stream& stream) {
        std::unique_ptr<TMObject> object = cls->Create(nullptr);
        object->LoadFromStream(stream, true);
        MemoryStream out;
        object->SaveToStream(out);
        out.SetPosition(0);
        std::unique_ptr<TMObject> again = cls->Create(nullptr);
        again->LoadFromStream(out, true);

        RecordingCanvas dc;
        TMDrawInfo info;
        info.DC = &dc;
        info.PixelsPerMM = 4;
        info.OriginX = 500;
        info.OriginY = 500;
        info.PixelPoints = {{400, 600}, {500, 500}, {700, 500}};
        static_cast<TMGraphObject&>(*object).Draw(info);
    });
}
