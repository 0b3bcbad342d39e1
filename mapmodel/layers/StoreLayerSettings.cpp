/*
 * Reads and writes the mode first, because it decides whether a file name follows; Read and Write
 * must keep the same order and condition.
 */
#include "mapmodel/layers/StoreLayerSettings.h"

#include "platform/files/Stream.h"

void StoreLayerSettings::Read(Stream& stream, std::string& fileName)
{
    StorageMode = stream.ReadU16();
    if (HasStore(StorageMode))
        fileName = FFileName.Read(stream);
    StyleCode = stream.ReadI32();
}

void StoreLayerSettings::Write(Stream& stream, const std::string& fileName)
{
    stream.WriteU16(StorageMode);
    if (HasStore(StorageMode))
        FFileName.Write(stream, fileName);
    stream.WriteI32(StyleCode);
}
