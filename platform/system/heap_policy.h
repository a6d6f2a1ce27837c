// How a long-running program's heap gives memory back: large blocks are mapped
// on their own, so that a freed picture, frame or buffer goes back to the system.
#pragma once

// Called once, first thing, by a program that runs job after job.
void ReturnLargeBlocksToTheSystem();
