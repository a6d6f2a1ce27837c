/*
 * Converts between the interface's AM_MEDIA_TYPE, whose format block is CoTaskMemAlloc memory, and
 * the graph's MediaTypeValue, which holds its block in a vector. It maps codec numbers into and
 * out of compressed subtypes, and computes the size a picture is shown at.
 */
#include "platform/media/media_types.h"

#include <algorithm>

MediaTypeValue MediaTypeValue::From(const AM_MEDIA_TYPE& mt)
{
    MediaTypeValue v;
    v.major = mt.majortype;
    v.subtype = mt.subtype;
    v.formatType = mt.formattype;
    v.fixedSizeSamples = mt.bFixedSizeSamples != FALSE;
    v.sampleSize = mt.lSampleSize;
    if (mt.pbFormat && mt.cbFormat)
        v.format.assign(mt.pbFormat, mt.pbFormat + mt.cbFormat);
    return v;
}

void MediaTypeValue::Fill(AM_MEDIA_TYPE& out) const
{
    // Whatever out held before is overwritten, not freed, so the caller frees an earlier format
    // block first.
    out = AM_MEDIA_TYPE{};
    out.majortype = major;
    out.subtype = subtype;
    out.formattype = formatType;
    out.bFixedSizeSamples = fixedSizeSamples ? TRUE : FALSE;
    out.lSampleSize = sampleSize;
    if (!format.empty()) {
        out.pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(format.size()));
        // If allocation fails, out keeps a null block and cbFormat 0.
        if (out.pbFormat) {
            std::copy(format.begin(), format.end(), out.pbFormat);
            out.cbFormat = static_cast<ULONG>(format.size());
        }
    }
}

int CodecOfSubtype(const GUID& subtype)
{
    GUID base = subtype;
    base.Data1 = 0;
    return base == MEDIASUBTYPE_CodecBase ? static_cast<int>(subtype.Data1) : -1;
}

GUID SubtypeOfCodec(int codec)
{
    GUID g = MEDIASUBTYPE_CodecBase;
    g.Data1 = static_cast<std::uint32_t>(codec);
    return g;
}

SIZE ShownSize(int width, int height, const StreamShape& shape)
{
    // 720x576 at aspect 16:15 with no turn gives (720*16+7)/15 = 768, so 768x576. With one quarter
    // turn it becomes 576x720 at 15:16, and (576*15+8)/16 = 540 gives 540x720.
    bool across = shape.quarterTurns % 2 != 0;
    std::int64_t w = across ? height : width;
    std::int64_t h = across ? width : height;
    std::int64_t num = across ? shape.aspectDen : shape.aspectNum;
    std::int64_t den = across ? shape.aspectNum : shape.aspectDen;
    if (num > 0 && den > 0)
        w = std::max<std::int64_t>(1, (w * num + den / 2) / den);
    return {static_cast<LONG>(w), static_cast<LONG>(h)};
}
