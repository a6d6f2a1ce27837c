// Replaced global allocation functions that count the deletes of a few chosen
// objects, so that a test can tell which objects were deleted, and how often.
#pragma once

// Starts watching `object`; forgets it when it is deleted.
void WatchDeletes(const void* object);
// Forgets every watched object and zeroes the count.
void ResetWatchedDeletes();
// Deletes of watched objects since the last reset.
int WatchedDeletes();
