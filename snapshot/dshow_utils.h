// Small helpers over the media graph: finding a renderer by media type,
// counting pins, taking the n-th pin of a direction, and media types.
#pragma once

#include "platform/media/media_interfaces.h"

HRESULT FindRenderer(IGraphBuilder* graph, const GUID* majorType, IBaseFilter** out);
HRESULT FindVideoRenderer(IGraphBuilder* graph, IBaseFilter** out);
HRESULT CountPins(IBaseFilter* filter, int* inputs, int* outputs);
HRESULT GetPin(IBaseFilter* filter, PIN_DIRECTION direction, int n, IPin** out);
HRESULT GetInPin(IBaseFilter* filter, int n, IPin** out);
HRESULT GetOutPin(IBaseFilter* filter, int n, IPin** out);
void FreeMediaType(AM_MEDIA_TYPE& mt);

// A media type freed when it goes.
class CMediaType : public AM_MEDIA_TYPE {
public:
    CMediaType();
    ~CMediaType();
    CMediaType(const CMediaType&) = delete;
    CMediaType& operator=(const CMediaType&) = delete;
};
