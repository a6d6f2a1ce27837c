// The filters the snapshot player puts into its graph (class id and the name it
// adds them under) and the fixed chain of filters it uses for each file
// extension.
#pragma once

#include "platform/media/media_types.h"

#include <string>

struct FilterRecord {
    CLSID clsid;
    const wchar_t* name;
};

namespace filter_records {
extern const FilterRecord ZntAsyncSource;
extern const FilterRecord FileSourceAsync;
extern const FilterRecord DirectSoundRenderer;
extern const FilterRecord VideoMixingRender9;
extern const FilterRecord VideoMixingRender;
extern const FilterRecord VideoRenderer;
} // namespace filter_records

// A dash in the table is a null record.
struct FilterChain {
    const FilterRecord* splitter;
    const FilterRecord* audioDecoder;
    const FilterRecord* videoDecoder;
    const FilterRecord* alternateVideoDecoder;
    bool videoBeforeAudio;     // the decoders are added video first
    bool splitterReadsFile;    // the splitter replaces the source
};

// The extension that picks the chain: the last one, or for "name.ext.part" the
// one before ".part". Empty when there is none.
std::wstring ChainExtension(const wchar_t* file);
// The chain for the file's extension (without regard to case); null when the
// extension has none and the graph builds the whole graph itself.
const FilterChain* ChainForFile(const wchar_t* file);
