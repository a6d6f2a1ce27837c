// Draws the default skin and writes the language folder.
// Usage: make_default_skin SKIN_FOLDER LANGUAGE_FOLDER
#include "assets/skins/language_files.h"
#include "assets/skins/skin_file.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_default_skin SKIN_FOLDER LANGUAGE_FOLDER\n");
        return 2;
    }
    try {
        skinart::WriteDefaultSkin(argv[1]);
        skinart::WriteLanguageFiles(argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_default_skin: %s\n", e.what());
        return 1;
    }
    return 0;
}
