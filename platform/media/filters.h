// Makers of the media layer's own filters, for the class registry.
#pragma once

#include "platform/media/media_interfaces.h"

#include <vector>

HRESULT MakeFileSource(const CLSID& clsid, const IID& iid, void** out);
// `readsFile`: the demultiplexer loads the file itself (no input pin).
HRESULT MakeSplitter(const CLSID& clsid, bool readsFile, const IID& iid, void** out);
// `codecs`: the codec numbers the decoder accepts; empty accepts any it can decode.
HRESULT MakeVideoDecoder(const CLSID& clsid, std::vector<int> codecs, const IID& iid, void** out);
HRESULT MakeAudioDecoder(const CLSID& clsid, std::vector<int> codecs, const IID& iid, void** out);
HRESULT MakeAudioRenderer(const CLSID& clsid, const IID& iid, void** out);
enum class VideoRendererKind { Mixing9, Mixing7, Plain };
HRESULT MakeVideoRenderer(const CLSID& clsid, VideoRendererKind kind, const IID& iid, void** out);
HRESULT MakeFilterGraph(const IID& iid, void** out);

// Hands out the interface of a newly made object and drops the maker's reference.
template <class T>
HRESULT HandOut(T* object, const IID& iid, void** out)
{
    HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
}
