/*
 * Lists every cabinet libmspack finds in a file, with each entry's stored name, name encoding and
 * size. It also records whether the first cabinet starts at byte zero and whether any cabinet
 * belongs to a spanning set; nothing is extracted.
 */
#include "platform/archive/cabinet_listing.h"

#include <mspack.h>

#include <memory>

namespace {

struct DecompressorFree {
    void operator()(mscab_decompressor* d) const { mspack_destroy_cab_decompressor(d); }
};

} // namespace

CabinetListing ListCabinet(const std::filesystem::path& file)
{
    CabinetListing listing;
    // The deleter destroys the decompressor on each return, the error returns included.
    std::unique_ptr<mscab_decompressor, DecompressorFree> cabd(mspack_create_cab_decompressor(nullptr));
    if (!cabd) {
        listing.error = "cannot start the cabinet reader";
        return listing;
    }
    // search() finds every cabinet in the file, as the extractor does: a file
    // with a second cabinet appended must not slip by with only the first judged.
    mscabd_cabinet* found = cabd->search(cabd.get(), file.c_str());
    if (!found) {
        const int code = cabd->last_error(cabd.get());
        // No cabinet with MSPACK_ERR_OK means the file was read but holds none; any other code is
        // reported by its number.
        listing.error = code == MSPACK_ERR_OK ? "no cabinet in the file" : "cannot read the cabinet (error " + std::to_string(code) + ")";
        return listing;
    }
    listing.readable = true;
    listing.firstAtStart = found->base_offset == 0;
    for (mscabd_cabinet* cab = found; cab; cab = cab->next) {
        ++listing.cabinetCount;
        if (cab->flags & (MSCAB_HDR_PREVCAB | MSCAB_HDR_NEXTCAB))
            listing.partOfSet = true;
        for (mscabd_file* entry = cab->files; entry; entry = entry->next) {
            CabinetEntry item;
            item.name = entry->filename ? entry->filename : "";
            item.utf8Name = (entry->attribs & MSCAB_ATTRIB_UTF_NAME) != 0;
            item.size = entry->length;
            listing.entries.push_back(std::move(item));
        }
    }
    // The names were copied into std::string before the cabinet structures are closed.
    cabd->close(cabd.get(), found);
    return listing;
}
