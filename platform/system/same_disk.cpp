/*
 * Compares the device numbers stat gives both paths; either stat failing gives false.
 */
#include "platform/system/same_disk.h"

#include <sys/stat.h>

bool OnOneFileSystem(const std::filesystem::path& a, const std::filesystem::path& b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev;
}
