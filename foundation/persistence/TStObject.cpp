/*
 * Provides empty stream transfers and a copy made through a memory buffer.
 */
#include "foundation/persistence/TStObject.h"

#include "platform/files/MemoryStream.h"

void TStObject::SaveToStream(Stream&) {}

void TStObject::LoadFromStream(Stream&) {}

void TStObject::Assign(TStObject& source)
{
    MemoryStream buffer;
    source.SaveToStream(buffer);
    // Reading must start at the first byte written.
    buffer.SetPosition(0);
    LoadFromStream(buffer);
}
