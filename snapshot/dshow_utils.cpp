/*
 * Helpers for walking a filter's pins and a graph's filters, plus a media type that frees itself.
 * GetPin numbers pins per direction, and GetInPin and GetOutPin build on it. FindRenderer uses
 * CountPins and GetInPin to find a filter with exactly one input, no outputs and a connection of
 * the requested major type. CMediaType lets callers pass a media type to be filled and have its
 * format block and object freed when it goes out of scope.
 */
#include "snapshot/dshow_utils.h"

// The result is the status of the last direction query; a filter with no pins gives S_OK with both
// counts at zero.
HRESULT CountPins(IBaseFilter* filter, int* inputs, int* outputs)
{
    if (!filter || !inputs || !outputs)
        return E_POINTER;
    *inputs = *outputs = 0;
    IEnumPins* pins = nullptr;
    HRESULT hr = filter->EnumPins(&pins);
    if (FAILED(hr))
        return hr;
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        PIN_DIRECTION direction;
        hr = pin->QueryDirection(&direction);
        if (SUCCEEDED(hr))
            ++(direction == PINDIR_INPUT ? *inputs : *outputs);
        pin->Release();
    }
    pins->Release();
    return hr;
}

HRESULT GetPin(IBaseFilter* filter, PIN_DIRECTION direction, int n, IPin** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!filter)
        return E_POINTER;
    IEnumPins* pins = nullptr;
    HRESULT hr = filter->EnumPins(&pins);
    if (FAILED(hr))
        return hr;
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        PIN_DIRECTION d;
        // n is decremented only for pins of the requested direction. For example, with pins in,
        // out, out, asking for output 1 skips the input, turns n from 1 to 0 at the first output,
        // and matches the second output.
        if (SUCCEEDED(pin->QueryDirection(&d)) && d == direction && n-- == 0) {
            *out = pin;
            pins->Release();
            return S_OK;
        }
        pin->Release();
    }
    pins->Release();
    return E_FAIL;
}

HRESULT GetInPin(IBaseFilter* filter, int n, IPin** out) { return GetPin(filter, PINDIR_INPUT, n, out); }
HRESULT GetOutPin(IBaseFilter* filter, int n, IPin** out) { return GetPin(filter, PINDIR_OUTPUT, n, out); }

// The found filter is returned holding its enumeration reference, which the caller releases. When
// nothing matches, *out stays null.
HRESULT FindRenderer(IGraphBuilder* graph, const GUID* majorType, IBaseFilter** out)
{
    if (!graph)
        return E_NOINTERFACE;
    if (!majorType || !out)
        return E_POINTER;
    *out = nullptr;
    IEnumFilters* filters = nullptr;
    HRESULT hr = graph->EnumFilters(&filters);
    if (FAILED(hr))
        return hr;
    IBaseFilter* filter = nullptr;
    while (filters->Next(1, &filter, nullptr) == S_OK) {
        int inputs = 0, outputs = 0;
        hr = CountPins(filter, &inputs, &outputs);
        if (FAILED(hr)) {
            filter->Release();
            break;
        }
        if (inputs == 1 && outputs == 0) {
            IPin* pin = nullptr;
            hr = GetInPin(filter, 0, &pin);
            if (SUCCEEDED(hr)) {
                CMediaType type;
                hr = pin->ConnectionMediaType(&type);
                pin->Release();
                if (SUCCEEDED(hr) && type.majortype == *majorType) {
                    *out = filter;
                    filters->Release();
                    return S_OK;
                }
            }
        }
        filter->Release();
    }
    filters->Release();
    return hr;
}

HRESULT FindVideoRenderer(IGraphBuilder* graph, IBaseFilter** out) { return FindRenderer(graph, &MEDIATYPE_Video, out); }

void FreeMediaType(AM_MEDIA_TYPE& mt)
{
    // The format block is freed only when cbFormat is nonzero, and both fields are reset so a
    // second call does nothing.
    if (mt.cbFormat != 0) {
        CoTaskMemFree(mt.pbFormat);
        mt.cbFormat = 0;
        mt.pbFormat = nullptr;
    }
    if (mt.pUnk) {
        mt.pUnk->Release();
        mt.pUnk = nullptr;
    }
}

// The media type starts zeroed, so the destructor's FreeMediaType has nothing to free unless the
// type was filled.
CMediaType::CMediaType() : AM_MEDIA_TYPE{}
{
    bFixedSizeSamples = TRUE;
    lSampleSize = 1;
}

CMediaType::~CMediaType() { FreeMediaType(*this); }
